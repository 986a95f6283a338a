// POSIX names: '/' alone separates, and a name is its bytes, letter case and all.
#include "platform/names.h"

namespace platform {

const path_style native_path_style = {"/", '/', false, false, nullptr, nullptr};

const bool console_obeys_c1_controls = true;

}  // namespace platform
