#include "expected_output.h"

#include <cstdio>

#include "expected_frame.h"
#include "program_process.h"

namespace expected {

std::string banner() {
    return expected_frame::banner_titled(
        "| Zelmar game data decruncher, by the Zelmar_decruncher authors   |");
}

std::string progress(std::uint32_t number, std::uint32_t count, std::string_view name) {
    char line[128];
    std::snprintf(line, sizeof line, "\rDecrunching file: %4u/%4u - %-40s", number, count,
                  std::string(name).c_str());
    return line;
}

std::string cannot_write(std::string_view name) {
    return "Error - can't write output file \"" + std::string(name) + "\"!\n\n";
}

std::string unsafe_path(std::string_view name) {
    return "Error - unsafe path in archive \"" + std::string(name) + "\"!\n\n";
}

std::string damaged_at(std::string_view name) {
    return "Error - input file is truncated or damaged at \"" + std::string(name) + "\"!\n\n";
}

std::string link_in_output(std::string_view stored_path) {
    return "Error - link in output folder at \"" + std::string(stored_path) + "\"!\n\n";
}

std::string cannot_create_folder(std::string_view folder) {
    std::string shown(folder);
    if (testing_windows_build()) {
        for (char& c : shown) c = c == '/' ? '\\' : c;
    }
    return "Error - can't create output folder \"" + shown + "\"!\n\n";
}

}  // namespace expected
