// Running a program as an ordinary user (nobody) when the tests run as root, who may write any
// file: POSIX builds only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// In a child process that is to become the program: drops to the ordinary user; false when
// that fails.
bool become_ordinary_user();

// Root may enter folders closed to everyone else (a clone under a home folder of mode 0700,
// say), so the ordinary user runs a copy of the executable, the command's last word, put in
// folder, which is opened to everyone. Returns why that cannot be, or nothing.
std::string run_from_copy(std::vector<std::string>& command, const std::filesystem::path& folder);
