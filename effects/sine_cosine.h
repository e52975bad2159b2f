// The sine and cosine the show draws with, the same on every system: glibc's (2.36, as Debian
// 12 builds it for x86-64 with FMA, the library the desktop build's frames were first made
// with), computed without the C library. Their results differ from those of other C libraries
// (mingw-w64's, musl's) in the last bit for a few per cent of arguments, and a last bit can
// move a pixel after the truncation that follows.
#pragma once

double show_sin(double x);
double show_cos(double x);

// a * b + c with a single rounding to nearest, ties to even (IEEE 754 fusedMultiplyAdd).
double fused_multiply_add(double a, double b, double c);

// Whether the sine and cosine leave the processor's FMA instruction aside and use
// fused_multiply_add alone (the results are the same; the tests check that they are).
extern bool software_fma_only;
