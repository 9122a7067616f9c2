/*
 * Pins down how a polyhedron style number maps to three yes/no predicates and to the name of the
 * shader program that draws its faces. Each row of the table at the end is one expected answer
 * set, and the single parameterised test compares all four lookups with it. The lookups are static
 * and take only the number, so the rows need no scene and no order.
 */
#include "render/scene/TQGraphicsPolyhedraManager.h"

#include <gtest/gtest.h>

namespace {

struct PolyStyleCase
{
    int style;
    // Independent of the program name: style 3 expects false here and still names a shader.
    bool hasPoly;
    bool isTransparent;
    bool hasOutlines;
    const char *program; // empty: no faces drawn
};

class TQPolyhedronStylesTest : public ::testing::TestWithParam<PolyStyleCase>
{
};

TEST_P(TQPolyhedronStylesTest, PredicatesAndProgramOfStyle)
{
    const PolyStyleCase c = GetParam();
    // The style is streamed into each message because gtest has no printer for the struct and
    // would show a failing parameter as raw bytes.
    EXPECT_EQ(TQGraphicsPolyhedraManager::polyStyleHasPoly(c.style), c.hasPoly) << c.style;
    EXPECT_EQ(TQGraphicsPolyhedraManager::polyStyleIsTransparent(c.style), c.isTransparent) << c.style;
    EXPECT_EQ(TQGraphicsPolyhedraManager::polyStyleHasOutlines(c.style), c.hasOutlines) << c.style;
    EXPECT_EQ(TQGraphicsPolyhedraManager::shaderForPolyStyle(c.style), QString::fromLatin1(c.program)) << c.style;
}

// Styles -3 and 400 lie outside the run of listed numbers and expect the same answers as style 3,
// so an unknown number still gets a usable program. Only 8, 9 and 10 are transparent, and they
// share one program; 13, 14 and 15 are opaque and each has its own.
INSTANTIATE_TEST_SUITE_P(
    EveryStyle, TQPolyhedronStylesTest,
    ::testing::Values(PolyStyleCase{-3, false, false, true, "polySolidShadedShader"},
                      PolyStyleCase{0, false, false, true, ""},
                      PolyStyleCase{1, false, false, true, ""},
                      PolyStyleCase{2, false, false, false, ""},
                      PolyStyleCase{3, false, false, true, "polySolidShadedShader"},
                      PolyStyleCase{6, false, false, true, "polySolidShadedShader"},
                      PolyStyleCase{7, false, false, false, ""},
                      PolyStyleCase{8, true, true, true, "polyTranslucentShader"},
                      PolyStyleCase{9, true, true, true, "polyTranslucentShader"},
                      PolyStyleCase{10, true, true, true, "polyTranslucentShader"},
                      PolyStyleCase{11, false, false, true, "polySolidShadedShader"},
                      PolyStyleCase{12, false, false, false, ""},
                      PolyStyleCase{13, true, false, true, "polySolidShader"},
                      PolyStyleCase{14, true, false, true, "polySolidStripedShader"},
                      PolyStyleCase{15, true, false, true, "polySolidShadedShader"},
                      PolyStyleCase{16, false, false, true, "polySolidShadedShader"},
                      PolyStyleCase{400, false, false, true, "polySolidShadedShader"}));

} // namespace
