/*
 * Checks the crystal axes settings: how a new triad takes them from the user defaults, how they
 * survive archiving and copying, and what the corner offset and drawing colour calculations
 * return. The fixture first points the defaults at a temporary store and fills it, because
 * create() and loadDefaults() read their values from there. Axes constructed directly, without
 * create(), start from zeroed material and colours instead, and the last test relies on that.
 */
#include "model/TQCrystalAxes.h"

#include "foundation/RecordCoding.h"
#include "foundation/TQCalibratedRGBColor.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQUserDefaults.h"
#include "foundation/TQReflectivity.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/RecordMatchers.h"

namespace {

class TQCrystalAxesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store must be switched before any default is registered or written. Otherwise values
        // such as the 12.0 inset set by the first test would land in a store that outlives the
        // test.
        TQUserDefaults::useIsolatedStore(m_folder.filePath(QStringLiteral("defaults.ini")));
        TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
        defaults.registerDefaults(TQCrystalAxes::factoryDefaults());
        // The structure registers the material; here the test stands in for it.
        setReflectivityRecInDictionary(defaults, QStringLiteral("AxesReflectivity"), ReflectivityRec{0.25, 0.5, 0.75, 40});
    }

    // GoogleTest builds a new fixture for each test, so each gets its own folder and no setting
    // leaks from one to the next. The folder is removed when the fixture is destroyed.
    QTemporaryDir m_folder;
};

TEST_F(TQCrystalAxesTest, NewTriadFollowsTheDefaultsWithoutInset)
{
    // A stored inset that is not zero is needed to tell the two paths apart: create() must still
    // give 0, while the explicit loadDefaults() below gives 12.
    TQUserDefaults::standardUserDefaults().setDouble(12.0, QStringLiteral("AxesInsetAmount"));
    const auto axes = TQCrystalAxes::create();
    EXPECT_EQ(axes->insetAmount(), 0.0);
    EXPECT_TRUE(axes->show());
    EXPECT_TRUE(axes->showCones());
    EXPECT_TRUE(axes->showLabels());
    EXPECT_FALSE(axes->fitSnugly());
    EXPECT_EQ(axes->shaftLengthFactor(), 1.0);
    EXPECT_EQ(axes->widthFactor(), 1.0);
    EXPECT_EQ(axes->fontName(), QStringLiteral("Verdana"));
    EXPECT_EQ(axes->fontSize(), 14.0);
    EXPECT_EQ(axes->type(), 1);
    EXPECT_EQ(axes->position(), 4);
    expectSameColor(axes->xColorRec(), ColorRec(1, 0, 0, 1));
    expectSameColor(axes->yColorRec(), ColorRec(0, 0.5, 0, 1));
    expectSameColor(axes->zColorRec(), ColorRec(0, 0, 1, 1));
    const ReflectivityRec material = axes->reflectivityRec();
    EXPECT_EQ(material.ambient, 0.25);
    EXPECT_EQ(material.focus, 40);
    EXPECT_EQ(TQCrystalAxes::defaultReflectivityRec().specular, 0.75);
    // loadDefaults on its own takes the inset as stored.
    axes->loadDefaults();
    EXPECT_EQ(axes->insetAmount(), 12.0);
}

TEST_F(TQCrystalAxesTest, OffsetPositionOfEachCorner)
{
    TQCrystalAxes axes;
    // Corners 1 to 4 give the signs of x and y, with z always 0; position 4, the default, maps to
    // (-1, -1, 0). Position 5 and the out-of-range values 0 and 9 all give no offset.
    const std::pair<int, std::array<float, 3>> cases[] = {
        {1, {-1, 1, 0}}, {2, {1, 1, 0}}, {3, {1, -1, 0}}, {4, {-1, -1, 0}}, {5, {0, 0, 0}}, {0, {0, 0, 0}}, {9, {0, 0, 0}},
    };
    for (const auto &[position, offset] : cases) {
        axes.setPosition(position);
        EXPECT_EQ(axes.offsetPosition(), offset) << position;
    }
}

TEST_F(TQCrystalAxesTest, DrawingColourIsOpaqueAndItsLuminanceInGreyscale)
{
    // Only green is set, so the result isolates its luminance weight: 0.587 x 0.5 = 0.2935. That
    // product may round, hence the tolerant comparison, but the three channels must then match
    // exactly.
    const std::array<float, 4> grey = TQCrystalAxes::drawingColor(ColorRec(0, 0.5, 0, 1), true);
    EXPECT_FLOAT_EQ(grey[0], 0.2935f);
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[0], grey[2]);
    EXPECT_EQ(grey[3], 1.0f);
    // Without greyscale the channels pass through, and the alpha of 0.1 is replaced by 1.
    EXPECT_EQ(TQCrystalAxes::drawingColor(ColorRec(0.2, 0.4, 0.6, 0.1), false),
              (std::array<float, 4>{0.2f, 0.4f, 0.6f, 1.0f}));
}

