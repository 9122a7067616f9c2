/*
 * Checks the float 4x4 matrices used for drawing: conversion from MatrixRec, products, elementary
 * transforms, projections and the recovery of the eye from a projection. Most checks push a known
 * point through a matrix and compare the result, which tests the element layout and the
 * multiplication order together. Storage is column-major and vectors are columns, so in a product
 * the right factor is applied first. The last test builds on the earlier ones by composing
 * frustum, translation and rotation and asking where the eye ends up.
 */
#include "foundation/GLMatrix4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares as many leading components as the list holds, so the list must not be longer than the
// vector. The default tolerance allows for float rounding.
void expectNear(const GLVector4 &actual, std::initializer_list<float> expected, float tolerance = 1e-6f)
{
    int i = 0;
    for (float value : expected) {
        EXPECT_NEAR(actual.v[i], value, tolerance) << i;
        ++i;
    }
}

TEST(GLMatrix4, FromMatrixRecKeepsTheStorageOrder)
{
    const GLMatrix4 gl = glMatrixFromMatrixRec(MatrixRec(1, 2, 3, 4, 5, 6, 7, 8, 9));
    // Each group of three gets a 0 appended and becomes one column of the GL matrix; the closing
    // 0, 0, 0, 1 means no translation.
    const float expected[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(gl.m[i], expected[i]) << i;
    // A default-constructed matrix is all zeros, not the identity.
    for (float element : GLMatrix4().m)
        EXPECT_EQ(element, 0.0f);
}

TEST(GLMatrix4, ProductsAndTransforms)
{
    const GLMatrix4 translate = glMatrixMakeTranslation(1, 2, 3);
    const GLMatrix4 scale = glMatrixMakeScale(2, 3, 4);
    const GLVector4 point{{1, 1, 1, 1}};
    // The right factor acts first.
    expectNear(glMatrixMultiplyVector4(glMatrixMultiply(translate, scale), point), {3, 5, 7, 1});
    // Translating first gives (2, 3, 4), which the scale turns into (4, 9, 16); in the product
    // above the scale came first, giving (2, 3, 4) + (1, 2, 3) = (3, 5, 7).
    expectNear(glMatrixMultiplyVector4(glMatrixMultiply(scale, translate), point), {4, 9, 16, 1});
    // With w = 0 the vector is a direction, which a translation must leave alone.
    expectNear(glMatrixMultiplyVector4(translate, GLVector4{{1, 1, 1, 0}}), {1, 1, 1, 0});
    EXPECT_EQ(translate.m[12], 1.0f);  // column-major: translation in the last column

    // The axis has length 5, yet the result must be a pure quarter turn, so the axis has to be
    // normalised on the way.
    const GLMatrix4 quarterTurn = glMatrixMakeRotation(float(M_PI / 2), 0, 0, 5);
    expectNear(glMatrixMultiplyVector4(quarterTurn, GLVector4{{1, 0, 0, 1}}), {0, 1, 0, 1});
    expectNear(glMatrixMultiplyVector4(glMatrixMakeRotation(float(M_PI / 2), 0, 1, 0), GLVector4{{0, 0, 1, 1}}),
               {1, 0, 0, 1});
    // The transpose of a rotation is its inverse; any scaling left in by the axis length would
    // show up here.
    const GLMatrix4 back = glMatrixMultiply(glMatrixTranspose(quarterTurn), quarterTurn);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(back.m[i], glMatrixIdentity().m[i], 1e-6f) << i;
}

TEST(GLMatrix4, Projections)
{
    // The frustum maps the near-plane corners to the clip-space corners.
    const GLMatrix4 frustum = glMatrixMakeFrustum(-2, 2, -1, 1, 1, 10);
    // The point is the upper right corner of the near plane. The eye looks along -z, so near
    // distance 1 means z = -1, and x, y and z must be divided by w to compare.
    GLVector4 clip = glMatrixMultiplyVector4(frustum, GLVector4{{2, 1, -1, 1}});
    expectNear(GLVector4{{clip.v[0] / clip.v[3], clip.v[1] / clip.v[3], clip.v[2] / clip.v[3], 1}}, {1, 1, -1, 1});
    // The far plane at distance 10 maps to depth +1, against -1 for the near plane.
    clip = glMatrixMultiplyVector4(frustum, GLVector4{{0, 0, -10, 1}});
    EXPECT_NEAR(clip.v[2] / clip.v[3], 1.0f, 1e-6f);

    const GLMatrix4 ortho = glMatrixMakeOrtho(-4, 4, -2, 2, -5, 5);
    // Near is -5, which puts the near plane at z = +5, so that point gets depth -1. The depth
    // factor is -2 / (5 - -5) = -1/5.
    expectNear(glMatrixMultiplyVector4(ortho, GLVector4{{4, -2, 5, 1}}), {1, -1, -1, 1});
    EXPECT_FLOAT_EQ(ortho.at(2, 2), -1.0f / 5.0f);
}

TEST(GLMatrix4, TheCentreOfProjectionIsTheEyeOrTheDirectionIntoTheScreen)
{
    // The camera's perspective: a frustum behind a step back from the eye 30 units away.
    const GLMatrix4 perspective =
        glMatrixMultiply(glMatrixMakeFrustum(-0.5f, 0.7f, -0.4f, 0.4f, 1, 100), glMatrixMakeTranslation(0, 0, -30));
    // The point (0, 0, 30) is moved to the origin, the apex of the frustum. The lopsided left and
    // right bounds do not shift it, and w = 1 marks a position, while w = 0 below marks a
    // direction.
    expectNear(glMatrixCentreOfProjection(perspective), {0, 0, 30, 1});
    // Turned about y as well, the eye turns with it.
    const GLMatrix4 turned = glMatrixMultiply(perspective, glMatrixMakeRotation(float(M_PI / 2), 0, 1, 0));
    // The turn acts before the perspective, so the eye is the point it carries to (0, 0, 30). It
    // takes x to -z, hence (-30, 0, 0).
    expectNear(glMatrixCentreOfProjection(turned), {-30, 0, 0, 1}, 1e-5f);
    // A parallel projection: the unit direction of increasing depth, -z.
    expectNear(glMatrixCentreOfProjection(glMatrixMakeOrtho(-4, 4, -2, 2, -5, 5)), {0, 0, -1, 0});
    // An all-zero matrix has no centre and gives four zeros.
    expectNear(glMatrixCentreOfProjection(GLMatrix4{}), {0, 0, 0, 0});
}

} // namespace
