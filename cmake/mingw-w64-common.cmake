# Shared MinGW-w64 toolchain settings; the including file sets MINGW_TRIPLE and the processor first.
set(CMAKE_SYSTEM_NAME Windows)

# The -win32 variants: their runtime threads through calls Windows XP has, where the -posix
# ones bring in winpthreads, which needs Vista (SRW locks, GetTickCount64). The programs use
# no std::thread, std::mutex or std::condition_variable, which gcc 12's win32 model lacks.
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)

# Look for headers and libraries in the target tree only, programs on the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained exe: no libstdc++ or libgcc DLLs to ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
