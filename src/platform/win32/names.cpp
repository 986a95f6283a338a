// Win32 names: how a stored name reads to the 8-bit file functions, and the path rules.
#include "platform/names.h"

#include <windows.h>

namespace platform {
namespace {

// The 8-bit file functions turn every name into UTF-16 with the ANSI code page, or the OEM one
// after SetFileApisToOEM. They drop or replace what does not convert, so here a name that does
// not convert exactly is refused rather than guessed at.
bool read_as_file_functions_do(std::string_view component, std::u16string& text) {
    const UINT code_page = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    const int length = static_cast<int>(component.size());
    // No code page makes more UTF-16 units than there are bytes.
    std::wstring wide(component.size(), L'\0');
    const int made = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, component.data(), length,
                                         wide.data(), length);
    if (made <= 0) return false;
    text.assign(wide.begin(), wide.begin() + made);
    return true;
}

}  // namespace

const path_style native_path_style = {"\\/", '\\', true, true, &read_as_file_functions_do};

const bool console_obeys_c1_controls = false;

}  // namespace platform
