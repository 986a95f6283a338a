// The packer's layout and its writing, where a run of the program cannot reach: offsets at the
// 4 GiB edge, and files that change between the walk and their copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <thread>

#include "cruncher/archive_layout.h"
#include "cruncher/archive_writing.h"
#include "cruncher/folder_walk.h"
#include "platform/folders.h"
#include "pod_writer.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Sets only the name and the size; lay_out_archive fills in the offset. A name that set_name
// refuses fails the calling test.
cruncher::walked_file entry_of(std::string_view name, std::uint32_t size) {
    cruncher::walked_file file;
    EXPECT_TRUE(pod::set_name(file.entry, name));
    file.entry.size = size;
    return file;
}

std::vector<std::string> names_of(const cruncher::walked_files& files) {
    std::vector<std::string> names;
    for (const auto& file : files) names.emplace_back(pod::name_of(file.entry));
    return names;
}

TEST(archive_layout, orders_by_unsigned_bytes_and_puts_data_behind_the_directory) {
    // Unsigned byte order puts "A.txt" before "A\x" ('.' is 0x2E, '\' is 0x5C), 'A' (0x41) before
    // 'a' (0x61), and 0xE9 last, where a signed char comparison would put it first.
    cruncher::walked_files entries = {entry_of("b", 1), entry_of("\xe9", 2), entry_of("A\\x", 3),
                                      entry_of("A.txt", 4), entry_of("a", 0)};
    ASSERT_EQ(cruncher::lay_out_archive(entries), std::nullopt);
    EXPECT_EQ(names_of(entries), (std::vector<std::string>{"A.txt", "A\\x", "a", "b", "\xe9"}));
    std::vector<std::uint32_t> offsets;
    for (const auto& file : entries) offsets.push_back(file.entry.offset);
    // An 84-byte header plus 40 bytes per record. Sorted sizes 4, 3, 0, 1 and 2 give offsets
    // start, +4, +7, +7 and +8, so the empty "a" shares its offset with "b".
    const std::uint32_t start = 84 + 5 * 40;
    EXPECT_EQ(offsets,
              (std::vector<std::uint32_t>{start, start + 4, start + 7, start + 7, start + 8}));
}

struct offset_edge_case {
    const char* label;
    std::vector<std::uint32_t> sizes;  // of entries named "a", "b", "c", ...
    // The name of the entry whose offset would pass the edge; nullopt when the layout must
    // succeed.
    std::optional<std::string> refused;
};

TEST(archive_layout, data_may_start_at_the_last_32_bit_offset_but_not_after) {
    // Three records end at 84 + 120 = 204, so "a" fills up to 0xffffffff and "b" starts there.
    // With "b" one byte long, "c" would start at 2^32 and is refused. A lone 0xffffffff-byte "a"
    // pushes "b" past the edge.
    const std::uint32_t fills_to_the_edge = 0xffffffffu - (84 + 3 * 40);
    const offset_edge_case cases[] = {
        {"last_starts_at_the_edge", {fills_to_the_edge, 0, 0}, std::nullopt},
        {"one_byte_more", {fills_to_the_edge, 1, 0}, "c"},
        {"a_file_just_below_4_gib", {0xffffffffu, 0, 0}, "b"},
    };
    for (const offset_edge_case& c : cases) {
        SCOPED_TRACE(c.label);
        cruncher::walked_files entries;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            entries.push_back(entry_of(std::string(1, static_cast<char>('a' + i)), c.sizes[i]));
        }
        const auto failed = cruncher::lay_out_archive(entries);
        if (!c.refused) {
            ASSERT_EQ(failed, std::nullopt);
            // An entry starting exactly at 0xffffffff is accepted.
            EXPECT_EQ(entries.back().entry.offset, 0xffffffffu);
            continue;
        }
        ASSERT_NE(failed, std::nullopt);
        EXPECT_EQ(failed->text, cruncher::failure_text::archive_too_large);
        EXPECT_EQ(failed->subject, *c.refused);
    }
}

struct change_case {
    const char* label;
    // Done between the walk and the writing, to the tree in/ and a folder outside it.
    std::function<void(const fs::path& in, const fs::path& outside)> change;
    std::optional<cruncher::failure> stops_with;
};

// Renames first and then links at the old name, so the walked path now leads outside the tree
// while the original bytes stay inside it under another name.
void swap_for_link(const fs::path& item, const fs::path& target) {
    fs::rename(item, item.parent_path() / "moved away");
    fs::create_symlink(target, item);
}

using enum cruncher::failure_text;

