// The HSC player on a desktop: the AdLib card is the audio output, and the player's timer tick
// is counted in the samples that the audio callback renders.
//
// Only the callback touches the player and the chip once the output runs; start and stop reach
// them under SDL's audio lock. The show never waits for the audio thread, so an output that
// stalls or disappears (a USB headset pulled out) leaves the show running.
#include "platform/sdl/music_player.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "base/program_info.h"
#include "platform/hsc_music.h"
#include "platform/music_snapshots.h"
#include "platform/music_state.h"
#include "platform/pc.h"
#include "platform/sdl/end_watchdog.h"
#include "platform/sdl/main_thread.h"
#include "platform/sdl/messages.h"
#include "platform/sdl/sdl_start.h"

namespace sdl {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int callback_frames = 1024;  // about 21 ms at the chip's rate
// Twenty callbacks missed: the driver is stuck, not merely late.
constexpr auto stalled_after = std::chrono::milliseconds(400);
// Only bounds a hang: the first callback comes before the thread first waits for the driver.
constexpr auto thread_start_limit = std::chrono::seconds(5);

// An open audio output, closed with its owner. The close returns once the callback has run for
// the last time.
class AudioDevice {
  public:
    explicit AudioDevice(SDL_AudioDeviceID id) : id_(id) {}
    ~AudioDevice() { SDL_CloseAudioDevice(id_); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    SDL_AudioDeviceID id() const { return id_; }

  private:
    SDL_AudioDeviceID id_;
};

// Never destroyed: the stop command closes the output. Should the process end with it open,
// closing it on the way out could wait for a stuck driver for good; the system takes it away.
std::unique_ptr<AudioDevice>& audio_device = *new std::unique_ptr<AudioDevice>;
std::unique_ptr<HscMusic> music;  // owned by the callback while the output runs
// The card's DAC and filters, run by the callback from the song's start in either mode, so that
// a switch to the card is heard as if it had played all along, without a click.
std::unique_ptr<CardSound> card;
std::atomic<SoundMode> sound_mode{SoundMode::chip};
std::atomic<bool> sound_mode_switched{false};  // by the key, in this run
std::atomic<Clock::rep> last_callback_ticks{0};
std::string failure;

// The module the player was started with, and the snapshots of its song, built from the start
// of the music on by a thread of their own, which the stop command ends.
const std::uint8_t* module_playing = nullptr;
std::size_t module_playing_bytes = 0;
std::unique_ptr<MusicSnapshots> snapshots;
std::atomic<bool> stop_snapshots{false};
std::thread snapshot_builder;

void end_snapshots() {
    stop_snapshots = true;
    if (snapshot_builder.joinable()) snapshot_builder.join();
}

// SDL's audio thread reads SDL's hint list as it starts (its thread priority), and that list
// has no lock: the main thread, which goes on to start the video (which adds to the list),
// waits until the thread's first callback shows it is past that start.
std::mutex thread_start_mutex;
std::condition_variable thread_started;
std::atomic<bool> called_back{false};  // set under the mutex, read without it by the callback

constexpr int full_volume_tenths = 10;
std::atomic<bool> music_paused{false};
std::atomic<bool> music_muted{false};
std::atomic<int> volume_tenths{full_volume_tenths};

// Scaling toward zero can only make a sample smaller, so a quieter song never clips.
void apply_volume(std::int16_t* samples, std::size_t count) {
    const int tenths = music_muted.load(std::memory_order_relaxed) ? 0 : volume_tenths.load();
    if (tenths == full_volume_tenths) return;
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<std::int16_t>(samples[i] * tenths / full_volume_tenths);
    }
}

void note_first_callback() {
    if (called_back.load(std::memory_order_relaxed)) return;
    {
        const std::lock_guard lock(thread_start_mutex);
        called_back = true;
    }
    thread_started.notify_all();
}

void wait_for_first_callback() {
    std::unique_lock lock(thread_start_mutex);
    thread_started.wait_for(lock, thread_start_limit, [] { return called_back.load(); });
}

void render_audio(void*, Uint8* stream, int bytes) {
    note_first_callback();
    last_callback_ticks.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    const auto frames =
        static_cast<std::size_t>(bytes) / (HscMusic::channels * sizeof(std::int16_t));
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    if (music && !music_paused.load(std::memory_order_relaxed)) {
        music->render(samples, frames);
        card->play(samples, frames, sound_mode.load(std::memory_order_relaxed));
        apply_volume(samples, frames * HscMusic::channels);
    } else {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
    }
}

// The audio thread calls back between writes to the driver; when it has not for a while it is
// stuck inside the driver (a sound server that stopped reading), and closing the device, which
// waits for that thread, would never return.
bool output_stalled() {
    const Clock::time_point last{
        Clock::duration{last_callback_ticks.load(std::memory_order_relaxed)}};
    return Clock::now() - last > stalled_after;
}

// A driver stuck in a write also holds that write's buffered stream, which the end of the
// process would flush and so wait for as well: once the program's own lines are out, the
// process ends without that flush.
#ifndef _WIN32
void end_without_flushing_the_driver(int exit_status, void*) {
    end_now(exit_status);
}
#endif

// SDL's words for an output it could not open for want of memory: its own allocations, the
// audio thread it could not make (its stack is memory: under `ulimit -v` the first thing to
// fail), or the system's ENOMEM through a driver. That is no missing card but a failure, which
// ends the program with status 1 as running out of memory anywhere else does.
bool for_want_of_memory(const char* error) {
    for (const char* words : {"Out of memory", "Couldn't create audio thread",
                              "Cannot allocate memory", "Not enough resources"}) {
        if (std::strstr(error, words)) return true;
    }
    return false;
}

void note_open_failure(const std::string& what) {
    const char* error = SDL_GetError();
    failure = what + error;
    if (for_want_of_memory(error)) end_at_once(("out of memory: " + failure).c_str(), 1);
}

void close_audio() {
    audio_device.reset();
    music.reset();
    card.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

bool audio_open() {
    return audio_device != nullptr;
}

void handle_audio_device_event(const SDL_AudioDeviceEvent& event) {
    // SDL goes on calling the callback of a lost output at its own pace, so the music's timing
    // carries on silently; the device is closed at the stop command as usual.
    if (event.iscapture == 0 && audio_open() && event.which == audio_device->id()) {
        say("the audio output was lost; the show goes on without it");
    }
}
const std::string& audio_failure() {
    return failure;
}

void pause_music(bool paused) {
    // Under the lock, so that no callback is half way through a buffer when the song stops.
    if (audio_open()) SDL_LockAudioDevice(audio_device->id());
    music_paused = paused;
    if (audio_open()) SDL_UnlockAudioDevice(audio_device->id());
}

int change_music_volume(int tenths_step) {
    const int tenths = std::clamp(volume_tenths.load() + tenths_step, 0, full_volume_tenths);
    volume_tenths = tenths;
    music_muted = false;
    return tenths;
}

bool toggle_music_mute() {
    music_muted = !music_muted.load();
    return music_muted;
}

SoundMode current_sound_mode() {
    return sound_mode.load();
}

SoundMode toggle_sound_mode() {
    const SoundMode mode = sound_mode.load() == SoundMode::card ? SoundMode::chip : SoundMode::card;
    sound_mode = mode;
    sound_mode_switched = true;
    return mode;
}

std::optional<SoundMode> sound_mode_to_remember() {
    if (sound_mode_switched.load()) return sound_mode.load();
    return desktop_config().sound_to_remember;
}

std::string how_to_go_on_without_sound() {
    return std::string("start ") + program_name +
           " with --no-sound to see the show without its music";
}

bool seek_music(std::uint64_t sample, const std::function<void()>& waiting) {
    // The thread that builds the snapshots is the stop command's to end, on the main thread;
    // the show's thread is the one that gives that command, so here the table stays.
    bool playing = false;
    MusicSnapshots* table = nullptr;
    run_on_main_thread([&] {
        playing = audio_open() && music;
        table = snapshots.get();
    });
    if (!playing) return false;
    // The music and the card that followed it, moved together.
    auto moved = std::make_unique<HscMusic>();
    auto moved_card = std::make_unique<CardSound>();
    if (!moved->load(module_playing, module_playing_bytes)) return false;
    if (table == nullptr) {
        if (sample > 10 * HscMusic::sample_rate_hz) waiting();  // more than a moment's work
        skip_music(*moved, *moved_card, sample);
    } else if (!table->seek(*moved, *moved_card, sample, waiting)) {
        return false;
    }
    SDL_LockAudioDevice(audio_device->id());
    playing = music && music->playing();
    if (playing) {
        music = std::move(moved);
        card = std::move(moved_card);
    }
    SDL_UnlockAudioDevice(audio_device->id());
    return playing;
}

void give_up_music_seek() {
    // The table is only ever replaced on the main thread, and lives on until the next start.
    if (MusicSnapshots* table = snapshots.get()) table->give_up_waits();
}

MusicSnapshotProgress music_snapshot_progress() {
    MusicSnapshotProgress progress;
    run_on_main_thread([&] {
        if (!snapshots) return;
        progress = {snapshots->ready(), MusicSnapshots::snapshot_count(),
                    snapshots->memory_bytes()};
    });
    return progress;
}

namespace {

// Standard error says why, and how to see the show all the same.
void say_no_audio_output() {
    say("%s", failure.c_str());
    say("%s", how_to_go_on_without_sound().c_str());
}

bool detect_on_main_thread() {
    prepare_sdl();
    if (audio_open()) return true;
    sound_mode = desktop_config().sound;
    // Asked for silence: a card that plays nothing, and no sound output is opened at all.
    if (desktop_config().no_sound) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        note_open_failure("no audio output: ");
        say_no_audio_output();
        quit_sdl_when_idle();
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = HscMusic::sample_rate_hz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = HscMusic::channels;
    wanted.samples = callback_frames;
    wanted.callback = render_audio;
    SDL_AudioSpec obtained{};
    called_back = false;  // no audio thread runs yet
    // No changes allowed: SDL converts the chip's 49716 Hz stereo to whatever the output takes.
    const SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (opened == 0) {
        note_open_failure("the audio output cannot be opened: ");
        say_no_audio_output();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        quit_sdl_when_idle();
        return false;
    }
    audio_device = std::make_unique<AudioDevice>(opened);
    // Playing at once: the callback renders silence until the song is started, as SDL would
    // for a paused output, and its first call shows the thread is past its start.
    SDL_PauseAudioDevice(opened, 0);
    wait_for_first_callback();
    return true;
}

void start_on_main_thread(const std::uint8_t* module, std::size_t bytes) {
    if (!audio_open()) return;
    auto loaded = std::make_unique<HscMusic>();
    if (!loaded->load(module, bytes)) {
        say("the HSC player rejects the music module; playing silence");
    }
    SDL_LockAudioDevice(audio_device->id());
    music = std::move(loaded);
    card = std::make_unique<CardSound>();
    SDL_UnlockAudioDevice(audio_device->id());
    last_callback_ticks.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    module_playing = module;
    module_playing_bytes = bytes;
    snapshots = std::make_unique<MusicSnapshots>();
    stop_snapshots = false;
    try {
        snapshot_builder = std::thread([table = snapshots.get(), module, bytes] {
            table->build(module, bytes, stop_snapshots);
        });
    } catch (const std::system_error& error) {
        // Without them the show runs as ever; only a seek is slower.
        snapshots.reset();
        say("no thread for the music's snapshots (%s): a seek plays the music from its start "
            "up to the moment",
            error.what());
    }
}

void stop_on_main_thread() {
    if (!audio_open()) return;
    end_snapshots();
    SDL_LockAudioDevice(audio_device->id());  // the thread holds it only while it calls back
    if (music) music->stop();
    const bool stalled = output_stalled();
    if (stalled) music.reset();  // should the driver ever wake, it finds nothing to play
    SDL_UnlockAudioDevice(audio_device->id());
    if (stalled) {
        // The device stays open and SDL running, so nothing waits for the stuck thread; the
        // end of the process takes both away.
        say("the audio output stopped taking sound; leaving it behind");
#ifndef _WIN32
        // (Windows's audio drivers write through the system's calls, never a C stream.)
        on_exit(end_without_flushing_the_driver, nullptr);
#endif
        return;
    }
    close_audio();
    quit_sdl_when_idle();
}

}  // namespace
}  // namespace sdl

using namespace sdl;

bool music_player_detect() {
    bool found = false;
    run_on_main_thread([&] { found = detect_on_main_thread(); });
    return found;
}

void music_player_start(const std::uint8_t* module, std::size_t bytes) {
    run_on_main_thread([&] { start_on_main_thread(module, bytes); });
}

void music_player_stop() {
    run_on_main_thread(stop_on_main_thread);
}
