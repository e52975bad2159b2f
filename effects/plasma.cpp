#include "effects/arith.h"
#include "effects/effects.h"
#include "effects/sine_cosine.h"
#include "effects/transposed_copy.h"
#include "video/frame.h"

std::uint8_t plasma_table[plasma_table_bytes];

void build_plasma_table() {
    // sin(j * 0.05) and sin(i * 0.07) depend on one index each: computed once per index, they
    // give the same doubles as computed per entry.
    // i runs along the panel's screen columns, j down its screen rows.
    double row_wave[panel_height];
    for (int j = 0; j < panel_height; ++j) row_wave[j] = show_sin(j * 0.05);

    for (int i = 0; i < panel_width; ++i) {
        const double column_wave = show_sin(i * 0.07);
        for (int j = 0; j < panel_height; ++j) {
            const double a = row_wave[j] + column_wave;
            const double c = (i + j) * 0.02;
            const double e = show_sin(i * 0.1 + j * 0.07) + c;
            const double v = ((show_sin(e) + a) + 4.0) * 8.0 + 192.0;
            const auto entry = static_cast<std::uint8_t>(trunc16(v));
            plasma_table[i * panel_height + j] = entry;
        }
    }
}

// Every call writes the same pixels: the plasma moves by colour cycling alone.
void draw_plasma_panel(std::int16_t) {
    copy_transposed(plasma_table, panel_width, panel_height,
                    back_buffer + pixel_offset(panel_left, panel_top), frame_width);
}
