// The GL-free side of a GPU volume: oversampling, interpolation, normalised
// values and texels, and the working-memory bound.
#include "render/scene/TQGraphicsVolume.h"
#include "render/scene/TQVolumeWorkingMemory.h"

#include "foundation/TQAlerts.h"
#include "platform/TQMemoryGuard.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Wraps the values in voxels that are all visible and builds a volume from them. The buffer takes
// its size from the values, not from the counts, so a test can pass a grid that disagrees with its
// data.
std::shared_ptr<TQGraphicsVolume> volumeOf(IntVectorRec counts, std::vector<float> values, RangeRec range,
                                           bool oversampling = true)
{
    auto voxels = std::make_shared<std::vector<VoxelRec>>(values.size());
    for (std::size_t n = 0; n < values.size(); ++n) {
        (*voxels)[n].value = values[n];
        (*voxels)[n].visible = 1;
    }
    TQGraphicsVolumeRequest request;
    request.voxels = voxels;
    request.counts = counts;
    request.dataRange = range;
    request.voxelSize = vectorRecMake(0.5, 0.5, 0.5);
    request.inputRangeMax = vectorRecMake(1, 1, 1);
    request.oversampling = oversampling;
    return TQGraphicsVolume::createWithRequest(request);
}

struct OversamplingCase {
    IntVectorRec counts;
    int32_t factor;
    int32_t meshX;
};

TEST(TQGraphicsVolumeMesh, OversamplingShrinksAsTheGridGrows)
{
    // Ten voxels give 8 * 9 + 1 = 73 mesh points. The third and fourth rows sit on either side of
    // a step: 990,000 voxels still get factor 2, 1,000,000 get factor 1.
    const OversamplingCase cases[] = {
        {IntVectorRec(10, 10, 10), 8, 73}, {IntVectorRec(40, 40, 40), 5, 196}, {IntVectorRec(100, 100, 99), 2, 199},
        {IntVectorRec(100, 100, 100), 1, 100}, {IntVectorRec(4, 1, 1), 8, 25}, {IntVectorRec(26, 26, 26), 7, 176},
    };
    for (const OversamplingCase &c : cases) {
        EXPECT_EQ(TQGraphicsVolume::oversamplingFactorForCounts(c.counts, true), c.factor) << c.counts.x;
        // An axis of n voxels has n - 1 intervals, each cut into factor parts, plus the closing
        // node: 7 * 25 + 1 = 176.
        EXPECT_EQ(c.factor * (c.counts.x - 1) + 1, c.meshX);
    }
    EXPECT_EQ(TQGraphicsVolume::oversamplingFactorForCounts(IntVectorRec(10, 10, 10), false), 1);
    // Only x has intervals to divide, 8 * 3 + 1 = 25; an axis of one voxel stays at one point
    // whatever the factor.
    const auto volume = volumeOf(IntVectorRec(4, 1, 1), {0, 1, 4, 9}, {0, 9});
    EXPECT_EQ(volume->meshDimensions().x, 25);
    EXPECT_EQ(volume->meshDimensions().y, 1);
}

TEST(TQGraphicsVolumeMesh, CubicInterpolationKeepsNodesAndFollowsTheCurve)
{
    const std::vector<float> squares =
        TQGraphicsVolume::interpolateAxis({0.0f, 1.0f, 4.0f, 9.0f}, 2);
    // Even entries are the nodes, odd ones the midpoints. The middle interval has neighbours on
    // both sides and meets 1.5 squared, 2.25; the end intervals lack one and give 0.375 and 6.375,
    // not 0.25 and 6.25.
    const std::vector<float> expected{0.0f, 0.375f, 1.0f, 2.25f, 4.0f, 6.375f, 9.0f};
    ASSERT_EQ(squares.size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n)
        EXPECT_NEAR(squares[n], expected[n], 1e-6) << n;
    // Linear data are reproduced exactly at every in-between point.
    const std::vector<float> line = TQGraphicsVolume::interpolateAxis({0.0f, 1.0f, 2.0f, 3.0f}, 4);
    for (std::size_t n = 0; n < line.size(); ++n)
        EXPECT_NEAR(line[n], float(n) / 4.0f, 1e-6) << n;
}

