// The PC in a web page: the VGA ports, the retrace clock, video memory shown on a canvas, the
// keyboard buffer, the heap, and the music player's commands passed to the audio thread.
#include "platform/web/web_pc.h"

#include <emscripten/emscripten.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/digests.h"
#include "platform/pc.h"
#include "platform/steady_retrace_clock.h"
#include "platform/vga_dac.h"
#include "platform/web/web_calm.h"

std::uint8_t video_memory[video_memory_bytes];

namespace {

VgaDac dac;
KeyboardBuffer key_buffer;

// The page's high-resolution clock, in milliseconds, as a steady clock for the retrace.
struct PageClock {
    using duration = std::chrono::duration<double, std::milli>;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<PageClock>;
    static time_point now() { return time_point(duration(web_now_ms())); }
};
SteadyRetraceClock<PageClock> retrace_clock;

// What the canvas shows: the last complete frame and its own palette, as RGBA. The page looks
// the colours up itself (on the GPU where it can), as seldom as it draws.
std::array<std::uint8_t, video_memory_bytes> frame_indices;
alignas(4) std::array<std::uint8_t, 256 * 4> frame_palette;  // read as 32-bit colours too
std::uint32_t frames_presented = 0;
bool frame_just_presented = false;

// Digests of the most recent frames, for tests that compare the page with the headless PC.
std::array<std::uint64_t, web::digests_kept> recent_digests;

}  // namespace

namespace web {
KeyboardBuffer& keyboard() {
    return key_buffer;
}
}  // namespace web

bool video_bios_set_mode(std::uint8_t mode) {
    std::memset(video_memory, 0, sizeof video_memory);
    if (mode == video_mode_13h) retrace_clock.restart();
    web_show_mode(mode, mode_13h_width, mode_13h_height);
    return true;
}

void port_write(std::uint16_t port, std::uint8_t value) {
    dac.write_port(port, value);
}

std::uint8_t port_read(std::uint16_t port) {
    if (port != port_input_status_1) return 0xFF;
    // A hidden page holds the show on the frame it has just presented, at its first look at
    // the retrace after it (only the port's read may give the thread back: every function
    // that can is slowed by Asyncify). The next frame then follows one refresh after the
    // hold, as if the show had never stopped.
    if (frame_just_presented) {
        frame_just_presented = false;
        if (web_hold_while_hidden() != 0) retrace_clock.restart();
    }
    return retrace_clock.read_input_status([](const PageClock::time_point moment) {
        web_sleep_until_ms(moment.time_since_epoch().count());
    });
}

// The 64000 bytes and the DAC are taken together here, so each frame keeps its own palette
// whenever the page happens to draw it.
void display_frame_complete() {
    for (std::size_t i = 0; i < dac.entries.size(); ++i) {
        for (std::size_t k = 0; k < 3; ++k)
            frame_palette[4 * i + k] = widen_dac_value(dac.entries[i][k]);
        frame_palette[4 * i + 3] = 0xFF;
    }
    std::memcpy(frame_indices.data(), video_memory, video_memory_bytes);
    recent_digests[frames_presented % web::digests_kept] =
        frame_digest(video_memory, video_memory_bytes, dac.entries);
    web_frame_ready(frame_indices.data(), frame_indices.size(), frame_palette.data(),
                    frames_presented,
                    web::calm_picture_of(video_memory, dac.entries, frames_presented));
    ++frames_presented;
    frame_just_presented = true;
}

bool console_key_available() {
    return key_buffer.available();
}
std::uint8_t console_read_key() {
    return key_buffer.read();
}

void* dos_alloc(std::size_t bytes) {
    return std::malloc(bytes);
}
void dos_free(void* block) {
    std::free(block);
}

bool music_player_detect() {
    return web_audio_ready() != 0;
}
void music_player_start(const std::uint8_t* module, std::size_t bytes) {
    web_music_start(module, bytes);
}
void music_player_stop() {
    web_music_stop();
}

// The test hook: frame numbers count every frame presented since the page started the intro,
// the hidden show's included, as the headless PC counts them.
extern "C" {
EMSCRIPTEN_KEEPALIVE std::uint32_t web_frames_presented() {
    return frames_presented;
}

// The digest of frame `number` as 16 hex digits, or an empty string when that frame has not
// been presented or is too old to be kept.
EMSCRIPTEN_KEEPALIVE const char* web_frame_digest(std::uint32_t number) {
    static std::string text;
    const bool kept = number < frames_presented && frames_presented - number <= web::digests_kept;
    text = kept ? digest_hex(recent_digests[number % web::digests_kept]) : std::string();
    return text.c_str();
}
}
