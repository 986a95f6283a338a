// advapi32's SystemFunction036 (RtlGenRandom): the system's random source since Windows XP,
// without the cryptographic provider's start-up.
#include <windows.h>

#include "platform/random.h"

extern "C" __declspec(dllimport) BOOLEAN WINAPI SystemFunction036(PVOID buffer, ULONG length);

namespace platform {

bool random_bytes(void* buffer, std::size_t size) {
    return SystemFunction036(buffer, static_cast<ULONG>(size)) != FALSE;
}

}  // namespace platform
