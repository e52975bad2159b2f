// A floor for the desktop's figures: the music alone, as the program plays it. The song's
// module through the same player and OPL emulator (HscMusic), fed to SDL's audio output in the
// program's block size, for SECONDS; no window, no show.
//
//   music_floor SECONDS
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "assets/assets.h"
#include "platform/hsc_music.h"

namespace {

void render(void* music, Uint8* stream, int bytes) {
    static_cast<HscMusic*>(music)->render(
        reinterpret_cast<std::int16_t*>(stream),
        static_cast<std::size_t>(bytes) / (sizeof(std::int16_t) * HscMusic::channels));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: music_floor SECONDS\n");
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    HscMusic music;
    if (!music.load(compiled_music_module, music_module_bytes)) {
        std::fprintf(stderr, "music_floor: the player refused the module\n");
        return 1;
    }
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "music_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = HscMusic::sample_rate_hz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = HscMusic::channels;
    wanted.samples = 1024;
    wanted.callback = render;
    wanted.userdata = &music;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        std::fprintf(stderr, "music_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_PauseAudioDevice(device, 0);
    SDL_Delay(static_cast<Uint32>(seconds * 1000));
    SDL_CloseAudioDevice(device);
    SDL_Quit();
    return 0;
}
