// Win32 names: how a stored name reads to the file functions, and the path rules.
#include "platform/names.h"

#include <windows.h>

#include "code_page.h"

// ntdll's own upper-casing, which the file systems compare names with; there since Windows NT.
extern "C" __declspec(dllimport) WCHAR NTAPI RtlUpcaseUnicodeChar(WCHAR unit);

namespace platform {
namespace {

// The system reads every 8-bit name with the file functions' code page; a name that does not
// convert exactly would be read as some other name, so it is refused rather than guessed at.
bool read_as_file_functions_do(std::string_view component, std::u16string& text) {
    std::wstring wide;
    if (!read_in_code_page(component, wide)) return false;
    text.assign(wide.begin(), wide.end());
    return true;
}

// The bytes the system hands a name over in: a stored name read as some text is written as
// that text, and comes back from the system in these bytes, not necessarily its own (two byte
// spellings of one character in code page 932, say).
bool spell_as_file_functions_do(std::u16string_view text, std::string& component) {
    const std::wstring wide(text.begin(), text.end());
    return spell_in_code_page(wide, component);
}

// Names that differ only in letter case name one file: Windows compares them upper-cased, and
// the system's own table is the nearest to the file system's that a program can ask for.
char16_t upcase_as_the_system_does(char16_t unit) {
    return static_cast<char16_t>(RtlUpcaseUnicodeChar(static_cast<WCHAR>(unit)));
}

}  // namespace

const path_style native_path_style = {"\\/",
                                      '\\',
                                      true,
                                      true,
                                      &read_as_file_functions_do,
                                      &upcase_as_the_system_does,
                                      &opens_two_byte_character,
                                      &spell_as_file_functions_do};

const bool console_obeys_c1_controls = false;

}  // namespace platform
