// Compares the intro's window with our own reference of the scaling rule:
//
//   screenshot_probe WINDOW|SCREENSHOT.png FRAME_PNG sharp|nearest|vga X Y WIDTH HEIGHT
//
// WINDOW is an X window's id; a name ending in .png is a screenshot of the picture taken some
// other way (a browser's), compared as it is.
// FRAME_PNG is the capture tool's PNG of the frame the window holds. The reference is computed
// from it alone: for `nearest` each window pixel shows the frame pixel under its top-left
// corner; for `sharp` each is the frame's average over the square the pixel covers, a frame
// pixel (c, r) covering [c, c + 1) x [r, r + 1) of the picture scaled into the rectangle. The
// window must match within 1 in each colour channel (on a shallower screen, within one step of
// its channel more), be black outside the rectangle, and in sharp scaling give every frame row its
// exact share of window rows (on a screen of 8 bits a channel): measured from the blended rows,
// where two frame rows of clearly different colours meet.
//
// For `vga` the reference is the sharp one seen through the beam model of the VGA monitor's
// scan lines (tests/sdl/vga_reference.h), which the window must match within 3 in each channel
// and within half a level on average (within 1 where the picture has too few rows for the lines
// and vga is sharp); where it shows them, a flat patch of the frame's brightest paper must show
// two lines a frame row, its brightness down the rows swinging by at least 30 % of its mean in
// the full look and 20 % in the soft one, and that mean at least 70 % of the plain picture's.
//
// The window is read again and again until it matches (30 s at most, which only bounds a
// hang): a window just resized or switched to full screen is drawn anew when the intro gets
// round to it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/sdl/vga_reference.h"

namespace {

constexpr int frame_width = 320;
constexpr int frame_height = 200;

struct Rgb {
    double channel[3];
};

struct Channel {
    unsigned long mask;
    int shift;
    unsigned long top;
};

Channel channel_of(unsigned long mask) {
    Channel c{mask, 0, 0};
    while (mask != 0 && ((mask >> c.shift) & 1) == 0) ++c.shift;
    c.top = mask >> c.shift;
    return c;
}

bool read_frame(const char* path, std::vector<Rgb>& frame) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGB;
    if (image.width != frame_width || image.height != frame_height) return false;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    frame.resize(frame_width * frame_height);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        for (int k = 0; k < 3; ++k) frame[i].channel[k] = rgb[3 * i + k];
    }
    return true;
}

double overlap(double a0, double a1, double b0, double b1) {
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

enum class Mode { sharp, nearest, vga };

std::vector<Rgb> reference(const std::vector<Rgb>& frame, Mode mode, int width, int height) {
    const bool sharp = mode != Mode::nearest;
    std::vector<Rgb> out(static_cast<std::size_t>(width) * height);
    const double sx = double(frame_width) / width, sy = double(frame_height) / height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb& pixel = out[static_cast<std::size_t>(y) * width + x];
            if (!sharp) {
                pixel = frame[(y * frame_height / height) * frame_width + x * frame_width / width];
                continue;
            }
            const double x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
            pixel = Rgb{{0, 0, 0}};
            for (int r = int(y0); r <= std::min(int(y1), frame_height - 1); ++r) {
                for (int c = int(x0); c <= std::min(int(x1), frame_width - 1); ++c) {
                    const double w = overlap(x0, x1, c, c + 1) * overlap(y0, y1, r, r + 1);
                    for (int k = 0; k < 3; ++k)
                        pixel.channel[k] += w * frame[r * frame_width + c].channel[k];
                }
            }
            for (double& v : pixel.channel) v /= sx * sy;
            if (mode != Mode::vga) continue;
            // The scaler's sharp colour is whole levels before its scan lines light it.
            const auto look = vga_reference::look_at(height);
            for (int k = 0; k < 3; ++k) {
                pixel.channel[k] =
                    vga_reference::lit(look, y, height, std::round(pixel.channel[k]), k, x % 3);
            }
        }
    }
    return out;
}

struct Seen {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;     // widened to 0..255
    double step[3] = {1, 1, 1};  // one step of each channel, in 0..255
};

