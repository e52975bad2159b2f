#include "platform/picture/flash_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/retrace_clock.h"

namespace flashes {
namespace {

static_assert((frames_per_window - 1) * vga_dots_per_refresh < vga_dot_clock_hz &&
              frames_per_window * vga_dots_per_refresh > vga_dot_clock_hz);

// The fields weighed: at every other column and row, and at the last, so that any field lies
// within a column and a row of one that is weighed.
constexpr int position_step = 2;
std::vector<int> field_starts(int span, int field) {
    std::vector<int> starts;
    for (int at = 0; at + field < span; at += position_step) starts.push_back(at);
    starts.push_back(span - field);
    return starts;
}
const std::vector<int> field_lefts = field_starts(mode_13h_width, field_width);
const std::vector<int> field_tops = field_starts(mode_13h_height, field_height);

// A rectangle of the frame, right and bottom exclusive.
struct Box {
    int left = mode_13h_width, top = mode_13h_height, right = 0, bottom = 0;
    void take_field(int field_left, int field_top) {
        left = std::min(left, field_left);
        top = std::min(top, field_top);
        right = std::max(right, field_left + field_width);
        bottom = std::max(bottom, field_top + field_height);
    }
};
constexpr Box whole_frame{0, 0, mode_13h_width, mode_13h_height};

// The marked pixels of a box above and left of each point of it, a row and a column of
// zeros first: the fields within the box are weighed by four of them.
struct SummedArea {
    Box box;
    int width = 0;
    std::vector<std::uint32_t> sums;
};

// `previous` holds, for each pixel that went the way weighed, the frame of its transition before,
// else not_turning; `counts` chooses the pixels counted by that frame.
constexpr std::int32_t not_turning = std::numeric_limits<std::int32_t>::min();

template <typename Counts>
void sum_marks(const std::vector<std::int32_t>& previous, const Box& box, SummedArea& area,
               Counts counts) {
    area.box = box;
    area.width = box.right - box.left + 1;
    area.sums.assign(static_cast<std::size_t>(area.width) * (box.bottom - box.top + 1), 0);
    for (int y = box.top; y < box.bottom; ++y) {
        std::uint32_t row = 0;
        const std::int32_t* pixel =
            &previous[static_cast<std::size_t>(y) * mode_13h_width + box.left];
        std::uint32_t* above = &area.sums[static_cast<std::size_t>(y - box.top) * area.width + 1];
        std::uint32_t* here = above + area.width;
        for (int x = 0; x < box.right - box.left; ++x) {
            row += counts(pixel[x]) ? 1 : 0;
            here[x] = above[x] + row;
        }
    }
}

int field_area(const SummedArea& area, int left, int top) {
    const auto at = [&](int x, int y) {
        return area
            .sums[static_cast<std::size_t>(y - area.box.top) * area.width + x - area.box.left];
    };
    const int right = left + field_width, bottom = top + field_height;
    return static_cast<int>(at(right, bottom) - at(left, bottom) - at(right, top) + at(left, top));
}

// The field's transitions in the one-second window that ends with frame `end`.
int transitions_in_window(const TransitionTracker::Field& field, std::int32_t end) {
    int count = 0;
    const int depth = static_cast<int>(field.frames.size());
    for (int back = 0; back < depth; ++back) {
        const std::int32_t frame = field.frames[(field.newest + depth - back) % depth];
        if (frame <= end - frames_per_window) break;
        ++count;
    }
    return count;
}

// Each pixel that went one way in the last frames together, by the frame of its transition
// before (the newest, should it have gone that way twice); not_turning for the others.
const std::vector<std::int32_t>& previous_frames(const TransitionTracker& tracker, int side) {
    static thread_local std::vector<std::int32_t> previous(video_memory_bytes, not_turning);
    static thread_local std::vector<std::int32_t> marked;
    for (const std::int32_t p : marked) previous[p] = not_turning;
    marked.clear();
    for (auto lists = tracker.recent.rbegin(); lists != tracker.recent.rend(); ++lists) {
        for (const auto& turn : (*lists)[side]) {
            previous[turn.pixel] = turn.previous_frame;
            marked.push_back(turn.pixel);
        }
    }
    return previous;
}

// More than the rule's share of a field: a quarter by WCAG.
bool changes_enough(const CountingRule& rule, int area) {
    return area * rule.field_share_divisor > field_pixels;
}

void count_transition(TransitionTracker::Field& field, int direction, std::int32_t frame,
                      FieldFlashes& kept) {
    field.direction = static_cast<std::int8_t>(direction);
    field.anchor = frame;
    field.changing = true;
    field.newest = static_cast<std::uint8_t>((field.newest + 1) % field.frames.size());
    field.frames[field.newest] = frame;
    kept.flashes = std::max(
        kept.flashes, std::min(transitions_in_window(field, frame) / 2, most_flashes_counted));
}

// Weighs every field by the pixels that went `direction` in the last frames together. More
// than a quarter of a field going the other way than it went last makes a transition when they
// are pixels that went that last way together with the field (their transition before was
// within frames together of the field's), so that a flash is the same pixels swinging back.
// A new change the way it went last, after frames where less than a quarter changed, is the
// one to swing back from from then on.
void weigh_fields(TransitionTracker& tracker, int direction, std::int32_t frame,
                  FieldFlashes& kept) {
    const int side = direction > 0 ? 0 : 1;
    std::size_t total = 0;
    for (const auto& lists : tracker.recent) total += lists[side].size();
    const int most = static_cast<int>(std::min<std::size_t>(total, field_pixels));
    if (!changes_enough(tracker.rule, most)) {
        for (TransitionTracker::Field& f : tracker.fields) {
            if (f.direction == direction) f.changing = false;
        }
        if (most <= kept.area) return;  // no field can change more than has been seen
    }
    static thread_local SummedArea sums, swung_back;
    const std::vector<std::int32_t>& previous = previous_frames(tracker, side);
    sum_marks(previous, whole_frame, sums, [](std::int32_t p) { return p != not_turning; });
    // The fields that may turn, by the change they would turn from.
    std::vector<std::pair<std::size_t, std::int32_t>> turning;
    std::size_t field = 0;
    for (const int top : field_tops) {
        for (const int left : field_lefts) {
            TransitionTracker::Field& f = tracker.fields[field];
            const int area = field_area(sums, left, top);
            kept.area = std::max(kept.area, area);
            if (!changes_enough(tracker.rule, area)) {
                if (f.direction == direction) f.changing = false;
            } else if (f.direction == 0) {
                count_transition(f, direction, frame, kept);
            } else if (f.direction == direction) {
                if (!f.changing) f.anchor = frame;
                f.changing = true;
            } else {
                turning.push_back({field, f.anchor});
            }
            ++field;
        }
    }
    // Each change's fields are weighed together, by the pixels in the box around them.
    std::sort(turning.begin(), turning.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    const auto left_of = [](std::size_t index) { return field_lefts[index % field_lefts.size()]; };
    const auto top_of = [](std::size_t index) { return field_tops[index / field_lefts.size()]; };
    for (std::size_t first = 0; first < turning.size();) {
        const std::int32_t change = turning[first].second;
        std::size_t end = first;
        Box box;
        for (; end < turning.size() && turning[end].second == change; ++end) {
            box.take_field(left_of(turning[end].first), top_of(turning[end].first));
        }
        const std::int32_t after = change - tracker.rule.frames_together;
        const std::int32_t through = change + tracker.rule.frames_together - 1;
        sum_marks(previous, box, swung_back,
                  [&](std::int32_t p) { return p > after && p <= through; });
        for (; first < end; ++first) {
            const std::size_t index = turning[first].first;
            if (changes_enough(tracker.rule,
                               field_area(swung_back, left_of(index), top_of(index)))) {
                count_transition(tracker.fields[index], direction, frame, kept);
            }
        }
    }
}

void start_tracker(TransitionTracker& tracker, const CountingRule& rule) {
    tracker.rule = rule;
    tracker.pixels.assign(video_memory_bytes, PixelSwing{});
    TransitionTracker::Field field;
    field.frames.fill(long_ago);
    tracker.fields.assign(field_lefts.size() * field_tops.size(), field);
}

// A new frame's lists of pixels gone up and down, the oldest let go.
void note_turn(PixelSwing& pixel, std::array<std::vector<TransitionTracker::Turn>, 2>& lists,
               int turn, std::int32_t p, std::int32_t frame) {
    if (turn == 0) return;
    lists[turn > 0 ? 0 : 1].push_back({p, pixel.last_frame});
    pixel.last_frame = frame;
}

std::array<std::vector<TransitionTracker::Turn>, 2>& next_transitions(TransitionTracker& tracker) {
    if (tracker.recent.size() == static_cast<std::size_t>(tracker.rule.frames_together)) {
        tracker.recent.push_front(std::move(tracker.recent.back()));
        tracker.recent.pop_back();
    } else {
        tracker.recent.emplace_front();
    }
    for (auto& list : tracker.recent.front()) list.clear();
    return tracker.recent.front();
}

}  // namespace

std::uint32_t first_frame_of_second(std::uint32_t second) {
    const std::uint64_t dots = std::uint64_t{second} * vga_dot_clock_hz;
    return static_cast<std::uint32_t>((dots + vga_dots_per_refresh - 1) / vga_dots_per_refresh);
}

Analyser::Analyser(CountingRule rule) {
    start_tracker(general_, rule);
    start_tracker(red_, rule);
}

void Analyser::add_frame(const std::uint8_t* pixels, const DacPalette& palette) {
    std::array<Light, 256> lights;
    std::array<bool, 256> entry_changed;
    for (int i = 0; i < 256; ++i) {
        lights[i] = light_of_colour(widen_dac_value(palette[i][0]), widen_dac_value(palette[i][1]),
                                    widen_dac_value(palette[i][2]));
        entry_changed[i] = frames_ == 0 || palette[i] != last_palette_[i];
    }
    if (last_pixels_.empty()) last_pixels_.assign(video_memory_bytes, 0);
    add_lights([&](int p) -> const Light* {
        const std::uint8_t index = pixels[p];
        if (index == last_pixels_[p] && !entry_changed[index]) return nullptr;
        last_pixels_[p] = index;
        return &lights[index];
    });
    last_palette_ = palette;
}

void Analyser::add_colour_frame(const std::uint8_t* colours) {
    if (last_colours_.empty()) last_colours_.assign(video_memory_bytes, 0);
    Light light;
    add_lights([&](int p) -> const Light* {
        const std::uint8_t* c = colours + static_cast<std::size_t>(p) * 4;
        const std::uint32_t rgb = c[0] | c[1] << 8 | c[2] << 16;
        if (frames_ != 0 && rgb == last_colours_[p]) return nullptr;
        last_colours_[p] = rgb;
        light = light_of_colour(c[0], c[1], c[2]);
        return &light;
    });
}

// `changed_light(p)`: pixel p's light where it may have changed since the last frame, else
// nullptr.
template <typename ChangedLight>
void Analyser::add_lights(ChangedLight changed_light) {
    const auto frame = static_cast<std::int32_t>(frames_);
    auto& general = next_transitions(general_);
    auto& red = next_transitions(red_);
    for (int p = 0; p < static_cast<int>(video_memory_bytes); ++p) {
        const Light* light = changed_light(p);
        if (!light) continue;
        note_turn(general_.pixels[p], general, follow_general(general_.pixels[p], light->luminance),
                  p, frame);
        note_turn(red_.pixels[p], red, follow_red(red_.pixels[p], light->red, light->saturated_red),
                  p, frame);
    }

    if (current_.frame_count == 0) current_.first_frame = frames_;
    ++current_.frame_count;
    for (const int direction : {1, -1}) {
        weigh_fields(general_, direction, frame, current_.general);
        weigh_fields(red_, direction, frame, current_.red);
    }
    ++frames_;
    if (frames_ == first_frame_of_second(current_.second + 1)) close_second();
}

void Analyser::close_second() {
    seconds_.push_back(current_);
    const std::uint32_t next = current_.second + 1;
    current_ = {};
    current_.second = next;
}

void Analyser::finish() {
    if (current_.frame_count > 0) close_second();
}

}  // namespace flashes
