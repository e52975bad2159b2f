// Control of the headless PC: no window, no sound card, virtual time.
//
// Virtual time moves only when the show waits for the vertical retrace, so a frame costs
// exactly one refresh however long its drawing takes. Tests and the capture tool script what
// the user would do (key strokes after given frames, whether a card is present, when to stop)
// and read back what the machine saw: every presented frame with its palette, every mode switch
// and every player command, in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/card_sound.h"
#include "platform/keyboard_buffer.h"
#include "platform/music_snapshots.h"
#include "platform/pc.h"
#include "platform/show_moment.h"
#include "platform/vga_dac.h"

namespace headless {

struct Settings {
    bool card_present = true;
    bool fail_allocation = false;   // dos_alloc returns nullptr
    bool record_frames = false;     // keep a copy of every presented frame in recorded_frames()
    bool render_music = false;      // run the real player so render_music() gives the song
    bool display_available = true;  // video_bios_set_mode(0x13) fails when false
    // Where a seek takes the music's state from, as the desktop does; without them the music is
    // played from its start up to the seek's sample.
    MusicSnapshots* music_snapshots = nullptr;
    // The card that follows the music from its start (the capture tool's, in the card's sound):
    // a seek moves it with the music, as if it had followed a straight run.
    CardSound* music_card = nullptr;
};

enum class EventKind { set_video_mode, player_detect, player_start, player_stop };

struct Event {
    EventKind kind;
    int value = 0;                       // the mode for set_video_mode, 1/0 found for player_detect
    std::uint32_t frames_presented = 0;  // presented frames before the event
    bool operator==(const Event&) const = default;
};

struct PresentedFrame {
    std::uint32_t index;         // 0 for the first frame presented since reset
    std::uint64_t dot;           // virtual time of the presentation, in VGA dots
    const std::uint8_t* pixels;  // 64000 bytes, valid during the callback
    const DacPalette* palette;   // the DAC as it stood at the presentation
};

struct RecordedFrame {
    std::vector<std::uint8_t> pixels;
    DacPalette palette;
    std::uint64_t dot;
};

// A fresh machine: text mode, a black DAC, an empty keyboard buffer, time 0, nothing recorded.
void reset(const Settings& settings = {});

// The stroke waits in the keyboard buffer once frame `after_frame` has been presented, so the
// show's key poll right after that frame finds it. Strokes for one frame keep their order.
void script_key(std::uint32_t after_frame, KeyStroke stroke);
// Once `frames` frames have been presented every key read gives Escape: each show loop ends
// after the frame it is in, as when a window is closed.
void end_after_frames(std::uint32_t frames);
// Seeks, as a backend makes them: once frame `after_frame` has been presented, the show is asked
// to go to `moment` (start_at: before its first frame). Its frame is presented as frame number
// moment_presented_frame(moment), at the virtual time of that frame in a straight run, and the
// music is moved to the sample of that frame (show_timing.h), so that frames, keys and music go
// on as a straight run from the show's start to the moment would have.
void script_seek(std::uint32_t after_frame, const ShowMoment& moment);
void start_at(const ShowMoment& moment);
// The moment of the frame presented last (the first frame's before any).
const ShowMoment& presented_moment();

// Called for every presented frame, after the frame's scripted keys are in the buffer.
void on_present(std::function<void(const PresentedFrame&)> callback);

const std::vector<Event>& events();
const std::vector<RecordedFrame>& recorded_frames();
std::uint32_t frames_presented();
std::uint8_t video_mode();
const DacPalette& dac();
bool allocated();  // the show's one block is currently held

// The music since the start command, pulled in order: `frames` stereo frames at
// HscMusic::sample_rate_hz. Silence before start, after stop and without render_music.
void render_music(std::int16_t* stereo, std::size_t frames);
// The player's sample that render_music gives next (0 without music).
std::uint64_t music_position();

}  // namespace headless
