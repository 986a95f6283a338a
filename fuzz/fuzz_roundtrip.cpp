// Any byte string as a folder tree and a comment, packed by the packer and unpacked again by
// the unpacker, both run in-process. A run that should store the tree must give the archive
// worked out here from the tree alone (entries in byte order of their stored names, data
// behind the directory in entry order), and unpacking it must give back every file byte for
// byte. A run that should be refused must leave no archive and no partial file behind.
//
// Input: one byte L, then L comment bytes (cut at a NUL, as a command line would), then
// records of one byte N, N path bytes ('/' between components) and two size bytes; a size
// with its top bit set plants a link there instead of a file (a link to a file outside the
// tree, whose bytes must never reach an archive). A refused tree ends with the status of its
// first problem in entry order, each problem being told in the same run.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "cruncher/run.h"
#include "decruncher/run.h"
#include "fuzz_checks.h"
#include "fuzz_files.h"

namespace {

namespace fs = std::filesystem;
using fuzz_checks::require;
using fuzz_files::contents_of;
using fuzz_files::names_in;

// Paths with '/' between components, and their bytes.
using tree = std::map<std::string, std::string>;

constexpr std::size_t most_files = 24;
constexpr std::size_t largest_file = 3000;

struct reader {
    const std::uint8_t* at;
    const std::uint8_t* end;
    bool done() const { return at == end; }
    std::uint8_t byte() { return done() ? 0 : *at++; }
    std::string bytes(std::size_t count) {
        std::string out;
        while (count-- > 0 && !done()) out.push_back(static_cast<char>(*at++));
        return out;
    }
};

// A path the file system can hold: no empty, "." or ".." components, no NUL.
std::string usable_path(const std::string& raw) {
    std::string path, component;
    auto flush = [&] {
        if (component.empty()) return;
        if (component == "." || component == "..") component.insert(0, "_");
        path += (path.empty() ? "" : "/") + component;
        component.clear();
    };
    for (const char c : raw) {
        if (c == '/') {
            flush();
        } else {
            component.push_back(c == '\0' ? 'N' : c);
        }
    }
    flush();
    return path;
}

// False when path would be a file and a folder at once with what the tree holds.
bool fits(const tree& files, const std::string& path) {
    if (files.contains(path)) return false;
    for (std::size_t cut = path.find('/'); cut != std::string::npos;
         cut = path.find('/', cut + 1)) {
        if (files.contains(path.substr(0, cut))) return false;
    }
    const auto after = files.lower_bound(path + '/');
    return after == files.end() || !after->first.starts_with(path + '/');
}

std::string data_for(std::size_t index, std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 31 + index * 7);
    return data;
}

std::string stored_name(const std::string& path) {
    std::string name = path;
    for (char& c : name) c = c == '/' ? '\\' : c;
    return name;
}

// This file's own copy of the name rule, on purpose: one mistake cannot hide in both. path has
// '/' between components, so a '\' in it is part of a name.
bool storable(const std::string& path) {
    return path.size() <= 32 && path.find('\\') == std::string::npos;
}

