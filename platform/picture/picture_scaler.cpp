#include "platform/picture/picture_scaler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace sdl {

namespace {

// The taps of `target_size` target pixels over `source_size` frame pixels. Target pixel i covers
// the frame interval [i * source / target, (i + 1) * source / target); counted in 1/target of a
// frame pixel, that is [i * source, (i + 1) * source). When it crosses the boundary of its first
// frame pixel, the part beyond is the next one's share (a target pixel is never wider than a
// frame pixel, so at most two meet in it).
template <typename Tap>
void lay_out_taps(std::vector<Tap>& taps, int target_size, int source_size, bool sharp) {
    taps.resize(static_cast<std::size_t>(target_size));
    const std::int64_t target = target_size, source = source_size;
    for (std::int64_t i = 0; i < target; ++i) {
        const std::int64_t begin = i * source;
        const std::int64_t first = begin / target;
        const std::int64_t boundary = (first + 1) * target;
        std::int64_t beyond = (i + 1) * source - boundary;
        if (!sharp || target <= source || first + 1 >= source) beyond = 0;
        const std::int64_t weight =
            beyond > 0 ? (2 * beyond * PictureScaler::weight_one + source) / (2 * source) : 0;
        taps[i] = Tap{static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(weight)};
    }
}

constexpr int half_weight = PictureScaler::weight_one / 2;

std::uint32_t lane(std::uint32_t colour, int index) {
    return (colour >> (8 * index)) & 0xFF;
}

// `a` and `b` mixed, `b` weighing `weight` of weight_one, each lane rounded to nearest. Two
// lanes at a time, 16 bits apart: the weight is taken to 1/256 for that, which puts a lane
// less than one step from the exact mix.
[[gnu::always_inline]] inline std::uint32_t mix(std::uint32_t a, std::uint32_t b,
                                                std::uint32_t weight) {
    const std::uint32_t w = (weight + 8) >> 4;  // 0..256
    const std::uint32_t keep = 256 - w;
    const std::uint32_t even =
        ((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8;
    const std::uint32_t odd =
        ((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u;
    return (even & 0x00FF00FFu) | (odd & 0xFF00FF00u);
}

// Four colours around a corner: `right` weighs `across` of the width, `lower` `down` of the
// height; one rounding for the whole sum.
[[gnu::always_inline]] inline std::uint32_t mix(std::uint32_t upper_left, std::uint32_t upper_right,
                                                std::uint32_t lower_left, std::uint32_t lower_right,
                                                std::uint32_t across, std::uint32_t down) {
    const std::uint32_t both = (across * down + half_weight) >> 12;
    const std::uint32_t w_lower_right = both;
    const std::uint32_t w_upper_right = across - both;
    const std::uint32_t w_lower_left = down - both;
    const std::uint32_t w_upper_left = PictureScaler::weight_one - across - down + both;
    std::uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t sum =
            lane(upper_left, i) * w_upper_left + lane(upper_right, i) * w_upper_right +
            lane(lower_left, i) * w_lower_left + lane(lower_right, i) * w_lower_right;
        out |= ((sum + half_weight) >> 12) << (8 * i);
    }
    return out;
}

}  // namespace

[[gnu::always_inline]] inline std::uint32_t PictureScaler::mixed_colour(const std::uint32_t* upper,
                                                                        const std::uint32_t* lower,
                                                                        Tap across, Tap down) {
    const int c = across.source;
    if (!down.next_weight) {
        return across.next_weight ? mix(upper[c], upper[c + 1], across.next_weight) : upper[c];
    }
    return across.next_weight ? mix(upper[c], upper[c + 1], lower[c], lower[c + 1],
                                    across.next_weight, down.next_weight)
                              : mix(upper[c], lower[c], down.next_weight);
}

void PictureScaler::set_scaling(Scaling scaling) {
    const bool sharp = scaling == Scaling::sharp || scaling == Scaling::vga;
    const bool vga = scaling == Scaling::vga;
    if (sharp != sharp_ || vga != vga_) width_ = height_ = 0;  // lay out afresh at the next call
    sharp_ = sharp;
    vga_ = vga;
}

void PictureScaler::set_colour_lanes(int red, int green, int blue) {
    if (red == lanes_[0] && green == lanes_[1] && blue == lanes_[2]) return;
    lanes_[0] = red;
    lanes_[1] = green;
    lanes_[2] = blue;
    width_ = height_ = 0;
}

void PictureScaler::lay_out_scan_lines() {
    look_ = vga_ ? scan_line_look(height_) : ScanLineLook::none;
    scan_line_tables_.clear();
    scan_line_table_at_row_.clear();
    lit_palettes_used_ = false;
    if (look_ == ScanLineLook::none) return;
    const bool striped = look_ == ScanLineLook::full;
    const int period = striped ? 12 : 4;  // pixels a copy, as draw_scan_line_row makes them
    for (ColumnRun& run : column_runs_) {
        run.stripe = striped ? phosphor_stripe(run.begin) : 0;
        run.copied_end = run.begin + (run.end - run.begin + period - 1) / period * period;
    }
    std::unordered_map<std::uint32_t, int> table_of_places;
    scan_line_table_at_row_.resize(static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t places = scan_line_places(y, height_);
        const auto [known, added] =
            table_of_places.try_emplace(places, static_cast<int>(scan_line_tables_.size()));
        scan_line_table_at_row_[y] = known->second;
        if (!added) continue;
        ScanLineTable& table = scan_line_tables_.emplace_back();
        for (int value = 0; value < 256; ++value) {
            const int gain = scan_line_gain(look_, places, value);
            table.lit[value] = static_cast<std::uint8_t>(
                lit_channel(value, gain, striped ? phosphor_lit : phosphor_none));
            table.unlit[value] = static_cast<std::uint8_t>(
                lit_channel(value, gain, striped ? phosphor_unlit : phosphor_none));
        }
    }
    // Colours ready in each row's light pay where few rows differ in their light (27 at 2160
    // rows, 18 at 1440), each made once a palette for the rows that show it.
    lit_palettes_used_ = scan_line_tables_.size() <= largest_lit_palettes;
    if (lit_palettes_used_) {
        lit_palettes_.assign(scan_line_tables_.size() * 256 * lit_pattern_length(), 0);
        lit_palette_made_.assign(scan_line_tables_.size(), 0);
        lit_palette_colours_.assign(scan_line_tables_.size() * 256, 0);
        palette_generation_ = 1;
        std::memset(last_palette_, 0, sizeof last_palette_);
    }
}

void PictureScaler::light(std::uint32_t colour, const ScanLineTable& table,
                          std::uint32_t striped[3]) const {
    const int red = 8 * lanes_[0], green = 8 * lanes_[1], blue = 8 * lanes_[2];
    const std::uint32_t r = (colour >> red) & 0xFF, g = (colour >> green) & 0xFF,
                        b = (colour >> blue) & 0xFF;
    const std::uint32_t kept = colour & ~((0xFFu << red) | (0xFFu << green) | (0xFFu << blue));
    const std::uint32_t unlit = kept | std::uint32_t{table.unlit[r]} << red |
                                std::uint32_t{table.unlit[g]} << green |
                                std::uint32_t{table.unlit[b]} << blue;
    // On each stripe its own channel lit, the others not.
    striped[0] = (unlit & ~(0xFFu << red)) | std::uint32_t{table.lit[r]} << red;
    striped[1] = (unlit & ~(0xFFu << green)) | std::uint32_t{table.lit[g]} << green;
    striped[2] = (unlit & ~(0xFFu << blue)) | std::uint32_t{table.lit[b]} << blue;
}

[[gnu::always_inline]] inline void PictureScaler::fill_run(std::uint32_t* row, const ColumnRun& run,
                                                           const std::uint32_t striped[3]) const {
    if (look_ != ScanLineLook::full) {  // no stripes: the three are alike
        std::fill(row + run.begin, row + run.end, striped[0]);
        return;
    }
    const int first = run.stripe;
    const std::uint32_t a = striped[first], b = striped[first == 2 ? 0 : first + 1],
                        c = striped[first == 0 ? 2 : first - 1];
    std::uint32_t* out = row + run.begin;
    std::uint32_t* const stop = row + run.end;
    for (; out + 3 <= stop; out += 3) {
        out[0] = a;
        out[1] = b;
        out[2] = c;
    }
    if (out < stop) *out++ = a;
    if (out < stop) *out = b;
}

const std::uint32_t* PictureScaler::lit_palette(int table, const std::uint32_t* palette) {
    const int length = lit_pattern_length();
    std::uint32_t* lit = lit_palettes_.data() + static_cast<std::size_t>(table) * 256 * length;
    if (lit_palette_made_[table] == palette_generation_) return lit;
    // Of a new palette, only the colours that changed since this table's last are lit anew
    // (the show changes a quarter of them a frame).
    const bool made_before = lit_palette_made_[table] != 0;
    lit_palette_made_[table] = palette_generation_;
    std::uint32_t* made_of = lit_palette_colours_.data() + static_cast<std::size_t>(table) * 256;
    const ScanLineTable& light_of_row = scan_line_tables_[table];
    for (int i = 0; i < 256; ++i) {
        if (made_before && made_of[i] == palette[i]) continue;
        made_of[i] = palette[i];
        std::uint32_t striped[3];
        light(palette[i], light_of_row, striped);
        std::uint32_t* pattern = lit + i * length;
        if (look_ != ScanLineLook::full) {
            for (int k = 0; k < length; ++k) pattern[k] = striped[0];
            continue;
        }
        for (int k = 0; k < 15; k += 3) {
            pattern[k] = striped[0];
            pattern[k + 1] = striped[1];
            pattern[k + 2] = striped[2];
        }
        pattern[15] = striped[0];
    }
    return lit;
}

// A run in one colour of the lit palette: `pattern` its colours from the run's first column
// on, `span_end` the end of the last run the row writes. Where whole copies of the pattern's
// `period` pixels stay within the span, they are written, past the run's end too: the runs
// after it write their own pixels over that. The span's last runs go pixel by pixel.
template <int period, typename Run>
[[gnu::always_inline]] inline void fill_pattern(std::uint32_t* row, const Run& run,
                                                const std::uint32_t* pattern, int span_end) {
    std::uint32_t* out = row + run.begin;
    if (run.copied_end <= span_end) {
        std::uint32_t* const stop = row + run.end;
        do {
            std::memcpy(out, pattern, period * sizeof(std::uint32_t));
            out += period;
        } while (out < stop);
        return;
    }
    for (int k = 0; k < run.end - run.begin; ++k) out[k] = pattern[k % 3];
}

template <bool striped>
void PictureScaler::draw_scan_line_row(std::uint32_t* row, int x_begin, int x_end, Tap row_tap,
                                       const std::uint32_t* upper, const std::uint32_t* lower,
                                       const std::uint8_t* indices, const std::uint32_t* lit,
                                       const ScanLineTable& table) const {
    constexpr int length = striped ? lit_pattern_striped : lit_pattern_plain;
    constexpr int period = striped ? 12 : 4;  // a whole number of stripe periods
    const int span_end = column_runs_[run_at_column_[x_end - 1]].end;
    const ColumnRun* run = column_runs_.data() + run_at_column_[x_begin];
    const ColumnRun* const runs_end = column_runs_.data() + column_runs_.size();
    if (row_tap.next_weight == 0 && columns_unmixed_) {  // each run one frame pixel
        for (; run < runs_end && run->begin < x_end; ++run) {
            fill_pattern<period>(row, *run, lit + indices[run->tap.source] * length + run->stripe,
                                 span_end);
        }
        return;
    }
    for (; run < runs_end && run->begin < x_end; ++run) {
        const int c = run->tap.source;
        const int next = run->tap.next_weight ? c + 1 : c;
        const std::uint32_t colour = upper[c];
        // Alike colours mix to themselves.
        if (upper[next] == colour &&
            (row_tap.next_weight == 0 || (lower[c] == colour && lower[next] == colour))) {
            fill_pattern<period>(row, *run, lit + indices[c] * length + run->stripe, span_end);
            continue;
        }
        std::uint32_t lit_run[3];
        light(mixed_colour(upper, lower, run->tap, row_tap), table, lit_run);
        fill_run(row, *run, lit_run);
    }
}

void PictureScaler::lay_out(int width, int height) {
    width_ = width;
    height_ = height;
    lay_out_taps(column_taps_, width, picture_width, sharp_);
    lay_out_taps(row_taps_, height, picture_height, sharp_);
    first_column_.assign(picture_width, width);
    end_column_.assign(picture_width, 0);
    for (int x = 0; x < width; ++x) {
        const Tap tap = column_taps_[x];
        for (int c = tap.source; c <= tap.source + (tap.next_weight ? 1 : 0); ++c) {
            first_column_[c] = std::min(first_column_[c], x);
            end_column_[c] = x + 1;
        }
    }
    // A frame column too narrow to own a target column starts where the next one does and
    // ends where the previous one did, so a span over it is still a span.
    for (int c = picture_width - 2; c >= 0; --c)
        first_column_[c] = std::min(first_column_[c], first_column_[c + 1]);
    for (int c = 1; c < picture_width; ++c)
        end_column_[c] = std::max(end_column_[c], end_column_[c - 1]);
    source_column_.resize(static_cast<std::size_t>(width));
    columns_unmixed_ = true;
    for (int x = 0; x < width; ++x) {
        source_column_[x] = column_taps_[x].source;
        if (column_taps_[x].next_weight != 0) columns_unmixed_ = false;
    }
    column_runs_.clear();
    run_at_column_.resize(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        const Tap tap = column_taps_[x];
        if (column_runs_.empty() || column_runs_.back().tap.source != tap.source ||
            column_runs_.back().tap.next_weight != tap.next_weight) {
            column_runs_.push_back(ColumnRun{x, x, tap});
        }
        column_runs_.back().end = x + 1;
        run_at_column_[x] = static_cast<int>(column_runs_.size() - 1);
    }
    shown_.assign(static_cast<std::size_t>(picture_width) * picture_height, 0);
    row_buffer_.assign(static_cast<std::size_t>(width), 0);
    target_valid_ = false;
    lay_out_scan_lines();
}

PixelRect PictureScaler::scale(const std::uint8_t* frame, const std::uint32_t* palette,
                               std::uint8_t* target, int pitch_bytes, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    if (width != width_ || height != height_) lay_out(width, height);
    const bool redraw_all = !target_valid_;
    target_valid_ = true;
    if (lit_palettes_used_ && std::memcmp(palette, last_palette_, sizeof last_palette_) != 0) {
        std::memcpy(last_palette_, palette, sizeof last_palette_);
        ++palette_generation_;
    }

    // The span of each frame row whose colours differ from what the target shows.
    std::array<int, picture_height> first_changed, last_changed;
    for (int r = 0; r < picture_height; ++r) {
        const std::uint8_t* source = frame + r * picture_width;
        std::uint32_t* shown = shown_.data() + r * picture_width;
        // The same colours from the left and from the right are passed over; all between
        // them is taken as changed.
        int first = 0;
        if (!redraw_all) {
            while (first < picture_width && palette[source[first]] == shown[first]) ++first;
        }
        int last = picture_width - 1;
        if (first == picture_width) {
            last = -1;
        } else if (!redraw_all) {
            while (palette[source[last]] == shown[last]) --last;  // stops at `first` at the latest
        }
        for (int c = first; c <= last; ++c) shown[c] = palette[source[c]];
        first_changed[r] = first;
        last_changed[r] = last;
    }

    int changed_left = width, changed_right = 0, changed_top = height, changed_bottom = 0;
    int copyable_row = -1;  // a target row of one frame row, written in this call
    for (int y = 0; y < height; ++y) {
        const Tap row_tap = row_taps_[y];
        const int upper = row_tap.source;
        const int lower = row_tap.next_weight ? upper + 1 : upper;
        const int first = std::min(first_changed[upper], first_changed[lower]);
        const int last = std::max(last_changed[upper], last_changed[lower]);
        if (last < 0) {
            copyable_row = -1;
            continue;
        }
        const int x_begin = first_column_[first];
        const int x_end = end_column_[last];
        if (x_begin >= x_end) continue;

        auto* row =
            reinterpret_cast<std::uint32_t*>(target + static_cast<std::ptrdiff_t>(y) * pitch_bytes);
        const std::uint32_t* upper_colours = shown_.data() + upper * picture_width;
        const std::uint32_t* lower_colours = shown_.data() + lower * picture_width;
        const bool scan_lines_shown = look_ != ScanLineLook::none;
        const int scan_line_table = scan_lines_shown ? scan_line_table_at_row_[y] : -1;
        if (row_tap.next_weight == 0 && copyable_row >= 0 &&
            row_taps_[copyable_row].source == upper) {
            // The same frame row as the target row above, and the same span.
            const auto* above = target + static_cast<std::ptrdiff_t>(copyable_row) * pitch_bytes;
            std::memcpy(row + x_begin, above + x_begin * 4,
                        static_cast<std::size_t>(x_end - x_begin) * sizeof(std::uint32_t));
        } else if (scan_lines_shown && lit_palettes_used_) {
            // Scan lines, with the colours of the palette ready in this row's light.
            const std::uint32_t* lit = lit_palette(scan_line_table, palette);
            const std::uint8_t* indices = frame + upper * picture_width;
            const ScanLineTable& table = scan_line_tables_[scan_line_table];
            std::uint32_t* drawn = row_buffer_.data();
            if (look_ == ScanLineLook::full) {
                draw_scan_line_row<true>(drawn, x_begin, x_end, row_tap, upper_colours,
                                         lower_colours, indices, lit, table);
            } else {
                draw_scan_line_row<false>(drawn, x_begin, x_end, row_tap, upper_colours,
                                          lower_colours, indices, lit, table);
            }
            std::memcpy(row + x_begin, drawn + x_begin,
                        static_cast<std::size_t>(x_end - x_begin) * sizeof(std::uint32_t));
            copyable_row = -1;
        } else if (row_tap.next_weight == 0 && columns_unmixed_ && !scan_lines_shown) {
            // Nearest neighbour across: one look-up a pixel, the tightest loop.
            for (int x = x_begin; x < x_end; ++x) row[x] = upper_colours[source_column_[x]];
            copyable_row = y;
        } else {
            // A span begins and ends where a run of like target columns does; each run's
            // colour is worked out once.
            const bool mixed_row = row_tap.next_weight != 0;
            for (int i = run_at_column_[x_begin];
                 i < static_cast<int>(column_runs_.size()) && column_runs_[i].begin < x_end; ++i) {
                const ColumnRun& run = column_runs_[i];
                const std::uint32_t colour =
                    mixed_colour(upper_colours, lower_colours, run.tap, row_tap);
                if (scan_lines_shown) {
                    std::uint32_t striped[3];
                    light(colour, scan_line_tables_[scan_line_table], striped);
                    fill_run(row, run, striped);
                } else {
                    std::fill(row + run.begin, row + run.end, colour);
                }
            }
            // Each row of scan lines has a brightness of its own.
            copyable_row = mixed_row || scan_lines_shown ? -1 : y;
        }
        changed_left = std::min(changed_left, x_begin);
        changed_right = std::max(changed_right, x_end);
        changed_top = std::min(changed_top, y);
        changed_bottom = y + 1;
    }
    if (changed_left >= changed_right) return {};
    return PixelRect{changed_left, changed_top, changed_right - changed_left,
                     changed_bottom - changed_top};
}

}  // namespace sdl
