// The hand-over of frames from the show's thread to the presenting one: simulated monitors of
// several refresh rates against the show's own retrace clock, and two real threads at full
// speed.
#include "platform/picture/frame_mailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/retrace_clock.h"

using namespace sdl;  // the desktop backend's names

namespace {

// Frame k is filled with the byte k and its palette's entry 0 holds k in three 6-bit parts, so
// a torn or mismatched frame shows.
void fill_frame(std::uint64_t k, std::vector<std::uint8_t>& pixels, DacPalette& palette) {
    std::fill(pixels.begin(), pixels.end(), static_cast<std::uint8_t>(k));
    palette[0] = {static_cast<std::uint8_t>(k & 63), static_cast<std::uint8_t>((k >> 6) & 63),
                  static_cast<std::uint8_t>((k >> 12) & 63)};
}

bool frame_is_whole(const PublishedFrame& frame) {
    const auto k = static_cast<std::uint8_t>(frame.number);
    for (const std::uint8_t p : frame.pixels) {
        if (p != k) return false;
    }
    const DacEntry expected{static_cast<std::uint8_t>(frame.number & 63),
                            static_cast<std::uint8_t>((frame.number >> 6) & 63),
                            static_cast<std::uint8_t>((frame.number >> 12) & 63)};
    return frame.palette[0] == expected;
}

// Moments in nanoseconds of simulated time; dots of the VGA clock converted exactly.
std::uint64_t ns_of_dot(std::uint64_t dot) {
    return dot * 1'000'000'000 / vga_dot_clock_hz;
}

struct MonitorCase {
    std::string name;
    std::function<std::uint64_t(std::uint64_t)> next_refresh_ns;  // after the given refresh
};

}  // namespace

// The show runs its loop against its own retrace clock (read the port until the retrace
// starts, then until it ends, then publish), while refreshes of the simulated monitor fall
// where they will and take the newest frame.
TEST(FrameMailbox, EveryRefreshShowsTheNewestFrameAndTheShowKeepsItsOwnClock) {
    constexpr std::uint64_t seconds = 10;
    constexpr std::uint64_t end_ns = seconds * 1'000'000'000;
    auto fixed = [](double hz) {
        return [hz](std::uint64_t t) { return t + static_cast<std::uint64_t>(1e9 / hz); };
    };
    std::uint64_t seed = 12345;
    const MonitorCase monitors[] = {
        {"60 Hz", fixed(60)},
        {"75 Hz", fixed(75)},
        {"120 Hz", fixed(120)},
        {"144 Hz", fixed(144)},
        {"variable 48-165 Hz",
         [&seed](std::uint64_t t) {
             seed = seed * 6364136223846793005u + 1442695040888963407u;
             return t + 1'000'000'000 / (48 + (seed >> 33) % 118);
         }},
    };
    for (const MonitorCase& monitor : monitors) {
        SCOPED_TRACE(monitor.name);
        FrameMailbox mailbox;
        std::vector<std::uint8_t> pixels(64000);
        DacPalette palette{};
        RetraceReader reader;
        std::uint64_t show_dot = 0;
        std::uint64_t published = 0;
        std::uint64_t published_ns = 0;  // when the newest frame was published
        std::uint64_t refresh_ns = monitor.next_refresh_ns(0);
        std::uint64_t shown = 0;
        std::uint64_t refreshes = 0, new_pictures = 0;
        std::vector<int> refreshes_per_frame;
        // Every refresh up to `until_ns`: the newest frame published before it, or none new.
        auto refresh_until = [&](std::uint64_t until_ns) {
            while (refresh_ns <= until_ns && refresh_ns < end_ns) {
                ++refreshes;
                const PublishedFrame* frame = mailbox.take_newest();
                if (frame) {
                    ASSERT_EQ(frame->number, published);
                    ASSERT_GT(frame->number, shown);
                    ASSERT_TRUE(frame_is_whole(*frame));
                    shown = frame->number;
                    ++new_pictures;
                    refreshes_per_frame.push_back(1);
                } else {
                    ASSERT_EQ(shown, published) << "a newer frame was left waiting";
                    if (!refreshes_per_frame.empty()) ++refreshes_per_frame.back();
                }
                refresh_ns = monitor.next_refresh_ns(refresh_ns);
            }
        };
        while (true) {
            // wait_vertical_retrace: until the bit is 1, then until it is 0.
            for (const bool wanted : {true, false}) {
                do {
                    show_dot = reader.answer_dot(show_dot);
                    // Refreshes before the read; one at the very moment of a publish sees it.
                    if (show_dot > 0) refresh_until(ns_of_dot(show_dot) - 1);
                } while (retrace_active(show_dot) != wanted);
            }
            if (ns_of_dot(show_dot) >= end_ns) break;
            fill_frame(++published, pixels, palette);
            mailbox.publish(pixels.data(), palette);
            published_ns = ns_of_dot(show_dot);
            refresh_until(published_ns);
        }
        refresh_until(end_ns);
        // The show's count is that of the 70.086 Hz clock alone, whatever the monitor did.
        EXPECT_EQ(published, retrace_ends_by(seconds * vga_dot_clock_hz - 1));
        EXPECT_EQ(published, 700u);
        // A monitor slower than the show drops frames and never repeats one; a faster one shows
        // each frame on two or three refreshes at 120 and 144 Hz.
        if (monitor.name == "60 Hz" || monitor.name == "variable 48-165 Hz") {
            EXPECT_LT(new_pictures, published);
        }
        if (monitor.name == "60 Hz") {
            EXPECT_EQ(new_pictures, refreshes);
        }
        if (monitor.name == "120 Hz" || monitor.name == "144 Hz") {
            EXPECT_EQ(new_pictures, published);
            for (std::size_t k = 0; k + 1 < refreshes_per_frame.size(); ++k) {
                EXPECT_GE(refreshes_per_frame[k], monitor.name == "144 Hz" ? 2 : 1);
                EXPECT_LE(refreshes_per_frame[k], monitor.name == "144 Hz" ? 3 : 2);
            }
        }
    }
}