TEST_F(TQCrystalAxesTest, ArchiveKeepsEverySettingButTheSnugFit)
{
    auto original = TQCrystalAxes::create();
    original->setShow(false);
    original->setShowCones(false);
    // The snug fit is off by default, so it has to be turned on here for the archive and the copy
    // to give different answers at the end.
    original->setFitSnugly(true);
    original->setInsetAmount(3.5);
    original->setShaftLengthFactor(1.25);
    original->setWidthFactor(0.75);
    original->setFontName(QStringLiteral("Helvetica"));
    original->setFontSize(11.0);
    original->setType(2);
    original->setPosition(5);
    original->setXColorRec(ColorRec(0.1, 0.2, 0.3, 0.4));
    original->setReflectivityRec(ReflectivityRec{0.1, 0.2, 0.3, 7});

    const QByteArray archive = TQKeyedArchiver::archivedDataWithRootObject(original);
    const auto decoded =
        TQKeyedUnarchiver::unarchivedObjectOfClass<TQCrystalAxes>(archive, {TQCodingClass::of<TQCrystalAxes>()});
    const auto copy = original->copyWithZone();
    ASSERT_TRUE(decoded);
    // One set of checks covers both routes. The labels and the z colour were never changed, so
    // they must come through with their default values.
    for (const TQCrystalAxes *axes : {decoded.get(), copy.get()}) {
        EXPECT_FALSE(axes->show());
        EXPECT_FALSE(axes->showCones());
        EXPECT_TRUE(axes->showLabels());
        EXPECT_EQ(axes->insetAmount(), 3.5);
        EXPECT_EQ(axes->shaftLengthFactor(), 1.25);
        EXPECT_EQ(axes->widthFactor(), 0.75);
        EXPECT_EQ(axes->fontName(), QStringLiteral("Helvetica"));
        EXPECT_EQ(axes->fontSize(), 11.0);
        EXPECT_EQ(axes->type(), 2);
        EXPECT_EQ(axes->position(), 5);
        expectSameColor(axes->xColorRec(), ColorRec(0.1, 0.2, 0.3, 0.4));
        expectSameColor(axes->zColorRec(), ColorRec(0, 0, 1, 1));
        EXPECT_EQ(axes->reflectivityRec().focus, 7);
        EXPECT_EQ(axes->reflectivityRec().diffuse, 0.2);
    }
    // The snug fit is the one setting where the routes differ: decoding yields false, while a
    // direct copy keeps true.
    EXPECT_FALSE(decoded->fitSnugly());
    EXPECT_TRUE(copy->fitSnugly());
    // The copy's material is its own object.
    EXPECT_NE(copy->reflectivity(), original->reflectivity());
}

TEST_F(TQCrystalAxesTest, MaterialRecordAndColourObjects)
{
    TQCrystalAxes axes;
    // The registered material has ambient 0.25 and focus 40, so the zeros show that plain
    // construction does not read the defaults.
    EXPECT_EQ(axes.reflectivityRec().ambient, 0.0);
    EXPECT_EQ(axes.reflectivityRec().focus, 0);
    axes.setReflectivityRec(ReflectivityRec{0.5, 0.5, 0.5, 10});
    // Holding this pointer keeps the first material alive, so the second cannot reuse its address.
    // Setting an equal record must still produce a new object.
    const std::shared_ptr<TQReflectivity> first = axes.reflectivity();
    axes.setReflectivityRec(ReflectivityRec{0.5, 0.5, 0.5, 10});
    EXPECT_NE(axes.reflectivity(), first);

    axes.setYColor(QColor::fromRgbF(0, 1, 0, 0.5));
    // The colour object keeps 16 bits a channel.
    EXPECT_NEAR(axes.yColorRec().green, 1.0, 1e-4);
    // At 16 bits, 0.5 is stored as 32768 / 65535, about 0.500008, which is well inside the
    // tolerance but not exactly equal.
    EXPECT_NEAR(axes.yColorRec().alpha, 0.5, 1e-4);
    EXPECT_EQ(axes.zColor(), QColor::fromRgbF(0, 0, 0, 0));
}

} // namespace
