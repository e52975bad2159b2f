// The exact evaluation behind show_sin and show_cos: multi-precision fixed point in integers,
// with as many bits as it takes to round correctly.
#pragma once

// sin x (or cos x) rounded to nearest, for finite x with |x| >= 2^-27.
double exact_sine_cosine(double x, bool cosine);
