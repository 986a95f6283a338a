// The pure rules of names.h, the same on every platform.
#include "platform/names.h"

#include "platform/windows_names.h"

namespace platform {
namespace {

// Each unit in the form UTF-8 gives its value (a surrogate too, on its own): one byte for
// ASCII, so keys stay small, and no key is the start of another unit's, so two keys are equal
// only when their texts are.
void append_key_unit(std::string& key, char16_t unit) {
    // A unit below 0x80 is one byte, its own value: 'A' (0x41) gives the single byte 0x41.
    if (unit < 0x80) {
        key.push_back(static_cast<char>(unit));
        return;
    }
    // Units below 0x800 take two bytes: 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
    if (unit < 0x800) {
        key.push_back(static_cast<char>(0xc0 | unit >> 6));
    } else {
        // Every other unit takes three bytes, a lone surrogate included: 0xD800 gives 0xED 0xA0
        // 0x80.
        key.push_back(static_cast<char>(0xe0 | unit >> 12));
        key.push_back(static_cast<char>(0x80 | (unit >> 6 & 0x3f)));
    }
    key.push_back(static_cast<char>(0x80 | (unit & 0x3f)));
}

}  // namespace

// Fields in order: both slashes separate, '\' is shown, drive letters and reserved names apply, no
// reader (so each byte reads as its own value), ASCII-only upcasing; opens_pair and spell_name
// stay null.
const path_style windows_style_without_code_page = {"\\/", '\\',    true,
                                                    true,  nullptr, &windows_names::upper_ascii};

bool read_component(std::string_view component, const path_style& style, std::u16string& text) {
    if (style.read_name) return style.read_name(component, text);
    text.clear();
    // Going through unsigned char keeps a byte such as 0xE9 as U+00E9 rather than sign-extending
    // it to 0xFFE9.
    for (const char c : component) text += static_cast<char16_t>(static_cast<unsigned char>(c));
    return true;
}

std::size_t character_length(std::string_view text, const path_style& style) {
    if (text.empty()) return 0;
    // A lead byte that is the last byte of text counts as one character, since no second byte
    // follows it.
    const bool pair = text.size() >= 2 && style.opens_pair &&
                      style.opens_pair(static_cast<unsigned char>(text[0]));
    return pair ? 2 : 1;
}

std::size_t find_last_separator(std::string_view path, const path_style& style) {
    std::size_t last = std::string_view::npos;
    for (std::size_t at = 0, length = 0; at < path.size(); at += length) {
        // Never zero while bytes remain, so the walk always moves forward; for 0x83 0x5C under
        // code page 932 it steps 2 and skips the 0x5C.
        length = character_length(path.substr(at), style);
        // Only a one-byte character can be a separator.
        if (length == 1 && style.separators.find(path[at]) != std::string_view::npos) last = at;
    }
    return last;
}

bool holds_as_second_byte(std::string_view text, char byte, const path_style& style) {
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        length = character_length(text.substr(at), style);
        if (length == 2 && text[at + 1] == byte) return true;
    }
    return false;
}

bool is_own_spelling(std::string_view component, std::u16string_view text,
                     const path_style& style) {
    if (!style.spell_name) return true;
    std::string spelled;
    return style.spell_name(text, spelled) && spelled == component;
}

bool file_component(std::string_view component, const path_style& style, name_filing& filing) {
    // Reset first, so a false return leaves the defaults and an empty key, not a previous
    // component's.
    filing = {};
    if (!style.reserved_names) {
        filing.key.assign(component);
        return true;
    }
    std::u16string text;
    if (!read_component(component, style, text)) return false;
    filing.can_be_created = !windows_names::cannot_be_created(text);
    filing.drops_trailing = windows_names::ends_in_dot_or_blank(text);
    // Trimming before keying means "name. " and "NAME" get the same key under upper_ascii.
    for (const char16_t unit : windows_names::without_trailing_dots_and_blanks(text)) {
        append_key_unit(filing.key, style.upcase ? style.upcase(unit) : unit);
    }
    return true;
}

}  // namespace platform
