// Linux: a program started from a file manager without a terminal prints into nothing, and one
// started in a terminal keeps it open: there is nothing to hold up.
#include "tools/capture/started_alone.h"

bool started_in_a_console_of_its_own() {
    return false;
}

void show_how_to_use_it() {}
