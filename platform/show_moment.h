// A moment of the show, written one way on every channel (the desktop's --start and title, the
// capture tool's --start, the page's address), and where it lies in frames and music samples.
//
// The main show runs on from its first frame; F1 opens the hidden show, which holds the main
// show's frame while the music goes on, and Escape there goes back. So a moment is a path of
// parts that alternate, main show first: the main show's time at which F1 was pressed, the time
// inside the hidden show, the time since Escape, and so on: "83.5+h12.0+5.0". A part's time
// counts from that part's first frame and names the frame on the screen then: frame k of a part
// begins k x 800 x 449 / 25175000 s (70.086 frames a second) after its first, as the capture
// tool times them. Every part but the last ends with its frame: the key came right after it.
//
// A part is seconds ("83.5", at most 3 decimals), minutes and seconds ("1:23.5", "1:02:03.5"
// with hours), or a frame number, exact ("5852f"); the hidden show's parts begin with "h"
// ("h12", "h841f"). Formatting gives seconds rounded up to the millisecond, so that the text
// parses back to the same frame, in the clock form ("1:23.457") or plain ("83.457"), or frames.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"

struct ShowMoment {
    // The frame of each part: [0] in the main show, [1] in the hidden show, [2] in the main show
    // again, ... Never empty.
    std::vector<std::uint32_t> part_frames{0};
    bool operator==(const ShowMoment&) const = default;
};

// The farthest moment any channel reaches, as a presented frame: the one on the screen at 30:00,
// all parts together (the desktop's music snapshots cover them, so that a seek stays quick).
constexpr std::uint32_t moment_last_frame = 126'155;  // 1800 x 25175000 / 359200, truncated

// Parses a moment. On failure returns nothing and sets `error` to a message for the user, which
// quotes the text: malformed, negative, a hidden-show part without a main-show part before it,
// two parts of one show in a row, or past moment_last_frame.
std::optional<ShowMoment> parse_moment(std::string_view text, std::string& error);

enum class MomentStyle {
    clock,    // "1:23.457+h12.006+5.008" (minutes from 60 s on, hours from 60 minutes on)
    seconds,  // "83.457+h12.006+5.008", as the page's address writes it
    frames,   // "5852f+h841f+350f"
};
std::string format_moment(const ShowMoment& moment, MomentStyle style = MomentStyle::clock);

// The frame on the screen `seconds_text` (a decimal: digits, a point, up to 3 decimals) into a
// part; nothing when it is not such a number or does not fit.
std::optional<std::uint32_t> frame_at_seconds(std::string_view seconds_text);
// The first millisecond of frame k of a part (k x 359200 / 25175 ms, rounded up).
std::uint64_t frame_start_ms(std::uint32_t frame);

// Where the moment stands, in frames:
// - presented_frame: its frame's number among all frames presented since the show began (the
//   capture tool's frame number, the PNG's, the one --keys counts), so that the music's sample
//   is music_sample_of_frame(presented_frame) (show_timing.h).
// - place: what the show sets itself to (pc.h's ShowPlace).
std::uint32_t moment_presented_frame(const ShowMoment& moment);
ShowPlace moment_place(const ShowMoment& moment);
bool moment_in_hidden_show(const ShowMoment& moment);

// Follows the show: `moment` was the moment of the frame presented before, `place` is the one
// of the frame presented now (pc.h's show_place_presenting); sets `moment` to the new frame's.
void follow_moment(ShowMoment& moment, const ShowPlace& place);

// The moment `frames` presented frames later, with no key (the last part goes on), or earlier
// (the path is cut back; never before frame 0).
ShowMoment moment_moved(const ShowMoment& moment, std::int64_t frames);
// The next and the previous change of what the show draws, from the moment: a new effect slot
// of the main show (every 1024 main-show frames), or a part's first frame. In the hidden show,
// the next change is the main show again (as Escape there would go back, right away). The
// previous change of frame 0 is frame 0.
ShowMoment moment_at_next_change(const ShowMoment& moment);
ShowMoment moment_at_previous_change(const ShowMoment& moment);
