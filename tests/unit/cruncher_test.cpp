// The packer's layout and its writing, where a run of the program cannot reach: offsets at the
// 4 GiB edge, and files that change between the walk and their copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include "cruncher/archive_layout.h"
#include "cruncher/archive_writing.h"
#include "cruncher/folder_walk.h"
#include "pod_writer.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

pod::pod_entry entry_of(std::string_view name, std::uint32_t size) {
    pod::pod_entry entry;
    EXPECT_TRUE(pod::set_name(entry, name));
    entry.size = size;
    return entry;
}

std::vector<std::string> names_of(const std::vector<pod::pod_entry>& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries) names.emplace_back(pod::name_of(entry));
    return names;
}

TEST(archive_layout, orders_by_unsigned_bytes_and_puts_data_behind_the_directory) {
    std::vector<pod::pod_entry> entries = {entry_of("b", 1), entry_of("\xe9", 2),
                                           entry_of("A\\x", 3), entry_of("A.txt", 4),
                                           entry_of("a", 0)};
    ASSERT_EQ(cruncher::lay_out_archive(entries), std::nullopt);
    EXPECT_EQ(names_of(entries), (std::vector<std::string>{"A.txt", "A\\x", "a", "b", "\xe9"}));
    std::vector<std::uint32_t> offsets;
    for (const auto& entry : entries) offsets.push_back(entry.offset);
    const std::uint32_t start = 84 + 5 * 40;
    EXPECT_EQ(offsets,
              (std::vector<std::uint32_t>{start, start + 4, start + 7, start + 7, start + 8}));
}

struct offset_edge_case {
    const char* label;
    std::vector<std::uint32_t> sizes;  // of entries named "a", "b", "c", ...
    std::optional<std::string> refused;
};

TEST(archive_layout, data_may_start_at_the_last_32_bit_offset_but_not_after) {
    const std::uint32_t fills_to_the_edge = 0xffffffffu - (84 + 3 * 40);
    const offset_edge_case cases[] = {
        {"last_starts_at_the_edge", {fills_to_the_edge, 0, 0}, std::nullopt},
        {"one_byte_more", {fills_to_the_edge, 1, 0}, "c"},
        {"a_file_just_below_4_gib", {0xffffffffu, 0, 0}, "b"},
    };
    for (const offset_edge_case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<pod::pod_entry> entries;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            entries.push_back(entry_of(std::string(1, static_cast<char>('a' + i)), c.sizes[i]));
        }
        const auto failed = cruncher::lay_out_archive(entries);
        if (!c.refused) {
            ASSERT_EQ(failed, std::nullopt);
            EXPECT_EQ(entries.back().offset, 0xffffffffu);
            continue;
        }
        ASSERT_NE(failed, std::nullopt);
        EXPECT_EQ(failed->text, cruncher::failure_text::archive_too_large);
        EXPECT_EQ(failed->subject, *c.refused);
    }
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) {
        names.insert(item.path().filename().string());
    }
    return names;
}

std::string contents_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct change_case {
    const char* label;
    std::function<void(const fs::path& in)> change;  // done between the walk and the writing
    std::optional<cruncher::failure_text> stops_with;
};

const change_case change_cases[] = {
    {"nothing_changes", [](const fs::path&) {}, std::nullopt},
    {"a_file_grows", [](const fs::path& in) { std::ofstream(in / "B", std::ios::app) << "more"; },
     cruncher::failure_text::file_changed},
    {"a_file_shrinks", [](const fs::path& in) { fs::resize_file(in / "B", 1); },
     cruncher::failure_text::file_changed},
    {"a_file_goes", [](const fs::path& in) { fs::remove(in / "B"); },
     cruncher::failure_text::file_changed},
    {"a_file_becomes_a_link",
     [](const fs::path& in) {
         fs::remove(in / "B");
         fs::create_symlink("A", in / "B");
     },
     cruncher::failure_text::file_changed},
};

// The archive appears complete or not at all: an earlier one stays and no part is left.
TEST(archive_writing, a_file_changed_after_the_walk_stops_the_run_and_writes_nothing) {
    for (const change_case& c : change_cases) {
        SCOPED_TRACE(c.label);
        scratch_folder scratch;
        const fs::path in = scratch.path() / "in";
        const fs::path archive = scratch.path() / "x.pod";
        fs::create_directories(in);
        ASSERT_TRUE(pod_writer::write_file((in / "A").string(), "first"));
        ASSERT_TRUE(pod_writer::write_file((in / "B").string(), "second"));
        ASSERT_TRUE(pod_writer::write_file(archive.string(), "an earlier archive"));
        std::vector<pod::pod_entry> entries;
        ASSERT_EQ(cruncher::walk_folder(in.string(), entries), std::nullopt);
        ASSERT_EQ(cruncher::lay_out_archive(entries), std::nullopt);
        pod::pod_header header;
        header.file_count = static_cast<std::uint32_t>(entries.size());

        c.change(in);
        const auto failed = cruncher::write_archive(archive.string(), in.string(), header, entries);

        EXPECT_EQ(names_in(scratch.path()), (std::set<std::string>{"in", "x.pod"}));
        if (!c.stops_with) {
            ASSERT_EQ(failed, std::nullopt);
            EXPECT_EQ(contents_of(archive),
                      pod_writer::build({.entries = {{"A", "first"}, {"B", "second"}}}));
            continue;
        }
        ASSERT_NE(failed, std::nullopt);
        EXPECT_EQ(failed->text, *c.stops_with);
        EXPECT_EQ(failed->subject, "B");
        EXPECT_EQ(contents_of(archive), "an earlier archive");
    }
}

}  // namespace
