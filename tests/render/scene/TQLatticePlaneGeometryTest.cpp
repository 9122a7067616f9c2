/*
 * Checks how polygons are gathered into shared vertex, colour, normal and index arrays for drawing
 * with primitive restart. Each accepted polygon continues the vertex numbering of the one before
 * and closes with a restart marker. Polygons that are too small or not finite must leave the
 * arrays untouched, and numbering must run past the 16-bit range without a vertex being taken for
 * a marker.
 */
#include "render/scene/TQLatticePlaneGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::uint32_t kPlaneRestartMarker = TQLatticePlaneGeometry::kRestartIndex;

// Spaces the vertices evenly on a circle of radius 0.25 about (0.5, 0.5), so three or more are
// never collinear at the start.
std::vector<VectorRec> regularPlanePolygon(int count, double z)
{
    std::vector<VectorRec> vertices;
    for (int i = 0; i < count; ++i) {
        const double angle = 2.0 * M_PI * i / count;
        vertices.emplace_back(0.5 + 0.25 * std::cos(angle), 0.5 + 0.25 * std::sin(angle), z);
    }
    return vertices;
}

TEST(LatticePlaneGeometry, PolygonsAreNumberedOnAndEndedByTheMarkerOfTheIndexType)
{
    TQLatticePlaneGeometry geometry;
    const ColorRec colour(0.2, 0.4, 0.6, 0.5);
    EXPECT_TRUE(geometry.addPolygon_color(regularPlanePolygon(4, 0.0), colour));
    EXPECT_TRUE(geometry.addPolygon_color(regularPlanePolygon(6, 0.5), colour));
    const std::vector<std::uint32_t> expected{0, 1, 2, 3, kPlaneRestartMarker, 4, 5, 6, 7, 8, 9, kPlaneRestartMarker};
    EXPECT_EQ(geometry.indices, expected);
    // The total counts index entries, markers included: 4 + 1 + 6 + 1 = 12, against 10 vertices.
    EXPECT_EQ(geometry.total(), 12);
    EXPECT_EQ(geometry.numVertices(), 10);
    EXPECT_EQ(geometry.colors.size(), 40u);
    EXPECT_EQ(geometry.normals.size(), 30u);
    EXPECT_FLOAT_EQ(geometry.colors[39], 0.5f) << "alpha is the opacity";
    // A polygon in a plane of constant z has a normal along z.
    EXPECT_NEAR(std::fabs(geometry.normals[2]), 1.0, 1e-6);
}

TEST(LatticePlaneGeometry, APolygonOfFewerThanThreeVerticesAddsNothing)
{
    TQLatticePlaneGeometry geometry;
    // Too few vertices is not an error: the call returns true, unlike the one for a coordinate
    // that is not finite.
    EXPECT_TRUE(geometry.addPolygon_color(regularPlanePolygon(2, 0.0), ColorRec(1, 0, 0, 1)));
    EXPECT_TRUE(geometry.addPolygon_color({}, ColorRec(1, 0, 0, 1)));
    EXPECT_EQ(geometry.total(), 0);
    EXPECT_EQ(geometry.numVertices(), 0);
}

TEST(LatticePlaneGeometry, APolygonWithACoordinateThatIsNotFiniteAddsNothingAndSaysSo)
{
    TQLatticePlaneGeometry geometry;
    std::vector<VectorRec> polygon = regularPlanePolygon(4, 0.0);
    // One bad coordinate in the third vertex must refuse the whole polygon, including the two good
    // vertices before it.
    polygon[2].y = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(geometry.addPolygon_color(polygon, ColorRec(1, 0, 0, 1)));
    polygon[2].y = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(geometry.addPolygon_color(polygon, ColorRec(1, 0, 0, 1)));
    EXPECT_EQ(geometry.total(), 0);
}

TEST(LatticePlaneGeometry, CollinearFirstVerticesGiveTheZAxisAsNormal)
{
    const std::vector<VectorRec> polygon{VectorRec(0, 0, 0), VectorRec(1, 0, 0), VectorRec(2, 0, 0),
                                         VectorRec(1, 1, 0)};
    // The first three vertices lie on the x axis, so their cross product is zero and cannot be
    // normalised.
    const VectorRec normal = TQLatticePlaneGeometry::polygonNormal(polygon);
    EXPECT_DOUBLE_EQ(normal.z, 1.0);
}

TEST(LatticePlaneGeometry, VertexNumbersPast65534AreVerticesNotRestarts)
{
    TQLatticePlaneGeometry geometry;
    const int polygons = 16400; // 65,600 vertices
    for (int i = 0; i < polygons; ++i)
        geometry.addPolygon_color(regularPlanePolygon(4, double(i) / polygons), ColorRec(0, 1, 0, 1));
    ASSERT_EQ(geometry.numVertices(), 4 * polygons);
    EXPECT_EQ(std::count(geometry.indices.begin(), geometry.indices.end(), kPlaneRestartMarker), polygons);
    // Vertex 65535 (the 16-bit marker) is the last corner of polygon 16383.
    const std::size_t entry = std::size_t(16383) * 5 + 3;
    // Each polygon takes five entries, four corners and a marker, so this is entry 81,918, and
    // 16383 * 4 + 3 = 65,535.
    EXPECT_EQ(geometry.indices[entry], 65535u);
    EXPECT_EQ(geometry.indices[entry + 1], kPlaneRestartMarker);
    EXPECT_EQ(geometry.indices.back(), kPlaneRestartMarker);
    EXPECT_EQ(geometry.indices[geometry.indices.size() - 2], std::uint32_t(4 * polygons - 1));
}

} // namespace
