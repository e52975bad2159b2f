/*
 * Turns a moment's text into a list of frame numbers, one for each part, and back, and does the
 * arithmetic on that list for seeking and for following the show. Parsing splits the text at the
 * plus signs, converts each part to a frame in whole numbers and checks that the two shows
 * alternate. Everything rests on two rules: a part's even or odd position tells which show it
 * belongs to, and a part standing at frame n has presented n + 1 frames. The list must hold at
 * least one part, since several functions read the last one unasked.
 */
#include "platform/show_moment.h"

#include <algorithm>

#include "base/parse_number.h"
#include "platform/retrace_clock.h"

namespace {

// Frame k begins at k x 359200 / 25175000 s: a time t is in frame floor(t x 125875 / 1796).
constexpr std::uint64_t frames_per_second_num = 125'875;
constexpr std::uint64_t frames_per_second_den = 1'796;
constexpr int max_decimals = 6;
// At the limit with six decimals the scaled value is 10^13, and times 125875 that is about 1.26 x
// 10^18, well inside an unsigned 64-bit number.
constexpr std::uint64_t max_seconds = 10'000'000;  // keeps the products within 64 bits

const char* const moment_forms =
    "write seconds (83.5), minutes and seconds (1:23.5) or a frame (5852f), and the hidden "
    "show's part after \"+h\" (83.5+h12+5)";

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// "ddd" or "ddd.ddd": the value times 10^decimals, and the decimals.
bool parse_decimal(std::string_view text, std::uint64_t& scaled, int& decimals) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    // A point needs digits after it: "83." is refused.
    if (point != std::string_view::npos && fraction.empty()) return false;
    if (fraction.size() > max_decimals ||
        fraction.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    std::uint64_t seconds = 0;
    if (whole.find_first_not_of("0123456789") != std::string_view::npos ||
        !parse_number(whole, seconds) || seconds > max_seconds) {
        return false;
    }
    std::uint64_t part = 0;
    if (!fraction.empty() && !parse_number(fraction, part)) return false;
    decimals = static_cast<int>(fraction.size());
    scaled = seconds;
    for (int i = 0; i < decimals; ++i) scaled *= 10;
    scaled += part;
    return true;
}

// The decimals scale the denominator, so no floating point can push a time across a frame
// boundary. For 83.5 the value is 835 with one decimal: 835 x 125875 / 17960 is 5852.2, so frame
// 5852.
std::optional<std::uint64_t> frame_of_scaled(std::uint64_t scaled, int decimals) {
    std::uint64_t den = frames_per_second_den;
    for (int i = 0; i < decimals; ++i) den *= 10;
    return scaled * frames_per_second_num / den;
}

// Seconds, "M:SS.s" or "H:MM:SS.s": the frame on the screen then.
std::optional<std::uint64_t> frame_of_time(std::string_view text) {
    std::uint64_t whole_minutes = 0;
    std::string_view seconds = text;
    const std::size_t colon = text.rfind(':');
    if (colon != std::string_view::npos) {
        seconds = text.substr(colon + 1);
        std::string_view minutes = text.substr(0, colon);
        std::uint64_t hours = 0;
        const std::size_t first = minutes.find(':');
        if (first != std::string_view::npos) {
            // The caps on hours here and on minutes below keep the sum under max_seconds, which
            // parse_decimal checks for the seconds field alone.
            if (!parse_number(minutes.substr(0, first), hours) || hours > 1000) return {};
            minutes = minutes.substr(first + 1);
            if (minutes.size() != 2) return {};
        }
        std::uint64_t m = 0;
        // Minutes stop at 59 only when hours stand before them, so "90:00" is a valid time.
        if (!parse_number(minutes, m) || m > 100'000 || (first != std::string_view::npos && m > 59))
            return {};
        whole_minutes = hours * 60 + m;
        // After a colon the seconds are two digits below 60.
        if (seconds.size() < 2 ||
            seconds.substr(0, 2).find_first_not_of("0123456789") != std::string_view::npos ||
            (seconds.size() > 2 && seconds[2] != '.') || seconds[0] > '5') {
            return {};
        }
    }
    std::uint64_t scaled = 0;
    int decimals = 0;
    if (!parse_decimal(seconds, scaled, decimals)) return {};
    std::uint64_t unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    // The minutes are brought to the same scale as the seconds before adding: "1:23.5" gives 235 +
    // 1 x 60 x 10 = 835, the same as "83.5".
    return frame_of_scaled(scaled + whole_minutes * 60 * unit, decimals);
}

// One part's text (without its "h"): its frame.
std::optional<std::uint64_t> frame_of_part(std::string_view text) {
    // A lone "f" has no number before it; it falls through to the time parser, which refuses it.
    if (text.size() > 1 && text.back() == 'f') {
        std::uint64_t frame = 0;
        if (!parse_number(text.substr(0, text.size() - 1), frame)) return {};
        return frame;
    }
    return frame_of_time(text);
}

// Written digit by digit rather than by printf, which would be most of the code the page's
// WebAssembly carries for moments.
std::string two_digits(std::uint64_t value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

std::string format_ms(std::uint64_t ms, MomentStyle style) {
    const std::uint64_t seconds = ms / 1000;
    std::string s;
    if (style == MomentStyle::clock && seconds >= 3600) {
        s = std::to_string(seconds / 3600) + ':' + two_digits(seconds / 60 % 60) + ':' +
            two_digits(seconds % 60);
    } else if (style == MomentStyle::clock && seconds >= 60) {
        s = std::to_string(seconds / 60) + ':' + two_digits(seconds % 60);
    } else {
        s = std::to_string(seconds);
    }
    // Three decimals are written first and then trimmed. The point stops the loop, so zeros of the
    // whole seconds survive: 60000 ms in clock style goes from "1:00.000" to "1:00." and then
    // "1:00".
    s += '.' + std::to_string(ms / 100 % 10) + two_digits(ms % 100);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

bool hidden_part(std::size_t index) {
    return index % 2 == 1;
}

// The main-show frames before part `index` (those of the earlier main-show parts).
std::uint32_t main_frames_before(const ShowMoment& moment, std::size_t index) {
    std::uint32_t frames = 0;
    // Steps over the hidden parts, and adds one because frames count from 0: a part that ended on
    // frame 5852 showed 5853 frames.
    for (std::size_t i = 0; i < index; i += 2) frames += moment.part_frames[i] + 1;
    return frames;
}

}  // namespace

std::optional<std::uint32_t> frame_at_seconds(std::string_view seconds_text) {
    std::uint64_t scaled = 0;
    int decimals = 0;
    if (!parse_decimal(seconds_text, scaled, decimals)) return {};
    // frame_of_scaled returns a value for every input, so the result is read without a test.
    const std::uint64_t frame = *frame_of_scaled(scaled, decimals);
    if (frame > UINT32_MAX) return {};
    return static_cast<std::uint32_t>(frame);
}

std::uint64_t frame_start_ms(std::uint32_t frame) {
    constexpr std::uint64_t dots_per_ms = vga_dot_clock_hz / 1000;
    // Rounding up is what lets the text parse back to the same frame. Frame 5852 begins at
    // 83497.06 ms and is given as 83498; 83.497 would parse as frame 5851.
    return (std::uint64_t{frame} * vga_dots_per_refresh + dots_per_ms - 1) / dots_per_ms;
}

std::optional<ShowMoment> parse_moment(std::string_view text, std::string& error) {
    ShowMoment moment;
    // A new ShowMoment already holds one part at frame 0, which would otherwise stay in front of
    // the parsed ones.
    moment.part_frames.clear();
    std::uint64_t presented = 0;
    std::size_t start = 0;
    if (text.starts_with('-')) {
        error = quoted(text) + ": a moment cannot be negative";
        return {};
    }
    while (true) {
        const std::size_t plus = text.find('+', start);
        // For the last part `plus` is npos, and the oversized length makes substr take the rest of
        // the text.
        const std::string_view part = text.substr(start, plus - start);
        const std::size_t index = moment.part_frames.size();
        const bool hidden = part.starts_with('h');
        if (hidden && index == 0) {
            error = quoted(text) +
                    ": the hidden show's part needs the main show's moment at which F1 opened "
                    "it before it (83.5+h12)";
            return {};
        }
        if (part.starts_with('-') || part.starts_with("h-")) {
            error = quoted(text) + ": a moment cannot be negative";
            return {};
        }
        const std::optional<std::uint64_t> frame = frame_of_part(hidden ? part.substr(1) : part);
        if (!frame) {
            error = quoted(text) + ": not a moment; " + moment_forms;
            return {};
        }
        if (hidden != hidden_part(index)) {
            error = quoted(text) +
                    (hidden ? ": a hidden-show part follows a main-show part only (83.5+h12+5)"
                            : ": after the main show's part comes the hidden show's, with an h "
                              "(83.5+h12)");
            return {};
        }
        // Each part after the first adds one, since its frame 0 is a presented frame of its own.
        // "83.5+h12" is frames 5852 and 841, so 5852 + 841 + 1 = 6694, as moment_presented_frame
        // counts it.
        presented += *frame + (index == 0 ? 0 : 1);
        if (presented > moment_last_frame) {
            error = quoted(text) +
                    ": past 30:00, the farthest a moment reaches (all its parts together)";
            return {};
        }
        moment.part_frames.push_back(static_cast<std::uint32_t>(*frame));
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    return moment;
}

std::string format_moment(const ShowMoment& moment, MomentStyle style) {
    std::string text;
    for (std::size_t i = 0; i < moment.part_frames.size(); ++i) {
        if (i > 0) text += '+';
        if (hidden_part(i)) text += 'h';
        const std::uint32_t frame = moment.part_frames[i];
        text += style == MomentStyle::frames ? std::to_string(frame) + "f"
                                             : format_ms(frame_start_ms(frame), style);
    }
    return text;
}

std::uint32_t moment_presented_frame(const ShowMoment& moment) {
    std::uint32_t frames = 0;
    for (const std::uint32_t part : moment.part_frames) frames += part + 1;
    // The sum is a count of frames, and the last frame's number is one less; an empty list would
    // wrap around here.
    return frames - 1;
}

bool moment_in_hidden_show(const ShowMoment& moment) {
    return hidden_part(moment.part_frames.size() - 1);
}

ShowPlace moment_place(const ShowMoment& moment) {
    const std::size_t last = moment.part_frames.size() - 1;
    ShowPlace place;
    // In the hidden show this is the whole main-show count so far: 5853 for "5852f+h841f". Back in
    // the main show, the last part's own frame is added to it.
    place.main_frames = main_frames_before(moment, last);
    if (hidden_part(last)) {
        place.in_hidden_show = true;
        place.hidden_frames = moment.part_frames[last];
    } else {
        place.main_frames += moment.part_frames[last];
    }
    return place;
}

void follow_moment(ShowMoment& moment, const ShowPlace& place) {
    // A change of show is seen only by comparing with the last part, so this must run for each
    // presented frame; two changes between calls would go unnoticed. The new part has to be added
    // before `last` is taken.
    if (place.in_hidden_show != moment_in_hidden_show(moment)) moment.part_frames.push_back(0);
    const std::size_t last = moment.part_frames.size() - 1;
    // The place counts main-show frames across all parts, so the earlier ones come off: with parts
    // 5852 and 841 and a place of 6203, the new part is at 6203 - 5853 = 350.
    moment.part_frames[last] = place.in_hidden_show
                                   ? place.hidden_frames
                                   : place.main_frames - main_frames_before(moment, last);
}

ShowMoment moment_moved(const ShowMoment& moment, std::int64_t frames) {
    ShowMoment moved = moment;
    if (frames >= 0) {
        moved.part_frames.back() += static_cast<std::uint32_t>(frames);
        return moved;
    }
    // Going back works on the presented frame number, then walks the parts to find the one that
    // holds it. From "5852f+h841f", 841 frames back is frame 5853, giving "5852f+h0f"; one more
    // gives "5852f".
    const std::int64_t target =
        std::max<std::int64_t>(0, std::int64_t{moment_presented_frame(moment)} + frames);
    moved.part_frames.clear();
    std::int64_t first = 0;  // the presented frame that begins the part
    for (const std::uint32_t part : moment.part_frames) {
        if (target <= first + part) {
            moved.part_frames.push_back(static_cast<std::uint32_t>(target - first));
            break;
        }
        moved.part_frames.push_back(part);
        first += part + 1;
    }
    return moved;
}

ShowMoment moment_at_next_change(const ShowMoment& moment) {
    ShowMoment next = moment;
    if (moment_in_hidden_show(moment)) {
        next.part_frames.push_back(0);
        return next;
    }
    const std::uint32_t main_frames = moment_place(moment).main_frames;
    // Slots are counted over the main show's total, not within the part. At frame 5852 the
    // remainder is 732, so 292 frames lead to 6144; from a slot's first frame the step is a full
    // 1024.
    next.part_frames.back() +=
        main_show_frames_per_effect - main_frames % main_show_frames_per_effect;
    return next;
}

ShowMoment moment_at_previous_change(const ShowMoment& moment) {
    if (moment_presented_frame(moment) == 0) return moment;
    // Stepping back one frame first makes a moment already on a change go to the one before: from
    // 6144 to 6143, then down to 5120.
    ShowMoment before = moment_moved(moment, -1);
    std::uint32_t& part = before.part_frames.back();
    if (!moment_in_hidden_show(before)) {
        // The last slot's first frame within this part, or the part's first frame.
        const std::uint32_t main_frames = moment_place(before).main_frames;
        // The minimum keeps the result inside this part when the slot began in an earlier one:
        // with 9 frames into the part and 742 into the slot, it stops at the part's frame 0.
        part -= std::min(part, main_frames % main_show_frames_per_effect);
    } else {
        part = 0;
    }
    return before;
}
