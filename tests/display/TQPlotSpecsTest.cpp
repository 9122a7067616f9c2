/*
 * Checks the settings object for drawing: lights, depth fading, perspective, stereo and
 * background. TQPlotSpecs::create() fills an object from the user defaults, while a plain
 * TQPlotSpecs on the stack starts without a gradient, and the tests use whichever start they need.
 * Values that belong to one drawn frame, such as the viewport and the projection matrix, are kept
 * apart from the settings and are dropped by copying. Zooming in depth shifts the fade plateau and
 * its bases together, and relies on saveDepthProfile having been called first.
 */
#include "display/TQPlotSpecs.h"

#include "foundation/RecordCoding.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQInternalInconsistency.h"
#include "platform/TQUserDefaults.h"

#include "tests/support/RecordMatchers.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Gives each test its own defaults store in a temporary folder, so that values one test writes
// reach neither the next test nor the real settings of the user.
class TQPlotSpecsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The isolated store has to be in place before the factory values are registered and
        // before create() reads them.
        TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("defaults.ini")));
        TQUserDefaults::standardUserDefaults().registerDefaults(TQPlotSpecs::factoryDefaults());
    }

    // The classes the unarchiver may create. The gradient is an object nested in the settings, so
    // its class has to be listed beside the outer one.
    static TQCodingClassList codingClasses()
    {
        return {TQCodingClass::of<TQPlotSpecs>(), TQCodingClass::of<TQGradient>()};
    }

    // The folder is deleted with the fixture, so it outlives the test body that uses the store
    // inside it.
    QTemporaryDir folder;
};

TEST_F(TQPlotSpecsTest, NewObjectTakesTheFactorySettings)
{
    const auto specs = TQPlotSpecs::create();
    EXPECT_EQ(specs->scale(), 50.0);
    EXPECT_TRUE(specs->useSpotlight1());
    EXPECT_TRUE(specs->useSpotlight2());
    EXPECT_FALSE(specs->useSpotlight3());
    EXPECT_FALSE(specs->useSpotlight4());
    EXPECT_EQ(specs->pointIntensity1(), 1.0);
    EXPECT_EQ(specs->pointIntensity2(), 0.3);
    EXPECT_EQ(specs->pointIntensity3(), 0.5);
    // The components of a unit vector with three equal parts are 1 / sqrt(3) = 0.57735 in size, so
    // the directions are compared to four digits only.
    EXPECT_NEAR(specs->lightDirection1().x, -0.5774, 1e-4);
    EXPECT_NEAR(specs->lightDirection2().y, -0.5774, 1e-4);
    EXPECT_NEAR(specs->lightDirection3().z, -0.7669, 1e-4);
    EXPECT_NEAR(specs->lightDirection4().x, 0.4538, 1e-4);
    EXPECT_TRUE(specs->useAmbientLighting());
    EXPECT_EQ(specs->ambientIntensity(), 1.0);
    EXPECT_FALSE(specs->useDepthFading());
    EXPECT_EQ(specs->depthPlateauLower(), 0.8);
    EXPECT_EQ(specs->depthPlateauUpper(), 1.0);
    EXPECT_EQ(specs->depthOpacityUpper(), 1.0);
    EXPECT_TRUE(specs->usePerspective());
    EXPECT_EQ(specs->viewDistance(), 100.0);
    EXPECT_FALSE(specs->useStereo());
    EXPECT_EQ(specs->stereoMode(), 1);
    EXPECT_EQ(specs->stereoSeparation(), 4.0);
    EXPECT_THAT(specs->backColorRec(), ColorNear(colorRecMake(0, 0, 0, 1), 1e-12));
    EXPECT_FALSE(specs->useBackGradient());
    EXPECT_EQ(specs->backPictureLayout(), 4);
    // An assertion that stops the test, because the next lines dereference the gradient.
    ASSERT_NE(specs->backGradient(), nullptr);
    EXPECT_THAT(specs->backGradient()->startColor(), ColorNear(colorRecMake(26.0 / 255, 0, 46.0 / 255, 1), 1e-12));
    EXPECT_THAT(specs->backGradient()->stopColor(), ColorNear(colorRecMake(24.0 / 255, 0, 1.0 / 255, 1), 1e-12));
    EXPECT_EQ(specs->backGradient()->style(), 5);
    EXPECT_FALSE(specs->showGrid());
    EXPECT_FALSE(specs->transparent());
    EXPECT_EQ(specs->stereoRotation(), 0.0);
    // create() leaves the saved upper base filled in without a call to saveDepthProfile here.
    EXPECT_EQ(specs->saveDepthBaseUpper(), 1.0);
    EXPECT_FALSE(specs->backPictureData().has_value());

    // These two keys are checked in the dictionary itself, and UserViewDistance is a separate
    // value from the viewDistance of 100 above.
    const QVariantMap defaults = TQPlotSpecs::factoryDefaults();
    EXPECT_EQ(defaults.value("UserViewDistance").toDouble(), 0.61);
    EXPECT_TRUE(defaults.value("AutoCalculateViewDistance").toBool());
}

