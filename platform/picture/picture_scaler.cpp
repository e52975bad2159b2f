// The sharp rule and nearest neighbour: each target pixel's frame pixels and their shares, and
// the spans of the target that a frame changes. The scan lines of vga scaling light what this
// draws (scan_line_lighting.cpp).
#include "platform/picture/picture_scaler.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/picture/picture_scaler_colours.h"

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

}  // namespace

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
    if (lit_palettes_used_ && std::memcmp(palette, last_palette_, sizeof last_palette_) != 0) {
        std::memcpy(last_palette_, palette, sizeof last_palette_);
        ++palette_generation_;
    }
    return scale_shown([&](int pixel) { return palette[frame[pixel]]; }, frame, palette, target,
                       pitch_bytes, width, height);
}

PixelRect PictureScaler::scale_colours(const std::uint32_t* colours, std::uint8_t* target,
                                       int pitch_bytes, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    if (width != width_ || height != height_) lay_out(width, height);
    return scale_shown([&](int pixel) { return colours[pixel]; }, nullptr, nullptr, target,
                       pitch_bytes, width, height);
}

template <typename ColourOf>
PixelRect PictureScaler::scale_shown(ColourOf colour_of, const std::uint8_t* frame,
                                     const std::uint32_t* palette, std::uint8_t* target,
                                     int pitch_bytes, int width, int height) {
    const bool redraw_all = !target_valid_;
    target_valid_ = true;

    // The span of each frame row whose colours differ from what the target shows.
    std::array<int, picture_height> first_changed, last_changed;
    for (int r = 0; r < picture_height; ++r) {
        const int row_start = r * picture_width;
        std::uint32_t* shown = shown_.data() + row_start;
        // The same colours from the left and from the right are passed over; all between
        // them is taken as changed.
        int first = 0;
        if (!redraw_all) {
            while (first < picture_width && colour_of(row_start + first) == shown[first]) ++first;
        }
        int last = picture_width - 1;
        if (first == picture_width) {
            last = -1;
        } else if (!redraw_all) {
            while (colour_of(row_start + last) == shown[last]) --last;  // stops at `first`
        }
        for (int c = first; c <= last; ++c) shown[c] = colour_of(row_start + c);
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
        } else if (scan_lines_shown && lit_palettes_used_ && frame) {
            // Scan lines, with the colours of the palette ready in this row's light.
            const std::uint32_t* lit = lit_palette(scan_line_table, palette);
            const std::uint8_t* indices = frame + upper * picture_width;
            const ScanLineTable& table = scan_line_tables_[scan_line_table];
            std::uint32_t* drawn = row_buffer_.data();
            draw_scan_line_row(drawn, x_begin, x_end, row_tap, upper_colours, lower_colours,
                               indices, lit, table);
            std::memcpy(row + x_begin, drawn + x_begin,
                        static_cast<std::size_t>(x_end - x_begin) * sizeof(std::uint32_t));
            copyable_row = -1;
        } else if (row_tap.next_weight == 0 && columns_unmixed_ && !scan_lines_shown) {
            // Nearest neighbour across: one look-up a pixel, the tightest loop.
            for (int x = x_begin; x < x_end; ++x) row[x] = upper_colours[source_column_[x]];
            copyable_row = y;
        } else if (scan_lines_shown) {
            // Rows too many in their own light for the lit palettes: each run lit alone.
            draw_lit_runs(row, x_begin, x_end, row_tap, upper_colours, lower_colours,
                          scan_line_tables_[scan_line_table]);
            copyable_row = -1;  // each row of scan lines has a brightness of its own
        } else {
            // A span begins and ends where a run of like target columns does; each run's
            // colour is worked out once.
            for (int i = run_at_column_[x_begin];
                 i < static_cast<int>(column_runs_.size()) && column_runs_[i].begin < x_end; ++i) {
                const ColumnRun& run = column_runs_[i];
                std::fill(row + run.begin, row + run.end,
                          mixed_colour(upper_colours, lower_colours, run.tap, row_tap));
            }
            copyable_row = row_tap.next_weight != 0 ? -1 : y;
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
