// Seeks on the headless machine, against one straight run of the show: the frame a seek reaches
// and the frames after it, with their palettes, and the ten seconds of music from it, in the
// chip's sound and in the card's (whose filters follow the song from its start).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "assets/assets.h"
#include "platform/card_sound.h"
#include "platform/digests.h"
#include "platform/headless/headless.h"
#include "platform/music_snapshots.h"
#include "platform/show_moment.h"
#include "platform/show_timing.h"

namespace {

// The straight run: F1 after frame 14000, Escape after hidden frame 699, then the main show up
// to ten minutes (presented frame 42051) and a few frames more.
constexpr std::uint32_t f1_after = 14000;
constexpr std::uint32_t hidden_last = 699;
constexpr std::uint32_t frames_compared = 4;  // the moment's frame and the three after it
constexpr std::uint64_t music_compared = 10 * HscMusic::sample_rate_hz;

std::uint32_t frame_at(const char* text) {
    std::string error;
    return moment_presented_frame(*parse_moment(text, error));
}

// The frame in which the song's first pass ends and its second begins (tick 3456).
std::uint32_t loop_point_frame() {
    std::uint32_t k = 0;
    while (music_sample_of_frame(k + 1) <= hsc_tick_sample(3456)) ++k;
    return k;
}

// The moments: the first frame, the second, each change of effect, the song's loop point, inside
// and after the visit, and ten minutes (after the visit).
std::vector<ShowMoment> moments() {
    std::vector<ShowMoment> list = {ShowMoment{{0}}, ShowMoment{{1}}};
    for (std::uint32_t slot = 1; slot < 8; ++slot) list.push_back(ShowMoment{{slot * 1024}});
    list.push_back(ShowMoment{{loop_point_frame()}});
    list.push_back(ShowMoment{{f1_after, 0}});
    list.push_back(ShowMoment{{f1_after, 350}});
    list.push_back(ShowMoment{{f1_after, hidden_last, 0}});
    list.push_back(ShowMoment{{f1_after, hidden_last, 100}});
    const std::uint32_t after_visit = f1_after + 1 + hidden_last + 1;
    list.push_back(ShowMoment{{f1_after, hidden_last, frame_at("10:00") - after_visit}});
    return list;
}

struct Seen {
    std::map<std::uint32_t, std::uint64_t> frames;  // presented frame -> digest with palette
    std::map<std::uint32_t, std::uint64_t> music;   // presented frame -> digest of 10 s from it
    std::map<std::uint32_t, std::uint64_t> card;    // the same in the card's sound
};

void keep_frames(Seen& seen, const std::vector<std::uint32_t>& wanted) {
    headless::on_present([&seen, wanted](const headless::PresentedFrame& f) {
        if (std::find(wanted.begin(), wanted.end(), f.index) != wanted.end()) {
            seen.frames[f.index] = frame_digest(f.pixels, video_memory_bytes, *f.palette);
        }
    });
}

std::uint64_t music_digest(HscMusic& music, std::uint64_t frames) {
    std::vector<std::int16_t> chunk(2 * 4096);
    std::uint64_t digest = digest_start;
    while (frames > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(frames, 4096));
        music.render(chunk.data(), n);
        digest = digest_samples(digest, chunk.data(), 2 * n);
        frames -= n;
    }
    return digest;
}

// The straight run's frames and, from the player played straight on, its music at each moment.
const Seen& straight_run() {
    static const Seen seen = [] {
        Seen s;
        std::vector<std::uint32_t> wanted;
        for (const ShowMoment& m : moments()) {
            for (std::uint32_t i = 0; i < frames_compared; ++i) {
                wanted.push_back(moment_presented_frame(m) + i);
            }
        }
        headless::reset({});
        headless::script_key(f1_after, key_stroke::extended(scan_code::f1));
        headless::script_key(f1_after + 1 + hidden_last, key_stroke::escape);
        headless::end_after_frames(*std::max_element(wanted.begin(), wanted.end()) + 1);
        keep_frames(s, wanted);
        intro_main(Console::quiet);
        headless::on_present(nullptr);

        // The music of each moment, played straight on from the start: ten seconds from each
        // moment's frame, folded as the samples pass (the stretches may overlap), and the same
        // through a card that has played all along.
        std::map<std::uint32_t, std::uint64_t> from_sample;  // frame -> its first sample
        for (const ShowMoment& m : moments()) {
            const std::uint32_t k = moment_presented_frame(m);
            from_sample[k] = music_sample_of_frame(k);
            s.music[k] = digest_start;
            s.card[k] = digest_start;
        }
        HscMusic music;
        CardSound card;
        std::vector<std::int16_t> card_chunk(2 * 4096);
        music.load(compiled_music_module, music_module_bytes);
        const std::uint64_t last = std::prev(from_sample.end())->second + music_compared;
        std::vector<std::int16_t> chunk(2 * 4096);
        while (music.samples_rendered() < last) {
            const std::uint64_t first = music.samples_rendered();
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(last - first, 4096));
            music.render(chunk.data(), n);
            std::copy(chunk.begin(), chunk.end(), card_chunk.begin());
            card.process(card_chunk.data(), n);
            for (const auto& [k, start] : from_sample) {
                const std::uint64_t a = std::max(first, start);
                const std::uint64_t b = std::min(first + n, start + music_compared);
                if (a >= b) continue;
                s.music[k] =
                    digest_samples(s.music[k], chunk.data() + 2 * (a - first), 2 * (b - a));
                s.card[k] =
                    digest_samples(s.card[k], card_chunk.data() + 2 * (a - first), 2 * (b - a));
            }
        }
        return s;
    }();
    return seen;
}