void put_u32(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

void put_field(std::string& out, const std::string& text, std::size_t width) {
    out += text;
    out.append(width - text.size(), '\0');
}

std::string expected_archive(const tree& files, const std::string& comment) {
    std::map<std::string, std::string> by_name;
    for (const auto& [path, data] : files) by_name[stored_name(path)] = data;
    std::string out;
    put_u32(out, by_name.size());
    put_field(out, comment, 80);
    std::uint64_t offset = 84 + 40 * by_name.size();
    for (const auto& [name, data] : by_name) {
        put_field(out, name, 32);
        put_u32(out, data.size());
        put_u32(out, offset);
        offset += data.size();
    }
    for (const auto& [name, data] : by_name) out += data;
    return out;
}

tree files_below(const fs::path& root) {
    tree found;
    std::error_code error;
    for (fs::recursive_directory_iterator at(root, error), end; !error && at != end;
         at.increment(error)) {
        const fs::file_status status = at->symlink_status(error);
        require(!error && (fs::is_directory(status) || fs::is_regular_file(status)),
                "only files and folders in a tree");
        if (fs::is_regular_file(status)) {
            found[at->path().lexically_relative(root).generic_string()] = contents_of(at->path());
        }
    }
    require(!error, "walk a tree");
    return found;
}

fs::path the_run;
int home_folder = -1;

void lay_out(const tree& files, const std::set<std::string>& links) {
    for (const std::string& path : links) {
        fs::create_directories((the_run / "in" / path).parent_path());
        std::error_code error;
        fs::create_symlink(the_run.parent_path() / "outside", the_run / "in" / path, error);
        require(!error, "plant a link in the tree");
    }
    for (const auto& [path, data] : files) {
        fs::create_directories((the_run / "in" / path).parent_path());
        std::ofstream out(the_run / "in" / path, std::ios::binary);
        out << data;
        require(out.good(), "write a file of the tree");
    }
}

struct packing_input {
    std::string comment;
    tree files;
    std::set<std::string> links;  // paths as in files; each a leaf, as a file is
};

packing_input read_input(reader input) {
    packing_input read;
    read.comment = input.bytes(input.byte());
    read.comment = read.comment.substr(0, read.comment.find('\0'));
    tree leaves;  // files and links alike, so no path is a leaf and a folder at once
    for (std::size_t index = 0; !input.done() && leaves.size() < most_files; ++index) {
        const std::string path = usable_path(input.bytes(input.byte()));
        const std::size_t size = input.byte() << 8 | input.byte();
        if (path.empty() || !fits(leaves, path)) continue;
        leaves[path];
        if (size & 0x8000) {
            read.links.insert(path);
        } else {
            read.files[path] = data_for(index, size % (largest_file + 1));
        }
    }
    return read;
}

// Every problem is told in one run; the first in entry order (stored names as unsigned bytes)
// gives the status: 5 for a link, 6 for a name that cannot be stored.
int expected_status(const packing_input& input) {
    if (input.comment.size() > 80) return 1;
    std::map<std::string, int> problems;
    for (const std::string& path : input.links) problems[stored_name(path)] = 5;
    for (const auto& [path, bytes] : input.files) {
        if (!storable(path)) problems[stored_name(path)] = 6;
    }
    return problems.empty() ? 0 : problems.begin()->second;
}

int pack(const packing_input& input) {
    const char* const arguments[] = {"game.pod", "in", input.comment.c_str()};
    const int status = static_cast<int>(cruncher::run_cruncher(arguments));
    std::fflush(stdout);
    return status;
}

void check_stored(const packing_input& input) {
    require(contents_of("game.pod") == expected_archive(input.files, input.comment),
            "archive bytes");
    const char* const arguments[] = {"game.pod"};
    require(decruncher::run_decruncher(arguments) == decruncher::exit_status::success,
            "the unpacker succeeds");
    std::fflush(stdout);
    require(files_below(the_run / "data" / "game") == input.files, "unpacked tree");
    require(files_below(the_run / "in") == input.files, "the packed tree is left as it was");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    require(std::freopen("/dev/null", "w", stdout) != nullptr, "silence stdout");
    const fs::path scratch = fuzz_files::make_scratch_folder("zelmar-roundtrip");
    the_run = scratch / "run";
    std::ofstream(scratch / "outside", std::ios::binary) << "FROM OUTSIDE THE TREE";
    home_folder = fuzz_files::open_current_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const packing_input input = read_input({data, data + size});
    const int expected = expected_status(input);
    std::error_code error;
    require(fs::create_directories(the_run / "in", error), "make the run's folder");
    lay_out(input.files, input.links);
    require(::chdir(the_run.c_str()) == 0, "enter the run's folder");
    const int status = pack(input);
    if (status != expected) std::fprintf(stderr, "status %d, expected %d\n", status, expected);
    require(status == expected, "the packer's exit status");
    if (status == 0) {
        check_stored(input);
    } else {
        require(names_in(the_run) == std::set<std::string>{"in"}, "nothing written when refused");
    }
    require(::fchdir(home_folder) == 0, "return to the starting folder");
    fs::remove_all(the_run, error);
    require(!error, "remove the run's folder");
    return 0;
}
