#include "console/dialogue.h"
#include "platform/process.h"
#include "run.h"

int main(int argc, char** argv) {
    platform::set_up_process();
    platform::set_up_standard_output();
    const auto arguments = platform::program_arguments(argc, argv);
    const auto status = cruncher::run_cruncher(arguments);
    // Only once the status is decided: the wait changes nothing else.
    console::hold_window_for_reading();
    return static_cast<int>(status);
}
