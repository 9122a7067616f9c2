// Where a solid bond record drawn as built can put its vertices: the capsule
// must hold the piece between the atoms' spheres that the programs draw, in
// eye coordinates.
#include "render/atoms_bonds/TQBondOcclusionBounds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

BondInstanceRec boundsRecord(std::array<float, 3> a, std::array<float, 3> b, float radius)
{
    BondInstanceRec record{};
    for (int i = 0; i < 3; ++i) {
        record.endA[i] = a[i];
        record.endB[i] = b[i];
    }
    record.radius = radius;
    record.segmentCentre = 0.5f;
    record.segmentLength = 1.0f;
    // The unit cylinder's y onto A -> B (along x here): x -> -y, y -> x.
    const float turn[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    std::copy(std::begin(turn), std::end(turn), record.rotation);
    return record;
}

TQBondOcclusionBounds::Frame boundsFrame()
{
    TQBondOcclusionBounds::Frame frame;
    frame.atomScale = 0.5f;
    frame.minimumRadius = 0.0f;
    return frame;
}

TEST(BondOcclusionBounds, TheCapsuleRunsBetweenTheAtomsSpheresWideEnoughForPrismAndStrip)
{
    BondInstanceRec record = boundsRecord({0, 0, 0}, {4, 0, 0}, 0.1f);
    record.sphereRadii[0] = record.sphereRadii[1] = 1.0f;
    const auto capsule = TQBondOcclusionBounds::capsuleOfRecord(record, boundsFrame());
    // Drawn spheres of radius 0.5; the rim leaves them where sqrt(0.25 - 0.01) along.
    const float cut = std::sqrt(0.25f - 0.01f);
    EXPECT_NEAR(capsule.a[0], cut, 1e-5);
    EXPECT_NEAR(capsule.b[0], 4.0f - cut, 1e-5);
    EXPECT_NEAR(capsule.a[1], 0.0f, 1e-6);
    // The view-facing strip reaches (1 + sqrt 2) radii from the axis.
    EXPECT_GE(capsule.radius, 0.1f * (1.0f + std::sqrt(2.0f)));
    EXPECT_LT(capsule.radius, 0.1f * 2.5f);
}

TEST(BondOcclusionBounds, EllipsoidRadiiAndPiecesAndSideLinesMoveTheCapsule)
{
    BondInstanceRec record = boundsRecord({0, 0, 0}, {4, 0, 0}, 0.1f);
    record.ellipsoidRadii[0] = record.ellipsoidRadii[1] = 2.0f;
    TQBondOcclusionBounds::Frame frame = boundsFrame();
    frame.ellipsoidRadii = true;
    // The second half of a bond cut in two, the upper line of a double bond.
    record.segmentCentre = 0.75f;
    record.segmentLength = 0.5f;
    record.bondOffset = 1.0f;
    record.offsetAxis[1] = 1.0f;
    const auto capsule = TQBondOcclusionBounds::capsuleOfRecord(record, frame);
    const float reach = 2.5f * 0.1f + 0.1f;
    const float cut = std::sqrt(1.0f - reach * reach);
    const float visible = 4.0f - 2.0f * cut;
    EXPECT_NEAR(capsule.a[0], cut + 0.5f * visible, 1e-5);
    EXPECT_NEAR(capsule.b[0], cut + visible, 1e-5);
    EXPECT_NEAR(capsule.a[1], 0.25f, 1e-6) << "moved to its line";
}

TEST(BondOcclusionBounds, TheViewsMatricesAndCentrePlaceItInEyeCoordinates)
{
    const BondInstanceRec record = boundsRecord({0, 0, 0}, {4, 0, 0}, 0.1f);
    TQBondOcclusionBounds::Frame frame = boundsFrame();
    // Orientation doubles lengths and moves by (1, 2, 3); the rotation's
    // translation adds (0, 0, -10); the centre is taken off.
    frame.orientation = glMatrixMultiply(glMatrixMakeTranslation(1, 2, 3), glMatrixMakeScale(2, 2, 2));
    frame.rotation = glMatrixMakeTranslation(0, 0, -10);
    frame.centre = {5, 0, 0};
    const auto capsule = TQBondOcclusionBounds::capsuleOfRecord(record, frame);
    EXPECT_NEAR(capsule.a[0], 1.0f - 5.0f, 1e-5);
    EXPECT_NEAR(capsule.b[0], 9.0f - 5.0f, 1e-5);
    EXPECT_NEAR(capsule.a[1], 2.0f, 1e-5);
    EXPECT_NEAR(capsule.a[2], 3.0f - 10.0f, 1e-5);
}

} // namespace
