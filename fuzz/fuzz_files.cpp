#include "fuzz_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fuzz_files {
namespace fs = std::filesystem;
using fuzz_checks::require;

namespace {

fs::path scratch_folder;

void remove_scratch_folder() {
    std::error_code ignored;
    fs::remove_all(scratch_folder, ignored);
}

}  // namespace

fs::path make_scratch_folder(const char* prefix) {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    require(!error, "find the temporary folder");
    std::string pattern = (temporary / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the trailing XXXXXX in place, so pattern then holds the path of the folder
    // it made.
    require(::mkdtemp(pattern.data()) != nullptr, "make the scratch folder");
    scratch_folder = pattern;
    std::atexit(remove_scratch_folder);
    return scratch_folder;
}

int open_current_folder() {
    // Helpers for the harnesses that run whole programs: a scratch folder made with mkdtemp below
    // the temporary folder and removed by an atexit handler, a descriptor of the starting folder,
    // reading back a file's bytes or a folder's names, and creating a new file. Every failed step
    // goes through require, so it ends as a broken check. The scratch path lives in one file-scope
    // variable, which remove_scratch_folder reads at exit.
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    require(folder >= 0, "remember the starting folder");
    return folder;
}

std::string contents_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    require(in.good(), "open a file to read back");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (fs::directory_iterator at(folder, error), end; !error && at != end; at.increment(error)) {
        names.insert(at->path().filename().string());
    }
    require(!error, "list a folder");
    return names;
}

void write_new_file(const fs::path& path, fuzz_checks::bytes data) {
    // O_EXCL makes the open fail if anything, a link included, already stands at path.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    require(fd >= 0, "create a file");
    // One write call only: a short write fails the check rather than being retried.
    const ssize_t written = ::write(fd, data.data(), data.size());
    require(written == static_cast<ssize_t>(data.size()) && ::close(fd) == 0, "write a file");
}

}  // namespace fuzz_files
