// The sine and cosine the show draws with: correctly rounded (the exact value rounded to the
// nearest double, ties to even) for every finite double, NaN for infinities and NaN. Being
// defined by the mathematics alone, they give the same bits on every system and compiler,
// with or without a fused multiply-add instruction: they use only IEEE double +, -, *, / and
// integer arithmetic.
#pragma once

double show_sin(double x);
double show_cos(double x);
// show_sin(x) and show_cos(x), the same bits, for little more than the price of one.
void show_sin_cos(double x, double& sine, double& cosine);

// How many calls so far the quick evaluation could not round with certainty and left to the
// exact one (counted for the tests and benchmarks; the count is shared by all threads).
long sine_cosine_exact_evaluations();
