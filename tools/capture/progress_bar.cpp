/*
 * Redraws one terminal line in place by starting it with a carriage return, and only when the
 * tenths of a percent change, so show can be called after every frame.
 */
#include "tools/capture/progress_bar.h"

#include <unistd.h>

#include <cstdio>

namespace {
constexpr int bar_width = 40;
}

ProgressBar::ProgressBar(std::uint32_t total_frames, bool wanted)
    : enabled_(wanted && isatty(STDERR_FILENO) == 1), total_(total_frames) {}

void ProgressBar::show(std::uint32_t frames_done) {
    if (!enabled_ || total_ == 0) return;
    const int permille = static_cast<int>(std::uint64_t{frames_done} * 1000 / total_);
    if (permille == last_permille_) return;  // redraw only when the figure changes
    last_permille_ = permille;
    char bar[bar_width + 1];
    // Both divisions round down: 250 of 1200 frames give 208 permille, so 8 of 40 cells.
    const int filled = permille * bar_width / 1000;
    for (int i = 0; i < bar_width; ++i) bar[i] = i < filled ? '#' : '.';
    bar[bar_width] = '\0';
    std::fprintf(stderr, "\r[%s] %5.1f%%  frame %u of %u", bar, permille / 10.0, frames_done,
                 total_);
    std::fflush(stderr);
}

void ProgressBar::finish() {
    // last_permille_ is still -1 when nothing was drawn, and then no line needs ending.
    if (enabled_ && last_permille_ >= 0) std::fputc('\n', stderr);
}