TEST_F(TQPlotSpecsTest, NewObjectsFollowTheUserDefaultsAndFactoryLoadingRevertsThem)
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    // Values set here take precedence over the registered factory values when create() reads them.
    setColorRecInDictionary(defaults, QStringLiteral("BackColor"), colorRecMake(0.2, 0.4, 0.6, 1.0));
    setVectorRecInDictionary(defaults, QStringLiteral("LightDirection3"), vectorRecMake(0, 0, 1));
    defaults.setBool(true, QStringLiteral("ShowGrid"));
    defaults.setInteger(2, QStringLiteral("StereoMode"));
    defaults.setDouble(0.3, QStringLiteral("DepthPlateauLower"));
    defaults.setInteger(9, QStringLiteral("BackGradientStyle"));

    const auto specs = TQPlotSpecs::create();
    EXPECT_THAT(specs->backColorRec(), ColorNear(colorRecMake(0.2, 0.4, 0.6, 1.0), 1e-12));
    EXPECT_EQ(specs->lightDirection3().z, 1.0);
    EXPECT_TRUE(specs->showGrid());
    EXPECT_EQ(specs->stereoMode(), 2);
    EXPECT_EQ(specs->depthPlateauLower(), 0.3);
    EXPECT_EQ(specs->backGradient()->style(), 9);

    // The picture is set first so that the last check shows loadFactoryDefaults removing it, not
    // merely finding none.
    specs->setBackPictureData(QByteArray("picture"));
    // The changed defaults are still in the store at this point, so the values below show that
    // this call goes past them to the factory settings.
    specs->loadFactoryDefaults();
    EXPECT_THAT(specs->backColorRec(), ColorNear(colorRecMake(0, 0, 0, 1), 1e-12));
    EXPECT_NEAR(specs->lightDirection3().z, -0.7669, 1e-4);
    EXPECT_FALSE(specs->showGrid());
    EXPECT_EQ(specs->stereoMode(), 1);
    EXPECT_EQ(specs->depthPlateauLower(), 0.8);
    EXPECT_EQ(specs->backGradient()->style(), 5);
    EXPECT_FALSE(specs->backPictureData().has_value());
}

TEST_F(TQPlotSpecsTest, RedBlueStereoNeedsStereoInModeOne)
{
    struct Case {
        bool stereo;
        qint32 mode;
        bool expected;
    };
    // Neither condition is enough alone: stereo in mode 2 fails, and so does mode 1 with stereo
    // switched off.
    for (const Case &c : {Case{true, 1, true}, Case{true, 2, false}, Case{false, 1, false}}) {
        TQPlotSpecs specs;
        specs.setUseStereo(c.stereo);
        specs.setStereoMode(c.mode);
        EXPECT_EQ(specs.useRedBlueStereo(), c.expected) << c.stereo << " " << c.mode;
    }
}

