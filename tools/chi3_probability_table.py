#!/usr/bin/env python3
"""Prints the probability-to-scale table of the thermal ellipsoids.

For each probability p the scale is the radius c (in units of the root-mean-square
displacement) inside which the displacement of a Gaussian ellipsoid falls with
probability p: the chi distribution with three degrees of freedom,
    P(c) = erf(c / sqrt(2)) - sqrt(2 / pi) * c * exp(-c^2 / 2),
solved for c and rounded to four decimals. The output is the C++ row list of
model/TQThermalEllipsoid+Probability.cpp; run it and paste when the rows change.
"""
import math


def chi3_cdf(c):
    return math.erf(c / math.sqrt(2.0)) - math.sqrt(2.0 / math.pi) * c * math.exp(-c * c / 2.0)


def scale_for_probability(p):
    low, high = 0.0, 10.0
    for _ in range(200):
        mid = 0.5 * (low + high)
        if chi3_cdf(mid) < p:
            low = mid
        else:
            high = mid
    return 0.5 * (low + high)


def probabilities():
    rows = [(k, 2) for k in range(1, 100)]                # 0.01 .. 0.99
    rows += [(990 + k, 3) for k in range(1, 10)]          # 0.991 .. 0.999
    rows += [(9990 + k, 4) for k in range(1, 10)]         # 0.9991 .. 0.9999
    rows += [(99999, 5), (999999, 6), (9999999, 7)]
    return [(n / 10 ** d, "%.*f" % (d, n / 10 ** d)) for n, d in rows]


SAMPLES = {"0.01": "0.3389", "0.20": "1.0026", "0.50": "1.5382", "0.90": "2.5003",
           "0.95": "2.7955", "0.99": "3.3682", "0.999": "4.0331", "0.9999999": "5.9503"}


def main():
    rows = [(text, "%.4f" % scale_for_probability(p)) for p, text in probabilities()]
    assert len(rows) == 120
    table = dict(rows)
    for p, c in SAMPLES.items():
        assert table[p] == c, (p, table[p], c)
    for i in range(0, len(rows), 4):
        print("    " + " ".join("{%sf, %sf}," % row for row in rows[i:i + 4]))


if __name__ == "__main__":
    main()