// An axis of three voxels: both intervals are end intervals, and the last
// one's stencil starts at node m - 4 = -1, which must never be read.
TEST(TQGraphicsVolumeMesh, AnAxisOfThreeVoxelsUsesOnlyItsOwnNodes)
{
    const std::vector<float> nodes{2.0f, 5.0f, 3.0f};
    const std::vector<float> mesh = TQGraphicsVolume::interpolateAxis(nodes, 2);
    ASSERT_EQ(mesh.size(), 5u);
    EXPECT_FLOAT_EQ(mesh[0], 2.0f);
    EXPECT_FLOAT_EQ(mesh[2], 5.0f);
    EXPECT_FLOAT_EQ(mesh[4], 3.0f);
    // The fraction counts from the second nodal value, so -0.5 is midway between 2 and 5, the
    // first two, and 1.5 midway between 5 and 3, the last two. The spare slot repeats one of the
    // axis's own end nodes.
    EXPECT_NEAR(mesh[1], TQGraphicsVolume::bicubicInterpolateForFraction_nodalValues(-0.5, 2, 5, 3, 3), 1e-6);
    EXPECT_NEAR(mesh[3], TQGraphicsVolume::bicubicInterpolateForFraction_nodalValues(1.5, 2, 2, 5, 3), 1e-6);
    // The whole volume: three passes over a 3x3x3 grid stay inside the grid
    // and agree with the single-axis result along x.
    std::vector<float> values(27, 0.0f);
    // x is the slowest index and z the fastest: i = 1, j = 2, k = 0 lands at 15. The data vary
    // along x alone, so the passes along y and z must leave the profile unchanged.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                values[std::size_t(k + 3 * (j + 3 * i))] = nodes[std::size_t(i)];
    const auto volume = volumeOf(IntVectorRec(3, 3, 3), values, {2, 5});
    volume->alignVolume();
    ASSERT_TRUE(volume->bicubicGenerateMeshValues());
    const int32_t f = volume->oversampleAmount();
    ASSERT_EQ(f, 8);
    const std::vector<float> row = TQGraphicsVolume::interpolateAxis(nodes, f);
    // With factor 8 the nodes stand at mesh indices 0, 8 and 16, so y = 5 and z = 11 lie between
    // nodes and their interpolation is tested too.
    for (int32_t x = 0; x < volume->meshDimensions().x; ++x)
        EXPECT_NEAR(volume->meshValueAt(x, 5, 11), row[std::size_t(x)], 1e-5) << x;
}

TEST(TQGraphicsVolumeMesh, TwoVoxelsAndOneVoxelAxes)
{
    const std::vector<float> two = TQGraphicsVolume::interpolateAxis({1.0f, 3.0f}, 4);
    ASSERT_EQ(two.size(), 5u);
    // A single interval is a straight line: 1, 1.5, 2, 2.5, 3.
    for (std::size_t n = 0; n < two.size(); ++n)
        EXPECT_FLOAT_EQ(two[n], 1.0f + 0.5f * float(n));
    // One node has no interval to divide, so factor 8 still returns the single value.
    EXPECT_EQ(TQGraphicsVolume::interpolateAxis({7.0f}, 8), std::vector<float>{7.0f});
}