bool grab(Display* display, Window window, Seen& seen) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return false;
    const Channel channels[3] = {channel_of(image->red_mask), channel_of(image->green_mask),
                                 channel_of(image->blue_mask)};
    seen.width = attributes.width;
    seen.height = attributes.height;
    seen.pixels.resize(static_cast<std::size_t>(seen.width) * seen.height);
    for (int k = 0; k < 3; ++k) seen.step[k] = 255.0 / double(channels[k].top);
    for (int y = 0; y < seen.height; ++y) {
        for (int x = 0; x < seen.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            Rgb& out = seen.pixels[static_cast<std::size_t>(y) * seen.width + x];
            for (int k = 0; k < 3; ++k) {
                const Channel& c = channels[k];
                out.channel[k] = double((pixel & c.mask) >> c.shift) * 255.0 / double(c.top);
            }
        }
    }
    XDestroyImage(image);
    return true;
}

// A screenshot in a PNG file, at 8 bits a channel.
bool read_screenshot(const char* path, Seen& seen) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    seen.width = static_cast<int>(image.width);
    seen.height = static_cast<int>(image.height);
    seen.pixels.resize(static_cast<std::size_t>(seen.width) * seen.height);
    for (std::size_t i = 0; i < seen.pixels.size(); ++i) {
        for (int k = 0; k < 3; ++k) seen.pixels[i].channel[k] = rgb[3 * i + k];
    }
    return true;
}

// The brightest flat patch of the frame, a block of 4 x 6 frame pixels of one colour, in the
// window's picture: down a column in the middle of it, over its inner four frame rows, the
// brightness (the channels' mean) of each window row.
struct Paper {
    bool found = false;
    double plain = 0, mean = 0, swing = 0;
    int rows = 0, lines = 0;
};

Paper measure_paper(const Seen& seen, const std::vector<Rgb>& frame, int left, int top, int width,
                    int height) {
    Paper paper;
    constexpr int across = 4, down = 6;
    int best_c = 0, best_r = 0;
    for (int r = 0; r + down <= frame_height; ++r) {
        for (int c = 0; c + across <= frame_width; ++c) {
            const Rgb& first = frame[r * frame_width + c];
            bool flat = true;
            for (int rr = r; rr < r + down && flat; ++rr) {
                for (int cc = c; cc < c + across && flat; ++cc) {
                    const Rgb& p = frame[rr * frame_width + cc];
                    for (int k = 0; k < 3; ++k) flat = flat && p.channel[k] == first.channel[k];
                }
            }
            const double level = (first.channel[0] + first.channel[1] + first.channel[2]) / 3;
            if (flat && level > paper.plain) {
                paper.found = true;
                paper.plain = level;
                best_c = c;
                best_r = r;
            }
        }
    }
    if (!paper.found) return paper;
    const int x = left + (best_c + across / 2) * width / frame_width;
    const int y0 = top + (best_r + 1) * height / frame_height;
    const int y1 = top + (best_r + down - 1) * height / frame_height;
    std::vector<double> rows;
    for (int y = y0; y < y1; ++y) {
        const Rgb& p = seen.pixels[static_cast<std::size_t>(y) * seen.width + x];
        rows.push_back((p.channel[0] + p.channel[1] + p.channel[2]) / 3);
    }
    double sum = 0;
    for (const double r : rows) sum += r;
    paper.rows = down - 2;
    paper.mean = sum / static_cast<double>(rows.size());
    const auto [darkest, brightest] = std::minmax_element(rows.begin(), rows.end());
    paper.swing = (*brightest - *darkest) / paper.mean;
    // A line is a rise through the mean; the rows begin and end on a frame row's edge, in a gap.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i - 1] < paper.mean && rows[i] >= paper.mean) ++paper.lines;
    }
    return paper;
}

struct Verdict {
    bool passed = false;
    std::string report;
};

