/*
 * Formats text for standard output and filters what archive or folder text may show. say writes
 * each text with one fwrite. shown_on_console reads the text one step at a time: either a whole
 * well-formed UTF-8 sequence or a single byte. Control codes in it become '?'.
 */
#include "console.h"

#include <cstdarg>
#include <cstdio>

#include "platform/names.h"

namespace console {
namespace {

void write_out(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

bool is_c1(unsigned char byte) { return byte >= 0x80 && byte <= 0x9f; }

bool is_continuation(std::string_view text, std::size_t at, unsigned char low = 0x80,
                     unsigned char high = 0xbf) {
    if (at >= text.size()) return false;
    const auto byte = static_cast<unsigned char>(text[at]);
    return byte >= low && byte <= high;
}

// Length of the well-formed UTF-8 sequence of two or more bytes that text starts with, else 0.
// The second byte's range depends on the lead, which rules out overlong forms and surrogates.
std::size_t utf8_sequence_length(std::string_view text) {
    // text must not be empty, and shown_on_console always passes at least one byte. Example: E0 80
    // 80 would be an overlong encoding, so after E0 the second byte must be A0 or more. ED is
    // capped at 9F to exclude surrogates, and F4 at 8F to stay at or below U+10FFFF.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (!is_continuation(text, 1, low, high)) return 0;
    for (std::size_t at = 2; at < length; ++at) {
        if (!is_continuation(text, at)) return 0;
    }
    return length;
}

}  // namespace

void say(const char* format, ...) {
    char small[256];
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    // vsnprintf consumes arguments, so this copy is kept for the second pass that a text of 256
    // bytes or more needs.
    va_copy(again, arguments);
    const int length = std::vsnprintf(small, sizeof small, format, arguments);
    va_end(arguments);
    // A formatting error writes nothing.
    if (length < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(length) < sizeof small) {
        write_out({small, static_cast<std::size_t>(length)});
    } else {
        // One extra byte holds the NUL that vsnprintf writes; only length bytes are sent.
        std::string large(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(large.data(), large.size(), format, again);
        write_out({large.data(), static_cast<std::size_t>(length)});
    }
    va_end(again);
}

std::string shown_on_console(std::string_view text, bool c1_controls) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // Without c1_controls nothing counts as a sequence, so every byte of 0x80 and above is
        // judged alone and kept.
        const std::size_t sequence = c1_controls ? utf8_sequence_length(text.substr(at)) : 0;
        // Example with c1_controls: C2 85 (U+0085) becomes one '?', and C3 A9 is kept as both
        // bytes. A lone E9 has no continuation, so it falls to the byte rule below and stays.
        if (sequence > 1) {
            // U+0080 to U+009F are C1 controls in their UTF-8 form too.
            const bool control = byte == 0xc2 && static_cast<unsigned char>(text[at + 1]) < 0xa0;
            shown.append(control ? "?" : text.substr(at, sequence));
            at += sequence;
            continue;
        }
        const bool control = byte < 0x20 || byte == 0x7f || (c1_controls && is_c1(byte));
        shown.push_back(control ? '?' : static_cast<char>(byte));
        ++at;
    }
    return shown;
}

std::string shown_on_console(std::string_view text) {
    return shown_on_console(text, platform::console_obeys_c1_controls);
}

}  // namespace console
