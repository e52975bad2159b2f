// The audio output that plays the music (music_player.cpp), as the main thread and the
// desktop's keys see it; the show reaches it through platform/pc.h's music player.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/card_sound.h"

namespace sdl {

bool audio_open();
void handle_audio_device_event(const SDL_AudioDeviceEvent& event);
// A paused player renders silence and its song stands still until it is resumed.
void pause_music(bool paused);
// The music's level in tenths, 0 to 10 (never above the chip's own level); mute keeps it.
int change_music_volume(int tenths_step);
bool toggle_music_mute();
// The chip's sound or the card's (card_sound.h), as configured until the key switches it; the
// switch is heard from the next audio buffer on.
SoundMode current_sound_mode();
SoundMode toggle_sound_mode();
// What the window remembers of the sound: the key's choice, else the configuration's.
std::optional<SoundMode> sound_mode_to_remember();
// The show's thread, for a seek: the music goes on from the player's sample `sample` (since
// the song's start), as a straight run plays it there. Its state is taken from the snapshots
// that a thread builds from the song's start on (music_snapshots.h); when the one needed is not
// made yet, `waiting` is called and the seek waits for it. False when no music plays (no sound
// output, or the song was stopped).
bool seek_music(std::uint64_t sample, const std::function<void()>& waiting);
// Any thread: a seek waiting for its snapshot gives up (a key for the show or a break came).
void give_up_music_seek();
// How far the snapshots are: made so far, of all, and their bytes.
struct MusicSnapshotProgress {
    std::size_t made = 0;
    std::size_t all = 0;
    std::size_t bytes = 0;
};
MusicSnapshotProgress music_snapshot_progress();

// Why detection found no card, for a message box; empty when it found one.
const std::string& audio_failure();
// What to do then: "start PROGRAM with --no-sound to see the show without its music".
std::string how_to_go_on_without_sound();

}  // namespace sdl
