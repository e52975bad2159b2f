// Runs the intro on a fresh headless machine with the card present and a quiet console, and
// hands each recorded frame over.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/card_sound.h"
#include "platform/headless/headless.h"
#include "tools/capture/options.h"

// Called for the frames up to end_frame - 1 as they are presented, from frame 0 or from the
// start's frame (the show then opens at that moment, its frames numbered as in a straight run);
// returning false ends the show after the current frame (the keyboard then gives only Escape).
using FrameHandler = std::function<bool(const headless::PresentedFrame&)>;

struct ShowResult {
    std::uint32_t frames_recorded = 0;
    bool shown = true;  // false when run_show could not start (no memory for its buffer)
};

// With `render_music` the player really plays, so headless::render_music gives the song; a
// start moves `music_card` (when given) with the music (headless::Settings::music_card).
ShowResult record_show(const std::optional<ShowMoment>& start, std::uint32_t end_frame,
                       const std::vector<ScriptedKey>& keys, bool render_music,
                       const FrameHandler& handle_frame, CardSound* music_card = nullptr);