TEST_F(TQPlotSpecsTest, GradientColoursWithoutAGradient)
{
    TQPlotSpecs specs;
    ASSERT_EQ(specs.backGradient(), nullptr);
    // With no gradient to ask, the getter answers with a light grey of 2/3 instead of failing.
    const QColor grey = specs.gradientStartColor();
    EXPECT_NEAR(grey.redF(), 2.0 / 3.0, 1e-4);
    EXPECT_EQ(grey.redF(), grey.blueF());
    // Without a gradient the setters do nothing; in particular they do not create one.
    specs.setGradientStartColor(Qt::red);
    specs.setGradientStopColor(Qt::red);
    EXPECT_EQ(specs.backGradient(), nullptr);

    specs.setBackGradient(TQGradient::create());
    // Once a gradient is present, the same setter writes through to it.
    specs.setGradientStopColor(Qt::red);
    EXPECT_THAT(specs.backGradient()->stopColor(), ColorNear(colorRecMake(1, 0, 0, 1), 1e-12));
    EXPECT_EQ(specs.gradientStopColor().toRgb(), QColor(Qt::red).toRgb());

    // An invalid colour is stored as opaque black.
    specs.setBackColor(QColor());
    EXPECT_THAT(specs.backColorRec(), ColorNear(colorRecMake(0, 0, 0, 1), 1e-12));
    specs.setBackColor(Qt::blue);
    EXPECT_THAT(specs.backColorRec(), ColorNear(colorRecMake(0, 0, 1, 1), 1e-12));
}

TEST_F(TQPlotSpecsTest, CopyTakesTheSettingsButNotTheFrameValues)
{
    const auto specs = TQPlotSpecs::create();
    // Settings and frame values are both moved away from their defaults, so that a value carried
    // over can be told from one that was reset.
    specs->setScale(12.5);
    specs->setLightDirection2(vectorRecMake(0.1, 0.2, 0.3));
    specs->setStereoRotation(7.0);
    specs->setTransparent(true);
    specs->setViewport(QSizeF(4, 3));
    GLMatrix4 projection;
    projection.m[0] = 2.0f;
    specs->setProjectionMatrix(projection);
    specs->pointerToDepthProfile()[5] = 0.5f;
    specs->setBackPictureData(QByteArray("png bytes"));
    specs->setUseBackGradient(true);

    const auto copy = specs->copy();
    EXPECT_EQ(copy->scale(), 12.5);
    EXPECT_EQ(copy->lightDirection2().z, 0.3);
    EXPECT_TRUE(copy->useBackGradient());
    EXPECT_EQ(copy->backPictureData(), QByteArray("png bytes"));
    EXPECT_EQ(copy->stereoMode(), 1);
    ASSERT_NE(copy->backGradient(), nullptr);
    // The gradient is copied as an object of its own, so editing the background of the copy leaves
    // the source alone. The next line checks that its colours came along.
    EXPECT_NE(copy->backGradient(), specs->backGradient());
    EXPECT_THAT(copy->backGradient()->startColor(), ColorNear(colorRecMake(26.0 / 255, 0, 46.0 / 255, 1), 1e-12));

    EXPECT_EQ(copy->stereoRotation(), 0.0);
    EXPECT_FALSE(copy->transparent());
    EXPECT_EQ(copy->viewport(), QSizeF(0, 0));
    EXPECT_EQ(copy->projectionMatrix().m[0], 0.0f);
    EXPECT_EQ(copy->pointerToDepthProfile()[5], 0.0f);
    // The saved depth profile is not copied either: create() gave the source 1.0 here, and the
    // copy has 0.
    EXPECT_EQ(copy->saveDepthBaseUpper(), 0.0);
}