TEST(TQGraphicsVolumeMesh, ConstantDataGiveFiniteIntensitiesAndDefinedTexels)
{
    // The range has no width, so a plain (value - min) / (max - min) would be 0 / 0; the result
    // must be 0 instead.
    const auto constant = volumeOf(IntVectorRec(2, 2, 2), std::vector<float>(8, 3.0f), {3, 3});
    EXPECT_EQ(constant->normalisedValue(3.0f), 0.0f);
    EXPECT_EQ(constant->texelByteForValue(3.0f), 0);
    constant->alignVolume();
    const std::optional<std::vector<uint8_t>> texels = constant->textureBytes();
    ASSERT_TRUE(texels);
    EXPECT_EQ(*texels, std::vector<uint8_t>(8, 0));

    const auto ranged = volumeOf(IntVectorRec(2, 2, 2), std::vector<float>(8, 0.0f), {1, 5});
    EXPECT_FLOAT_EQ(ranged->normalisedValue(3.0f), 0.5f);
    // (3 - 1) / (5 - 1) = 0.5, and 0.5 * 255 = 127.5 is cut to 127, not rounded up.
    EXPECT_EQ(ranged->texelByteForValue(3.0f), 127);
    EXPECT_EQ(ranged->texelByteForValue(5.0f), 255);
    // Values the range does not enclose are clamped, never converted out of range.
    EXPECT_EQ(ranged->texelByteForValue(50.0f), 255);
    EXPECT_EQ(ranged->texelByteForValue(-50.0f), 0);
    // NaN fails every ordered comparison, so a clamp alone need not catch it, and converting it to
    // an integer is undefined in C++. It must map to 0.
    EXPECT_EQ(ranged->texelByteForValue(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(ranged->texelByteForValue(std::numeric_limits<float>::infinity()), 255);
}

TEST(TQGraphicsVolumeMesh, AbsoluteValuesNormaliseTheMagnitude)
{
    // The request is filled by hand because volumeOf has no parameter for absoluteValues.
    auto voxels = std::make_shared<std::vector<VoxelRec>>(1);
    TQGraphicsVolumeRequest request;
    request.voxels = voxels;
    request.counts = IntVectorRec(1, 1, 1);
    request.dataRange = {0, 4};
    request.absoluteValues = true;
    const auto volume = TQGraphicsVolume::createWithRequest(request);
    // The magnitude 4 is the top of the range 0 to 4; taken with its sign, -4 would be clamped to
    // 0.
    EXPECT_FLOAT_EQ(volume->normalisedValue(-4.0f), 1.0f);
    EXPECT_EQ(volume->texelByteForValue(-4.0f), 255);
}

// Working arrays that cannot be had leave the volume without them and show
// the alert once the frame is over, never inside it and never as a crash.
TEST(TQGraphicsVolumeMesh, AWorkingArrayBeyondTheBoundIsRefusedWithAnAlertAfterTheFrame)
{
    QStringList alerts;
    // The presenter holds a reference to the local list, so the previous one must be back in place
    // before the list is destroyed.
    const TQAlerts::AlertPresenter previous = TQAlerts::setAlertPresenter(
        [&alerts](const QString &message, const std::optional<QString> &) { alerts.append(message); });
    // 64 bytes is less than the 128 that alignVolume asks for below, so the request is refused.
    const std::size_t previousLimit = TQMemoryGuard::setLimitBytes(64);

    const auto volume = volumeOf(IntVectorRec(4, 4, 4), std::vector<float>(64, 1.0f), {0, 1});
    volume->alignVolume(); // 16 row pointers: 128 bytes
    EXPECT_FALSE(volume->isAligned());
    EXPECT_FALSE(volume->textureBytes());
    EXPECT_TRUE(alerts.isEmpty()) << "shown inside the frame";
    // Running the event loop stands for the end of the frame: the alert is queued and appears only
    // here.
    QCoreApplication::processEvents();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first(), TQVolumeWorkingMemory::failureMessage());

    // The same volume is aligned again, which shows that a refusal is not remembered once memory
    // is available.
    TQMemoryGuard::setLimitBytes(previousLimit);
    volume->alignVolume();
    EXPECT_TRUE(volume->isAligned());
    EXPECT_TRUE(volume->bicubicGenerateMeshValues());
    EXPECT_TRUE(volume->hasMeshValues());
    TQAlerts::setAlertPresenter(previous);
}

TEST(TQGraphicsVolumeMesh, AGridThatDoesNotDescribeItsBufferIsEmpty)
{
    // The counts promise 27 voxels and the buffer holds 8. The dimensions fall to zero, so no loop
    // over the grid can read past the buffer.
    const auto volume = volumeOf(IntVectorRec(3, 3, 3), std::vector<float>(8, 1.0f), {0, 1});
    EXPECT_EQ(volume->dimensions().x, 0);
    volume->alignVolume();
    EXPECT_FALSE(volume->isAligned());
    EXPECT_FALSE(volume->textureBytes());
}

} // namespace
