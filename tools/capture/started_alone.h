// A capture tool started with a double-click (Windows opens a console for it alone, which
// closes the moment it ends) would flash its usage away unread.
#pragma once

// True when the tool runs in a console made for it alone: started from Explorer, not from a
// prompt (windows_started_alone.cpp; never on Linux, where a terminal outlives its programs).
bool started_in_a_console_of_its_own();

// Says in a message box what the tool is and how to run it, and waits until it is closed.
void show_how_to_use_it();
