#include "windows_names.h"

namespace platform::windows_names {

char16_t upper_ascii(char16_t unit) {
    return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
}

namespace {

bool equals_ignoring_case(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
    }
    return true;
}

bool is_device_digit(char16_t c) {
    return (c >= u'1' && c <= u'9') || c == u'\u00b9' || c == u'\u00b2' || c == u'\u00b3';
}

}  // namespace

bool is_device_name(std::u16string_view component) {
    std::u16string_view stem = component.substr(0, component.find(u'.'));
    while (!stem.empty() && stem.back() == u' ') stem.remove_suffix(1);
    for (std::u16string_view device : {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"}) {
        if (equals_ignoring_case(stem, device)) return true;
    }
    return stem.size() == 4 && is_device_digit(stem[3]) &&
           (equals_ignoring_case(stem.substr(0, 3), u"COM") ||
            equals_ignoring_case(stem.substr(0, 3), u"LPT"));
}

bool holds_drive_or_stream(std::u16string_view component) {
    return component.find(u':') != std::u16string_view::npos;
}

bool is_only_dots_and_blanks(std::u16string_view component) {
    return component.find_first_not_of(u". ") == std::u16string_view::npos;
}

bool ends_in_dot_or_blank(std::u16string_view component) {
    return !component.empty() && (component.back() == u'.' || component.back() == u' ');
}

bool is_read_as_another(std::u16string_view component) {
    return is_device_name(component) || holds_drive_or_stream(component) ||
           ends_in_dot_or_blank(component);
}

std::u16string_view without_trailing_dots_and_blanks(std::u16string_view component) {
    const std::size_t last = component.find_last_not_of(u". ");
    return component.substr(0, last == std::u16string_view::npos ? 0 : last + 1);
}

bool cannot_be_created(std::u16string_view component) {
    constexpr std::u16string_view refused = u"<>\"|?*";
    for (const char16_t unit : component) {
        if (unit < 0x20 || refused.find(unit) != std::u16string_view::npos) return true;
    }
    return false;
}

}  // namespace platform::windows_names
