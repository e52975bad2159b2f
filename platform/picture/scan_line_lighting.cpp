// The scan lines of vga scaling on the scaler's picture: each target row's light, by the
// formulas of scan_line_look.glsl, made once into tables of the channels' values as lit, and
// the palette's colours in that light, ready for the rows that show them.
#include <cstring>
#include <unordered_map>

#include "platform/picture/picture_scaler.h"
#include "platform/picture/picture_scaler_colours.h"

namespace sdl {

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
void PictureScaler::draw_scan_line_row_of(std::uint32_t* row, int x_begin, int x_end, Tap row_tap,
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

void PictureScaler::draw_lit_runs(std::uint32_t* row, int x_begin, int x_end, Tap row_tap,
                                  const std::uint32_t* upper, const std::uint32_t* lower,
                                  const ScanLineTable& table) const {
    for (int i = run_at_column_[x_begin];
         i < static_cast<int>(column_runs_.size()) && column_runs_[i].begin < x_end; ++i) {
        const ColumnRun& run = column_runs_[i];
        std::uint32_t striped[3];
        light(mixed_colour(upper, lower, run.tap, row_tap), table, striped);
        fill_run(row, run, striped);
    }
}

void PictureScaler::draw_scan_line_row(std::uint32_t* row, int x_begin, int x_end, Tap row_tap,
                                       const std::uint32_t* upper, const std::uint32_t* lower,
                                       const std::uint8_t* indices, const std::uint32_t* lit,
                                       const ScanLineTable& table) const {
    if (look_ == ScanLineLook::full) {
        draw_scan_line_row_of<true>(row, x_begin, x_end, row_tap, upper, lower, indices, lit,
                                    table);
    } else {
        draw_scan_line_row_of<false>(row, x_begin, x_end, row_tap, upper, lower, indices, lit,
                                     table);
    }
}

}  // namespace sdl
