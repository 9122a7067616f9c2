/*
 * Pins the settings a new structure starts with and the way stored user defaults replace them.
 * Structures made by TQStructure::create are compared with the built-in numbers, then values are
 * written to the standard user defaults and a structure made afterwards is compared with one made
 * before. The grouped tables of built-in values are checked against the combined table. Order
 * matters throughout: a stored value counts for structures created after it, or once a load method
 * is called.
 */
#include "TQStructureTestEnvironment.h"

#include "foundation/RecordCoding.h"
#include "foundation/TQReflectivity.h"
#include "tests/support/RecordMatchers.h"

#include <gtest/gtest.h>

namespace {

using TQStructureDefaultsTest = TQStructureTestEnvironment;

// Materials come back from the defaults with their doubles as floats.
ReflectivityRec materialOf(const std::shared_ptr<TQReflectivity> &material)
{
    return TQReflectivity::reflectivityRecOf(material.get());
}

// The fatal check on null leaves only this helper, so the calling test goes on to its next
// material. The three fractions are compared as floats, since 0.9 does not survive a trip through
// float unchanged as a double; the focus must match exactly. The name tells which material failed.
void expectMaterial(const std::shared_ptr<TQReflectivity> &material, ReflectivityRec expected, const char *name)
{
    ASSERT_NE(material, nullptr) << name;
    const ReflectivityRec actual = materialOf(material);
    EXPECT_FLOAT_EQ(float(actual.ambient), float(expected.ambient)) << name;
    EXPECT_FLOAT_EQ(float(actual.diffuse), float(expected.diffuse)) << name;
    EXPECT_FLOAT_EQ(float(actual.specular), float(expected.specular)) << name;
    EXPECT_EQ(actual.focus, expected.focus) << name;
}

// These numbers hold only while no user defaults are stored for the settings concerned, because
// stored values take their place in a new structure.
TEST_F(TQStructureDefaultsTest, NewStructureTakesTheFactorySettings)
{
    const auto s = TQStructure::create();
    EXPECT_EQ(s->modelType(), 1);
    expectMaterial(s->atomReflectivity(), reflectivityRecMake(0.25, 0.75, 1.0, 30), "atom");
    expectMaterial(s->bondReflectivity(), reflectivityRecMake(0.5, 0.9, 0.5, 30), "bond");
    expectMaterial(s->polyReflectivity(), reflectivityRecMake(0.5, 0.5, 0.0, 1), "polyhedron");
    expectMaterial(s->surfReflectivity(), reflectivityRecMake(0.5, 0.5, 0.0, 1), "surface");
    expectMaterial(s->planeReflectivity(), reflectivityRecMake(0.5, 0.5, 0.5, 1), "plane");
    expectMaterial(s->axes()->reflectivity(), reflectivityRecMake(0.75, 0.0, 0.5, 1), "axes");

    EXPECT_FALSE(s->showSurface());
    EXPECT_EQ(s->surfaceType(), 2);
    EXPECT_EQ(s->surfaceStyle(), 2);
    EXPECT_DOUBLE_EQ(s->surfaceProbeRadius(), 1.41);
    EXPECT_TRUE(s->useSurfaceColor());
    EXPECT_THAT(s->surfaceColorRec(), ColorEq(ColorRec(1, 1, 0, 1)));
    EXPECT_DOUBLE_EQ(s->surfaceOpacity(), 0.95);

    EXPECT_EQ(s->atomLabelType(), 1);
    EXPECT_EQ(s->atomLabelPosition(), 4);
    EXPECT_TRUE(s->atomLabelAutoPosition());
    EXPECT_EQ(s->labelFontName(), QStringLiteral("Helvetica"));
    EXPECT_DOUBLE_EQ(s->labelFontSize(), 12.0);

    EXPECT_DOUBLE_EQ(s->minBSSphereRadius(), 0.2);
    EXPECT_DOUBLE_EQ(s->bsSphereRadiusFrac(), 0.4);
    EXPECT_DOUBLE_EQ(s->bondRadiusFrac(), 0.25);
    EXPECT_DOUBLE_EQ(s->stickRadiusFrac(), 0.4);
    EXPECT_DOUBLE_EQ(s->thinBondRadiusFrac(), 0.3);
    EXPECT_DOUBLE_EQ(s->ellipsoidProbability(), 0.5);
    EXPECT_DOUBLE_EQ(s->ellipsoidSphereRadius(), 0.2);

    EXPECT_FALSE(s->useEllipsoidsInPolyhedra());
    EXPECT_FALSE(s->allowConcavePolyhedra());
    EXPECT_FALSE(s->useCurvatureShadingForPolyhedra());
    EXPECT_DOUBLE_EQ(s->maxPolyhedralOutOfPlaneTolerance(), 0.025);
    EXPECT_EQ(s->polyFrameStyle(), 2);
    EXPECT_DOUBLE_EQ(s->polyFrameWidth(), 1.0);
    EXPECT_DOUBLE_EQ(s->polyTranslucency(), 0.75);

    EXPECT_DOUBLE_EQ(s->atomBondLineWidth(), 1.0);
    EXPECT_DOUBLE_EQ(s->latticePlaneEdgeWidth(), 2.0);
    EXPECT_DOUBLE_EQ(s->sphereTranslucency(), 0.5);
}

// The combined table must agree with the seven groups in both content and size, so a new group has
// to be added to the list here as well.
TEST_F(TQStructureDefaultsTest, FactoryValuesGatherEveryGroupAndTheUnusedKeys)
{
    const QVariantMap all = TQStructure::factoryDefaults();
    EXPECT_EQ(all.value(QStringLiteral("TitlePosition")), QVariant(1));
    EXPECT_EQ(all.value(QStringLiteral("PolyStyle")), QVariant(15));
    const QVariantMap groups[] = {
        TQStructure::reflectanceFactoryDefaults(), TQStructure::surfaceFactoryDefaults(),
        TQStructure::labelFactoryDefaults(),       TQStructure::ballAndStickFactoryDefaults(),
        TQStructure::ellipsoidFactoryDefaults(),   TQStructure::polyhedralFactoryDefaults(),
        TQStructure::lineFactoryDefaults(),
    };
    int groupEntries = 0;
    for (const QVariantMap &group : groups) {
        groupEntries += int(group.size());
        // A key missing from the combined table gives an invalid QVariant, so this comparison
        // catches missing entries as well as differing ones.
        for (auto entry = group.cbegin(); entry != group.cend(); ++entry)
            EXPECT_EQ(all.value(entry.key()), entry.value()) << entry.key().toStdString();
    }
    // No key belongs to two groups: the whole is the two own keys plus the groups.
    EXPECT_EQ(int(all.size()), groupEntries + 2);
    // Twenty-four entries, which fits the six materials checked above with four numbers each:
    // ambient, diffuse, specular and focus.
    EXPECT_EQ(TQStructure::reflectanceFactoryDefaults().size(), 6 * 4);
    EXPECT_TRUE(TQStructure::surfaceFactoryDefaults().contains(QStringLiteral("SurfaceColor")));
}

// Settings are read when a structure is created. The one made before the writes must keep the
// built-in values, and the one made after them must show the stored ones.
TEST_F(TQStructureDefaultsTest, StoredValuesReachANewStructureOnly)
{
    const auto before = TQStructure::create();
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    defaults.setInteger(4, QStringLiteral("ModelType"));
    defaults.setString(QStringLiteral("Times"), QStringLiteral("AtomLabelFontName"));
    // A number stored as text converts as the settings machinery converts it.
    defaults.setString(QStringLiteral("0.75"), QStringLiteral("BondRadiusFrac"));
    // These fractions are exact in binary, so storing them as floats loses nothing.
    setReflectivityRecInDictionary(defaults, QStringLiteral("AtomReflectivity"), reflectivityRecMake(0.5, 0.25, 0.125, 7));

    const auto after = TQStructure::create();
    EXPECT_EQ(after->modelType(), 4);
    EXPECT_EQ(after->labelFontName(), QStringLiteral("Times"));
    EXPECT_DOUBLE_EQ(after->bondRadiusFrac(), 0.75);
    expectMaterial(after->atomReflectivity(), reflectivityRecMake(0.5, 0.25, 0.125, 7), "atom");

    EXPECT_EQ(before->modelType(), 1);
    EXPECT_EQ(before->labelFontName(), QStringLiteral("Helvetica"));
    EXPECT_DOUBLE_EQ(before->bondRadiusFrac(), 0.25);
}

// The stored alpha of 0.3 is ignored and 1.0 comes back, while the other channels are kept to
// within a small rounding error.
TEST_F(TQStructureDefaultsTest, StoredSurfaceColourLoadsOpaque)
{
    setColorRecInDictionary(TQUserDefaults::standardUserDefaults(), QStringLiteral("SurfaceColor"),
                            ColorRec(0.25, 0.5, 0.75, 0.3));
    const ColorRec loaded = TQStructure::create()->surfaceColorRec();
    EXPECT_NEAR(loaded.red, 0.25, 1e-6);
    EXPECT_NEAR(loaded.green, 0.5, 1e-6);
    EXPECT_NEAR(loaded.blue, 0.75, 1e-6);
    EXPECT_EQ(loaded.alpha, 1.0);
}

// The structure exists before the setting is stored, so its plot specs still show the old value.
// Only the explicit load brings the new one in, and it must reach the plot specs the structure
// already owns.
TEST_F(TQStructureDefaultsTest, SceneSettingGroupsArePassedToThePlotSpecs)
{
    const auto s = TQStructure::create();
    TQUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("UseBackGradient"));
    EXPECT_FALSE(s->plotSpecs()->useBackGradient());
    s->loadBackgroundDefaults();
    EXPECT_TRUE(s->plotSpecs()->useBackGradient());
}

} // namespace
