// The reader on real files: header, directory walk and data fetch, sound and damaged.
#include "pod/pod_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "pod_writer.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Ties the archive to the handle it reads through and closes that handle when the test ends.
struct opened_archive {
    platform::handle file;
    pod::pod_archive archive;
    ~opened_archive() { platform::close_handle(file); }
};

class pod_reader : public testing::Test {
protected:
    void open(const std::string& bytes) {
        path = (scratch.path() / "a.pod").string();
        ASSERT_TRUE(pod_writer::write_file(path, bytes));
        open_existing();
    }
    // Closes any handle from an earlier open and clears it before opening again. The length is
    // read afresh each time, so growing the file and then calling this again makes attach_archive
    // see the new size.
    void open_existing() {
        platform::close_handle(opened.file);
        opened.file = {};
        std::uint64_t length = 0;
        ASSERT_TRUE(platform::open_archive(path, opened.file, length));
        opened.archive = pod::attach_archive(opened.file, length);
    }
    // Fetches into a fresh file and gives back what landed there.
    pod::fetch_status fetch(const pod::pod_entry& entry, std::string& bytes) {
        // Every fetch writes to the same "out" path in the scratch folder.
        const std::string out = (scratch.path() / "out").string();
        platform::handle file;
        EXPECT_EQ(platform::create_output_file(out, {}, file), platform::open_status::ok);
        std::uint8_t scratch_bytes[7];  // odd and tiny, so buffered copies take many rounds
        const pod::fetch_status status =
            pod::fetch_entry_data(opened.archive, entry, file, scratch_bytes);
        // The file is kept even after a failed fetch, so the test can read whatever bytes were
        // written before the failure.
        EXPECT_TRUE(platform::keep_new_file({}, out, file));
        std::ifstream in(out, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        bytes = all.str();
        return status;
    }
    scratch_folder scratch;
    std::string path;
    opened_archive opened;
};

TEST_F(pod_reader, walks_the_directory_and_fetches_each_entry) {
    // The data are stored in reverse order of the directory, so each fetch must go to the entry's
    // own offset rather than carry on from where the last one ended. "TWO" checks that an entry of
    // size 0 fetches to an empty file.
    open(pod_writer::build({.comment = "hi",
                            .entries = {{"A\\ONE", "first"}, {"TWO", ""}, {"THREE", "3"}},
                            .data_in_reverse_order = true}));
    pod::pod_header header;
    ASSERT_EQ(pod::read_header(opened.archive, header), pod::read_status::ok);
    EXPECT_EQ(header.file_count, 3u);
    EXPECT_EQ(pod::comment_of(header), "hi");
    ASSERT_TRUE(pod::directory_fits(opened.archive, header));
    const std::pair<const char*, const char*> expected[] = {
        {"A\\ONE", "first"}, {"TWO", ""}, {"THREE", "3"}};
    for (const auto& [name, data] : expected) {
        pod::pod_entry entry;
        ASSERT_EQ(pod::read_next_entry(opened.archive, entry), pod::read_status::ok);
        EXPECT_EQ(pod::name_of(entry), name);
        std::string bytes;
        EXPECT_EQ(fetch(entry, bytes), pod::fetch_status::ok);
        EXPECT_EQ(bytes, data);
    }
}

TEST_F(pod_reader, long_directories_read_in_order_across_read_ahead_chunks) {
    // Numbered names; appended, not concatenated, to keep clear of a false GCC 12 warning.
    const auto name_of_file = [](int i) { return std::string("F").append(std::to_string(i)); };
    pod_writer::archive layout;
    for (int i = 0; i < 2500; ++i) layout.entries.push_back({name_of_file(i), "d"});
    open(pod_writer::build(layout));
    pod::pod_header header;
    ASSERT_EQ(pod::read_header(opened.archive, header), pod::read_status::ok);
    // 2500 entries are checked one by one and in order. Reading one more entry than the header
    // counts must report damage.
    for (int i = 0; i < 2500; ++i) {
        pod::pod_entry entry;
        ASSERT_EQ(pod::read_next_entry(opened.archive, entry), pod::read_status::ok);
        ASSERT_EQ(pod::name_of(entry), name_of_file(i));
    }
    pod::pod_entry past_the_end;
    EXPECT_EQ(pod::read_next_entry(opened.archive, past_the_end), pod::read_status::damaged);
}

TEST_F(pod_reader, short_header_and_short_directory_are_damage) {
    // 83 bytes is one byte short of the 84-byte header.
    open(pod_writer::encode_header(1, "x").substr(0, 83));
    pod::pod_header header;
    EXPECT_EQ(pod::read_header(opened.archive, header), pod::read_status::damaged);

    // A count of 3 needs the directory to end at 84 + 3 × 40 = 204, but the file holds only one
    // entry and its data.
    open(pod_writer::build({.entries = {{"a", "1"}}, .file_count = 3}));
    ASSERT_EQ(pod::read_header(opened.archive, header), pod::read_status::ok);
    EXPECT_FALSE(pod::directory_fits(opened.archive, header));
}

// The file is cut at 84 + 2 × 40 + 20 = 184 bytes. This leaves (184 − 84) / 40 = 2 whole entries,
// so the third read reports damage even though the header counts five.
TEST_F(pod_reader, a_directory_cut_short_is_read_to_its_last_whole_entry) {
    // Two whole entries and half of the third of the five the header counts.
    open(pod_writer::build({.entries = {{"a", ""}, {"b", ""}, {"c", ""}},
                            .file_count = 5,
                            .truncate_to = pod::header_size + 2 * pod::entry_size + 20}));
    pod::pod_header header;
    ASSERT_EQ(pod::read_header(opened.archive, header), pod::read_status::ok);
    EXPECT_FALSE(pod::directory_fits(opened.archive, header));
    ASSERT_EQ(pod::entries_inside(opened.archive, header), 2u);
    pod::pod_entry entry;
    ASSERT_EQ(pod::read_next_entry(opened.archive, entry), pod::read_status::ok);
    ASSERT_EQ(pod::read_next_entry(opened.archive, entry), pod::read_status::ok);
    EXPECT_EQ(pod::name_of(entry), "b");
    EXPECT_EQ(pod::read_next_entry(opened.archive, entry), pod::read_status::damaged);

    // A sound archive counts every entry the header gives.
    open(pod_writer::build({.entries = {{"a", "1"}, {"b", "2"}}}));
    ASSERT_EQ(pod::read_header(opened.archive, header), pod::read_status::ok);
    EXPECT_EQ(pod::entries_inside(opened.archive, header), 2u);
}

// The entry is read while the file is whole. The cut at 84 + 40 + 50 leaves room for at most 50
// bytes after the directory, and the fetch of the 100-byte entry must then report damage rather
// than ok.
TEST_F(pod_reader, an_archive_that_shrank_gives_a_damaged_fetch) {
    open(pod_writer::build({.entries = {{"a", std::string(100, 'a')}}}));
    pod::pod_header header;
    pod::pod_entry entry;
    ASSERT_EQ(pod::read_header(opened.archive, header), pod::read_status::ok);
    ASSERT_EQ(pod::read_next_entry(opened.archive, entry), pod::read_status::ok);
    ASSERT_EQ(::truncate(path.c_str(), pod::header_size + pod::entry_size + 50), 0);
    std::string bytes;
    EXPECT_EQ(fetch(entry, bytes), pod::fetch_status::damaged);
}

TEST_F(pod_reader, offsets_beyond_two_gibibytes_are_reached) {
    // This offset is above 2^31, so it would be negative if it were held as a signed 32-bit
    // number.
    const std::uint32_t far = 0x80000010u;
    open(pod_writer::build({.entries = {{"far", "", far, 5}}}));
    // A sparse tail, so the archive is over 2 GiB without taking the disk.
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "FAR!!", 5, far), 5);
    ::close(fd);
    // Opens the file again so the archive length covers the tail written with pwrite. Otherwise
    // the 5 bytes at far would lie past the length taken when the file was first opened.
    open_existing();
    pod::pod_header header;
    pod::pod_entry entry;
    ASSERT_EQ(pod::read_header(opened.archive, header), pod::read_status::ok);
    ASSERT_EQ(pod::read_next_entry(opened.archive, entry), pod::read_status::ok);
    std::string bytes;
    EXPECT_EQ(fetch(entry, bytes), pod::fetch_status::ok);
    EXPECT_EQ(bytes, "FAR!!");
}

}  // namespace
