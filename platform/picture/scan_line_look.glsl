// The look of a VGA monitor in whole numbers, written once for the processor's scaler and the
// shader alike, in the common ground of C++ and GLSL: platform/picture/scan_lines.h includes it
// (SCAN_LINE_FUNCTION is constexpr there), and platform/shaders/embed_shaders.cmake puts it
// before the picture's fragment shader (SCAN_LINE_FUNCTION is nothing there). So the window
// shows the same pixels whichever draws them, on the desktop and on the page.
//
// Mode 13h's 200 rows were scanned twice each, so the monitor drew 400 lines over the
// picture's height, with darker gaps between them. Each line is the trace of an electron beam
// whose spot grows with its current: a bright colour draws a wide line that nearly fills the
// gap to the next, a dark one a thin line with a dark gap. The brightness of a window row is
// the sum of the two nearest lines' beam profiles at its distance from them, taken at four
// points down the row (its area, so that no row catches only a peak or a gap), as a gain on
// the colour the sharp rule gives that row. Where a line has at least 5 window rows, that is
// the full look, with the faint stripes of red, green and blue phosphor of an aperture grille,
// one column each. With fewer, a sharp beam profile would beat against the rows (moire), so
// the softer form is a smooth wave of one frequency whose depth falls for bright colours.
// Below 2.5 rows a line the sharp rule is shown as it is.

const int scan_lines = 400;
const int scan_line_samples = 4;  // points down each window row

const int scan_line_look_none = 0;
const int scan_line_look_soft = 1;
const int scan_line_look_full = 2;  // with the phosphor's stripes

// The picture rows each look needs: 5 window rows a line for the full one, 2.5 for the soft.
const int scan_line_full_rows = 5 * scan_lines;
const int scan_line_soft_rows = scan_line_full_rows / 2;

// The look at a picture of the given height in window rows.
SCAN_LINE_FUNCTION int scan_line_look_at(int height) {
    if (height >= scan_line_full_rows) return scan_line_look_full;
    if (height >= scan_line_soft_rows) return scan_line_look_soft;
    return scan_line_look_none;
}

// a / b for a >= 0 and b > 0, by way of a float quotient set right by whole numbers (a
// division of integers is slow on GPUs and rasterisers alike): it is off by one at most.
SCAN_LINE_FUNCTION int whole_quotient(int a, int b) {
    int q = int(float(a) / float(b));
    if (q * b > a) q -= 1;
    if ((q + 1) * b <= a) q += 1;
    return q;
}

// Where point 0 to 3 of window row y (of height) lies within its line, in 1/256 of a line:
// rows whose points lie alike look alike.
SCAN_LINE_FUNCTION int scan_line_place(int y, int point, int height) {
    return whole_quotient((8 * y + 2 * point + 1) * (scan_lines * 256 / 8), height) & 255;
}

// A point's distance from the centre of its line, in 1/512 of a line, from its place.
SCAN_LINE_FUNCTION int scan_line_distance(int place) {
    return place >= 128 ? 2 * place + 1 - 256 : 256 - 2 * place - 1;
}

// One line's profile at a distance (in 1/512 of the line spacing) from its centre: a smooth
// bump, (1 - (x / w)^2)^2 for |x| < w, of half width w = 2048 / inverse_width line spacings
// and of the area of one line spacing, so that lines that do not meet keep the colour's mean.
// In 1/4096.
SCAN_LINE_FUNCTION int scan_line_beam(int distance, int inverse_width) {
    int q = (distance * inverse_width) >> 8;  // |x| / w in 1/4096
    if (q >= 4096) return 0;
    int s = (4096 * 4096 - q * q) >> 12;  // 1 - (x / w)^2 in 1/4096
    // The bump's area is 16 w / 15: its height 15 / (16 w) = 15 inverse_width / 32768.
    return (15 * inverse_width * ((s * s) >> 12)) >> 15;
}

// The full look at a channel's value (0 to 255): a half width of 0.45 line spacings at
// black to 0.70 at full brightness, past the point where two lines meet, so that white paper
// keeps most of its brightness and the lines still show on it.
SCAN_LINE_FUNCTION int full_look_gain(int distance, int value) {
    int inverse_width = 4544 - ((1616 * value) >> 8);
    return scan_line_beam(distance, inverse_width) + scan_line_beam(512 - distance, inverse_width);
}

// The soft look: 1 + m (1 - 2 smoothstep(distance / half spacing)), a wave whose overtones
// are too faint to beat against the rows. Its depth m is 0.4 at black and 0.25 at white;
// colours it would lift beyond 255 are lowered to just reach it, which keeps the wave whole.
SCAN_LINE_FUNCTION int soft_look_gain(int distance, int value) {
    int depth = 102 - ((38 * value) >> 8);  // m in 1/256
    int eased = (3 * distance * distance * 256 - 2 * distance * distance * distance) >> 8;
    int wave = 4096 + 16 * depth - ((depth * eased) >> 11);  // in 1/4096
    int peak = value * (256 + depth);                        // in 1/256
    if (peak <= 255 * 256) return wave;
    return whole_quotient(wave * (255 * 256), peak);
}

// The gain of one point of a row at its distance from its line's centre, in 1/4096.
SCAN_LINE_FUNCTION int scan_line_point_gain(int look, int distance, int value) {
    return look == scan_line_look_full ? full_look_gain(distance, value)
                                       : soft_look_gain(distance, value);
}

// The phosphor's gain, in 1/16, of a colour channel (0 red, 1 green, 2 blue) in a picture
// column: in the full look a little more on the channel's own stripe and a little less on
// the others', the stripes following each other red, green, blue from the picture's left.
const int phosphor_lit = 18;
const int phosphor_unlit = 15;
const int phosphor_none = 16;
SCAN_LINE_FUNCTION int phosphor_stripe(int column) {
    return column % 3;
}
SCAN_LINE_FUNCTION int phosphor_gain(int look, int column, int channel) {
    if (look != scan_line_look_full) return phosphor_none;
    return phosphor_stripe(column) == channel ? phosphor_lit : phosphor_unlit;
}

// A channel's value as shown: through the sum of its row's point gains and the phosphor's
// gain.
SCAN_LINE_FUNCTION int lit_channel(int value, int gain, int phosphor) {
    int shown = (value * gain * phosphor + (1 << 17)) >> 18;
    return shown < 255 ? shown : 255;
}
