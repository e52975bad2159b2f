// The last word on ending (end_watchdog.cpp).
#pragma once

#include <chrono>

namespace sdl {

// Once armed, the process ends by itself a moment later unless it has ended or been disarmed:
// nothing the display, the audio output or the standard streams do can keep it running after
// it was asked to end. run_desktop prepares it (without, arming does nothing); arming is safe
// in a signal handler. Armed again once disarmed (a break while the process ends), it ends the
// process at once, without a word: nothing is left to wait for.
void prepare_end_watchdog();
// Time spent stopped (SIGSTOP, Ctrl+Z) counts against no deadline: when the process goes on,
// each starts again. The watch's thread alone takes the continue signal for that; main calls
// this first, so that every other thread is started with the signal held.
void hold_continue_signal();
void arm_end_watchdog();
void disarm_end_watchdog();
// The status the watchdog ends with: that of a failure noted, else 0 once the show has run
// (its window opened), else 1.
void note_exit_status(int status);
void note_show_running();
// Until display_answered, the process ends with status 1 and says that the display does not
// answer, should `limit` pass first: a server that takes the connection and never answers
// would otherwise keep the program waiting for good, with no window to end it by.
void await_display(std::chrono::milliseconds limit);
void display_answered();
// Ends the process now with `status`, after what it has printed and "PROGRAM: reason": no exit
// handler runs, so none destroys what the show's and the audio output's threads still use;
// they, and the music with them, end with the process. What was printed goes out unless the
// streams take longer than a moment.
[[noreturn]] void end_at_once(const char* reason, int status);
[[noreturn]] void end_now(int status);

}  // namespace sdl
