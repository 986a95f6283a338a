/*
 * Checks the round trip: it writes the given files under work/in, packs them and compares the
 * archive with one built by pod_writer from the same files. It then unpacks that archive, compares
 * the tree under data/x with the input tree, repacks the unpacked tree and expects the same bytes
 * again. Each step stops the check if the program's exit status is not 0.
 */
#include "round_trip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "pod_writer.h"
#include "program_process.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Stored names use backslashes between components, so "a/b.txt" becomes "a\b.txt".
std::string stored_name_of(std::string path) {
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
}

std::string archive_model(const std::map<std::string, std::string>& files,
                          const std::string& comment) {
    std::map<std::string, std::string> by_stored_name;  // std::string orders as unsigned bytes
    // Keying by the stored name changes the order. For example, "a/b" sorts before "a0" because
    // '/' is 0x2F and '0' is 0x30, but "a\b" sorts after "a0" because '\' is 0x5C.
    for (const auto& [path, bytes] : files) by_stored_name[stored_name_of(path)] = bytes;
    pod_writer::archive layout{.comment = comment};
    for (const auto& [name, bytes] : by_stored_name) layout.entries.push_back({name, bytes});
    return pod_writer::build(layout);
}

void lay_out(const fs::path& folder, const std::map<std::string, std::string>& files) {
    fs::create_directories(folder);
    for (const auto& [path, bytes] : files) {
        fs::create_directories((folder / path).parent_path());
        ASSERT_TRUE(pod_writer::write_file((folder / path).string(), bytes)) << path;
    }
}

}  // namespace

void check_round_trip(const std::map<std::string, std::string>& files, const std::string& comment) {
    scratch_folder scratch;
    const fs::path work = scratch.path() / "work";
    lay_out(work / "in", files);

    // The packer takes the archive name, the folder to pack and the comment, and runs with work as
    // its working folder.
    const program_run packed = run_program(program::cruncher, {"x.pod", "in", comment}, work);
    ASSERT_EQ(packed.status, 0) << packed.out;
    EXPECT_EQ(contents_of(work / "x.pod"), archive_model(files, comment));

    const program_run unpacked = run_program(program::decruncher, {"x.pod"}, work);
    ASSERT_EQ(unpacked.status, 0) << unpacked.out;
    // Unpacking x.pod writes its tree under data/x.
    EXPECT_EQ(list_tree(work / "data" / "x"), list_tree(work / "in"));

    // Packing the unpacked tree must give back the first archive byte for byte.
    const program_run repacked = run_program(program::cruncher, {"y.pod", "data/x", comment}, work);
    ASSERT_EQ(repacked.status, 0) << repacked.out;
    EXPECT_EQ(contents_of(work / "y.pod"), contents_of(work / "x.pod"));
}
