/*
 * Plays a song once to lay down states along it, then reaches a given sample by restoring the
 * nearest earlier state and rendering the remainder. Positions come from arithmetic alone, so
 * builder and seekers agree on them without sharing a table. The builder fills a slot, then raises
 * ready_, and a seeker reads only slots below that count. The mutex and condition variable serve
 * just the waiting.
 */
#include "platform/music_snapshots.h"

#include <algorithm>

#include "platform/music_state.h"
#include "platform/show_moment.h"
#include "platform/show_timing.h"

namespace {

// Dense within the song's first pass (27 positions of 128 ticks: 3456 ticks, 189.8 s), where a
// seek must be quickest, sparser after it.
constexpr std::uint64_t dense_step = 2 * HscMusic::sample_rate_hz;
constexpr std::uint64_t sparse_step = 10 * HscMusic::sample_rate_hz;
constexpr std::uint64_t dense_end = 192 * HscMusic::sample_rate_hz;
constexpr std::size_t dense_count = dense_end / dense_step;  // snapshots 0 .. dense_count - 1
// Past the last moment's music, by the span a seek renders there.
constexpr std::uint64_t last_sample = music_sample_of_frame(moment_last_frame + 1);
// The 1 counts the snapshot at dense_end itself, which the dense ones stop short of.
constexpr std::size_t sparse_count = (last_sample - dense_end) / sparse_step + 1;

}  // namespace

std::uint64_t MusicSnapshots::snapshot_sample(std::size_t i) {
    return i < dense_count ? i * dense_step : dense_end + (i - dense_count) * sparse_step;
}

std::size_t MusicSnapshots::snapshot_count() {
    return dense_count + sparse_count;
}

// At 5 s this gives 2, the snapshot at 4 s; at 205 s it gives 96 + 1, the one at 202 s. Samples
// past the last snapshot get the last one.
std::size_t MusicSnapshots::snapshot_before(std::uint64_t sample) {
    const std::size_t i =
        sample < dense_end
            ? static_cast<std::size_t>(sample / dense_step)
            : dense_count + static_cast<std::size_t>((sample - dense_end) / sparse_step);
    return std::min(i, snapshot_count() - 1);
}

void MusicSnapshots::build(const std::uint8_t* module, std::size_t bytes,
                           const std::atomic<bool>& stop, std::uint64_t until_sample) {
    HscMusic music;
    CardSound card;
    if (music.load(module, bytes)) {
        for (std::size_t i = 0;
             i < snapshot_count() && snapshot_sample(i) <= until_sample && !stop.load(); ++i) {
            // The music plays on from the snapshot before, so the song is rendered once in all;
            // for i = 0 nothing is skipped.
            skip_music(music, card, snapshot_sample(i) - music.samples_rendered());
            kept_[i] = save_music_state(music, card);
            {
                // The count changes under the mutex so that a seek cannot test it, miss the change
                // and then sleep through the notification.
                const std::lock_guard lock(mutex_);
                ready_.store(i + 1, std::memory_order_release);
            }
            published_.notify_all();
        }
    }
    {
        // Also reached when the module fails to load or the build stops early, since a waiting
        // seek would otherwise sleep on.
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    published_.notify_all();
}

std::size_t MusicSnapshots::memory_bytes() const {
    std::size_t total = 0;
    for (std::size_t i = 0; i < ready(); ++i) total += kept_[i].capacity();
    return total;
}

bool MusicSnapshots::seek(HscMusic& music, CardSound& card, std::uint64_t sample,
                          const std::function<void()>& waiting) {
    const std::size_t needed = snapshot_before(sample);
    if (ready() <= needed) {
        if (waiting) waiting();
        std::unique_lock lock(mutex_);
        // Comparing with the count at the start lets one call end the waits under way without
        // making later seeks give up.
        const std::uint64_t give_ups = give_ups_;
        published_.wait(lock,
                        [&] { return ready() > needed || finished_ || give_ups_ != give_ups; });
        if (ready() <= needed) return false;
    }
    // From the snapshot, unless the music is already between it and the sample.
    if (music.samples_rendered() > sample || music.samples_rendered() < snapshot_sample(needed)) {
        // With 5 s asked for, music at 4.5 s just plays on, while music at 1 s or 6 s restores the
        // snapshot at 4 s.
        if (!restore_music_state(music, card, kept_[needed].data(), kept_[needed].size())) {
            return false;
        }
    }
    skip_music(music, card, sample - music.samples_rendered());
    return true;
}

void MusicSnapshots::give_up_waits() {
    {
        const std::lock_guard lock(mutex_);
        ++give_ups_;
    }
    published_.notify_all();
}
