// One run of a program as a test case: what lies on disk before, the command line, and the
// exact standard output, exit status and tree expected after.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "expected_output.h"
#include "pod_writer.h"
#include "program_process.h"

// Where a case applies, for behaviour that rightly differs between the platforms.
enum class runs_on { both, posix_only, windows_only };

struct cli_case {
    std::string label;
    std::vector<std::string> arguments;         // "{work}" stands for the working folder
    std::map<std::string, std::string> inputs;  // files laid out before the run
    std::function<void(const std::filesystem::path&)> prepare;
    std::string output;  // everything after the banner
    int status;
    std::map<std::string, std::string> created;  // what the run adds, in list_tree's terms
    run_conditions conditions = {};              // output compared only where it goes to a file
    runs_on platforms = runs_on::both;
    std::function<void(const std::filesystem::path&)> check;  // more to look at afterwards
    program runs = program::decruncher;
};

void PrintTo(const cli_case& c, std::ostream* os);
std::string name_of_case(const testing::TestParamInfo<cli_case>& info);

class cli : public testing::TestWithParam<cli_case> {};

std::string archive_of(std::vector<pod_writer::entry> entries, std::string comment = "demo");
std::string after_summary(std::string_view comment, std::uint32_t count);
// The whole output of a run that writes every entry of the named list.
std::string all_written(std::string_view comment, const std::vector<std::string>& names);
// The output of the entries before the one at failing_index, which stops the run.
std::string written_until(const std::vector<std::string>& names, std::size_t failing_index);
