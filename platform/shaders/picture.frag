// The 320 x 200 frame of palette indices (or calm's true-colour picture of it), scaled into the picture's rectangle of the target,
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
//            platform/picture/scan_line_look.glsl, put in before this shader, which the
//            processor's scaler is made with too.

uniform highp usampler2D frame_indices;  // 320 x 200, one index a texel
uniform highp usampler2D palette;        // 256 x 1, 8-bit red, green, blue, 255
uniform highp usampler2D frame_colours;  // 320 x 200, 8-bit red, green, blue, 255: calm's picture
uniform int true_colour;                 // 1: the colours are frame_colours' (calm_view.h)
uniform ivec4 picture;                   // x, y from the top, width, height, in target pixels
uniform int target_height;               // the target's rows, to count them from the top
uniform int sharp;                       // 1: sharp; 0: nearest
uniform int vga;                         // 1: the VGA monitor's scan lines, by the picture's height

out vec4 colour;

const int frame_width = 320;
const int frame_height = 200;
const int weight_one = 4096;

// Target pixel i of target over source frame pixels: the frame pixel it starts in, and the
// share of the next one (0 when it lies within one).
ivec2 tap(int i, int target, int source) {
    int start = i * source;
    int first = whole_quotient(start, target);
    int beyond = (i + 1) * source - (first + 1) * target;
    if (sharp == 0 || target <= source || first + 1 >= source || beyond <= 0) {
        return ivec2(first, 0);
    }
    return ivec2(first, (2 * beyond * weight_one + source) / (2 * source));
}

uvec4 colour_at(int column, int row) {
    if (true_colour == 1) return texelFetch(frame_colours, ivec2(column, row), 0);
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

// The channel through the gains of the row's four points at their distances from their
// lines' centres, and the phosphor's gain.
uint lit_by_row(uint channel, int look, ivec4 distances, int phosphor) {
    int value = int(channel);
    int gain = 0;
    for (int j = 0; j < scan_line_samples; ++j) {
        gain += scan_line_point_gain(look, distances[j], value);
    }
    return uint(lit_channel(value, gain, phosphor));
}

uvec4 scan_lines_on(uvec4 shown, int look, int x, int y, int height) {
    ivec4 distances;
    for (int j = 0; j < scan_line_samples; ++j) {
        distances[j] = scan_line_distance(scan_line_place(y, j, height));
    }
    for (int k = 0; k < 3; ++k) {
        shown[k] = lit_by_row(shown[k], look, distances, phosphor_gain(look, x, k));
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
    int look = vga == 1 ? scan_line_look_at(picture.w) : scan_line_look_none;
    if (look != scan_line_look_none) shown = scan_lines_on(shown, look, x, y, picture.w);
    colour = vec4(vec3(shown.rgb) / 255.0, 1.0);
}
