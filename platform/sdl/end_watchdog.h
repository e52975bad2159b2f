// The last word on ending (end_watchdog.cpp).
#pragma once

namespace sdl {

// Once armed, the process ends by itself a moment later unless it has ended or been disarmed:
// nothing the display or the audio output does can keep it running after it was asked to end.
// run_desktop prepares it (without, arming does nothing); arming is safe in a signal handler.
void prepare_end_watchdog();
void arm_end_watchdog();
void disarm_end_watchdog();
// The status the watchdog ends with (0 until a failure is noted).
void note_exit_status(int status);
// Ends the process now with `status`, after what it has printed and "PROGRAM: reason": no exit
// handler runs, so none destroys what the show's and the audio output's threads still use;
// they, and the music with them, end with the process.
[[noreturn]] void end_at_once(const char* reason, int status);

}  // namespace sdl
