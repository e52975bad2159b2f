// The console and the break signals on Windows.
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <csignal>

#include "platform/sdl/system_console.h"

namespace sdl {
namespace {

void (*break_noted)() = nullptr;

void note_break_signal(int) {
    break_noted();
}

// Ctrl+C, Ctrl+Break and the closing of the console window come on a thread of their own. A
// closed console ends the process as soon as this returns, so then it waits for the program to
// end itself (the end watchdog sees that it does).
BOOL WINAPI note_console_break(DWORD event) {
    break_noted();
    if (event == CTRL_CLOSE_EVENT) Sleep(INFINITE);
    return TRUE;
}

}  // namespace

// Windows's C library never gives the numbers of the standard streams to other files, and
// Windows has neither SIGPIPE nor SIGXFSZ.
void prepare_standard_streams() {}

bool console_of_its_own() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

void handle_break_signals(void (*note_break)()) {
    break_noted = note_break;
    SetConsoleCtrlHandler(note_console_break, TRUE);
    std::signal(SIGTERM, note_break_signal);
}

}  // namespace sdl
