// The shaded ball that the bob chains stamp, drawn from its formula (make_ball_sprite.cpp
// says how), and the shape the show relies on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/assets.h"

using Sprite = std::array<std::uint8_t, ball_sprite_bytes>;  // row by row, 0 transparent

Sprite draw_ball();

// What in `s` differs from the ball the show needs (the outline, the number of opaque pixels,
// the shades' range, the four brightest pixels, the dark rim), one line per fault; empty when
// the ball is right.
std::vector<std::string> ball_shape_faults(const Sprite& s);
