// The fuzzer's oracle (fuzz/fuzz_extract.cpp, place_entry) keeps its own copy of this rule on
// purpose, so that one mistake cannot hide in both: a rule added here must be added there too.
#include "name_policy.h"

#include "platform/windows_names.h"

namespace extraction {
namespace {

namespace windows_names = platform::windows_names;

constexpr std::string_view stored_separators = "\\/";

// The rules apply to the text the system will act on, not to the stored bytes: under a
// double-byte or UTF-8 code page the same bytes can spell another name.
name_verdict judge_text(std::u16string_view text, const platform::path_style& style) {
    if (text == u"..") return name_verdict::leads_out;
    if (!style.reserved_names) return name_verdict::ok;
    if (windows_names::holds_drive_or_stream(text)) return name_verdict::drive_or_stream;
    if (text != u"." && windows_names::is_only_dots_and_blanks(text)) {
        return name_verdict::only_dots_and_blanks;
    }
    return windows_names::is_device_name(text) ? name_verdict::device_name : name_verdict::ok;
}

// An empty component names nothing and converts to nothing, so it has no text to judge.
name_verdict judge_component(std::string_view component, const platform::path_style& style,
                             std::u16string& text) {
    if (component.empty()) return name_verdict::ok;
    if (!platform::read_component(component, style, text)) return name_verdict::not_exact_text;
    if (!platform::is_own_spelling(component, text, style)) return name_verdict::not_own_spelling;
    return judge_text(text, style);
}

bool adds_no_level(std::string_view component) { return component.empty() || component == "."; }

}  // namespace

name_verdict judge_name(std::string_view component, const platform::path_style& style) {
    std::u16string text;
    return judge_component(component, style, text);
}

name_verdict split_stored_name(std::string_view name, const platform::path_style& style,
                               stored_path& path) {
    path.folders.clear();
    path.folder_ends.clear();
    std::u16string text;
    std::size_t start = 0;
    for (std::size_t cut;
         (cut = name.find_first_of(stored_separators, start)) != std::string_view::npos;) {
        const std::string_view component = name.substr(start, cut - start);
        const name_verdict verdict = judge_component(component, style, text);
        if (verdict != name_verdict::ok) return verdict;
        if (!adds_no_level(component)) {
            path.folders.emplace_back(component);
            path.folder_ends.push_back(cut);
        }
        start = cut + 1;
    }
    const std::string_view file_name = name.substr(start);
    const name_verdict verdict = judge_component(file_name, style, text);
    if (verdict == name_verdict::ok) path.file_name = file_name;
    return verdict;
}

}  // namespace extraction
