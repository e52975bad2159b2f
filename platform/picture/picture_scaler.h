// Showing the 320 x 200 mode 13h picture on a desktop window.
//
// The picture fills the rectangle that window_geometry.h gives it, in one of four ways:
//
//   sharp    each frame pixel covers exactly its share of the rectangle, and a window pixel
//            that straddles the edge between two frame pixels shows their colours mixed by
//            how much of it each covers. Edges stay one window pixel wide and every row and
//            column of the frame keeps its thickness wherever it is; at whole ratios this is
//            nearest neighbour.
//   nearest  every window pixel shows the frame pixel under its top-left corner: crisp, but at
//            3.6 window rows per frame row some rows are 3 pixels tall and some 4.
//   integer  nearest neighbour at the largest whole multiple that fits, with the pixel's
//            height to width as near 1.2 as whole numbers allow, centred in black borders.
//   vga      sharp, seen on a VGA monitor: each frame row drawn as two scan lines, with the
//            phosphor's stripes where the window has the rows for it (scan_lines.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/picture/scan_lines.h"
#include "platform/picture/window_geometry.h"

namespace sdl {

// Expansion of a frame of palette indices into 32-bit pixels of four 8-bit lanes (any order of
// red, green, blue and a fourth byte: lanes are mixed alike).
//
// The scaler remembers the colours it last wrote, and redraws only the spans of frame rows whose
// colours changed: most of the paper stays as it is from frame to frame, and the window's
// pixels are by far the largest cost of showing the show.
class PictureScaler {
  public:
    // `integer` scales as `nearest` does; the rectangle makes the difference.
    void set_scaling(Scaling scaling);
    // Which of the four lanes hold red, green and blue: the phosphor stripes of `vga` need to
    // know (by default red in the lowest byte, then green and blue).
    void set_colour_lanes(int red, int green, int blue);
    // Writes the frame, through `palette`, into the `width` x `height` pixels at `target`, whose
    // rows are `pitch_bytes` apart, where they differ from what the last call wrote there.
    // Returns the rectangle of target pixels that changed (empty when none did).
    PixelRect scale(const std::uint8_t* frame, const std::uint32_t* palette, std::uint8_t* target,
                    int pitch_bytes, int width, int height);
    // The same for a true-colour picture (calm's): 320 x 200 colours, each in the target's lanes.
    PixelRect scale_colours(const std::uint32_t* colours, std::uint8_t* target, int pitch_bytes,
                            int width, int height);
    // The target no longer holds what the last call wrote (a new surface, a lost texture): the
    // next call writes every pixel.
    void forget_target() { target_valid_ = false; }

    // How much of a target pixel the second of its two frame pixels covers, in 1/4096.
    static constexpr int weight_one = 4096;

  private:
    // Either call's work, with `colour_of(pixel)` the colour of frame pixel 0 to 63999; `frame`
    // and `palette` where the picture is a frame of indices (for the lit palettes), else null.
    template <typename ColourOf>
    PixelRect scale_shown(ColourOf colour_of, const std::uint8_t* frame,
                          const std::uint32_t* palette, std::uint8_t* target, int pitch_bytes,
                          int width, int height);
    // One target column or row: the frame column or row it starts in and the share of the
    // next one (0 when it lies within one).
    struct Tap {
        std::uint16_t source = 0;
        std::uint16_t next_weight = 0;
    };
    // Neighbouring target columns with the same tap show the same colour in every row.
    struct ColumnRun {
        int begin = 0;
        int end = 0;
        Tap tap;
        int stripe = 0;      // the phosphor stripe of `begin` (0 where the look has none)
        int copied_end = 0;  // the end of the whole copies of lit patterns that cover it
    };
    void lay_out(int width, int height);
    // The sharp rule's colour of a run with tap `across` in a row with tap `down`: `upper`
    // the colours of the frame row it starts in, `lower` those of the next.
    static std::uint32_t mixed_colour(const std::uint32_t* upper, const std::uint32_t* lower,
                                      Tap across, Tap down);
    void lay_out_scan_lines();

