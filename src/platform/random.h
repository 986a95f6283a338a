// Unpredictable bytes from the system, for keys an input must not be able to guess.
#pragma once

#include <cstddef>

namespace platform {

// Fills the buffer from the system's random source; false where it gives none.
[[nodiscard]] bool random_bytes(void* buffer, std::size_t size);

}  // namespace platform
