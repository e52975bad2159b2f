#!/usr/bin/env python3
"""The quick sine and cosine's error budget (effects/sine_cosine.cpp), term by term.

Prints each term's worst case and their sums, as docs/sine-cosine-error.md tabulates them:
the reduction's absolute error in units of k (the multiple of pi/2) and of |r.hi|, and the
kernel's relative error, maximised over every table point a = i/256 and offsets b up to 1/512
on either side, for sin and cos. Each bound is a product of magnitudes and the unit roundoff
u = 2^-53; plain floats carry them (they are bounds, not results: a relative error of 2^-50 in
one of them changes nothing).
"""
import math

u = 2.0**-53
p3 = float.fromhex("0x1.3198a2ep-69")
p4 = float.fromhex("0x1.b839a252049c1p-104")
pi_error = 2.0**-159  # reduction_pi_error
k_max = math.floor(2**20 * 2 / math.pi + 0.5)


def log2(v):
    return math.log2(v) if v > 0 else float("-inf")


def reduction():
    tail = (p3 + p4) * (1 + u)  # |tail| per unit of k
    terms = [
        ("k p4 rounded", u * p4, 0.0),
        ("tail = k p3 + k p4 rounded", u * tail, 0.0),
        ("r.lo = s.lo - tail rounded", u * tail, u * u * (1 + u)),
        ("p1 + p2 + p3 + p4 against pi/2", pi_error, 0.0),
    ]
    return terms, tail


# The kernel's terms for f(a + b) = f(a) + g(a) b + f(a) (cos b - 1) + g(a) (sin b - b), each as
# an absolute bound from F = |f(a)|, G = |g(a)| and B = |b|. (The rounding errors that r.lo
# brings in through its part proportional to k are counted with the reduction, below.)
def kernel_terms(F, G, B):
    c = B * B / 2  # |cos b - 1|
    s = B**3 / 6  # |sin b - b|
    head_rest = 2.0**-26 * B  # |bh - head|, Veltkamp's split of bh
    p1 = u * F + 2.0**-26 * G * B  # f_lo + g_tail head
    p2 = p1 + G * head_rest  # + g_hi rest
    p3_ = p2 + u * G * B  # + g_lo bh
    p4_ = p3_ + F * c + G * s  # + small
    return [
        ("table: f(a), g(a) as two doubles", u * u * (F + G * B)),
        ("Taylor series cut after b^6/6! and b^7/7!", F * B**8 / 40320 + G * B**9 / 362880),
        ("d = bh + r.lo rounded, in the series", u * (2 * F * c + 3 * G * s)),
        ("cos b - 1, sin b - b in doubles (3 and 5 roundings)", u * (3.01 * F * c + 5.01 * G * s)),
        ("f_lo (cos b - 1) and g_lo (sin b - b) left out", u * (F * c + G * s)),
        ("small = f (cos b - 1) + g (sin b - b) rounded", u * (F * c + G * s) + u * (F * c + G * s)),
        ("rest of b = (bh - head) + r.lo rounded, times g", u * G * head_rest * (2 + u)),
        ("the four sums into rest", u * (p1 + p2 + p3_ + p4_)),
        ("s.lo + rest rounded", u * (u * (F + G * B) + p4_)),
    ]


def kernel():
    B = 2.0**-9 * (1 + 2.0**-39)  # |b| <= 1/512, and r.lo below 2^-48.7
    worst = {}
    for cosine in (False, True):
        for i in range(0, 203):
            a = i / 256
            F = math.cos(a) if cosine else math.sin(a)
            G = math.sin(a) if cosine else math.cos(a)
            for n in range(-64, 65):
                b = B * n / 64
                if i == 0 and n == 0:
                    continue
                value = abs(math.cos(a + b) if cosine else math.sin(a + b))
                terms = kernel_terms(abs(F), abs(G), abs(b))
                total = sum(t for _, t in terms) / value
                if total > worst.get("total", (0,))[0]:
                    worst["total"] = (total, cosine, i, b, [(n_, t / value) for n_, t in terms])
    return worst["total"]


def main():
    terms, tail = reduction()
    print("reduction, for 2^-27 <= x < 2^20 (k <= %d):" % k_max)
    per_k = sum(t[1] for t in terms)
    for name, k_part, r_part in terms:
        print("  %-44s k 2^%.2f%s" % (name, log2(k_part),
                                       "  + |r.hi| 2^%.2f" % log2(r_part) if r_part else ""))
    # r.lo's part proportional to k, |r.lo| <= u |r.hi| + k |tail|, enters six roundings of the
    # kernel (rest of b, its product with g, the three sums after it, s.lo + rest), each at most
    # u times it (|g| <= 1).
    through_kernel = 6 * u * tail * (1 + 2 * u)
    print("  %-44s k 2^%.2f" % ("r.lo's k part through the kernel's sums", log2(through_kernel)))
    print("  sum: |r.hi| 2^%.2f + k 2^%.2f (the code: |r.hi| 2^-104 + k (2^-118 + 2^-159))"
          % (log2(u * u * (1 + u)), log2(per_k + through_kernel)))
    total, cosine, i, b, parts = kernel()
    print("kernel, relative to |f(a + b)|, worst at %s, a = %d/256, b = %.6f:"
          % ("cos" if cosine else "sin", i, b))
    for name, t in parts:
        print("  %-52s 2^%.2f" % (name, log2(t)))
    # r.lo's part proportional to |r.hi| (u |r.hi|) through the same six roundings, relative to
    # the result: |r| <= pi/4 and |f(r)| >= |r| sin(pi/4)/(pi/4) for sin, >= cos(pi/4) for cos.
    r_lo_relative = 6 * u * u * (math.pi / 4) / math.sin(math.pi / 4)
    print("  %-52s 2^%.2f" % ("r.lo's |r.hi| part through the kernel's sums", log2(r_lo_relative)))
    print("  sum: 2^%.2f (the code: 2^-66)" % log2(total + r_lo_relative))


if __name__ == "__main__":
    main()