// Snapshots up to ten minutes, built on a thread as the desktop builds them, while the straight
// run plays; a seek waits for the snapshot it needs.
struct SnapshotBuild {
    MusicSnapshots table;
    std::atomic<bool> stop{false};
    std::thread builder{[this] {
        table.build(compiled_music_module, music_module_bytes, stop,
                    music_sample_of_frame(frame_at("10:00")));
    }};
    ~SnapshotBuild() { builder.join(); }
};

TEST(Seek, ReachesTheFramesAndTheMusicOfAStraightRun) {
    SnapshotBuild snapshots;
    MusicSnapshots& table = snapshots.table;
    const Seen& straight = straight_run();
    for (const ShowMoment& moment : moments()) {
        const std::string text = format_moment(moment, MomentStyle::frames);
        const std::uint32_t k = moment_presented_frame(moment);
        CardSound card;  // as fresh as a straight run's: the seek gives it its state
        headless::Settings settings;
        settings.render_music = true;
        settings.music_snapshots = &table;
        settings.music_card = &card;
        headless::reset(settings);
        headless::start_at(moment);
        headless::end_after_frames(k + frames_compared);
        Seen seek;
        std::vector<std::uint32_t> wanted;
        for (std::uint32_t i = 0; i < frames_compared; ++i) wanted.push_back(k + i);
        keep_frames(seek, wanted);
        std::uint64_t music = 0;
        std::uint64_t card_music = 0;
        std::uint64_t music_at = 0;
        headless::on_present([&](const headless::PresentedFrame& f) {
            seek.frames[f.index] = frame_digest(f.pixels, video_memory_bytes, *f.palette);
            if (f.index == k) {
                EXPECT_EQ(headless::presented_moment(), moment) << text;
                music_at = headless::music_position();
                std::vector<std::int16_t> samples(2 * music_compared);
                headless::render_music(samples.data(), music_compared);
                music = digest_samples(digest_start, samples.data(), samples.size());
                card.process(samples.data(), music_compared);
                card_music = digest_samples(digest_start, samples.data(), samples.size());
            }
        });
        intro_main(Console::quiet);
        headless::on_present(nullptr);
        EXPECT_EQ(seek.frames.begin()->first, k) << text << ": the first frame presented";
        for (const std::uint32_t i : wanted) {
            EXPECT_EQ(seek.frames[i], straight.frames.at(i)) << text << ", frame " << i;
        }
        EXPECT_EQ(music_at, music_sample_of_frame(k)) << text;
        EXPECT_EQ(music, straight.music.at(k)) << text << ": the music";
        EXPECT_EQ(card_music, straight.card.at(k)) << text << ": the card's sound";
    }
}

// Seeks made while the show runs, back and forth and into and out of the hidden show, land on
// the straight run's frames, and a seek is no key: the show opens no hidden show by itself.
TEST(Seek, MidRunSeeksLandOnTheStraightRunsFrames) {
    const Seen& straight = straight_run();
    const std::vector<ShowMoment> targets = {ShowMoment{{f1_after, 350}}, ShowMoment{{1024}},
                                             ShowMoment{{f1_after, hidden_last, 100}},
                                             ShowMoment{{1}}};
    headless::reset({});
    std::vector<std::uint32_t> expected = {0, 1, 2, 3, 4, 5};
    for (const ShowMoment& target : targets) {
        headless::script_seek(expected.back(), target);
        for (std::uint32_t i = 0; i < 3; ++i)
            expected.push_back(moment_presented_frame(target) + i);
    }
    std::vector<std::uint32_t> order;
    headless::on_present([&](const headless::PresentedFrame& f) {
        order.push_back(f.index);
        if (order.size() == expected.size()) headless::end_after_frames(0);
        if (straight.frames.count(f.index) != 0) {
            EXPECT_EQ(frame_digest(f.pixels, video_memory_bytes, *f.palette),
                      straight.frames.at(f.index))
                << "frame " << f.index;
        }
    });
    intro_main(Console::quiet);
    headless::on_present(nullptr);
    EXPECT_EQ(order, expected);
}

TEST(MusicSnapshot, RefusesBytesThatAreNoSnapshotOfThisBuild) {
    HscMusic music;
    ASSERT_TRUE(music.load(compiled_music_module, music_module_bytes));
    music.skip(1000);
    std::vector<std::uint8_t> bytes = music.snapshot();
    const std::vector<std::uint8_t> whole = bytes;
    bytes.pop_back();
    EXPECT_FALSE(music.restore(bytes)) << "cut short";
    bytes = whole;
    bytes[4] ^= 1;  // the layout's figure
    EXPECT_FALSE(music.restore(bytes));
    EXPECT_FALSE(music.restore(nullptr, 0));
    HscMusic silent;
    EXPECT_FALSE(silent.restore(whole)) << "nothing loaded";
    EXPECT_TRUE(silent.snapshot().empty());
    EXPECT_EQ(music.samples_rendered(), 1000u) << "a refused snapshot leaves the music as it was";
}

}  // namespace
