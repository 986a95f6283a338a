// Decoding and encoding records, and the bounds checks every later read relies on.
#include "pod/pod_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// The counts and sizes are little-endian. Bytes 01 02 03 f4 decode to 0xf4030201, and ff 00 00 80
// decode to 0x800000ff. Each high byte has its top bit set, so a byte widened with its sign would
// show up as a wrong value. In the header, the comment starts at byte 4. In an entry, the name
// takes bytes 0 to 31, the size bytes 32 to 35, and the offset bytes 36 to 39.
TEST(pod_format, decodes_little_endian_fields_byte_by_byte) {
    std::array<std::uint8_t, pod::header_size> header{};
    header[0] = 0x01, header[1] = 0x02, header[2] = 0x03, header[3] = 0xf4;
    std::memcpy(&header[4], "note", 4);
    const pod::pod_header decoded = pod::decode_header(header);
    EXPECT_EQ(decoded.file_count, 0xf4030201u);
    EXPECT_EQ(pod::comment_of(decoded), "note");

    std::array<std::uint8_t, pod::entry_size> entry{};
    std::memcpy(&entry[0], "A\\B", 3);
    entry[32] = 0xff, entry[33] = 0x00, entry[34] = 0x00, entry[35] = 0x80;
    entry[36] = 0x10, entry[37] = 0x20, entry[38] = 0x30, entry[39] = 0x40;
    const pod::pod_entry e = pod::decode_entry(entry);
    EXPECT_EQ(pod::name_of(e), "A\\B");
    EXPECT_EQ(e.size, 0x800000ffu);
    EXPECT_EQ(e.offset, 0x40302010u);
}

// When a text field has no NUL, it takes its full width: 80 bytes for the comment and 32 for the
// name.
TEST(pod_format, full_width_text_fields_end_after_their_last_byte) {
    std::array<std::uint8_t, pod::header_size> header;
    header.fill('c');
    EXPECT_EQ(pod::comment_of(pod::decode_header(header)), std::string(80, 'c'));

    std::array<std::uint8_t, pod::entry_size> entry;
    entry.fill('n');  // size and offset bytes too: the name must stop at 32 anyway
    EXPECT_EQ(pod::name_of(pod::decode_entry(entry)), std::string(32, 'n'));
}

// Decoding and then encoding must give back every byte of the header and of the entry unchanged.
// The byte patterns are chosen so that no two neighbouring bytes are equal, so a field moved or
// reversed would not pass.
TEST(pod_format, encoding_gives_back_the_bytes_it_was_decoded_from) {
    std::array<std::uint8_t, pod::header_size> header;
    for (std::size_t i = 0; i < header.size(); ++i)
        header[i] = static_cast<std::uint8_t>(i * 7 + 1);
    EXPECT_EQ(pod::encode_header(pod::decode_header(header)), header);

    std::array<std::uint8_t, pod::entry_size> entry;
    for (std::size_t i = 0; i < entry.size(); ++i) entry[i] = static_cast<std::uint8_t>(0xff - i);
    EXPECT_EQ(pod::encode_entry(pod::decode_entry(entry)), entry);
}

// set_name writes "A\\B" and the rest of the 32-byte name is NUL. The size 0x800000ff encodes as
// ff 00 00 80, so bytes 33 and 34 stay zero.
TEST(pod_format, encodes_little_endian_and_pads_text_with_nul) {
    pod::pod_entry entry;
    ASSERT_TRUE(pod::set_name(entry, "A\\B"));
    entry.size = 0x800000ffu;
    entry.offset = 0x40302010u;
    std::array<std::uint8_t, pod::entry_size> expected{'A', '\\', 'B'};
    expected[32] = 0xff, expected[35] = 0x80;
    expected[36] = 0x10, expected[37] = 0x20, expected[38] = 0x30, expected[39] = 0x40;
    EXPECT_EQ(pod::encode_entry(entry), expected);
}

// set_comment and set_name refuse text longer than the field's width and leave the field as it
// was. Shorter text clears the whole field first.
TEST(pod_format, text_fields_take_at_most_their_width) {
    pod::pod_header header;
    EXPECT_TRUE(pod::set_comment(header, std::string(80, 'c')));
    EXPECT_EQ(pod::comment_of(header), std::string(80, 'c'));
    EXPECT_FALSE(pod::set_comment(header, std::string(81, 'x')));
    EXPECT_EQ(pod::comment_of(header), std::string(80, 'c'));  // left as it was

    pod::pod_entry entry;
    EXPECT_TRUE(pod::set_name(entry, std::string(32, 'n')));
    EXPECT_FALSE(pod::set_name(entry, std::string(33, 'n')));
    EXPECT_TRUE(pod::set_name(entry, "short"));
    EXPECT_EQ(pod::name_of(entry), "short");  // no tail of the longer name left behind
}

struct fit_case {
    std::uint32_t size, offset;
    std::uint64_t length;
    bool fits;
};

// Data fit only when offset plus size is no more than the archive length, with the sum taken wider
// than 32 bits. For example, 0xfffffff0 + 0x20 is 0x100000010, which is more than 0x100, so that
// entry does not fit. Both fields at their maximum add to 0x1fffffffe, which exactly equals the
// length given, so that entry fits.
TEST(pod_format, data_fits_only_inside_the_archive_without_wrapping) {
    const fit_case cases[] = {
        {0, 0, 0, true},
        {10, 90, 100, true},
        {10, 91, 100, false},
        {0, 100, 100, true},
        {0, 101, 100, false},
        {101, 0, 100, false},
        {0x20, 0xfffffff0u, 0x100, false},  // 32-bit sum would wrap to 0x10
        {0xffffffffu, 0xffffffffu, 0x1fffffffeull, true},
    };
    for (const fit_case& c : cases) {
        pod::pod_entry entry;
        entry.size = c.size;
        entry.offset = c.offset;
        EXPECT_EQ(pod::data_fits(entry, c.length), c.fits)
            << c.size << " at " << c.offset << " in " << c.length;
    }
    // The directory ends after the 84-byte header plus 40 bytes per entry. This must be worked out
    // in 64 bits so that the largest count does not wrap.
    EXPECT_EQ(pod::directory_end(0xffffffffu), 84 + 40 * 0xffffffffull);
}

}  // namespace
