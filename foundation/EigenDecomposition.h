#pragma once

#include "foundation/ValueRecords.h"

// Eigen-decomposition of a symmetric 3x3 matrix by cyclic Jacobi rotations.

// Eigenvalue i is component i of *values; its unit eigenvector is column i of
// *vectors. No particular order.
void symmetricEigenDecomposition(const MatrixRec &matrix, VectorRec *values, MatrixRec *vectors);

// The Jacobi routine on 1-based storage: indices 1..3 of a hold the symmetric
// matrix (row and column 0 are never read); its elements above the diagonal
// are destroyed. On return d[1..3] holds the eigenvalues, the columns 1..3 of
// v the eigenvectors, and *rotations the number of rotations applied. Without
// convergence after 50 sweeps it writes a message to standard error and leaves
// the current approximation.
void jacobiEigen(double a[4][4], double d[4], double v[4][4], int *rotations);
