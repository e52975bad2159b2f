// The page's music seeker, in a worker of its own (web/music-seeker.js), in another instance
// of the audio worklet's module: it plays the song from its start faster than real time and
// keeps its whole state (music_state.h) where MusicSnapshots places its snapshots, and for a
// seek finds the state at any sample from the last one before it, which the page posts to the
// worklet. The worklet's real-time thread only ever copies a state in.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/music_snapshots.h"
#include "platform/music_state.h"

namespace {

std::vector<std::uint8_t> module;
HscMusic builder;  // plays the song from its start, one snapshot at a time
CardSound builder_card;
std::vector<std::vector<std::uint8_t>> kept;  // the states at MusicSnapshots' places
std::size_t ready = 0;
HscMusic seeker;  // goes from a kept state to the sample asked for
CardSound seeker_card;
std::vector<std::uint8_t> found;

}  // namespace

extern "C" {

// Room for the song's bytes, which the worker copies in before seeker_load.
EMSCRIPTEN_KEEPALIVE std::uint8_t* seeker_module_buffer(std::size_t bytes) {
    module.assign(bytes, 0);
    return module.data();
}

// 1 when the player took the song; the snapshots are made from its start again.
EMSCRIPTEN_KEEPALIVE int seeker_load() {
    builder_card = CardSound();
    kept.assign(MusicSnapshots::snapshot_count(), {});
    ready = 0;
    return builder.load(module.data(), module.size()) && seeker.load(module.data(), module.size())
               ? 1
               : 0;
}

// Makes the next snapshot; returns how many are ready (snapshot_count once all are).
EMSCRIPTEN_KEEPALIVE std::size_t seeker_build_next() {
    if (ready < kept.size() && builder.playing()) {
        skip_music(builder, builder_card,
                   MusicSnapshots::snapshot_sample(ready) - builder.samples_rendered());
        kept[ready] = save_music_state(builder, builder_card);
        ++ready;
    }
    return ready;
}

EMSCRIPTEN_KEEPALIVE std::size_t seeker_snapshot_count() {
    return MusicSnapshots::snapshot_count();
}
EMSCRIPTEN_KEEPALIVE double seeker_snapshot_sample(std::size_t i) {
    return static_cast<double>(MusicSnapshots::snapshot_sample(i));
}
// Whether the state at `sample` can be found now: the snapshot before it is made.
EMSCRIPTEN_KEEPALIVE int seeker_can_find(double sample) {
    return MusicSnapshots::snapshot_before(static_cast<std::uint64_t>(sample)) < ready ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE double seeker_memory_bytes() {
    std::size_t total = 0;
    for (std::size_t i = 0; i < ready; ++i) total += kept[i].size();
    return static_cast<double>(total);
}

// The music's state at `sample`, from the last snapshot before it (or from where the last
// search ended, when that lies between them); its size is seeker_found_bytes. Null while that
// snapshot is not made yet.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* seeker_find(double sample_asked) {
    const auto sample = static_cast<std::uint64_t>(sample_asked);
    const std::size_t needed = MusicSnapshots::snapshot_before(sample);
    if (needed >= ready) return nullptr;
    if (seeker.samples_rendered() > sample ||
        seeker.samples_rendered() < MusicSnapshots::snapshot_sample(needed)) {
        if (!restore_music_state(seeker, seeker_card, kept[needed].data(), kept[needed].size())) {
            return nullptr;
        }
    }
    skip_music(seeker, seeker_card, sample - seeker.samples_rendered());
    found = save_music_state(seeker, seeker_card);
    return found.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t seeker_found_bytes() {
    return found.size();
}
}
