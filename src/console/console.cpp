#include "console.h"

#include <cstdarg>
#include <cstdio>

namespace console {
namespace {

void write_out(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void say_boxed(std::string_view text, std::size_t width) {
    std::string line(text);
    line.resize(width - 1, ' ');
    line += "|\n";
    write_out(line);
}

}  // namespace

void say(const char* format, ...) {
    char small[256];
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(small, sizeof small, format, arguments);
    va_end(arguments);
    if (length < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(length) < sizeof small) {
        write_out({small, static_cast<std::size_t>(length)});
    } else {
        std::string large(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(large.data(), large.size(), format, again);
        write_out({large.data(), static_cast<std::size_t>(length)});
    }
    va_end(again);
}

void say_banner(std::string_view rule, std::string_view title, std::string_view version) {
    const std::size_t width = rule.size() - 1;  // the rule ends in its line feed
    write_out(rule);
    say_boxed(title, width);
    say_boxed(version, width);
    write_out(rule);
}

std::string shown_on_console(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = '?';
    }
    return shown;
}

}  // namespace console
