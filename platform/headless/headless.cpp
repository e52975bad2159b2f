// The headless PC: the implementation of platform/pc.h for tests and the capture tool.
#include "platform/headless/headless.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "platform/hsc_music.h"
#include "platform/music_state.h"
#include "platform/retrace_clock.h"
#include "platform/show_timing.h"

// Implements the PC interface with one process-wide Machine, which the test controls and the
// show's calls both work on; only video memory lies outside it. Virtual time moves as port_read
// polls the retrace. display_frame_complete then numbers the frame, delivers the keys and seeks
// scripted for it, and records it or hands it to the callback. A seek waits in pending_seek until
// show_seek_requested takes it and moves frame count, clock and music together. Call reset before
// scripting, as it wipes scripts, callback and settings alike.
std::uint8_t video_memory[video_memory_bytes];

namespace headless {
namespace {

struct Machine {
    Settings settings;
    std::uint8_t mode = video_mode_text;
    VgaDac dac;
    KeyboardBuffer keyboard;
    RetraceReader retrace;
    std::uint64_t dot = 0;
    std::uint32_t presented = 0;
    // The largest count stands for no scripted end.
    std::uint32_t end_after = UINT32_MAX;
    std::multimap<std::uint32_t, KeyStroke> scripted_keys;
    std::multimap<std::uint32_t, ShowMoment> scripted_seeks;
    // One slot: a later seek replaces one the show has not yet taken.
    std::optional<ShowMoment> pending_seek;
    ShowMoment moment;
    std::function<void(const PresentedFrame&)> present_callback;
    std::vector<Event> events;
    std::vector<RecordedFrame> frames;
    std::unique_ptr<HscMusic> music;
    // Borrowed, not copied: a backward seek loads the module from here again, so the bytes must
    // stay in place.
    const std::uint8_t* module = nullptr;
    std::size_t module_bytes = 0;
    void* block = nullptr;
};

// Inline everywhere: the palette's 256 port writes a frame would otherwise each pay a call to
// reach it.
[[gnu::always_inline]] inline Machine& machine() {
    static Machine m;
    return m;
}

void log_event(EventKind kind, int value) {
    machine().events.push_back(Event{kind, value, machine().presented});
}

}  // namespace

void reset(const Settings& settings) {
    Machine& m = machine();
    // Must come before the assignment below, which would overwrite the only pointer to a block
    // still held.
    if (m.block) std::free(m.block);
    m = Machine{};
    m.settings = settings;
    std::memset(video_memory, 0, sizeof video_memory);
}

void script_key(std::uint32_t after_frame, KeyStroke stroke) {
    machine().scripted_keys.emplace(after_frame, stroke);
}

void script_seek(std::uint32_t after_frame, const ShowMoment& moment) {
    machine().scripted_seeks.emplace(after_frame, moment);
}

void start_at(const ShowMoment& moment) {
    machine().pending_seek = moment;
}

const ShowMoment& presented_moment() {
    return machine().moment;
}

void end_after_frames(std::uint32_t frames) {
    machine().end_after = frames;
    // The check in display_frame_complete runs only after a frame, so an end after 0 frames has to
    // latch here.
    if (frames == 0) machine().keyboard.latch_escape();
}

void on_present(std::function<void(const PresentedFrame&)> callback) {
    machine().present_callback = std::move(callback);
}

const std::vector<Event>& events() {
    return machine().events;
}
const std::vector<RecordedFrame>& recorded_frames() {
    return machine().frames;
}
std::uint32_t frames_presented() {
    return machine().presented;
}
std::uint8_t video_mode() {
    return machine().mode;
}
const DacPalette& dac() {
    return machine().dac.entries;
}
bool allocated() {
    return machine().block != nullptr;
}

void render_music(std::int16_t* stereo, std::size_t frames) {
    Machine& m = machine();
    if (m.music) {
        m.music->render(stereo, frames);
    } else {
        // Two 16-bit samples per frame: 100 frames clear 400 bytes.
        std::memset(stereo, 0, frames * HscMusic::channels * sizeof(std::int16_t));
    }
}

std::uint64_t music_position() {
    return machine().music ? machine().music->samples_rendered() : 0;
}

}  // namespace headless

using headless::machine;

bool video_bios_set_mode(std::uint8_t mode) {
    // Logged before the display check, so a refused switch appears among the events too.
    headless::log_event(headless::EventKind::set_video_mode, mode);
    // A refusal leaves both the mode and video memory as they were.
    if (mode == video_mode_13h && !machine().settings.display_available) return false;
    machine().mode = mode;
    std::memset(video_memory, 0, sizeof video_memory);
    return true;
}

