// The console and the break signals, which each system has its own way with: the Linux half is
// linux_console.cpp, the Windows half windows_console.cpp.
#pragma once

namespace sdl {

// Opens the null device on each of standard input, output and error that is closed, and makes
// a write to a pipe without a reader or past the file size limit fail instead of ending the
// program. Called first in main, before anything else is opened.
void prepare_standard_streams();

// The program runs in a console window made for it alone, which closes with it (a program
// started with a double-click on Windows): a line saying why it ended would be gone unread.
bool console_of_its_own();

// From now on Ctrl-C, Ctrl-Break, a closed terminal or console, and a request to end call
// `note_break` (on whichever thread they land; it must be safe in a signal handler), and the
// program goes on to end itself. Once.
void handle_break_signals(void (*note_break)());

}  // namespace sdl