// The share of window rows each frame row gets, measured where two frame rows of clearly
// different colours meet in a blended window row; `worst` is the largest error against
// height / 200 over the rows that could be measured.
void measure_row_shares(const Seen& seen, const std::vector<Rgb>& frame, int left, int top,
                        int width, int height, double& worst, int& measured) {
    const double rows_per_frame_row = double(height) / frame_height;
    std::vector<double> share(frame_height, 0.0);
    std::vector<bool> known(frame_height, true);
    for (int y = 0; y < height; ++y) {
        const double y0 = double(y) * frame_height / height,
                     y1 = double(y + 1) * frame_height / height;
        const int r = int(y0);
        if (r + 1 >= frame_height || y1 <= r + 1) {  // within one frame row
            share[r] += 1;
            continue;
        }
        // Window columns in the middle of a frame column, where that column's rows r and r+1
        // differ by at least a quarter of the range in some channel.
        double weight_sum = 0;
        int samples = 0;
        for (int c = 0; c < frame_width; ++c) {
            const int x = int((c + 0.5) * width / frame_width);
            const Rgb& a = frame[r * frame_width + c];
            const Rgb& b = frame[(r + 1) * frame_width + c];
            int k = 0;
            for (int j = 1; j < 3; ++j)
                if (std::abs(b.channel[j] - a.channel[j]) > std::abs(b.channel[k] - a.channel[k]))
                    k = j;
            if (std::abs(b.channel[k] - a.channel[k]) < 64) continue;
            const double v =
                seen.pixels[static_cast<std::size_t>(top + y) * seen.width + left + x].channel[k];
            weight_sum += (b.channel[k] - v) / (b.channel[k] - a.channel[k]);  // row r's part
            ++samples;
        }
        if (samples == 0) {
            known[r] = known[r + 1] = false;
            continue;
        }
        share[r] += weight_sum / samples;
        share[r + 1] += 1 - weight_sum / samples;
    }
    worst = 0;
    measured = 0;
    for (int r = 0; r < frame_height; ++r) {
        if (!known[r]) continue;
        ++measured;
        worst = std::max(worst, std::abs(share[r] - rows_per_frame_row));
    }
}

