#pragma once

#include "foundation/ValueRecords.h"

// 3x3 matrix algebra on MatrixRec (doubles) and IntMatrixRec (integers).
// Row-major; a matrix applied to a vector treats it as a column. Pure
// functions, callable from any thread.

// Double matrices
MatrixRec matrixMake(double m11, double m12, double m13, double m21, double m22, double m23, double m31, double m32,
                     double m33);
// Six values in the order 11, 22, 33, 23, 13, 12.
MatrixRec symmetricMatrixMake(double m11, double m22, double m33, double m23, double m13, double m12);
MatrixRec matrixIdentity();
void matrixZero(MatrixRec *matrix);
MatrixRec matrixCopy(const MatrixRec &matrix);
VectorRec matrixTimesVector(const MatrixRec &matrix, VectorRec v);
// a is the left factor.
MatrixRec matrixMultiply(const MatrixRec &a, const MatrixRec &b);
MatrixRec matrixScale(const MatrixRec &matrix, double s);
MatrixRec matrixTranspose(const MatrixRec &matrix);
double matrixDeterminant(const MatrixRec &matrix);
// The matrix of signed minors; its transpose is the adjugate.
MatrixRec matrixCofactors(const MatrixRec &matrix);
// Stores the inverse and answers true. A singular matrix (determinant exactly
// 0 or not a number) writes a message to standard error, leaves *inverse as it
// was and answers false.
bool matrixInverse(const MatrixRec &matrix, MatrixRec *inverse);
bool matricesEqual(const MatrixRec &a, const MatrixRec &b);
// The sum of the absolute elements is below 1e-6.
bool matrixIsZero(const MatrixRec &matrix);

// Integer matrices
IntMatrixRec intMatrixMake(int32_t m11, int32_t m12, int32_t m13, int32_t m21, int32_t m22, int32_t m23, int32_t m31,
                           int32_t m32, int32_t m33);
IntMatrixRec intMatrixIdentity();
void intMatrixZero(IntMatrixRec *matrix);
// The source comes first.
void intMatrixCopy(const IntMatrixRec *source, IntMatrixRec *destination);
IntMatrixRec intMatrixMultiply(const IntMatrixRec &a, const IntMatrixRec &b);
// In double arithmetic.
VectorRec intMatrixTimesVector(const IntMatrixRec &matrix, VectorRec v);
bool intMatricesEqual(const IntMatrixRec &a, const IntMatrixRec &b);
bool intMatrixIsIdentity(const IntMatrixRec &matrix);
// Minus the identity.
bool intMatrixIsInversion(const IntMatrixRec &matrix);
