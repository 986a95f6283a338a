// When a program waits for Enter before it ends: only where its console window was opened for
// it alone and would close unread, and the user can answer on it.
#include <gtest/gtest.h>

#include "platform/process.h"

namespace {

struct window_case {
    const char* label;
    platform::console_facts facts;
    bool waits;
};

const window_case cases[] = {
    {"double_clicked_or_an_archive_dropped_on_its_icon", {1, true, true}, true},
    {"run_from_a_console_that_outlives_it", {2, true, true}, false},
    {"input_redirected", {1, false, true}, false},
    {"output_redirected", {1, true, false}, false},
    {"input_and_output_redirected", {1, false, false}, false},
    // A Windows without the count, and POSIX, whose terminal outlives the program.
    {"processes_on_the_console_unknown", {0, true, true}, false},
};

TEST(console_window, waits_only_where_it_would_close_unread) {
    for (const window_case& c : cases) {
        EXPECT_EQ(platform::console_closes_unread(c.facts), c.waits) << c.label;
    }
}

}  // namespace
