/*
 * Tests the surface that separates the voxels inside a threshold band from their neighbours, built
 * as faces, then shared vertices and triangles. A small struct fills a grid from a function and
 * turns it into builder input; the builder generates the mesh for a band, and only then are its
 * faces read, slab by slab. For plain values a face is flagged -1 toward lower values or the
 * outside and +1 toward higher ones. Expected results come from hand counts, from symmetry or from
 * a second, serial walk over the same faces.
 */
#include "display/TQVoxelFaceSurfaceBuilder.h"

#include "foundation/TQAlerts.h"
#include "platform/TQConcurrent.h"
#include "tests/support/AddressSpaceLimit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace {

// A voxel grid (f = 1) with unit voxels at the origin, filled from a field.
struct VoxelFaceField {
    IntVectorRec counts;
    std::vector<VoxelRec> voxels;

    // The loops run i outermost and k innermost, the order that at() relies on: in a 5x5x5 field
    // the point (3, 2, 2) is number 2 + 5 * (2 + 5 * 3) = 87. Every voxel starts visible.
    VoxelFaceField(int nx, int ny, int nz, const std::function<float(int, int, int)> &value)
        : counts(nx, ny, nz)
    {
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k)
                    voxels.push_back(VoxelRec{value(i, j, k), 1, 0, {0, 0}});
    }
    VoxelRec &at(int i, int j, int k) { return voxels[size_t(k + counts.z * (j + counts.y * i))]; }

    // The mesh has the same counts as the voxels here, so no mesh values are given. A test that
    // oversamples has to set oversampling, meshDimensions and meshValues together.
    TQVoxelFaceSurfaceInput input(int smoothing = 8) const
    {
        TQVoxelFaceSurfaceInput in;
        in.meshDimensions = counts;
        in.voxels = voxels;
        in.voxelCounts = counts;
        in.voxelSize = VectorRec(1.0, 1.0, 1.0);
        in.dataRange = RangeRec{0.0, 1.0};
        in.smoothingLevel = smoothing;
        return in;
    }
};

// Adds up the face lists that the builder keeps for each slab, so it is meant to be called after a
// surface has been generated.
size_t faceCount(const TQVoxelFaceSurfaceBuilder &builder)
{
    size_t count = 0;
    for (const auto &slab : builder.slabFaces())
        count += slab.size();
    return count;
}

std::tuple<float, float, float> positionOf(const TQVoxelFaceMesh &mesh, size_t v)
{
    return {mesh.vertexPositions[3 * v], mesh.vertexPositions[3 * v + 1], mesh.vertexPositions[3 * v + 2]};
}

TEST(TQVoxelFaceSurfaceBuilder, SingleVisiblePointGivesACubeThatSmoothingPullsToItsCentre)
{
    VoxelFaceField field(5, 5, 5, [](int i, int j, int k) { return (i == 2 && j == 2 && k == 2) ? 1.0f : 0.0f; });
    TQVoxelFaceSurfaceBuilder builder(field.input());
    const auto mesh = builder.generateSurfaceAtThresholdMin_thresholdMax(0.5f, 1.0f);
    ASSERT_TRUE(mesh.has_value());
    // All six faces have the flag -1, so they share the corners of the cube and 8 vertices are
    // enough.
    EXPECT_EQ(faceCount(builder), 6u);
    EXPECT_EQ(mesh->vertexCount(), 8u);
    // The count is in element indices: 6 faces of 2 triangles with 3 indices each make 36.
    EXPECT_EQ(mesh->numberOfTriangles(), 36u);
    for (int32_t flag : mesh->vertexFlags)
        EXPECT_EQ(flag, -1);
    // Each pass halves a corner's distance to the centre along every axis.
    for (size_t v = 0; v < mesh->vertexCount(); ++v) {
        const auto [x, y, z] = positionOf(*mesh, v);
        // A corner starts 0.5 from the centre, and the 8 default passes leave 0.5 / 256 = 1/512.
        for (float c : {x, y, z})
            EXPECT_NEAR(std::fabs(c - 2.0f), 1.0f / 512.0f, 1e-6f);
    }
    // These are not the smoothed positions, which all lie close to 2. They match the numbers of
    // the corners on either side of the point, which stand at 1.5 and 2.5 before smoothing.
    EXPECT_EQ(mesh->meshRangeMin.x, 2);
    EXPECT_EQ(mesh->meshRangeMax.x, 3);
}

