#include "platform/process.h"
#include "run.h"

int main(int argc, char** argv) {
    platform::set_up_process();
    platform::set_up_standard_output();
    const auto arguments = platform::program_arguments(argc, argv);
    return static_cast<int>(lister::run_lister(arguments).status);
}
