// The music player inside the page's audio rendering thread: a WebAssembly module of its own,
// loaded by the AudioWorklet processor (web/music-worklet.js), that runs AdPlug's HSC player
// over the Nuked OPL emulator exactly as the desktop's audio callback does. The processor asks
// for each block of samples as the audio output needs it, so the player's ticks fall on sample
// counts and the tempo never depends on the show's frame rate.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/card_sound.h"
#include "platform/digests.h"
#include "platform/hsc_music.h"
#include "platform/music_state.h"

namespace {
std::unique_ptr<HscMusic> music;
// The AdLib card's DAC and filters, following the song from its start in either sound, so that
// a switch is heard as if that sound had played all along (as on the desktop).
std::unique_ptr<CardSound> card;
SoundMode sound = SoundMode::chip;
std::uint8_t* module_copy = nullptr;
std::vector<std::uint8_t> state_copy;  // a seek's state, as the page posted it
constexpr std::size_t most_frames_per_render = 1024;
std::array<std::int16_t, most_frames_per_render * HscMusic::channels> rendered;

// The digest of the song's first seconds (one unless the page asks for more) as played, in
// the chip's sound or the card's, for the page's tests: the same samples as the desktop's
// player renders, or something in the page's copy of the player or the card differs. After a
// seek, of the seconds from the seek's sample on.
std::uint64_t digest_frames = HscMusic::sample_rate_hz;
std::uint64_t digest_from = 0;  // the sample the digest begins at
std::uint64_t start_digest = digest_start;
char start_digest_hex[17] = {};  // empty until those seconds are rendered

void digest_from_here() {
    digest_from = music->samples_rendered();
    start_digest = digest_start;
    start_digest_hex[0] = '\0';
}

void digest_start_of_song(const std::int16_t* stereo, std::size_t frames) {
    const std::uint64_t done = music->samples_rendered() - frames - digest_from;
    if (done >= digest_frames) return;
    const std::size_t taken =
        static_cast<std::size_t>(std::min<std::uint64_t>(frames, digest_frames - done));
    start_digest = digest_samples(start_digest, stereo, taken * HscMusic::channels);
    if (done + taken == digest_frames) {
        std::memcpy(start_digest_hex, digest_hex(start_digest).c_str(), 16);
    }
}
}  // namespace

extern "C" {

// Room for the module's bytes, which the processor copies in before music_load.
EMSCRIPTEN_KEEPALIVE std::uint8_t* music_module_buffer(std::size_t bytes) {
    std::free(module_copy);
    module_copy = static_cast<std::uint8_t*>(std::malloc(bytes));
    return module_copy;
}

// 1 when the player took the module and plays it from order position 0.
EMSCRIPTEN_KEEPALIVE int music_load(std::size_t bytes) {
    if (module_copy == nullptr) return 0;
    music = std::make_unique<HscMusic>();
    card = std::make_unique<CardSound>();
    const bool loaded = music->load(module_copy, bytes);
    digest_from_here();
    return loaded ? 1 : 0;
}

// Room for a music state (music_state.h) of `bytes`, which the processor copies in before
// music_restore.
EMSCRIPTEN_KEEPALIVE std::uint8_t* music_state_buffer(std::size_t bytes) {
    state_copy.assign(bytes, 0);
    return state_copy.data();
}

// Plays on from the state copied in, a seek's: 1 when it is one of this song, and then the
// digest covers the seconds from there.
EMSCRIPTEN_KEEPALIVE int music_restore() {
    if (!music || !restore_music_state(*music, *card, state_copy.data(), state_copy.size())) {
        return 0;
    }
    digest_from_here();
    return 1;
}

// The sample the player renders next.
EMSCRIPTEN_KEEPALIVE double music_position() {
    return music ? static_cast<double>(music->samples_rendered()) : 0;
}

EMSCRIPTEN_KEEPALIVE std::size_t music_most_frames_per_render() {
    return most_frames_per_render;
}

// The next `frames` stereo frames (at most music_most_frames_per_render), interleaved left,
// right; silence before load and after stop.
EMSCRIPTEN_KEEPALIVE const std::int16_t* music_render(std::size_t frames) {
    if (frames > most_frames_per_render) frames = most_frames_per_render;
    if (music) {
        music->render(rendered.data(), frames);
        card->play(rendered.data(), frames, sound);
        digest_start_of_song(rendered.data(), frames);
    } else {
        rendered.fill(0);
    }
    return rendered.data();
}

// 1 for the AdLib card's sound, 0 for the chip's; from the next block on.
EMSCRIPTEN_KEEPALIVE void music_set_card_sound(int card_sound) {
    sound = card_sound != 0 ? SoundMode::card : SoundMode::chip;
}

// How many stereo frames from the song's start the digest covers; before music_load.
EMSCRIPTEN_KEEPALIVE void music_set_digest_frames(std::uint32_t frames) {
    digest_frames = frames;
}

// The digest as 16 hex digits, empty until those frames have been rendered.
EMSCRIPTEN_KEEPALIVE const char* music_digest() {
    return start_digest_hex;
}

EMSCRIPTEN_KEEPALIVE void music_stop() {
    music.reset();
    card.reset();
    std::free(module_copy);
    module_copy = nullptr;
}
}
