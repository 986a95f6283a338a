// The fuzzer's oracle (fuzz/fuzz_extract.cpp, place_entry) keeps its own copy of this rule on
// purpose, so that one mistake cannot hide in both: a rule added here must be added there too.
#include "name_policy.h"

#include "platform/windows_names.h"

namespace decruncher {
namespace {

namespace windows_names = platform::windows_names;

constexpr std::string_view stored_separators = "\\/";

// The rules apply to the text the system will act on, not to the stored bytes: under a
// double-byte or UTF-8 code page the same bytes can spell another name.
bool is_unsafe_text(std::u16string_view text, const platform::path_style& style) {
    if (text == u"..") return true;
    if (!style.reserved_names) return false;
    if (windows_names::holds_drive_or_stream(text)) return true;
    if (text != u"." && windows_names::is_only_dots_and_blanks(text)) return true;
    return windows_names::is_device_name(text);
}

// Without a reader of the platform's own, each byte stands for the character of that value.
bool read_component(std::string_view component, const platform::path_style& style,
                    std::u16string& text) {
    if (style.read_name) return style.read_name(component, text);
    text.clear();
    for (const char c : component) text += static_cast<char16_t>(static_cast<unsigned char>(c));
    return true;
}

// An empty component names nothing and converts to nothing, so it has no text to judge.
bool is_unsafe_component(std::string_view component, const platform::path_style& style,
                         std::u16string& text) {
    if (component.empty()) return false;
    if (!read_component(component, style, text)) return true;
    return is_unsafe_text(text, style);
}

bool adds_no_level(std::string_view component) { return component.empty() || component == "."; }

}  // namespace

name_verdict split_stored_name(std::string_view name, const platform::path_style& style,
                               stored_path& path) {
    path.folders.clear();
    std::u16string text;
    for (std::size_t cut;
         (cut = name.find_first_of(stored_separators)) != std::string_view::npos;) {
        const std::string_view component = name.substr(0, cut);
        if (is_unsafe_component(component, style, text)) return name_verdict::unsafe;
        if (!adds_no_level(component)) path.folders.emplace_back(component);
        name.remove_prefix(cut + 1);
    }
    if (is_unsafe_component(name, style, text)) return name_verdict::unsafe;
    path.file_name = name;
    return name_verdict::ok;
}

}  // namespace decruncher
