// The frame every program's conversation follows: a banner, the usage, the archive's summary,
// one rewritten progress line per file, a last line, and one error line. The texts are each
// program's own, in the table of its dialogue.cpp; this file only puts them together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pod/pod_format.h"

namespace console {

// Every banner is this wide, whichever program prints it.
constexpr std::size_t banner_width = 67;

// Neither constexpr nor defined: it is only reached while a banner is checked at compile time,
// where calling it stops the build with this name in the error.
void banner_lines_do_not_fit_the_frame();

// The banner: the rule line (with its line feed), then the title and version lines, each filled
// with blanks to the rule's width and closed by '|'. Checked when the program is compiled.
struct banner_texts {
    std::string_view rule;
    std::string_view title;
    std::string_view version;

    consteval banner_texts(std::string_view rule_line, std::string_view title_line,
                           std::string_view version_line)
        : rule(rule_line), title(title_line), version(version_line) {
        if (rule.size() != banner_width + 1 || rule.back() != '\n' ||
            title.size() >= banner_width - 1 || version.size() >= banner_width - 1) {
            banner_lines_do_not_fit_the_frame();
        }
    }
};

// A program's texts, in the order a run meets them; the formats take what their names say.
struct program_texts {
    banner_texts banner;
    const char* usage;
    const char* blank_line;
    const char* comments;  // the archive's comment
    const char* files;     // the file count
    const char* progress;  // number, count and name of the file just done
    const char* all_done;
};

void say_banner(const program_texts& texts);
void say_usage(const program_texts& texts);
void say_blank_line(const program_texts& texts);
void say_summary(const program_texts& texts, const pod::pod_header& header);
void say_progress(const program_texts& texts, std::uint32_t number, std::uint32_t count,
                  std::string_view name);
void say_all_done(const program_texts& texts);

// Called last, the exit status decided: where the program's console window would close unread
// when it ends (platform/process.h), asks for Enter and waits for a line or the end of input.
void hold_window_for_reading();

// An error text; its "%s", if it has one, is the subject, shown by the console's rule.
void say_error(const char* format, std::string_view subject);

// What a run ends with: one of the program's error texts, and what that text names.
template <typename text_kind>
struct failure {
    text_kind text;
    std::string subject;
};

// A row of a program's failure table: the error text and the status the run ends with.
template <typename exit_status>
struct failure_row {
    const char* format;
    exit_status status;
};

// Prints the row's error text about subject and tells the status the run ends with.
template <typename exit_status>
[[nodiscard]] exit_status say_failure(const failure_row<exit_status>& row,
                                      std::string_view subject) {
    say_error(row.format, subject);
    return row.status;
}

}  // namespace console
