/*
 * Gives each test its own temporary folder and reads back what lands there. The constructor asks
 * mkdtemp for a uniquely named folder under base and keeps the path only if that succeeds, so
 * path() is empty when creation failed and the destructor then removes nothing. list_tree,
 * names_in and contents_of let tests compare a folder's contents with what they expect.
 */
#include "scratch_folder.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

scratch_folder::scratch_folder() : scratch_folder(fs::temp_directory_path()) {}

scratch_folder::scratch_folder(const fs::path& base) {
    // mkdtemp replaces the trailing six X's in place, so the pattern must be a writable buffer
    // ending in them.
    std::string pattern = (base / "zelmar-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

scratch_folder::~scratch_folder() {
    std::error_code ignored;
    // Errors go into an ignored error_code, so cleanup in a destructor never throws.
    if (!path_.empty()) fs::remove_all(path_, ignored);
}

std::map<std::string, std::string> list_tree(const fs::path& root) {
    std::map<std::string, std::string> tree;
    std::error_code error;
    // Errors end the walk quietly through the error_code, keeping what was listed so far; a
    // missing root gives an empty map.
    for (auto it = fs::recursive_directory_iterator(root, error); it != fs::end(it);
         it.increment(error)) {
        const std::string name = fs::relative(it->path(), root).generic_string();
        // symlink_status looks at the link itself, so links are listed and never followed.
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status)) {
            tree[name + "@"] = fs::read_symlink(it->path()).string();
        } else if (fs::is_directory(status)) {
            tree[name + "/"] = "";
        } else if (fs::is_regular_file(status)) {
            tree[name] = contents_of(it->path());
        } else {
            tree[name + "?"] = "";
        }
    }
    return tree;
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
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