TEST_F(TQPlotSpecsTest, DepthZoomMovesThePlateau)
{
    const auto specs = TQPlotSpecs::create();
    EXPECT_EQ(specs->depthZoomAmount(), 0.0);
    // The saved bases are the starting point of the shift, so they are stored before the first
    // zoom.
    specs->saveDepthProfile();
    specs->setDepthZoomAmount(0.5);
    // The plateau is 0.2 wide, which leaves 1 - 0.2 = 0.8 for it to travel. Amount 0.5 puts its
    // upper end at 1 - 0.5 * 0.8 = 0.6 and its lower end 0.2 below that; the getter turns this
    // round as (1 - 0.6) / 0.8 = 0.5.
    EXPECT_NEAR(specs->depthPlateauLower(), 0.4, 1e-12);
    EXPECT_NEAR(specs->depthPlateauUpper(), 0.6, 1e-12);
    EXPECT_NEAR(specs->depthZoomAmount(), 0.5, 1e-12);
    // The upper base follows the plateau from its saved place.
    EXPECT_NEAR(specs->depthBaseUpper(), 0.6, 1e-12);
    EXPECT_EQ(specs->depthOpacityUpper(), 1.0);
    // The lower base would fall below 0: it stays at 0 and its opacity rises
    // along the ramp towards the plateau.
    EXPECT_EQ(specs->depthBaseLower(), 0.0);
    // The ramp is 0.8 long and 0.4 of it now lies below 0, so it is half climbed where the range
    // begins.
    EXPECT_NEAR(specs->depthOpacityLower(), 0.4 / 0.8, 1e-12);

    specs->setDepthZoomAmount(0.25);
    EXPECT_NEAR(specs->depthZoomAmount(), 0.25, 1e-12);
    // 1 - 0.25 * 0.8 = 0.8. The amount is a position, not a step added to the previous zoom.
    EXPECT_NEAR(specs->depthPlateauUpper(), 0.8, 1e-12);

    // A plateau narrower than nothing: no zoom amount.
    specs->setDepthPlateauLower(1.0);
    specs->setDepthPlateauUpper(2.5);
    // The plateau is 1.5 wide, which makes the travel 1 - 1.5 = -0.5. The getter answers 0 and not
    // the quotient -1.5 / -0.5 = 3.
    EXPECT_EQ(specs->depthZoomAmount(), 0.0);
}

TEST_F(TQPlotSpecsTest, DepthZoomBeyondTheRangeRaisesTheOpacities)
{
    TQPlotSpecs specs;
    specs.setDepthPlateauLower(0.3);
    specs.setDepthPlateauUpper(0.6);
    specs.setDepthBaseLower(0.1);
    specs.setDepthBaseUpper(0.9);
    specs.setDepthOpacityLower(0.2);
    specs.setDepthOpacityUpper(0.4);
    specs.saveDepthProfile();
    // Plateau width 0.7: amount 0 moves its upper end to 1, pushing the upper
    // base past 1; amount 1 moves it to 0.3, the lower base below 0.
    specs.setDepthZoomAmount(0.0);
    // The plateau is 0.3 wide and amount 0 puts its upper end at 1, so everything moves up by 1 -
    // 0.6 = 0.4.
    EXPECT_NEAR(specs.depthPlateauUpper(), 1.0, 1e-12);
    EXPECT_EQ(specs.depthBaseUpper(), 1.0);
    // The saved base moves with the plateau and is not limited to the range: 0.9 + 0.4 = 1.3,
    // while the base in use stops at 1.
    EXPECT_NEAR(specs.saveDepthBaseUpper(), 1.3, 1e-12);
    // The upper ramp is 0.3 long and rises by 0.6 from opacity 0.4. The base overshoots 1 by 0.3,
    // the full length of the ramp, so the opacity reaches 1.
    EXPECT_NEAR(specs.depthOpacityUpper(), 0.4 + 0.3 * 0.6 / 0.3, 1e-12);
    // 0.1 + 0.4 = 0.5 is still inside the range, so the lower opacity keeps its 0.2.
    EXPECT_NEAR(specs.depthBaseLower(), 0.5, 1e-12);
    EXPECT_EQ(specs.depthOpacityLower(), 0.2);
}

