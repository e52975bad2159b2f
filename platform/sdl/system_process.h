// A helper process: this program started again with one argument, which answers on its
// standard output and ends (opengl_probe.cpp's). Linux starts it with fork and exec
// (linux_process.cpp), Windows with CreateProcess (windows_process.cpp). One at a time; it never
// outlives the program, even one that ends at once.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace sdl {

// Starts the program's own file with `argument` alone, its standard output a pipe to us, its
// standard input and error the null device. False when it cannot be started.
bool start_helper_process(const char* argument);
// The helper's first line (without its end), waiting for it at most `limit`; nullopt when it
// ended without one, or did not write one in time, or none was started. The helper is ended
// then, as by end_helper_process.
std::optional<std::string> helper_process_line(std::chrono::milliseconds limit);
// Whether the helper's output holds something or it has ended, so that helper_process_line
// would hardly wait (its one line comes in one write); false when none was started.
bool helper_process_ready();
// Ends the helper if it still runs, and forgets it.
void end_helper_process();

}  // namespace sdl
