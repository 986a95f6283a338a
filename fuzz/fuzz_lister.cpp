// Any byte string as an archive, game.pod, alone in a fresh folder. The lister runs there
// first and must leave the folder as it was: the archive unchanged and nothing beside it. Then
// the unpacker runs in that same, still empty folder. The lister must end with the unpacker's
// exit status, and the entries it says unpacking writes before it ends must be the entries
// the unpacker reports written, one progress line each.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "decruncher/run.h"
#include "fuzz_checks.h"
#include "fuzz_files.h"
#include "lister/run.h"

namespace {

namespace fs = std::filesystem;
using fuzz_checks::bytes;
using fuzz_checks::require;
using fuzz_files::contents_of;

constexpr const char* archive_name = "game.pod";
constexpr std::string_view progress_mark = "\rDecrunching file: ";

// scratch/stdout takes both programs' output; scratch/run is made and removed for each input.
struct places {
    fs::path output;
    fs::path run;
    int home_folder = -1;
};

places the_places;

void start_output() {
    require(std::fflush(stdout) == 0 && ::ftruncate(::fileno(stdout), 0) == 0, "empty stdout");
    std::rewind(stdout);
}

std::string finish_output() {
    require(std::fflush(stdout) == 0, "flush stdout");
    return contents_of(the_places.output);
}

std::uint32_t progress_lines(std::string_view output) {
    std::uint32_t lines = 0;
    for (std::size_t at = output.find(progress_mark); at != std::string_view::npos;
         at = output.find(progress_mark, at + 1)) {
        ++lines;
    }
    return lines;
}

const char* const arguments[] = {archive_name};

lister::listing_outcome list_in_fresh_folder(bytes input) {
    std::error_code error;
    require(fs::create_directory(the_places.run, error), "make the run's folder");
    fuzz_files::write_new_file(the_places.run / archive_name, input);
    require(::chdir(the_places.run.c_str()) == 0, "enter the run's folder");
    start_output();
    const lister::listing_outcome outcome = lister::run_lister(arguments);
    finish_output();
    require(fuzz_files::names_in(the_places.run) == std::set<std::string>{archive_name},
            "the lister leaves nothing beside the archive");
    require(contents_of(the_places.run / archive_name) == std::string(input.begin(), input.end()),
            "the lister leaves the archive unchanged");
    return outcome;
}

void compare(const lister::listing_outcome& forecast, int status, std::uint32_t written) {
    if (static_cast<int>(forecast.status) == status && forecast.entries_written == written) return;
    std::fprintf(stderr, "lister: status %d after %u entries; unpacker: status %d after %u\n",
                 static_cast<int>(forecast.status), forecast.entries_written, status, written);
    fuzz_checks::fail("the lister's forecast is not what the unpacker did");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const fs::path scratch = fuzz_files::make_scratch_folder("zelmar-lister");
    the_places.output = scratch / "stdout";
    the_places.run = scratch / "run";
    // Both programs talk on stdout, which is read back; libFuzzer reports on stderr.
    require(std::freopen(the_places.output.c_str(), "w", stdout) != nullptr, "capture stdout");
    the_places.home_folder = fuzz_files::open_current_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bytes input(data, size);
    const lister::listing_outcome forecast = list_in_fresh_folder(input);
    start_output();
    const int status = static_cast<int>(decruncher::run_decruncher(arguments));
    const std::uint32_t written = progress_lines(finish_output());
    require(::fchdir(the_places.home_folder) == 0, "return to the starting folder");
    compare(forecast, status, written);
    std::error_code removed;
    fs::remove_all(the_places.run, removed);
    require(!removed, "remove the run's folder");
    return 0;
}
