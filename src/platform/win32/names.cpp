// Win32 names: how a stored name reads to the file functions, and the path rules.
#include "platform/names.h"

#include "code_page.h"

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

}  // namespace

const path_style native_path_style = {"\\/", '\\', true, true, &read_as_file_functions_do};

const bool console_obeys_c1_controls = false;

}  // namespace platform
