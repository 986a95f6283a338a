#include "code_page.h"

#include <windows.h>

namespace platform {
namespace {

UINT file_code_page() { return AreFileApisANSI() ? GetACP() : GetOEMCP(); }

// The UTF-8 and UTF-7 code pages take neither the no-best-fit flag nor a default character;
// for them the round trip alone tells an exact spelling.
bool takes_no_flags(UINT code_page) { return code_page == CP_UTF8 || code_page == CP_UTF7; }

// Converts with no best fit, and says whether a default character stood in for one. Where the
// code page refuses the flag the conversion is made plain: the round trip still judges it.
bool convert(UINT code_page, std::wstring_view wide, std::string& narrow, bool& defaulted) {
    defaulted = false;
    const int length = static_cast<int>(wide.size());
    // No code page takes more than four bytes for one UTF-16 unit.
    narrow.assign(wide.size() * 4, '\0');
    const int size = static_cast<int>(narrow.size());
    BOOL used_default = FALSE;
    int made = 0;
    if (!takes_no_flags(code_page)) {
        made = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.data(), length,
                                   narrow.data(), size, nullptr, &used_default);
    }
    if (made <= 0) {
        made = WideCharToMultiByte(code_page, 0, wide.data(), length, narrow.data(), size, nullptr,
                                   nullptr);
    }
    if (made <= 0) return false;
    narrow.resize(static_cast<std::size_t>(made));
    defaulted = used_default != FALSE;
    return true;
}

bool read_in(UINT code_page, std::string_view narrow, std::wstring& wide) {
    const int length = static_cast<int>(narrow.size());
    // No code page makes more UTF-16 units than there are bytes.
    wide.assign(narrow.size(), L'\0');
    const int made = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, narrow.data(), length,
                                         wide.data(), length);
    if (made <= 0) return false;
    wide.resize(static_cast<std::size_t>(made));
    return true;
}

bool spell_in(UINT code_page, std::wstring_view wide, std::string& narrow) {
    bool defaulted = false;
    std::wstring back;
    return convert(code_page, wide, narrow, defaulted) && !defaulted &&
           read_in(code_page, narrow, back) && back == wide;
}

// A character of UTF-16: a surrogate pair is one, a lone surrogate one of its own.
std::size_t character_length(std::wstring_view wide) {
    const bool pair = wide.size() >= 2 && wide[0] >= 0xd800 && wide[0] <= 0xdbff &&
                      wide[1] >= 0xdc00 && wide[1] <= 0xdfff;
    return pair ? 2 : 1;
}

}  // namespace

bool spell_in_code_page(std::wstring_view wide, std::string& narrow) {
    narrow.clear();
    return wide.empty() || spell_in(file_code_page(), wide, narrow);
}

std::string shown_in_code_page(std::wstring_view wide) {
    const UINT code_page = file_code_page();
    std::string shown;
    std::string spelled;
    while (!wide.empty()) {
        const std::size_t length = character_length(wide);
        shown += spell_in(code_page, wide.substr(0, length), spelled) ? spelled : "?";
        wide.remove_prefix(length);
    }
    return shown;
}

bool opens_two_byte_character(unsigned char byte) {
    return IsDBCSLeadByteEx(file_code_page(), byte) != FALSE;
}

bool read_in_code_page(std::string_view narrow, std::wstring& wide) {
    wide.clear();
    return narrow.empty() || read_in(file_code_page(), narrow, wide);
}

}  // namespace platform
