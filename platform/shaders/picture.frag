// The 320 x 200 frame of palette indices, scaled into the picture's rectangle of the target,
// by the same rule and in the same integer arithmetic as the desktop's processor scaler, so
// that both give the same pixels:
//
//   sharp    target pixel i of n covers the frame interval [i * 320 / n, (i + 1) * 320 / n);
//            where it crosses into the next frame pixel, the part beyond is that pixel's
//            share, in 1/4096. Two colours mix at 1/256, four (a corner) at 1/4096, each
//            channel rounded to nearest.
//   nearest  the frame pixel under the target pixel's top-left corner (also for integer
//            scaling, whose rectangle is a whole multiple).
//   vga      sharp, with each channel through the gain of the VGA monitor's 400 scan lines
//            and, in the full look, its phosphor stripes: the formulas of
//            platform/picture/scan_lines.cpp, in the same whole numbers.

uniform highp usampler2D frame_indices;  // 320 x 200, one index a texel
uniform highp usampler2D palette;        // 256 x 1, 8-bit red, green, blue, 255
uniform ivec4 picture;                   // x, y from the top, width, height, in target pixels
uniform int target_height;               // the target's rows, to count them from the top
uniform int sharp;                       // 1: sharp; 0: nearest
uniform int scan_line_look;              // 0: none, 1: soft, 2: full (with phosphor stripes)

out vec4 colour;

const int frame_width = 320;
const int frame_height = 200;
const int weight_one = 4096;

// Target pixel i of target over source frame pixels: the frame pixel it starts in, and the
// share of the next one (0 when it lies within one).
ivec2 tap(int i, int target, int source) {
    // i * source / target, by way of a float quotient (a division of integers is slow on GPUs
    // and rasterisers alike) set right by whole numbers: it is off by one at most.
    int start = i * source;
    int first = int(float(start) / float(target));
    if (first * target > start) first -= 1;
    if ((first + 1) * target <= start) first += 1;
    int beyond = (i + 1) * source - (first + 1) * target;
    if (sharp == 0 || target <= source || first + 1 >= source || beyond <= 0) {
        return ivec2(first, 0);
    }
    return ivec2(first, (2 * beyond * weight_one + source) / (2 * source));
}

uvec4 colour_at(int column, int row) {
    uint index = texelFetch(frame_indices, ivec2(column, row), 0).r;
    return texelFetch(palette, ivec2(int(index), 0), 0);
}

// a and b, b weighing weight of weight_one, taken to 1/256.
uvec4 mix_two(uvec4 a, uvec4 b, int weight) {
    uint w = uint((weight + 8) >> 4);
    return (a * (256u - w) + b * w + 128u) >> 8u;
}

// Four colours around a corner, right weighing across of the width and lower down of
// the height, with one rounding for the whole sum.
uvec4 mix_four(uvec4 upper_left, uvec4 upper_right, uvec4 lower_left, uvec4 lower_right,
               int across, int down) {
    uint both = uint((across * down + weight_one / 2) >> 12);
    uint w_upper_right = uint(across) - both;
    uint w_lower_left = uint(down) - both;
    uint w_upper_left = uint(weight_one - across - down) + both;
    return (upper_left * w_upper_left + upper_right * w_upper_right + lower_left * w_lower_left +
            lower_right * both + uint(weight_one / 2)) >> 12u;
}

// a / b for a >= 0, b > 0, by way of a float quotient set right by whole numbers.
int quotient(int a, int b) {
    int q = int(float(a) / float(b));
    if (q * b > a) q -= 1;
    if ((q + 1) * b <= a) q += 1;
    return q;
}

// One line's beam at distance (1/512 of a line) from its centre, in 1/4096.
int beam(int distance, int inverse_width) {
    int q = (distance * inverse_width) >> 8;
    if (q >= 4096) return 0;
    int s = (4096 * 4096 - q * q) >> 12;
    return (15 * inverse_width * ((s * s) >> 12)) >> 15;
}

int full_gain(int distance, int value) {
    int inverse_width = 4544 - ((1616 * value) >> 8);
    return beam(distance, inverse_width) + beam(512 - distance, inverse_width);
}

int soft_gain(int distance, int value) {
    int depth = 102 - ((38 * value) >> 8);
    int eased = (3 * distance * distance * 256 - 2 * distance * distance * distance) >> 8;
    int wave = 4096 + 16 * depth - ((depth * eased) >> 11);
    int peak = value * (256 + depth);
    if (peak <= 255 * 256) return wave;
    return quotient(wave * (255 * 256), peak);
}

// The channel through the gains of the row's four points at their distances from their
// lines' centres, and the phosphor's gain in 1/16.
uint lit_channel(uint channel, ivec4 distances, int phosphor) {
    int value = int(channel);
    int gain = 0;
    for (int j = 0; j < 4; ++j) {
        gain += scan_line_look == 2 ? full_gain(distances[j], value)
                                    : soft_gain(distances[j], value);
    }
    return uint(min(255, (value * gain * phosphor + (1 << 17)) >> 18));
}

uvec4 scan_lines_on(uvec4 shown, int x, int y, int height) {
    ivec4 distances;
    for (int j = 0; j < 4; ++j) {
        int within = quotient((8 * y + 2 * j + 1) * 12800, height) & 255;
        distances[j] = within >= 128 ? 2 * within + 1 - 256 : 256 - 2 * within - 1;
    }
    int stripe = scan_line_look == 2 ? x % 3 : -1;
    for (int k = 0; k < 3; ++k) {
        int phosphor = stripe < 0 ? 16 : (k == stripe ? 18 : 15);
        shown[k] = lit_channel(shown[k], distances, phosphor);
    }
    return shown;
}

void main() {
    int x = int(gl_FragCoord.x) - picture.x;
    int y = target_height - 1 - int(gl_FragCoord.y) - picture.y;
    if (x < 0 || y < 0 || x >= picture.z || y >= picture.w) {
        colour = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    ivec2 column = tap(x, picture.z, frame_width);
    ivec2 row = tap(y, picture.w, frame_height);
    uvec4 upper = colour_at(column.x, row.x);
    uvec4 shown = upper;
    if (row.y == 0) {
        if (column.y != 0) shown = mix_two(upper, colour_at(column.x + 1, row.x), column.y);
    } else if (column.y == 0) {
        shown = mix_two(upper, colour_at(column.x, row.x + 1), row.y);
    } else {
        shown = mix_four(upper, colour_at(column.x + 1, row.x), colour_at(column.x, row.x + 1),
                         colour_at(column.x + 1, row.x + 1), column.y, row.y);
    }
    if (scan_line_look != 0) shown = scan_lines_on(shown, x, y, picture.w);
    colour = vec4(vec3(shown.rgb) / 255.0, 1.0);
}