void port_write(std::uint16_t port, std::uint8_t value) {
    machine().dac.write_port(port, value);
}

std::uint8_t port_read(std::uint16_t port) {
    if (port != port_input_status_1) return 0xFF;
    auto& m = machine();
    // Storing the reader's answer is what advances virtual time.
    m.dot = m.retrace.answer_dot(m.dot);
    return retrace_active(m.dot) ? input_status_vertical_retrace : 0;
}

void display_frame_complete() {
    auto& m = machine();
    // The index is the count before this frame: the first frame is 0 and leaves presented at 1.
    // With end_after 2, Escape latches after frame 1.
    const std::uint32_t index = m.presented++;
    const auto [first, last] = m.scripted_keys.equal_range(index);
    for (auto it = first; it != last; ++it) m.keyboard.push(it->second);
    const auto [seek, seeks_end] = m.scripted_seeks.equal_range(index);
    // Of several seeks scripted for one frame, the last one added wins.
    for (auto it = seek; it != seeks_end; ++it) m.pending_seek = it->second;
    if (m.presented >= m.end_after) m.keyboard.latch_escape();
    if (m.settings.record_frames) {
        // Copies the pixels, since the show draws later frames into the same video memory.
        m.frames.push_back(headless::RecordedFrame{
            std::vector<std::uint8_t>(video_memory, video_memory + video_memory_bytes),
            m.dac.entries, m.dot});
    }
    if (m.present_callback) {
        m.present_callback(headless::PresentedFrame{index, m.dot, video_memory, &m.dac.entries});
    }
}

bool show_seek_requested(ShowPlace& place) {
    auto& m = machine();
    if (!m.pending_seek) return false;
    const ShowMoment moment = *m.pending_seek;
    m.pending_seek.reset();
    place = moment_place(moment);
    // The next display_frame_complete uses this number as its index, so keys scripted for later
    // frames still match.
    const std::uint32_t frame = moment_presented_frame(moment);
    m.presented = frame;
    m.moment = moment;
    // The refresh of that frame begins: its retrace ends, and the frame is presented, at the
    // dot of a straight run.
    m.dot = std::uint64_t{frame} * vga_dots_per_refresh;
    // A fresh reader carries nothing over from before the jump.
    m.retrace = RetraceReader{};
    if (m.music) {
        const std::uint64_t sample = music_sample_of_frame(frame);
        CardSound* card = m.settings.music_card;
        if (m.settings.music_snapshots != nullptr) {
            // The snapshot seek takes a card by reference, so a throwaway one serves when none is
            // set.
            CardSound unused;
            m.settings.music_snapshots->seek(*m.music, card ? *card : unused, sample);
        } else {
            // The player only runs forward, so an earlier sample means loading anew, with a new
            // card to match. From sample 50000, a seek to 80000 skips 30000; a seek to 20000
            // reloads and skips 20000.
            if (sample < m.music->samples_rendered()) {
                m.music->load(m.module, m.module_bytes);
                if (card) *card = CardSound{};
            }
            const std::uint64_t frames = sample - m.music->samples_rendered();
            if (card) {
                // The card has to hear the skipped samples as well, to end in the state of a
                // straight run.
                skip_music(*m.music, *card, frames);
            } else {
                m.music->skip(frames);
            }
        }
    }
    return true;
}

void show_place_presenting(const ShowPlace& place) {
    follow_moment(machine().moment, place);
}

bool console_key_available() {
    return machine().keyboard.available();
}
std::uint8_t console_read_key() {
    return machine().keyboard.read();
}

void* dos_alloc(std::size_t bytes) {
    auto& m = machine();
    if (m.settings.fail_allocation) return nullptr;
    // Only the latest block is tracked, for allocated() and for reset to free.
    m.block = std::malloc(bytes);
    return m.block;
}

void dos_free(void* block) {
    auto& m = machine();
    if (block == m.block) m.block = nullptr;
    std::free(block);
}

bool music_player_detect() {
    const bool found = machine().settings.card_present;
    headless::log_event(headless::EventKind::player_detect, found ? 1 : 0);
    return found;
}

void music_player_start(const std::uint8_t* module, std::size_t bytes) {
    headless::log_event(headless::EventKind::player_start, 0);
    // Without render_music the start is only logged, and render_music() gives silence.
    if (machine().settings.render_music) {
        machine().music = std::make_unique<HscMusic>();
        machine().music->load(module, bytes);
        machine().module = module;
        machine().module_bytes = bytes;
    }
}

void music_player_stop() {
    headless::log_event(headless::EventKind::player_stop, 0);
    // The object stays after a stop; its own render gives silence, and music_position keeps its
    // last count.
    if (machine().music) machine().music->stop();
}
