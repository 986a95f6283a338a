// What the archive's path on the command line tells: whether it names a POD archive, the
// folder it lies in and the base name its output folder is called by.
#pragma once

#include <string>
#include <string_view>

#include "platform/names.h"

// True when the last four characters are ".pod" in any ASCII letter case.
[[nodiscard]] bool has_pod_extension(std::string_view path);

// The archive's path taken apart once, for every use a run has for it.
struct archive_location {
    std::string path;         // as given
    bool is_pod = false;      // the path ends in ".pod"
    bool has_folder = false;  // false: the archive lies in the current folder
    std::string folder;       // the folder to enter, a root or drive kept whole
    std::string file_name;    // the last component, the archive's own name in its folder
    std::string base_name;    // the last component cut at its first dot; may be empty
};

[[nodiscard]] archive_location locate_archive(std::string_view path,
                                              const platform::path_style& style);
