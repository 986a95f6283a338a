// The round trip through both programs, as one check shared by the case table and the
// generated trees.
#pragma once

#include <map>
#include <string>

// Lays out files (paths with '/' between components) in a fresh folder, then checks:
//   - the packer stores them as the tests' writer would: entries in byte order of their
//     stored names, data in entry order right behind the directory;
//   - the unpacker gives back the same tree, byte for byte;
//   - packing that unpacked tree gives back the same archive, byte for byte.
void check_round_trip(const std::map<std::string, std::string>& files, const std::string& comment);
