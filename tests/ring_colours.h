// The 64 colours of the palette's rotating band, C(0) to C(63), written out as literal values so
// that the tests do not take them from the code they test. They were worked out from the ring's
// four quarters as the show's look describes them by their ends alone (black (0,0,3) to blue
// (0,0,63); blue (0,3,63) to green (0,63,18); green (3,60,16) to red (63,0,1); red (60,0,0) to
// black), each component moving in 15 equal whole steps from one end to the other, not from the
// palette's per-step formula.
#pragma once

#include <array>

#include "platform/pc.h"

// C(0) to C(63), sixteen to a quarter: black to blue, blue through cyan to green, green
// through olive to red, red to black.
inline constexpr std::array<DacEntry, 64> ring_colours = {
    {{0, 0, 3},    {0, 0, 7},    {0, 0, 11},   {0, 0, 15},   {0, 0, 19},  {0, 0, 23},  {0, 0, 27},
     {0, 0, 31},   {0, 0, 35},   {0, 0, 39},   {0, 0, 43},   {0, 0, 47},  {0, 0, 51},  {0, 0, 55},
     {0, 0, 59},   {0, 0, 63},   {0, 3, 63},   {0, 7, 60},   {0, 11, 57}, {0, 15, 54}, {0, 19, 51},
     {0, 23, 48},  {0, 27, 45},  {0, 31, 42},  {0, 35, 39},  {0, 39, 36}, {0, 43, 33}, {0, 47, 30},
     {0, 51, 27},  {0, 55, 24},  {0, 59, 21},  {0, 63, 18},  {3, 60, 16}, {7, 56, 15}, {11, 52, 14},
     {15, 48, 13}, {19, 44, 12}, {23, 40, 11}, {27, 36, 10}, {31, 32, 9}, {35, 28, 8}, {39, 24, 7},
     {43, 20, 6},  {47, 16, 5},  {51, 12, 4},  {55, 8, 3},   {59, 4, 2},  {63, 0, 1},  {60, 0, 0},
     {56, 0, 0},   {52, 0, 0},   {48, 0, 0},   {44, 0, 0},   {40, 0, 0},  {36, 0, 0},  {32, 0, 0},
     {28, 0, 0},   {24, 0, 0},   {20, 0, 0},   {16, 0, 0},   {12, 0, 0},  {8, 0, 0},   {4, 0, 0},
     {0, 0, 0}}};

inline DacEntry ring_colour(int j) {
    return ring_colours[static_cast<std::size_t>(j)];
}
