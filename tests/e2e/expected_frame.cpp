/*
 * Builds the text every program's expected output shares: the framed banner, the archive summary,
 * and the bytes as a redirected output receives them.
 */
#include "expected_frame.h"

#include "program_process.h"

namespace expected_frame {

std::string banner_titled(std::string_view title_line) {
    const std::string version_line =
        "| MIT license - version " ZELMAR_VERSION " - released " ZELMAR_RELEASE_DATE;
    // The version line is padded with blanks to 66 bytes before its closing '|', so a 40-byte
    // version line gains 26 blanks.
    return "+-----------------------------------------------------------------+\n" +
           std::string(title_line) + "\n" + version_line +
           std::string(66 - version_line.size(), ' ') + "|\n" +
           "+-----------------------------------------------------------------+\n";
}

std::string summary(std::string_view comment, std::uint32_t file_count) {
    return "Comments: " + std::string(comment) + "\nFiles: " + std::to_string(file_count) + "\n\n";
}

std::string as_delivered(std::string text) {
    // Off Windows the text is returned as is; on Windows each '\n' gains a '\r' before it, so
    // "a\nb" becomes "a\r\nb".
    if (!testing_windows_build()) return text;
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

}  // namespace expected_frame
