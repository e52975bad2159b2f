// The pieces of the PC in a web page that talk to each other behind platform/pc.h, and the
// page's side of them (web_pc.js, a JavaScript library linked into the module).
//
// The show runs on the page's one thread. Its loops are the desktop's own loops: where they
// wait for the vertical retrace, Asyncify unwinds the WebAssembly stack and hands the thread
// back to the browser until the retrace is due, so keys, audio set-up and drawing go on
// meanwhile. The music runs apart, in the audio rendering thread (music_worklet.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/keyboard_buffer.h"

namespace web {
KeyboardBuffer& keyboard();
}

namespace web {
// The digests of this many of the most recent frames are kept for the tests: a quarter of an
// hour of frames.
constexpr std::uint32_t digests_kept = 65536;
}  // namespace web

// Exported to the page (web_pc.cpp): the digest of frame `number` as 16 hex digits, empty
// where that frame is not kept (web_frame_digest).
extern "C" const char* web_frame_digest(std::uint32_t number);

// Implemented in JavaScript (web_pc.js).
extern "C" {
double web_now_ms();                     // performance.now()
void web_sleep_until_ms(double moment);  // gives the thread back to the page until then
// The canvas for 13h (a picture of width x height), the console text for 03h.
void web_show_mode(int mode, int width, int height);
// A whole frame is ready: `bytes` palette indices, the picture of the last web_show_mode with
// its rows from the top, and its 256 colours as RGBA; while calm is on, `calm_rgba` is the
// true-colour picture calm shows of it (else nullptr). The page draws the newest one it has
// at each display refresh.
void web_frame_ready(const std::uint8_t* indices, std::size_t bytes,
                     const std::uint8_t* palette_rgba, std::uint32_t frame_number,
                     const std::uint8_t* calm_rgba);
// After each frame, at the show's first read of the retrace: while the page is hidden the
// show stands still here, as under the desktop's Pause (the page has stopped the music).
// Returns 1 when it held the show.
int web_hold_while_hidden();
int web_audio_ready();  // the start gesture opened the audio output
void web_music_start(const std::uint8_t* module, std::size_t bytes);
void web_music_stop();
}
