/*
 * Builds each part of a program's conversation from its program_texts and sends each part through
 * say. Archive comments, names and error subjects pass through shown_on_console first.
 */
#include "dialogue.h"

#include <string>

#include "console.h"
#include "platform/process.h"

namespace console {
namespace {

// The frame's own text, the same in every program.
constexpr const char* close_window_prompt = "Press Enter to close this window.";

void add_boxed(std::string& banner, std::string_view text) {
    // The end is fixed before the text is appended, so resize pads with blanks up to banner_width
    // - 1 and '|' lands in the last column. Example: with a width of 67, a 10-byte title gets 56
    // blanks and then '|'. The consteval check keeps titles below 66 bytes, so nothing is cut.
    const std::size_t end = banner.size() + banner_width - 1;
    banner += text;
    banner.resize(end, ' ');
    banner += "|\n";
}

}  // namespace

void say_banner(const program_texts& texts) {
    // One text, so the banner reaches standard output in one write.
    std::string banner(texts.banner.rule);
    add_boxed(banner, texts.banner.title);
    add_boxed(banner, texts.banner.version);
    banner += texts.banner.rule;
    say("%s", banner.c_str());
}

void say_usage(const program_texts& texts) { say("%s", texts.usage); }

void say_blank_line(const program_texts& texts) { say("%s", texts.blank_line); }

void say_summary(const program_texts& texts, const pod::pod_header& header) {
    say(texts.comments, shown_on_console(pod::comment_of(header)).c_str());
    say(texts.files, header.file_count);
}

void say_progress(const program_texts& texts, std::uint32_t number, std::uint32_t count,
                  std::string_view name) {
    say(texts.progress, number, count, shown_on_console(name).c_str());
}

void say_all_done(const program_texts& texts) { say("%s", texts.all_done); }

void hold_window_for_reading() {
    if (!platform::console_closes_unread(platform::facts_of_console())) return;
    say("%s", close_window_prompt);
    platform::wait_for_a_line();
}

void say_error(const char* format, std::string_view subject) {
    say(format, shown_on_console(subject).c_str());
}

}  // namespace console
