// The HSC player on a desktop: the AdLib card is the audio output, and the player's timer tick
// is counted in the samples that the audio callback renders.
//
// Only the callback touches the player and the chip once the output runs; start and stop reach
// them under SDL's audio lock. The show never waits for the audio thread, so an output that
// stalls or disappears (a USB headset pulled out) leaves the show running.
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/hsc_music.h"
#include "platform/pc.h"
#include "platform/sdl/sdl_pc.h"

namespace sdl_pc {
namespace {

constexpr int callback_frames = 1024;  // about 21 ms at the chip's rate

SDL_AudioDeviceID audio_device = 0;
std::unique_ptr<HscMusic> music;  // owned by the callback while the output runs

void render_audio(void*, Uint8* stream, int bytes) {
    const auto frames = static_cast<std::size_t>(bytes) / (HscMusic::channels * sizeof(std::int16_t));
    if (music) {
        music->render(reinterpret_cast<std::int16_t*>(stream), frames);
    } else {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
    }
}

void close_audio() {
    SDL_CloseAudioDevice(audio_device);  // returns once the callback has run for the last time
    audio_device = 0;
    music.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

bool audio_open() { return audio_device != 0; }

void handle_audio_device_event(const SDL_AudioDeviceEvent& event) {
    // SDL goes on calling the callback of a lost output at its own pace, so the music's timing
    // carries on silently; the device is closed at the stop command as usual.
    if (event.iscapture == 0 && event.which == audio_device) {
        std::fprintf(stderr, "intro: the audio output was lost; the show goes on without it\n");
    }
}

}  // namespace sdl_pc

using namespace sdl_pc;

bool music_player_detect() {
    prepare_sdl();
    if (audio_open()) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "intro: no audio output: %s\n", SDL_GetError());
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
    // No changes allowed: SDL converts the chip's 49716 Hz stereo to whatever the output takes.
    audio_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (audio_device == 0) {
        std::fprintf(stderr, "intro: the audio output cannot be opened: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        quit_sdl_when_idle();
        return false;
    }
    return true;
}

void music_player_start(const std::uint8_t* module, std::size_t bytes) {
    if (!audio_open()) return;
    auto loaded = std::make_unique<HscMusic>();
    if (!loaded->load(module, bytes)) {
        std::fprintf(stderr, "intro: the HSC player rejects the music module; playing silence\n");
    }
    SDL_LockAudioDevice(audio_device);
    music = std::move(loaded);
    SDL_UnlockAudioDevice(audio_device);
    SDL_PauseAudioDevice(audio_device, 0);
}

void music_player_stop() {
    if (!audio_open()) return;
    SDL_LockAudioDevice(audio_device);
    if (music) music->stop();
    SDL_UnlockAudioDevice(audio_device);
    close_audio();
    quit_sdl_when_idle();
}