Verdict compare(const Seen& seen, const std::vector<Rgb>& frame, const std::vector<Rgb>& expected,
                Mode mode, int left, int top, int width, int height) {
    const bool sharp = mode == Mode::sharp;
    const vga_reference::Look look =
        mode == Mode::vga ? vga_reference::look_at(height) : vga_reference::Look::none;
    // The beam model in floating point and the scaler's whole numbers differ by a level or two;
    // with too few rows for the lines, vga is the sharp picture as it is.
    const double model_error = look != vga_reference::Look::none ? 3.0 : 1.0;
    Verdict verdict;
    if (left < 0 || top < 0 || left + width > seen.width || top + height > seen.height) {
        verdict.report = "the rectangle is not inside the " + std::to_string(seen.width) + "x" +
                         std::to_string(seen.height) + " window";
        return verdict;
    }
    long wrong = 0, bars = 0;
    double worst = 0, total_error = 0;
    char first[160] = "";
    for (int y = 0; y < seen.height; ++y) {
        for (int x = 0; x < seen.width; ++x) {
            const Rgb& s = seen.pixels[static_cast<std::size_t>(y) * seen.width + x];
            const bool inside = x >= left && x < left + width && y >= top && y < top + height;
            if (!inside) {
                if (s.channel[0] || s.channel[1] || s.channel[2]) ++bars;
                continue;
            }
            const Rgb& e = expected[static_cast<std::size_t>(y - top) * width + (x - left)];
            bool off = false;
            for (int k = 0; k < 3; ++k) {
                // Within 1 of the reference on a screen of 8 bits a channel; on a shallower one
                // a step of its channel more, the precision that the conversion to it loses.
                const double allowed =
                    seen.step[k] > 1.0 ? seen.step[k] + model_error : model_error;
                const double error = std::abs(s.channel[k] - e.channel[k]);
                worst = std::max(worst, error / seen.step[k]);
                total_error += error;
                if (error > allowed) off = true;
            }
            if (off && wrong++ == 0) {
                std::snprintf(first, sizeof first,
                              "; first at (%d, %d): (%.0f, %.0f, %.0f), not (%.1f, %.1f, %.1f)", x,
                              y, s.channel[0], s.channel[1], s.channel[2], e.channel[0],
                              e.channel[1], e.channel[2]);
            }
        }
    }
    double share_error = 0;
    int shares_measured = 0;
    if (sharp)
        measure_row_shares(seen, frame, left, top, width, height, share_error, shares_measured);
    char line[512];
    std::snprintf(line, sizeof line,
                  "window %dx%d, picture %dx%d at (%d, %d): %ld pixels off the reference "
                  "(largest error %.2f steps)%s, %ld bar pixels not black",
                  seen.width, seen.height, width, height, left, top, wrong, worst, first, bars);
    verdict.report = line;
    if (sharp) {
        std::snprintf(line, sizeof line,
                      "; %d frame rows' shares measured, largest error %.3f rows", shares_measured,
                      share_error);
        verdict.report += line;
    }
    verdict.passed =
        wrong == 0 && bars == 0 &&
        (!sharp || (seen.step[0] > 1.0 || (shares_measured >= 100 && share_error <= 0.05)));
    if (mode == Mode::vga) {
        const double mean_error = total_error / (3.0 * width * height);
        std::snprintf(line, sizeof line, "; mean error %.3f", mean_error);
        verdict.report += line;
        verdict.passed = verdict.passed && mean_error <= 0.5;
        if (look != vga_reference::Look::none) {
            // The paper's lines swing by 30 % of its mean in the full look, 20 % in the soft.
            const double least_swing = look == vga_reference::Look::full ? 0.3 : 0.2;
            const Paper paper = measure_paper(seen, frame, left, top, width, height);
            std::snprintf(line, sizeof line,
                          "; paper at %.0f: %d lines over %d frame rows, mean %.0f (%.0f %%), "
                          "swing %.0f %% of it",
                          paper.plain, paper.lines, paper.rows, paper.mean,
                          100 * paper.mean / paper.plain, 100 * paper.swing);
            verdict.report += paper.found ? line : "; no flat paper found";
            verdict.passed = verdict.passed && paper.found && paper.lines == 2 * paper.rows &&
                             paper.swing >= least_swing && paper.mean >= 0.7 * paper.plain;
        }
    }
    return verdict;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode_name = argc == 8 ? argv[3] : "";
    if (mode_name != "sharp" && mode_name != "nearest" && mode_name != "vga") {
        std::fprintf(stderr,
                     "usage: screenshot_probe WINDOW|SCREENSHOT.png FRAME_PNG sharp|nearest|vga X "
                     "Y WIDTH HEIGHT\n");
        return 2;
    }
    const std::string target = argv[1];
    const Mode mode = mode_name == "sharp" ? Mode::sharp
                      : mode_name == "vga" ? Mode::vga
                                           : Mode::nearest;
    const int left = std::atoi(argv[4]), top = std::atoi(argv[5]);
    const int width = std::atoi(argv[6]), height = std::atoi(argv[7]);
    std::vector<Rgb> frame;
    if (!read_frame(argv[2], frame)) {
        std::fprintf(stderr, "screenshot_probe: %s is no 320x200 PNG\n", argv[2]);
        return 2;
    }
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "screenshot_probe: an empty rectangle\n");
        return 2;
    }
    const std::vector<Rgb> expected = reference(frame, mode, width, height);
    if (target.size() > 4 && target.ends_with(".png")) {
        Seen seen;
        if (!read_screenshot(target.c_str(), seen)) {
            std::fprintf(stderr, "screenshot_probe: %s cannot be read\n", target.c_str());
            return 2;
        }
        const Verdict verdict = compare(seen, frame, expected, mode, left, top, width, height);
        std::printf("%s\n", verdict.report.c_str());
        return verdict.passed ? 0 : 1;
    }
    const auto window = static_cast<Window>(std::strtoul(target.c_str(), nullptr, 0));
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "screenshot_probe: cannot open the display\n");
        return 1;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(30);  // only bounds a hang
    Verdict verdict;
    Seen seen;
    do {
        if (!grab(display, window, seen)) {
            verdict.report = "the window cannot be read";
            break;
        }
        verdict = compare(seen, frame, expected, mode, left, top, width, height);
        if (verdict.passed) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    XCloseDisplay(display);
    std::printf("%s\n", verdict.report.c_str());
    return verdict.passed ? 0 : 1;
}
