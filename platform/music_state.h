// The whole music state as plain bytes: the player's and the chip's snapshot (hsc_music.h) and,
// after it, the AdLib card's DAC and filters (card_sound.h), which follow the song from its start
// in either sound, so that after a seek the card too sounds as if it had played from the song's
// start. The desktop's and the headless machine's snapshots (music_snapshots.h) hold it, and the
// page moves it between the worker that finds it (web/music_seeker.cpp) and the audio worklet
// that plays on from it (web/music_worklet.cpp), two instances of one WebAssembly module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/card_sound.h"
#include "platform/hsc_music.h"

std::vector<std::uint8_t> save_music_state(const HscMusic& music, const CardSound& card);
// False, both unchanged, when the bytes are no such state of this build.
bool restore_music_state(HscMusic& music, CardSound& card, const std::uint8_t* bytes,
                         std::size_t size);

// Renders `frames` of the song and drops them, the card following it (as a player renders them
// in the chip's sound).
void skip_music(HscMusic& music, CardSound& card, std::uint64_t frames);
