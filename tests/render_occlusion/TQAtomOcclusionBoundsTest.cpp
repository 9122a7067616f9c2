// Where an atom's sphere impostor can draw: the capsule round its centre, in
// eye coordinates, with the radius the programs give it.
#include "render/atoms_bonds/TQAtomOcclusionBounds.h"

#include "structure/TQCrystal.h"
#include "structure/TQModelType.h"

#include <gtest/gtest.h>

namespace {

// Fields not set here stay zero, atomOrigin among them, so a test that takes the captured centre
// must write atomOrigin itself.
AtomInstanceRec atomBoundsRecord(std::array<float, 3> position, float radius)
{
    AtomInstanceRec record{};
    for (int i = 0; i < 3; ++i)
        record.position[i] = position[i];
    record.atomRadius = radius;
    return record;
}

TEST(AtomOcclusionBounds, TheOrientationAndCentrePlaceTheBuiltRecordInEyeCoordinates)
{
    TQAtomOcclusionBounds::Frame frame;
    // Orientation doubles lengths and moves by (1, 2, 3); the centre is taken off.
    frame.orientation = glMatrixMultiply(glMatrixMakeTranslation(1, 2, 3), glMatrixMakeScale(2, 2, 2));
    frame.centre = {5, 0, -1};
    frame.radii.atomScale = 0.5f;
    AtomInstanceRec record = atomBoundsRecord({1, -1, 4}, 0.8f);
    // The capture's centre is read only on the path that captured it.
    record.atomOrigin[0] = 100.0f;
    const auto capsule = TQAtomOcclusionBounds::capsuleOfRecord(record, frame);
    // Each component is twice the position plus the translation less the centre: x is 2 + 1 - 5 =
    // -2, y is -2 + 2 - 0 = 0, and z is 8 + 3 + 1 = 12, because taking off a centre of -1 adds
    // one.
    const std::array<float, 3> expected{2.0f + 1.0f - 5.0f, -2.0f + 2.0f, 8.0f + 3.0f + 1.0f};
    // A sphere is a capsule of no length, so both ends are the same point. Small whole numbers are
    // exact in float, which is why plain equality holds here.
    EXPECT_EQ(capsule.a, expected);
    EXPECT_EQ(capsule.b, expected);
    // The radius is 0.8 * 0.5 = 0.4: only atomScale acts on it, and the orientation's doubling
    // does not.
    EXPECT_FLOAT_EQ(capsule.radius, 0.4f);

    // From here the centre comes from atomOrigin. Its x was already 100 during the first
    // measurement, which shows that path ignored it.
    frame.capturedCentres = true;
    record.atomOrigin[1] = -2.0f;
    record.atomOrigin[2] = -30.0f;
    const auto captured = TQAtomOcclusionBounds::capsuleOfRecord(record, frame);
    // The captured centre is taken as it stands, already in eye coordinates. Had the frame's
    // orientation and centre been applied again, x would be 200 + 1 - 5 = 196.
    EXPECT_EQ(captured.a, (std::array<float, 3>{100.0f, -2.0f, -30.0f}));
    EXPECT_EQ(captured.b, captured.a);
}

TEST(AtomOcclusionBounds, TheRadiusFollowsTheProgramsRule)
{
    struct Case {
        const char *name;
        TQAtomOcclusionBounds::SphereRadii radii;
        float atomRadius;
        float drawn;
    };
    // The braces give scale, smallest radius, the ellipsoid switch and the ellipsoid radius. In
    // the second case 0.5 * 0.6 = 0.3 is raised to 0.4; in the third the record's 3.0 plays no
    // part once the switch is on.
    const Case cases[] = {
        {"scaled", {0.5f, 0.1f, false, 0.0f}, 1.2f, 0.6f},
        {"at least the smallest", {0.5f, 0.4f, false, 0.0f}, 0.6f, 0.4f},
        {"ellipsoid model's one radius", {1.0f, 0.1f, true, 0.25f}, 3.0f, 0.25f},
        {"none drawn", {0.0f, 0.0f, false, 0.0f}, 1.0f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQAtomOcclusionBounds::Frame frame;
        frame.radii = c.radii;
        const AtomInstanceRec record = atomBoundsRecord({0, 0, 0}, c.atomRadius);
        EXPECT_FLOAT_EQ(TQAtomOcclusionBounds::drawnRadius(record, c.radii), c.drawn);
        // The capsule must carry the same radius as drawnRadius, or the hidden test would measure
        // another sphere than the rule gives.
        EXPECT_FLOAT_EQ(TQAtomOcclusionBounds::capsuleOfRecord(record, frame).radius, c.drawn);
    }
}

TEST(AtomOcclusionBounds, EachModelTypeGivesItsSphereRadii)
{
    auto crystal = TQCrystal::create();
    crystal->setBsSphereRadiusFrac(0.3);
    crystal->setMinBSSphereRadius(0.15);
    crystal->setEllipsoidSphereRadius(0.2);
    struct Case {
        int modelType;
        float atomScale;
        float minimumRadius;
        bool ellipsoidSpheres;
    };
    // Only ball-and-stick takes the 0.3 and 0.15 set above; the other two models have their own
    // scale and smallest radius whatever the crystal holds.
    const Case cases[] = {
        {kBallAndStickModel, 0.3f, 0.15f, false},
        {kSpaceFillingModel, 1.0f, 0.02f, false},
        {kThermalEllipsoidModel, 1.0f, 0.1f, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.modelType);
        crystal->setModelType(c.modelType);
        const auto radii = TQAtomOcclusionBounds::sphereRadiiForStructure(*crystal);
        EXPECT_FLOAT_EQ(radii.atomScale, c.atomScale);
        EXPECT_FLOAT_EQ(radii.minimumRadius, c.minimumRadius);
        EXPECT_EQ(radii.ellipsoidSpheres, c.ellipsoidSpheres);
        // The crystal holds 0.2 throughout, but the radius is handed on only with the ellipsoid
        // switch; otherwise it is zero.
        EXPECT_FLOAT_EQ(radii.ellipsoidSphereRadius, c.ellipsoidSpheres ? 0.2f : 0.0f);
    }
}

// A wall of depth across the view hides a sphere wholly behind it, and none
// whose front reaches to or before it, under either projection.
TEST(AtomOcclusionBounds, ASphereIsHiddenOnlyWhenItsFrontLiesBehindTheDepth)
{
    const GLMatrix4 projections[] = {glMatrixMakeOrtho(-8, 8, -8, 8, 1, 41), glMatrixMakeFrustum(-1, 1, -1, 1, 1, 41)};
    for (const GLMatrix4 &projection : projections) {
        TQOcclusionTiles tiles;
        tiles.setProjection(projection);
        const TQOcclusionTiles::Viewport viewport{0, 0, 64, 64, 0.0, 1.0};
        // The wall's depth at eye z = -20.
        const GLVector4 wall = glMatrixMultiplyVector4(projection, GLVector4{{0, 0, -20, 1}});
        // Dividing by w gives a depth from -1 to 1, which is then moved to the viewport's 0 to 1.
        // At z = -20 the orthographic wall lies at 0.475 and the perspective one at about 0.974.
        const float wallDepth = 0.5f * wall.v[2] / wall.v[3] + 0.5f;
        tiles.setDepth(std::vector<float>(64 * 64, wallDepth), viewport);
        TQAtomOcclusionBounds::Frame frame;
        frame.radii.atomScale = 1.0f;
        const auto capsuleAt = [&](float z, float radius) {
            return TQAtomOcclusionBounds::capsuleOfRecord(atomBoundsRecord({0, 0, z}, radius), frame);
        };
        // The front is at -23 + 2 = -21, one unit behind the wall at -20.
        EXPECT_TRUE(tiles.hidesCapsule(capsuleAt(-23.0f, 2.0f)));
        EXPECT_FALSE(tiles.hidesCapsule(capsuleAt(-22.0f, 2.0f))) << "its front touches the wall";
        // The centre is behind the wall but the front, at -19, is before it, so testing the centre
        // alone would lose a visible sphere.
        EXPECT_FALSE(tiles.hidesCapsule(capsuleAt(-21.0f, 2.0f)));
    }
}

} // namespace