TEST(TQVoxelFaceSurfaceBuilder, FaceCountsOfSmallConfigurations)
{
    struct Case {
        const char *name;
        std::function<float(int, int, int)> value;
        // Changes the field once it is filled; null where the values alone make the case.
        std::function<void(VoxelFaceField &)> edit;
        size_t faces;
    };
    // In the first case the point has 6 faces, which leaves 10 for the neighbour's five other
    // sides, two on each. In the second, two cubes of 6 faces lose the 2 that would touch, which
    // leaves 10.
    const std::vector<Case> cases = {
        // The point and a neighbour above the band: the point's face toward it
        // is flagged +1, and the neighbour faces its five other neighbours.
        {"neighbour above", [](int i, int j, int k) { return (j == 2 && k == 2) ? (i == 2 ? 1.0f : i == 3 ? 2.0f : 0.0f) : 0.0f; },
         nullptr, 16},
        {"two adjacent", [](int i, int j, int k) { return (j == 2 && k == 2 && (i == 2 || i == 3)) ? 1.0f : 0.0f; },
         nullptr, 10},
        {"all below", [](int, int, int) { return 0.0f; }, nullptr, 0},
        // A visible corner point of the mesh faces the outside three times.
        {"corner of the mesh", [](int i, int j, int k) { return (i == 0 && j == 0 && k == 0) ? 1.0f : 0.0f; },
         nullptr, 6},
        // A neighbour whose voxel is hidden still gets a face, and so do the
        // shown points below the band around it (its band is 0).
        {"hidden neighbour", [](int i, int j, int k) { return (j == 2 && k == 2 && (i == 2 || i == 3)) ? 1.0f : 0.0f; },
         [](VoxelFaceField &f) { f.at(3, 2, 2).visible = 0; }, 6 + 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VoxelFaceField field(5, 5, 5, c.value);
        if (c.edit)
            c.edit(field);
        TQVoxelFaceSurfaceBuilder builder(field.input());
        const auto mesh = builder.generateSurfaceAtThresholdMin_thresholdMax(0.5f, 1.0f);
        // No faces is still a result: the mesh is then present but empty, while a missing mesh
        // stands for input or memory that did not serve.
        ASSERT_TRUE(mesh.has_value());
        EXPECT_EQ(faceCount(builder), c.faces);
        EXPECT_EQ(mesh->numberOfTriangles(), 6 * c.faces);
        EXPECT_EQ(mesh->isEmpty(), c.faces == 0);
    }
}

TEST(TQVoxelFaceSurfaceBuilder, FlagsOfFacesTowardOutsideAndTowardAboveTheBand)
{
    // Along x the row reads 0, 1, 2: below, inside and above the band 0.5..1. The last point has x
    // = 2, so a neighbour index of 3 lies outside the mesh.
    VoxelFaceField field(3, 3, 3, [](int i, int j, int k) {
        return (j == 1 && k == 1) ? (i == 1 ? 1.0f : i == 2 ? 2.0f : 0.0f) : 0.0f;
    });
    TQVoxelFaceSurfaceBuilder builder(field.input(0));
    ASSERT_TRUE(builder.generateSurfaceAtThresholdMin_thresholdMax(0.5f, 1.0f).has_value());
    std::map<int, int> facesByFlag;
    for (const auto &slab : builder.slabFaces())
        for (const VoxelFaceRec &face : slab)
            if (face.x == 1 && face.y == 1 && face.z == 1)
                ++facesByFlag[face.flag];
    // Only the neighbour at x = 2 is above the band; the other five sides look at zeros.
    EXPECT_EQ(facesByFlag[1], 1);
    EXPECT_EQ(facesByFlag[-1], 5);
    // The point above the band sits on the mesh's +x face, but only a shown
    // point inside the band faces the outside.
    for (const auto &slab : builder.slabFaces())
        for (const VoxelFaceRec &face : slab)
            EXPECT_FALSE(face.x == 2 && face.nx == 3);
}

TEST(TQVoxelFaceSurfaceBuilder, VertexValueIsTheMeanOfItsFacesOverTheDataRange)
{
    // Two points of values 2 and 4 side by side: the four vertices of their
    // shared corner ring touch one face of each.
    VoxelFaceField field(4, 3, 3, [](int i, int j, int k) {
        return (j == 1 && k == 1) ? (i == 1 ? 2.0f : i == 2 ? 4.0f : 0.0f) : 0.0f;
    });
    TQVoxelFaceSurfaceInput input = field.input(0);
    input.dataRange = RangeRec{1.0, 5.0};
    TQVoxelFaceSurfaceBuilder builder(input);
    // The band holds both 2 and 4, so no face lies between the two points and their cubes join
    // into one box.
    const auto mesh = builder.generateSurfaceAtThresholdMin_thresholdMax(1.5f, 4.5f);
    ASSERT_TRUE(mesh.has_value());
    int ringVertices = 0;
    for (size_t v = 0; v < mesh->vertexCount(); ++v) {
        // Without smoothing the ring stays exactly at 1.5, halfway between points 1 and 2, and a
        // float can hold 1.5 exactly, so == is enough.
        if (std::get<0>(positionOf(*mesh, v)) == 1.5f) {
            ++ringVertices;
            // The mean of 2 and 4 is 3, and over the data range 1..5 that is (3 - 1) / (5 - 1) =
            // 0.5.
            EXPECT_FLOAT_EQ(mesh->vertexValues[v], 0.5f);
        }
    }
    EXPECT_EQ(ringVertices, 4);
}

TEST(TQVoxelFaceSurfaceBuilder, AbsoluteValuesFlipTheFlagsOfNegativeRegions)
{
    VoxelFaceField field(7, 3, 3, [](int i, int j, int k) {
        return (j == 1 && k == 1) ? (i == 1 ? 1.0f : i == 5 ? -1.0f : 0.0f) : 0.0f;
    });
    TQVoxelFaceSurfaceInput input = field.input(0);
    // The value -1 now counts as 1 and falls into the band 0.5..1, so both points get a cube and
    // only the flag still tells their signs apart.
    input.showAbsoluteValues = true;
    TQVoxelFaceSurfaceBuilder builder(input);
    const auto mesh = builder.generateSurfaceAtThresholdMin_thresholdMax(0.5f, 1.0f);
    ASSERT_TRUE(mesh.has_value());
    // The unsmoothed cubes span x = 0.5..1.5 and 4.5..5.5, so x = 3 divides them cleanly.
    for (size_t v = 0; v < mesh->vertexCount(); ++v)
        EXPECT_EQ(mesh->vertexFlags[v], std::get<0>(positionOf(*mesh, v)) < 3.0f ? -1 : 1);
}

// Every edge of a closed, consistently wound surface is crossed once in each
// direction.
void expectClosedAndConsistentlyWound(const TQVoxelFaceMesh &mesh)
{
    // Counts each edge by direction. Two neighbouring triangles wound in opposite senses would
    // cross their edge the same way and give 2, and a hole would leave an edge without its
    // reverse.
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    for (size_t t = 0; t < mesh.elementIndices.size(); t += 3) {
        for (int e = 0; e < 3; ++e)
            ++directed[{mesh.elementIndices[t + e], mesh.elementIndices[t + (e + 1) % 3]}];
    }
    for (const auto &[edge, count] : directed) {
        EXPECT_EQ(count, 1);
        const auto reverse = directed.find({edge.second, edge.first});
        // Has to stop here, as the next line reads through the iterator. It ends only this helper,
        // not the test that called it.
        ASSERT_NE(reverse, directed.end());
        EXPECT_EQ(reverse->second, 1);
    }
}

TEST(TQVoxelFaceSurfaceBuilder, SphereFieldGivesAClosedSurfaceOfItsRadius)
{
    // The centre is the middle of 0..19 and the sphere spans 3.5..15.5, so no face touches the
    // outside of the mesh.
    const float radius = 6.0f, centre = 9.5f;
    VoxelFaceField field(20, 20, 20, [&](int i, int j, int k) {
        // Positive inside the sphere and at most about 5.1, since the nearest points are
        // sqrt(0.75) from the centre. Nothing reaches above the band's upper bound of 100, so
        // every flag must be -1.
        return radius - std::sqrt((i - centre) * (i - centre) + (j - centre) * (j - centre) + (k - centre) * (k - centre));
    });
    TQVoxelFaceSurfaceBuilder builder(field.input());
    const auto mesh = builder.generateSurfaceAtThresholdMin_thresholdMax(0.0f, 100.0f);
    ASSERT_TRUE(mesh.has_value());
    ASSERT_FALSE(mesh->isEmpty());
    expectClosedAndConsistentlyWound(*mesh);
    for (size_t v = 0; v < mesh->vertexCount(); ++v) {
        const auto [x, y, z] = positionOf(*mesh, v);
        const float r = std::sqrt((x - centre) * (x - centre) + (y - centre) * (y - centre) + (z - centre) * (z - centre));
        // Faces stand halfway between grid points and not on the sphere itself, so a vertex may be
        // up to one voxel off.
        EXPECT_NEAR(r, radius, 1.0f);
        EXPECT_EQ(mesh->vertexFlags[v], -1);
        // Normals point inward, into the shown region.
        const float inward = -((x - centre) * mesh->vertexNormals[3 * v] + (y - centre) * mesh->vertexNormals[3 * v + 1] +
                               (z - centre) * mesh->vertexNormals[3 * v + 2]) / r;
        // For a unit normal this allows a tilt of less than 60 degrees from the radius, enough to
        // tell inward from outward on a stepped surface.
        EXPECT_GT(inward, 0.5f);
    }
}

TEST(TQVoxelFaceSurfaceBuilder, PlaneFieldGivesAFlatSheet)
{
    // Values rise along z; the band holds the lower part of the grid.
    VoxelFaceField field(8, 8, 8, [](int, int, int k) { return float(k); });
    TQVoxelFaceSurfaceBuilder builder(field.input());
    // Points with k = 0..3 are in the band and those with k = 4..7 above it, which puts the sheet
    // between 3 and 4 with the flag +1.
    const auto mesh = builder.generateSurfaceAtThresholdMin_thresholdMax(0.0f, 3.5f);
    ASSERT_TRUE(mesh.has_value());
    // The sheet is the layer of corners at z = 3.5, flat after smoothing; its
    // inner vertices face down into the band.
    size_t sheetVertices = 0;
    for (size_t v = 0; v < mesh->vertexCount(); ++v) {
        const auto [x, y, z] = positionOf(*mesh, v);
        if (mesh->vertexFlags[v] == 1) {
            EXPECT_NEAR(z, 3.5f, 1e-6f);
        }
        if (std::fabs(z - 3.5f) > 1e-6f)
            continue;
        ++sheetVertices;
        if (x > 0.0f && x < 7.0f && y > 0.0f && y < 7.0f) {
            EXPECT_EQ(mesh->vertexFlags[v], 1);
            EXPECT_NEAR(mesh->vertexNormals[3 * v + 2], -1.0f, 1e-5f);
        }
    }
    // The 8 by 8 faces of the sheet span 9 by 9 corners, which makes 81.
    EXPECT_EQ(sheetVertices, 81u);
}

TEST(TQVoxelFaceSurfaceBuilder, SmoothingOfAMirroredFieldIsMirrored)
{
    // A slab from x = 1 to x = 5 in a mesh of 7: its outer corners sit one
    // step inside each end of the axis.
    const int n = 7;
    VoxelFaceField field(n, 5, 5, [](int i, int j, int k) {
        return (i >= 1 && i <= 5 && j >= 1 && j <= 3 && k >= 1 && k <= 3) ? 1.0f : 0.0f;
    });
    TQVoxelFaceSurfaceBuilder builder(field.input());
    const auto mesh = builder.generateSurfaceAtThresholdMin_thresholdMax(0.5f, 1.0f);
    ASSERT_TRUE(mesh.has_value());
    // Mirroring changes the vertex order, so the positions are compared as sorted collections, and
    // a multiset keeps vertices that coincide. The keys round to 1e-4, so that small float
    // differences between the two ends do not count.
    std::multiset<std::tuple<long, long, long>> positions, mirrored;
    auto key = [](float c) { return std::lround(double(c) * 1e4); };
    for (size_t v = 0; v < mesh->vertexCount(); ++v) {
        const auto [x, y, z] = positionOf(*mesh, v);
        positions.insert({key(x), key(y), key(z)});
        mirrored.insert({key(float(n - 1) - x), key(y), key(z)});
    }
    EXPECT_EQ(positions, mirrored);
}

TEST(TQVoxelFaceSurfaceBuilder, ResultDoesNotDependOnTheNumberOfThreads)
{
    // The remainder moves by 7, 3 or 5 with each step along an axis, so no two neighbours are
    // equal, and the values 0..1 fall below, inside and above the band throughout the grid.
    VoxelFaceField field(16, 12, 10, [](int i, int j, int k) { return float((i * 7 + j * 3 + k * 5) % 11) / 10.0f; });
    TQVoxelFaceSurfaceBuilder parallel(field.input());
    const auto many = parallel.generateSurfaceAtThresholdMin_thresholdMax(0.3f, 0.7f);
    const int threads = TQConcurrent::maximumThreadCount();
    TQConcurrent::setMaximumThreadCount(1);
    TQVoxelFaceSurfaceBuilder serial(field.input());
    const auto one = serial.generateSurfaceAtThresholdMin_thresholdMax(0.3f, 0.7f);
    // Restored before the ASSERT below, which would leave the test at once on failure and keep
    // later tests on one thread.
    TQConcurrent::setMaximumThreadCount(threads);
    ASSERT_TRUE(many.has_value() && one.has_value());
    EXPECT_EQ(many->elementIndices, one->elementIndices);
    // Compared exactly, without a tolerance: the split into threads may not change even the last
    // bit of a float.
    EXPECT_EQ(many->vertexPositions, one->vertexPositions);
    EXPECT_EQ(many->vertexNormals, one->vertexNormals);
}

// The vertex step as one walk over the faces in slab order with a table over
// every cell corner: vertex numbers in order of creation, a banded face
// sharing only a flag-0 vertex, a flag-0 face the vertex of either band.
struct VoxelFaceReferenceVertices {
    std::vector<uint32_t> indices;
    std::vector<int32_t> flags;
    std::vector<float> averages;
    // Corner numbers, not positions: unsmoothed, corner n stands at n - 0.5 for unit voxels.
    std::vector<std::array<int, 3>> corners;

    VoxelFaceReferenceVertices(const TQVoxelFaceSurfaceBuilder &builder,
                               const std::function<float(int, int, int)> &value)
    {
        // Each corner has three slots, for the flags -1, 0 and +1. A slot holds the vertex number
        // plus one, so the zeros of a new map entry mean that there is no vertex yet.
        std::map<std::tuple<int, int, int>, std::array<uint32_t, 3>> table;
        std::vector<float> sums;
        std::vector<int> counts;
        for (const auto &slab : builder.slabFaces()) {
            for (const VoxelFaceRec &face : slab) {
                IntVectorRec c[4];
                TQVoxelFaceSurfaceBuilder::generateFaceVertices_betweenVoxel1_andVoxel2(
                    c, IntVectorRec(face.x, face.y, face.z), IntVectorRec(face.nx, face.ny, face.nz));
                uint32_t v[4];
                for (int n = 0; n < 4; ++n) {
                    std::array<uint32_t, 3> &e = table[{c[n].x, c[n].y, c[n].z}];
                    uint32_t &slot = e[size_t(face.flag + 1)];
                    if (slot == 0) {
                        // Say a corner meets a -1 face, then a +1 face, then a flag-0 face. The
                        // first makes vertex 1; the second finds no flag-0 vertex and makes vertex
                        // 2; the third takes vertex 1 from e[0]. The choice is stored in the slot,
                        // so later faces with the same flag go straight to it.
                        slot = face.flag != 0 ? e[1] : (e[0] != 0 ? e[0] : e[2]);
                        if (slot == 0) {
                            corners.push_back({c[n].x, c[n].y, c[n].z});
                            sums.push_back(0.0f);
                            counts.push_back(0);
                            flags.push_back(0);
                            slot = uint32_t(corners.size());
                        }
                    }
                    v[n] = slot - 1;
                    // Each face adds the value of its own voxel, not that of the neighbour it
                    // looks at.
                    sums[v[n]] += value(face.x, face.y, face.z);
                    counts[v[n]] += 1;
                    // Overwritten by each face, so a vertex shared between flags ends with the
                    // flag of its last face in slab order.
                    flags[v[n]] = face.flag;
                }
                // The triangles 0-2-1 and 2-0-3 cross the shared diagonal in opposite directions,
                // which gives both the same winding.
                for (int n : {0, 2, 1, 2, 0, 3})
                    indices.push_back(v[n]);
            }
        }
        // No count can be zero, because a vertex is made only while a face is using it.
        for (size_t n = 0; n < sums.size(); ++n)
            averages.push_back(sums[n] / float(counts[n]));
    }
};

TEST(TQVoxelFaceSurfaceBuilder, VerticesAreNumberedAndSharedAsTheFacesInSlabOrderMakeThem)
{
    // All three bands side by side, with hidden voxels among them, so corners
    // see every mix of face flags in every order.
    const auto value = [](int i, int j, int k) { return float((i * 5 + j * 3 + k * 7) % 9) / 8.0f; };
    // The values are eighths from 0 to 1. Only 0.375 and 0.5 lie in the band 0.3..0.6, so
    // neighbours are often on different sides of it.
    VoxelFaceField field(9, 7, 8, value);
    for (int i = 0; i < 9; i += 4)
        field.at(i, 3, 2).visible = 0;
    TQVoxelFaceSurfaceBuilder builder(field.input(0));
    const auto mesh = builder.generateSurfaceAtThresholdMin_thresholdMax(0.3f, 0.6f);
    ASSERT_TRUE(mesh.has_value());
    // The walk takes the faces from the builder itself, so this test checks how vertices are made
    // from faces and not the faces.
    const VoxelFaceReferenceVertices reference(builder, value);
    ASSERT_GT(reference.corners.size(), 100u);
    std::set<int32_t> flagsSeen(reference.flags.begin(), reference.flags.end());
    ASSERT_EQ(flagsSeen.size(), 3u) << "the field must give vertices of every flag";
    EXPECT_EQ(mesh->elementIndices, reference.indices);
    EXPECT_EQ(mesh->vertexFlags, reference.flags);
    ASSERT_EQ(mesh->vertexCount(), reference.corners.size());
    for (size_t v = 0; v < reference.corners.size(); ++v) {
        // Without smoothing every vertex sits on its corner.
        const auto [x, y, z] = positionOf(*mesh, v);
        EXPECT_FLOAT_EQ(x, float(reference.corners[v][0]) - 0.5f) << v;
        EXPECT_FLOAT_EQ(y, float(reference.corners[v][1]) - 0.5f) << v;
        EXPECT_FLOAT_EQ(z, float(reference.corners[v][2]) - 0.5f) << v;
        // The data range is 0..1, so scaling leaves the plain mean, which can be compared exactly.
        EXPECT_EQ(mesh->vertexValues[v], reference.averages[v]) << v;
    }
}

TEST(TQVoxelFaceSurfaceBuilder, InputThatItsBuffersCannotServeGivesNone)
{
    VoxelFaceField field(3, 3, 3, [](int, int, int) { return 1.0f; });
    TQVoxelFaceSurfaceInput larger = field.input();
    // The mesh would need 4 * 3 * 3 = 36 points, but the field holds only 27 voxels.
    larger.meshDimensions = IntVectorRec(4, 3, 3);
    EXPECT_FALSE(TQVoxelFaceSurfaceBuilder(larger).generateSurfaceAtThresholdMin_thresholdMax(0.5f, 1.0f));
    TQVoxelFaceSurfaceInput oversampled = field.input();
    oversampled.oversampling = 2;
    // The counts do agree, 2 * 3 = 6 on each axis, so what is lacking here is the mesh values.
    oversampled.meshDimensions = IntVectorRec(6, 6, 6);
    EXPECT_FALSE(TQVoxelFaceSurfaceBuilder(oversampled).generateSurfaceAtThresholdMin_thresholdMax(0.5f, 1.0f));
}

TEST(TQVoxelFaceSurfaceBuilder, OversampledMeshTakesItsValuesFromTheMeshAndVisibilityFromTheVoxel)
{
    VoxelFaceField field(2, 2, 2, [](int, int, int) { return 0.0f; });
    field.at(1, 1, 1).visible = 0;
    TQVoxelFaceSurfaceInput input = field.input(0);
    input.oversampling = 2;
    input.meshDimensions = IntVectorRec(4, 4, 4);
    // All voxel values are 0, below the band, so faces can arise only if the builder reads these
    // ones instead.
    std::vector<float> meshValues(64, 1.0f);
    input.meshValues = meshValues;
    TQVoxelFaceSurfaceBuilder builder(input);
    const auto mesh = builder.generateSurfaceAtThresholdMin_thresholdMax(0.5f, 1.0f);
    ASSERT_TRUE(mesh.has_value());
    // Two mesh points share a voxel on each axis: mesh point (1, 1, 1) halves to voxel (0, 0, 0),
    // which is shown, and (2, 3, 2) to the hidden voxel (1, 1, 1).
    EXPECT_TRUE(builder.isVoxelVisibleAtXIndex_yIndex_zIndex(1, 1, 1));
    EXPECT_FALSE(builder.isVoxelVisibleAtXIndex_yIndex_zIndex(2, 3, 2));
    // Corner positions step by half a voxel.
    float smallest = 1e9f;
    for (float c : mesh->vertexPositions)
        smallest = std::min(smallest, c);
    // Corner 0 lies half a mesh step before the origin, and a step is 0.5, so it stands at -0.25.
    // An empty mesh would leave the starting 1e9 and fail.
    EXPECT_FLOAT_EQ(smallest, -0.25f);
}

TEST(TQVoxelFaceSurfaceBuilderDeathTest, FailedAllocationRaisesAnAlertInsteadOfCrashing)
{
    // This style runs the test binary afresh for the child instead of only forking, which matters
    // once worker threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The memory limit is set in the child process, so it cannot starve later tests. The field is
    // filled before the limit, which leaves the builder to run short: 256 points on an axis have
    // 257 corners, about 17 million in all. The exit code carries the whole verdict: 0 needs no
    // mesh, no alert before the event loop runs and the right message after it.
    EXPECT_EXIT(
        {
            VoxelFaceField field(256, 256, 256, [](int i, int, int) { return i < 128 ? 1.0f : 0.0f; });
            // Leave too little address space for the corner table (200 MB).
            address_space_limit::leaveRoomFor(48ul << 20);
            QString shown;
            TQAlerts::setAlertPresenter([&](const QString &message, const std::optional<QString> &) { shown = message; });
            TQVoxelFaceSurfaceBuilder builder(field.input());
            const bool built = builder.generateSurfaceAtThresholdMin_thresholdMax(0.5f, 1.0f).has_value();
            // The alert waits for the main loop.
            const bool waited = shown.isEmpty();
            QCoreApplication::processEvents();
            std::exit(!built && waited && shown == TQVoxelFaceSurfaceBuilder::outOfMemoryMessage() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