TEST(FrameMailbox, AResetStartsTheNumbersAfreshWithNothingWaiting) {
    FrameMailbox mailbox;
    std::vector<std::uint8_t> pixels(64000);
    DacPalette palette{};
    fill_frame(1, pixels, palette);
    mailbox.publish(pixels.data(), palette);
    ASSERT_NE(mailbox.take_newest(), nullptr);
    EXPECT_EQ(mailbox.take_newest(), nullptr);  // nothing newer
    ASSERT_NE(mailbox.last_taken(), nullptr);
    EXPECT_EQ(mailbox.last_taken()->number, 1u);
    mailbox.publish(pixels.data(), palette);
    mailbox.reset();
    EXPECT_EQ(mailbox.take_newest(), nullptr);
    EXPECT_EQ(mailbox.last_taken(), nullptr);
    mailbox.publish(pixels.data(), palette);
    EXPECT_EQ(mailbox.take_newest()->number, 1u);
}

// Two real threads: the show publishing as fast as it can, the presenter taking as fast as it
// can. Every frame taken is whole and has its own palette, and the numbers only grow.
TEST(FrameMailbox, ThreadsAtFullSpeedNeverSeeATornFrame) {
    constexpr std::uint64_t frames = 3000;
    FrameMailbox mailbox;
    std::atomic<bool> show_done{false};
    std::thread show([&] {
        std::vector<std::uint8_t> pixels(64000);
        DacPalette palette{};
        for (std::uint64_t k = 1; k <= frames; ++k) {
            fill_frame(k, pixels, palette);
            mailbox.publish(pixels.data(), palette);
        }
        show_done.store(true);
    });
    std::uint64_t last = 0, taken = 0;
    bool torn = false;
    while (last < frames) {
        const PublishedFrame* frame = mailbox.take_newest();
        if (!frame) {
            if (show_done.load() && last < frames) {
                frame = mailbox.take_newest();  // the last publish may just have landed
                if (!frame) break;
            } else {
                std::this_thread::yield();
                continue;
            }
        }
        if (frame->number <= last || !frame_is_whole(*frame)) torn = true;
        last = frame->number;
        ++taken;
    }
    show.join();
    EXPECT_FALSE(torn);
    EXPECT_EQ(last, frames);  // the newest frame is never lost
    EXPECT_GT(taken, 0u);
}