// A path-based copy would read the files outside the tree in the last two cases.
const change_case change_cases[] = {
    {"nothing_changes", [](const fs::path&, const fs::path&) {}, std::nullopt},
    {"a_file_grows",
     [](const fs::path& in, const fs::path&) { std::ofstream(in / "B", std::ios::app) << "more"; },
     cruncher::failure{file_changed, "B"}},
    {"a_file_shrinks", [](const fs::path& in, const fs::path&) { fs::resize_file(in / "B", 1); },
     cruncher::failure{file_changed, "B"}},
    {"a_file_is_rewritten_in_place",
     [](const fs::path& in, const fs::path&) {
         // Past the file system clock's tick since the file was made, as any real change is.
         std::this_thread::sleep_for(std::chrono::milliseconds(20));
         // Opening with in keeps the file from being truncated: "SECOND" overwrites "second" byte
         // for byte, so the size stays the same.
         std::ofstream(in / "B", std::ios::binary | std::ios::in) << "SECOND";
     },
     cruncher::failure{file_changed, "B"}},
    {"a_file_goes", [](const fs::path& in, const fs::path&) { fs::remove(in / "B"); },
     cruncher::failure{file_changed, "B"}},
    {"a_file_becomes_a_link_to_one_outside",
     [](const fs::path& in, const fs::path& outside) { swap_for_link(in / "B", outside / "C"); },
     cruncher::failure{file_changed, "B"}},
    {"a_folder_becomes_a_link_to_one_outside",
     [](const fs::path& in, const fs::path& outside) { swap_for_link(in / "sub", outside); },
     cruncher::failure{folder_changed, "sub"}},
};

// A tree walked and laid out, written after its change, to an archive beside an earlier one.
struct packing {
    // Members are initialised in declaration order, so scratch must come before in and outside,
    // which use its path.
    scratch_folder scratch;
    fs::path in = scratch.path() / "in";
    fs::path outside = scratch.path() / "outside";
    // Opened by the constructor and closed by the destructor.
    platform::handle root, folder;
    cruncher::walked_tree tree;
    pod::pod_header header;

    // Walks and lays out the tree before any change, so each case's change lands between the walk
    // and the write.
    packing() {
        fs::create_directories(in / "sub");
        fs::create_directories(outside);
        EXPECT_TRUE(pod_writer::write_file((in / "A").string(), "first"));
        EXPECT_TRUE(pod_writer::write_file((in / "B").string(), "second"));
        EXPECT_TRUE(pod_writer::write_file((in / "sub/C").string(), "third"));
        EXPECT_TRUE(pod_writer::write_file((outside / "C").string(), "SECRET"));
        // An earlier x.pod lets the test check that a failed write leaves the old archive
        // untouched.
        EXPECT_TRUE(pod_writer::write_file((scratch.path() / "x.pod").string(), "earlier"));
        platform::item_stamp stamp;
        platform::file_identity identity;
        EXPECT_TRUE(platform::open_tree_root(in.string(), root, stamp));
        EXPECT_TRUE(platform::open_folder_of_archive(scratch.path().string(), folder, identity));
        cruncher::storage_problems problems;
        EXPECT_EQ(cruncher::walk_folder(root, stamp, tree, problems), std::nullopt);
        EXPECT_EQ(problems.count, 0u);
        EXPECT_EQ(cruncher::lay_out_archive(tree.files), std::nullopt);
        // The header's count comes from the walk; the rest of the header keeps its defaults.
        header.file_count = static_cast<std::uint32_t>(tree.files.size());
    }
    ~packing() {
        platform::close_handle(root);
        platform::close_handle(folder);
    }
    std::optional<cruncher::failure> write() {
        const cruncher::archive_target target{folder, "x.pod", {}};
        return cruncher::write_archive(target, root, tree, header);
    }
};

// The archive appears complete or not at all: an earlier one stays and no part is left.
TEST(archive_writing, a_file_or_folder_changed_after_the_walk_stops_the_run_and_writes_nothing) {
    // A fresh packing per case, so each change meets a newly walked tree and a fresh earlier
    // archive.
    for (const change_case& c : change_cases) {
        SCOPED_TRACE(c.label);
        packing run;
        c.change(run.in, run.outside);
        const auto failed = run.write();

        // Exactly these three names, on success and on failure, so no temporary or partial file is
        // left beside x.pod.
        EXPECT_EQ(names_in(run.scratch.path()), (std::set<std::string>{"in", "outside", "x.pod"}));
        if (!c.stops_with) {
            ASSERT_EQ(failed, std::nullopt);
            // On success, the packed bytes must equal pod_writer's build of the same three
            // entries, so the packer and the test writer agree on every byte.
            EXPECT_EQ(contents_of(run.scratch.path() / "x.pod"),
                      pod_writer::build(
                          {.entries = {{"A", "first"}, {"B", "second"}, {"sub\\C", "third"}}}));
            continue;
        }
        ASSERT_NE(failed, std::nullopt);
        EXPECT_EQ(failed->text, c.stops_with->text);
        EXPECT_EQ(failed->subject, c.stops_with->subject);
        // After a refused write the earlier archive keeps its old bytes.
        EXPECT_EQ(contents_of(run.scratch.path() / "x.pod"), "earlier");
    }
}

}  // namespace
