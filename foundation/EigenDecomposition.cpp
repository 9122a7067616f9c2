/*
 * Finds the eigenvalues and eigenvectors of a symmetric 3x3 matrix by rotating its off-diagonal
 * elements away one at a time. The record-based entry copies the matrix into 1-based arrays, runs
 * the sweeps there and copies the results back, so the caller's matrix stays unchanged. Each
 * rotation keeps the upper triangle, the diagonal, the pending corrections and the eigenvectors in
 * step.
 */
#include "foundation/EigenDecomposition.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kMaximumSweeps = 50;

// One element pair of a Jacobi rotation.
void rotate(double &x, double &y, double s, double tau)
{
    // Both old values are saved first, because y needs x as it was before the update.
    const double g = x;
    const double h = y;
    x = g - s * (h + g * tau);
    y = h + s * (g - h * tau);
}

// Annihilates a[p][q] by one rotation, updating the diagonal d, the
// accumulated corrections z and the eigenvectors v.
void rotatePair(double a[4][4], double d[4], double z[4], double v[4][4], int p, int q, double g)
{
    double h = d[q] - d[p];
    double t;
    // When g is too small to alter h in floating point, the small-angle form t = a/h is enough and
    // avoids squaring a huge theta.
    if (std::fabs(h) + g == std::fabs(h)) {
        t = a[p][q] / h;
    } else {
        const double theta = 0.5 * h / a[p][q];
        // This is the smaller root, which keeps the rotation within 45 degrees. For diagonal 2, 2
        // and off-diagonal 1, theta is 0 and t is 1, so the diagonal becomes 1 and 3.
        t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
        if (theta < 0.0)
            t = -t;
    }
    const double c = 1.0 / std::sqrt(1.0 + t * t);
    const double s = t * c;
    const double tau = s / (1.0 + c);
    h = t * a[p][q];
    z[p] -= h;
    z[q] += h;
    d[p] -= h;
    d[q] += h;
    a[p][q] = 0.0;
    // The three loops swap subscripts as j passes p and q, so that only elements above the
    // diagonal are used.
    for (int j = 1; j < p; ++j)
        rotate(a[j][p], a[j][q], s, tau);
    for (int j = p + 1; j < q; ++j)
        rotate(a[p][j], a[j][q], s, tau);
    for (int j = q + 1; j <= 3; ++j)
        rotate(a[p][j], a[q][j], s, tau);
    for (int j = 1; j <= 3; ++j)
        rotate(v[j][p], v[j][q], s, tau);
}

} // namespace

void jacobiEigen(double a[4][4], double d[4], double v[4][4], int *rotations)
{
    double b[4];
    double z[4];
    int count = 0;
    for (int p = 1; p <= 3; ++p) {
        for (int q = 1; q <= 3; ++q)
            v[p][q] = p == q ? 1.0 : 0.0;
        b[p] = d[p] = a[p][p];
        z[p] = 0.0;
    }

    for (int sweep = 1; sweep <= kMaximumSweeps; ++sweep) {
        const double offDiagonal = std::fabs(a[1][2]) + std::fabs(a[1][3]) + std::fabs(a[2][3]);
        if (offDiagonal == 0.0) {
            if (rotations != nullptr)
                *rotations = count;
            return;
        }
        // The first three sweeps skip small elements: a sum of 9 gives a threshold of 0.2. Later
        // sweeps rotate any nonzero element that is not negligible.
        const double threshold = sweep < 4 ? 0.2 * offDiagonal / 9.0 : 0.0;
        for (int p = 1; p <= 2; ++p) {
            for (int q = p + 1; q <= 3; ++q) {
                const double g = 100.0 * std::fabs(a[p][q]);
                if (sweep > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
                    a[p][q] = 0.0;
                } else if (std::fabs(a[p][q]) > threshold) {
                    rotatePair(a, d, z, v, p, q, g);
                    ++count;
                }
            }
        }
        for (int p = 1; p <= 3; ++p) {
            // The diagonal is rebuilt from the sweep's summed corrections, which limits the
            // build-up of rounding error.
            b[p] += z[p];
            d[p] = b[p];
            z[p] = 0.0;
        }
    }
    std::fputs("Too many iterations in routine jacobi\n", stderr);
    if (rotations != nullptr)
        *rotations = count;
}

void symmetricEigenDecomposition(const MatrixRec &matrix, VectorRec *values, MatrixRec *vectors)
{
    double a[4][4] = {};
    double d[4] = {};
    double v[4][4] = {};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            a[i + 1][j + 1] = matrix.m[i][j];
    }
    int rotations = 0;
    jacobiEigen(a, d, v, &rotations);
    for (int i = 0; i < 3; ++i) {
        if (values != nullptr)
            values->xyz[i] = d[i + 1];
        for (int j = 0; j < 3; ++j) {
            if (vectors != nullptr)
                vectors->m[i][j] = v[i + 1][j + 1];
        }
    }
}
