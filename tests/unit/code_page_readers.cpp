/*
 * Implements the test code-page readers with iconv. convert runs one whole conversion and fails
 * unless every input byte is consumed and iconv reports no error and no irreversible step.
 * read_with converts to UTF-16LE and assembles code units from byte pairs, and spell_932 goes the
 * other way. The lead-byte tests and upcase_latin_1 are plain range checks. windows_style and
 * windows_932_style bundle these functions into platform::path_style values for the path tests.
 */
#include "code_page_readers.h"

#include <iconv.h>

namespace code_page {

namespace {

// One conversion with no irreversible step and no input left over.
bool convert(const char* to, const char* from, std::string_view input, std::string& output) {
    const iconv_t converter = ::iconv_open(to, from);
    // iconv_open returns (iconv_t)-1 when it does not support this pair of charsets.
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    // Allows four output bytes per input byte, plus four. If that still runs out, iconv stops with
    // input left over, and the conversion fails.
    output.assign(input.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t in_left = input.size();
    char* out = output.data();
    std::size_t out_left = output.size();
    // iconv returns the number of irreversible conversions, or (size_t)-1 on an invalid sequence
    // or a full buffer; any nonzero result fails.
    const std::size_t irreversible = ::iconv(converter, &in, &in_left, &out, &out_left);
    ::iconv_close(converter);
    // Trims the buffer to the bytes actually written.
    output.resize(output.size() - out_left);
    return irreversible == 0 && in_left == 0;
}

bool read_with(const char* charset, std::string_view component, std::u16string& text) {
    std::string little_endian;
    if (!convert("UTF-16LE", charset, component, little_endian)) return false;
    text.clear();
    // Reads whole pairs only, low byte first: the bytes 0x41 0x00 give u'A'.
    for (std::size_t i = 0; i + 1 < little_endian.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<unsigned char>(little_endian[i]) |
                                      static_cast<unsigned char>(little_endian[i + 1]) << 8);
    }
    return true;
}

}  // namespace

bool read_1252(std::string_view component, std::u16string& text) {
    return read_with("CP1252", component, text);
}

bool read_932(std::string_view component, std::u16string& text) {
    return read_with("CP932", component, text);
}

bool read_949(std::string_view component, std::u16string& text) {
    return read_with("CP949", component, text);
}

bool read_utf8(std::string_view component, std::u16string& text) {
    return read_with("UTF-8", component, text);
}

bool opens_pair_932(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc);
}

bool opens_pair_936_949_950(unsigned char byte) { return byte >= 0x81 && byte <= 0xfe; }

bool spell_932(std::u16string_view text, std::string& bytes) {
    std::string little_endian;
    for (const char16_t unit : text) {
        // Writes each unit low byte first, giving the UTF-16LE that the conversion reads; a
        // surrogate pair passes through as its two units.
        little_endian += static_cast<char>(unit & 0xff);
        little_endian += static_cast<char>(unit >> 8);
    }
    return convert("CP932", "UTF-16LE", little_endian, bytes);
}

char16_t upcase_latin_1(char16_t unit) {
    // Takes a to z, and U+00E0 to U+00FE without U+00F7, the division sign. Each of these lies
    // 0x20 above its capital, so U+00E9 becomes U+00C9.
    const bool small_letter = (unit >= u'a' && unit <= u'z') ||
                              (unit >= u'\u00e0' && unit <= u'\u00fe' && unit != u'\u00f7');
    if (small_letter) return static_cast<char16_t>(unit - 0x20);
    return unit == u'\u00ff' ? u'\u0178' : unit;
}

platform::path_style windows_style(platform::name_reader reader, platform::name_upcaser upcase) {
    return {"\\/", '\\', true, true, reader, upcase};
}

platform::path_style windows_932_style() {
    // Keeps windows_style's default upcaser, upcase_latin_1, and swaps in the 932 lead bytes and
    // spelling.
    platform::path_style style = windows_style(&read_932);
    style.opens_pair = &opens_pair_932;
    style.spell_name = &spell_932;
    return style;
}

bool utf8_to_1252(std::string_view utf8, std::string& bytes) {
    return convert("CP1252", "UTF-8", utf8, bytes);
}

}  // namespace code_page
