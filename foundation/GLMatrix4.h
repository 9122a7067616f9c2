#pragma once

#include "foundation/ValueRecords.h"

// The 4x4 single-precision matrices handed to OpenGL: column-major, as GL
// wants, element (row r, column c) at m[4 * c + r], multiplying column vectors.
// A default matrix is all zero. No GL header is needed.
struct GLMatrix4 {
    float m[16] = {};

    float at(int row, int column) const { return m[4 * column + row]; }
    float &at(int row, int column) { return m[4 * column + row]; }
};

struct GLVector4 {
    float v[4] = {};
};

// Storage order m11, m12, m13, 0, m21, m22, m23, 0, m31, m32, m33, 0, 0, 0, 0, 1:
// the matrix's rows fill the first three columns (upload it with the transpose
// flag to apply the matrix itself).
GLMatrix4 glMatrixFromMatrixRec(const MatrixRec &matrix);

GLMatrix4 glMatrixIdentity();
// a . b (b acts first on a vector).
GLMatrix4 glMatrixMultiply(const GLMatrix4 &a, const GLMatrix4 &b);
GLMatrix4 glMatrixTranspose(const GLMatrix4 &matrix);
GLVector4 glMatrixMultiplyVector4(const GLMatrix4 &matrix, GLVector4 vector);
// Where a projection's view rays come from: the solution e of P e = (0, 0, 1, 0),
// the eye as a point (w 1) under perspective, or the direction into the
// screen (w 0) for a parallel projection. All zero for a singular matrix.
GLVector4 glMatrixCentreOfProjection(const GLMatrix4 &projection);
GLMatrix4 glMatrixMakeTranslation(float x, float y, float z);
GLMatrix4 glMatrixMakeScale(float x, float y, float z);
// Right-handed rotation by the angle (radians) about the axis, which need not be of unit length.
GLMatrix4 glMatrixMakeRotation(float radians, float x, float y, float z);
// The standard OpenGL perspective frustum and orthographic projection.
GLMatrix4 glMatrixMakeFrustum(float left, float right, float bottom, float top, float nearZ, float farZ);
GLMatrix4 glMatrixMakeOrtho(float left, float right, float bottom, float top, float nearZ, float farZ);