TEST_F(TQPlotSpecsTest, KeyedArchiveKeepsTheSettingsOnly)
{
    const auto specs = TQPlotSpecs::create();
    // The values differ from the factory settings, so a decoded one must have come from the
    // archive and not from the defaults.
    specs->setScale(33.0);
    specs->setUseSpotlight3(true);
    specs->setLightDirection4(vectorRecMake(0.25, -0.5, 0.75));
    specs->setPointIntensity4(0.9);
    specs->setUseDepthFading(true);
    specs->setDepthBaseLower(0.05);
    specs->setUseStereo(true);
    specs->setStereoMode(2);
    specs->setStereoStandout(1.5);
    specs->setUseBackGradient(true);
    // Changed inside the nested gradient, to show that its own contents are archived too.
    specs->backGradient()->setAngle(30.0);
    specs->setBackColorRec(colorRecMake(0.1, 0.2, 0.3, 0.4));
    specs->setBackPictureLayout(2);
    // The length is given because the data are raw bytes, the first of them outside ASCII.
    specs->setBackPictureData(QByteArray("\x89PNG", 4));
    specs->setShowGrid(true);
    // These two are set to something other than zero so that their absence after decoding shows.
    specs->setStereoRotation(5.0);
    specs->setTransparent(true);

    const QByteArray archive = TQKeyedArchiver::archivedDataWithRootObject(specs);
    QString error;
    const auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQPlotSpecs>(archive, codingClasses(), &error);
    ASSERT_NE(decoded, nullptr) << error.toStdString();
    EXPECT_EQ(decoded->scale(), 33.0);
    EXPECT_TRUE(decoded->useSpotlight3());
    EXPECT_EQ(decoded->lightDirection4().y, -0.5);
    EXPECT_EQ(decoded->pointIntensity4(), 0.9);
    EXPECT_EQ(decoded->pointIntensity2(), 0.3);
    EXPECT_TRUE(decoded->useDepthFading());
    EXPECT_EQ(decoded->depthBaseLower(), 0.05);
    EXPECT_EQ(decoded->depthPlateauLower(), 0.8);
    EXPECT_TRUE(decoded->useStereo());
    EXPECT_EQ(decoded->stereoMode(), 2);
    EXPECT_EQ(decoded->stereoStandout(), 1.5);
    EXPECT_TRUE(decoded->useBackGradient());
    ASSERT_NE(decoded->backGradient(), nullptr);
    EXPECT_EQ(decoded->backGradient()->angle(), 30.0);
    EXPECT_THAT(decoded->backColorRec(), ColorNear(colorRecMake(0.1, 0.2, 0.3, 0.4), 1e-12));
    EXPECT_EQ(decoded->backPictureLayout(), 2);
    EXPECT_EQ(decoded->backPictureData(), QByteArray("\x89PNG", 4));
    EXPECT_TRUE(decoded->showGrid());
    // Decoding starts from zero: what is not coded stays zero.
    EXPECT_EQ(decoded->stereoRotation(), 0.0);
    EXPECT_FALSE(decoded->transparent());
    // create() had set this to 1.0, so decoding does not pass through the defaults.
    EXPECT_EQ(decoded->saveDepthBaseUpper(), 0.0);
}

TEST_F(TQPlotSpecsTest, ArchiveWithoutAGradientDecodesWithoutOne)
{
    const auto specs = TQPlotSpecs::create();
    // A null gradient is a valid state, and the archive has to keep it instead of bringing the
    // default gradient back.
    specs->setBackGradient(nullptr);
    const QByteArray archive = TQKeyedArchiver::archivedDataWithRootObject(specs);
    const auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQPlotSpecs>(archive, codingClasses());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->backGradient(), nullptr);
    // A picture that was not set decodes as no value, which differs from an empty byte array.
    EXPECT_FALSE(decoded->backPictureData().has_value());
    EXPECT_THAT(decoded->backColorRec(), ColorNear(colorRecMake(0, 0, 0, 1), 1e-12));
}

TEST_F(TQPlotSpecsTest, LightsAreNumberedOneToFour)
{
    TQPlotSpecs specs;
    // 0 and 5 lie just outside the valid numbers 1 to 4. Getter and setter both throw and do not
    // clamp to the nearest light.
    EXPECT_THROW(specs.useSpotlight(0), TQInternalInconsistency);
    EXPECT_THROW(specs.setPointIntensity(5, 1.0), TQInternalInconsistency);
}

} // namespace