    bool sharp_ = true;
    bool vga_ = false;
    ScanLineLook look_ = ScanLineLook::none;
    int lanes_[3] = {0, 1, 2};  // red, green, blue
    // For each target row of `vga`, a channel's value as shown, for each value: on its own
    // phosphor stripe and on the others' (the same when the look has no stripes). Rows whose
    // points lie alike in their lines share one.
    struct ScanLineTable {
        std::uint8_t lit[256];
        std::uint8_t unlit[256];
    };
    std::vector<ScanLineTable> scan_line_tables_;
    // `colour` in `table`'s light on each phosphor stripe (the same on all without stripes).
    void light(std::uint32_t colour, const ScanLineTable& table, std::uint32_t striped[3]) const;
    // A run's columns of a row, each its stripe's colour of `striped`.
    void fill_run(std::uint32_t* row, const ColumnRun& run, const std::uint32_t striped[3]) const;
    // The runs of a target row over the span [x_begin, x_end), each its sharp colour in
    // `table`'s light: `upper` and `lower` the colours of its frame rows.
    void draw_lit_runs(std::uint32_t* row, int x_begin, int x_end, Tap row_tap,
                       const std::uint32_t* upper, const std::uint32_t* lower,
                       const ScanLineTable& table) const;
    // The 256 colours of `palette` in the light of table `table`, each a pattern of its
    // stripes' colours in turn (red's first), long enough to be copied 12 pixels at a time
    // from any stripe on; without stripes, one colour 4 times.
    const std::uint32_t* lit_palette(int table, const std::uint32_t* palette);
    static constexpr int lit_pattern_striped = 16;
    static constexpr int lit_pattern_plain = 4;
    int lit_pattern_length() const {
        return look_ == ScanLineLook::full ? lit_pattern_striped : lit_pattern_plain;
    }
    // A target row of scan lines over the span [x_begin, x_end): `upper` and `lower` the
    // colours of its frame rows, `indices` the upper one's pixels, `lit` and `table` its light.
    void draw_scan_line_row(std::uint32_t* row, int x_begin, int x_end, Tap row_tap,
                            const std::uint32_t* upper, const std::uint32_t* lower,
                            const std::uint8_t* indices, const std::uint32_t* lit,
                            const ScanLineTable& table) const;
    template <bool striped>
    void draw_scan_line_row_of(std::uint32_t* row, int x_begin, int x_end, Tap row_tap,
                               const std::uint32_t* upper, const std::uint32_t* lower,
                               const std::uint8_t* indices, const std::uint32_t* lit,
                               const ScanLineTable& table) const;
    static constexpr std::size_t largest_lit_palettes = 64;
    bool lit_palettes_used_ = false;
    std::vector<std::uint32_t> lit_palettes_;
    std::vector<std::uint64_t> lit_palette_made_;     // the palette's generation each was made of
    std::vector<std::uint32_t> lit_palette_colours_;  // the 256 colours each was made of
    std::uint64_t palette_generation_ = 1;
    std::uint32_t last_palette_[256] = {};
    std::vector<int> scan_line_table_at_row_;
    std::vector<std::uint32_t> row_buffer_;
    int width_ = 0;
    int height_ = 0;
    bool target_valid_ = false;
    std::vector<Tap> column_taps_;
    std::vector<Tap> row_taps_;
    std::vector<int> first_column_;             // first target column showing each frame column
    std::vector<int> end_column_;               // one past the last target column showing it
    std::vector<std::uint16_t> source_column_;  // the frame column each target column starts in
    bool columns_unmixed_ = true;               // no target column mixes two frame columns
    std::vector<ColumnRun> column_runs_;
    std::vector<int> run_at_column_;    // the run each target column belongs to
    std::vector<std::uint32_t> shown_;  // the 320 x 200 colours the target holds
};

}  // namespace sdl
