// Snapshots of the music along the song, the player's and the card's (music_state.h), made by
// playing it once from the start with the card following,
// so that the music of any moment is reached at once: restore the last snapshot at or before
// its sample and render the rest (at most 2 s of it within the song's first pass, 191 s, and at
// most 10 s after that, up to the farthest moment, show_moment.h's moment_last_frame).
//
// One thread builds (the desktop starts it with the music), any thread asks: a snapshot is
// published once it is complete, and asking for music beyond what is ready waits for it. On the
// page a worker builds them and posts each one's bytes (snapshot_bytes) to the audio worklet,
// which restores the bytes into its own HscMusic; snapshot_sample says where each one lies.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/card_sound.h"
#include "platform/hsc_music.h"

class MusicSnapshots {
  public:
    // Where snapshot i lies, in the player's samples since the music started (0 for i = 0),
    // and how many there are.
    static std::uint64_t snapshot_sample(std::size_t i);
    static std::size_t snapshot_count();
    // The last snapshot at or before `sample`.
    static std::size_t snapshot_before(std::uint64_t sample);

    // Plays the module from its start and keeps each snapshot as it passes it; returns when all
    // (or all up to `until_sample`) are made, or early once `stop` is set. For one thread, once.
    void build(const std::uint8_t* module, std::size_t bytes, const std::atomic<bool>& stop,
               std::uint64_t until_sample = UINT64_MAX);

    // How many snapshots are ready (any thread).
    std::size_t ready() const { return ready_.load(std::memory_order_acquire); }
    // Snapshot i's bytes, once ready() > i.
    const std::vector<std::uint8_t>& snapshot_bytes(std::size_t i) const { return kept_[i]; }
    // The bytes of all snapshots ready so far.
    std::size_t memory_bytes() const;

    // Sets `music` (which loaded the module) and `card` (which followed it) to their state at
    // `sample`. When the snapshot needed is not ready yet, calls `waiting` once and waits for
    // it; false, both unchanged, when the build ended without it or the wait was given up.
    bool seek(HscMusic& music, CardSound& card, std::uint64_t sample,
              const std::function<void()>& waiting = {});
    // Any thread: a seek waiting now gives up.
    void give_up_waits();

  private:
    std::vector<std::vector<std::uint8_t>> kept_ =
        std::vector<std::vector<std::uint8_t>>(snapshot_count());
    std::atomic<std::size_t> ready_{0};
    std::atomic<bool> finished_{false};
    std::uint64_t give_ups_ = 0;  // under mutex_
    std::mutex mutex_;
    std::condition_variable published_;
};
