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

// The quick evaluation alone, for the test that holds it to its error bound: for
// 2^-27 <= |x| < 2^20, hi + lo approximates sin x (or cos x) within `bound`, the bound its
// rounding test trusts (docs/sine-cosine-error.md). False, and nothing set, for other x.
bool quick_sine_cosine(double x, bool cosine, double& hi, double& lo, double& bound);

// How many calls so far the quick evaluation could not round with certainty and left to the
// exact one (counted for the tests and benchmarks; the count is shared by all threads).
long sine_cosine_exact_evaluations();
