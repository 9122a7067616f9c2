/*
 * Checks what a lattice plane carries besides its cut: values taken from the user defaults,
 * labels, colours, archiving, copying, comparison with other planes, and stacks of parallel
 * planes. Tests that need real geometry get it from a static helper that places a plane through
 * the middle of a cube; the others set values on a bare plane. Expected log messages are compared
 * with a capture created just before the calls in question. In the stack tests, centres are
 * oriented coordinates while polygon vertices are fractional, so the same plane has different
 * heights in the two lists.
 */
#include "model/TQLatticePlane.h"

#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/RecordCoding.h"
#include "foundation/TQCalibratedRGBColor.h"
#include "foundation/VectorMath.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQUserDefaults.h"
#include "tests/support/TQTestLogCapture.h"
#include "foundation/TQGraphicsOpacityVector.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Stands between the indices of a label; the expected texts are built with it, because an ordinary
// blank would not compare equal.
const QChar kThinSpace(0x2009);

class TQLatticePlaneTest : public ::testing::Test
{
protected:
    void SetUp() override { TQUserDefaults::useIsolatedStore(m_folder.filePath(QStringLiteral("defaults.ini"))); }

    // A plane cut through the middle of a 4 Angstrom cube, so it has a polygon
    // and end points worth archiving.
    static std::shared_ptr<TQLatticePlane> placedPlane(VectorRec indices)
    {
        // Held by a shared pointer because the archiver and the comparison methods are given
        // planes in that form.
        auto plane = std::make_shared<TQLatticePlane>();
        plane->setIndices(indices);
        const MatrixRec metric = matrixScale(matrixIdentity(), 16.0);
        const MatrixRec orientation = defaultViewMatrix(metric);
        plane->applyNewIndicesWithMetricTensor_orientationMatrix_rangeMin_rangeMax(metric, orientation, VectorRec(0, 0, 0),
                                                                                  VectorRec(1, 1, 1));
        plane->calculateInterceptsForPosition_orientationMatrix_rangeMin_rangeMax(
            matrixTimesVector(orientation, VectorRec(0.5, 0.5, 0.5)), orientation, VectorRec(0, 0, 0), VectorRec(1, 1, 1));
        return plane;
    }

    QTemporaryDir m_folder;
};

// With an empty store the indices and the colour read as zero, so the plane is fully transparent,
// yet it still counts as visible.
TEST_F(TQLatticePlaneTest, NewPlaneWithoutRegisteredDefaultsIsBlank)
{
    const auto plane = TQLatticePlane::create();
    EXPECT_TRUE(plane->visible());
    EXPECT_FALSE(plane->showMultiple());
    EXPECT_EQ(plane->indices().h, 0.0);
    EXPECT_EQ(plane->colorRec().alpha, 0.0);
    EXPECT_FALSE(plane->hasIntercepts());
}

TEST_F(TQLatticePlaneTest, RegisteredFactoryDefaultsGiveANewPlaneItsDocumentedValues)
{
    const QVariantMap defaults = TQLatticePlane::factoryDefaults();
    EXPECT_EQ(defaults.value(QStringLiteral("LatticePlaneIndices.x")).toDouble(), 1.0);
    EXPECT_EQ(defaults.value(QStringLiteral("LatticePlaneIndices.z")).toDouble(), 1.0);
    EXPECT_EQ(defaults.value(QStringLiteral("ShowMultipleLatticePlanes")), QVariant(false));
    EXPECT_EQ(defaults.value(QStringLiteral("LatticePlanePositionMode")).toInt(), 2);
    // Has to come before create(), which takes its starting values from the defaults. The
    // registered position mode also serves the centred plane below, since position() looks it up
    // there.
    TQUserDefaults::standardUserDefaults().registerDefaults(defaults);

    const auto plane = TQLatticePlane::create();
    EXPECT_EQ(plane->indexH(), 1.0);
    EXPECT_EQ(plane->indexK(), 1.0);
    EXPECT_EQ(plane->indexL(), 1.0);
    EXPECT_FALSE(plane->showMultiple());
    const ColorRec color = plane->colorRec();
    EXPECT_EQ(color.red, 1.0);
    EXPECT_EQ(color.green, 0.0);
    EXPECT_EQ(color.alpha, 1.0);
    // The position mode 2 measures from the box centre: a plane through it is at 0.
    const auto centred = placedPlane(VectorRec(0, 0, 1));
    EXPECT_NEAR(centred->position(), 0.0, 1e-12);
    EXPECT_EQ(centred->positionString(), QStringLiteral("0.000"));
}

// Data that is present but cannot be decoded gives alpha 1, so the plane can still be seen. A
// colour missing altogether gives alpha 0, as the blank plane above shows.
TEST_F(TQLatticePlaneTest, UnreadableColourDefaultReadsAsOpaqueBlack)
{
    TQUserDefaults::standardUserDefaults().setData(QByteArray("not a colour"), QStringLiteral("LatticePlaneColor"));
    const ColorRec color = TQLatticePlane::create()->colorRec();
    EXPECT_EQ(color.red, 0.0);
    EXPECT_EQ(color.alpha, 1.0);
}

TEST_F(TQLatticePlaneTest, DictionaryHoldsThePlanesOwnValues)
{
    TQLatticePlane plane;
    plane.setIndices(VectorRec(2, -1, 3));
    plane.setShowMultiple(true);
    plane.setColorRec(ColorRec(0.1, 0.2, 0.3, 0.4));
    const QVariantMap values = plane.dictionary();
    EXPECT_EQ(values.value(QStringLiteral("LatticePlaneIndices.y")).toDouble(), -1.0);
    EXPECT_EQ(values.value(QStringLiteral("ShowMultipleLatticePlanes")), QVariant(true));
    // The position mode is a setting shared by the planes, so it appears in the factory defaults
    // but not among one plane's values.
    EXPECT_FALSE(values.contains(QStringLiteral("LatticePlanePositionMode")));
    const std::optional<ColorRec> color =
        TQCalibratedRGBColor::colorRecFromArchivedData(values.value(QStringLiteral("LatticePlaneColor")).toByteArray());
    ASSERT_TRUE(color);
    // Compared exactly: the archived colour keeps the components as they were set, without
    // rounding them to colour channels.
    EXPECT_EQ(color->blue, 0.3);
    EXPECT_EQ(color->alpha, 0.4);
}

TEST_F(TQLatticePlaneTest, LabelsUseTruncatedIndices)
{
    TQLatticePlane plane;
    // The value 1.9 tells truncation from rounding: the label shows 1, not 2. A negative index
    // appears as its magnitude inside a bar tag.
    plane.setIndices(VectorRec(1.9, -1, 0));
    const QString expected = QStringLiteral("1") + kThinSpace + QStringLiteral("<bar>1</bar>") + kThinSpace +
                             QStringLiteral("0");
    EXPECT_EQ(plane.taggedLabel(), expected);
    EXPECT_EQ(plane.displayString(), QStringLiteral("( %1 )").arg(expected));
    EXPECT_EQ(plane.indexI(), 0); // -(1.9 - 1) truncated
    // The sum of the squared indices uses the untruncated values: 3.61 + 1 + 0 = 4.61, where the
    // label's integers would give 2.
    EXPECT_NEAR(plane.nValue(), 1.9 * 1.9 + 1.0, 1e-12);

    plane.setIndices(VectorRec(1, 1, 0));
    // The label gains i = -(1 + 1) = -2 in third place, although the plane still stores three
    // indices.
    plane.setUseFourIndexNotation(true);
    EXPECT_EQ(plane.taggedLabel(), QStringLiteral("1") + kThinSpace + QStringLiteral("1") + kThinSpace +
                                       QStringLiteral("<bar>2</bar>") + kThinSpace + QStringLiteral("0"));
}

TEST_F(TQLatticePlaneTest, DisplayStringSetsTheIndicesOnlyWhenItParses)
{
    TQLatticePlane plane;
    plane.setIndices(VectorRec(3, 2, 1));
    // Two numbers are too few, so the old indices 3, 2, 1 must survive as a whole and not be
    // partly replaced.
    plane.setDisplayString(QStringLiteral("1 1"));
    EXPECT_EQ(plane.indices().h, 3.0);
    EXPECT_EQ(plane.indices().l, 1.0);
    plane.setDisplayString(QStringLiteral("1-10"));
    EXPECT_EQ(plane.indices().h, 1.0);
    EXPECT_EQ(plane.indices().k, -1.0);
    EXPECT_EQ(plane.indices().l, 0.0);

    plane.setUseFourIndexNotation(true);
    // The notation flag selects the parser. With four indices this text reads as 1, 1, -2, 0, and
    // i is not stored; the three-index parser would have taken -2 as l.
    plane.setDisplayString(QStringLiteral("11-20"));
    EXPECT_EQ(plane.indices().k, 1.0);
    EXPECT_EQ(plane.indices().l, 0.0);
    // Refused for having too few digits. A partly applied result would have changed k from 1 to
    // -1.
    plane.setDisplayString(QStringLiteral("1-1--"));
    EXPECT_EQ(plane.indices().h, 1.0);
    EXPECT_EQ(plane.indices().k, 1.0);
}

TEST_F(TQLatticePlaneTest, StereoColourRoundTripIsExact)
{
    TQLatticePlane plane;
    const ColorRec original(0.3, 0.7, 0.2, 0.45);
    plane.setColorRec(original);
    plane.optimizeForRedBlueStereo(true);
    // Red becomes the weighted brightness of the colour: 0.09 + 0.413 + 0.022 = 0.525. The opacity
    // is not touched.
    EXPECT_NEAR(plane.colorRec().red, 0.3 * 0.3 + 0.59 * 0.7 + 0.11 * 0.2, 1e-12);
    EXPECT_EQ(plane.colorRec().alpha, 0.45);
    // Three components cannot be recovered from one weighted sum, so the plane must keep the
    // original colour aside; that is why exact equality can be asked for.
    plane.restoreFromRedBlueStereo();
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(plane.colorRec().components[index], original.components[index]);
}

TEST_F(TQLatticePlaneTest, ColourObjectAndOpacity)
{
    TQLatticePlane plane;
    plane.setColor(QColor::fromRgbF(0, 1, 0, 0.5));
    // The colour object keeps 16 bits a channel.
    EXPECT_NEAR(plane.colorRec().green, 1.0, 1e-4);
    EXPECT_NEAR(plane.opacity(), 0.5, 1e-4);
    // Changes the alpha of the stored components directly and is therefore exact; rounding comes
    // in only when a colour object is made from them. One step of 16 bits is about 0.000015, well
    // within the 1e-4 allowed.
    plane.setOpacity(0.25);
    EXPECT_EQ(plane.colorRec().alpha, 0.25);
    EXPECT_NEAR(plane.color().alphaF(), 0.25, 1e-4);
}

TEST_F(TQLatticePlaneTest, ArchiveGivesBackTheGeometryButNotTheDiagonal)
{
    const auto original = placedPlane(VectorRec(1, 1, 1));
    original->setShowMultiple(true);
    original->setVisible(false);
    original->setColorRec(ColorRec(0.1, 0.2, 0.3, 0.4));
    ASSERT_EQ(original->numVertices(), 6u);

    const QByteArray archive = TQKeyedArchiver::archivedDataWithRootObject(original);
    const auto decoded =
        TQKeyedUnarchiver::unarchivedObjectOfClass<TQLatticePlane>(archive, {TQCodingClass::of<TQLatticePlane>()});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->indices().l, 1.0);
    EXPECT_TRUE(decoded->showMultiple());
    EXPECT_FALSE(decoded->visible());
    EXPECT_EQ(decoded->colorRec().alpha, 0.4);
    // The geometry is stored and read back, not derived again from the indices, so it is compared
    // without the tolerance used elsewhere.
    EXPECT_TRUE(vectorsEqual(decoded->fracNormal(), original->fracNormal()));
    EXPECT_TRUE(vectorsEqual(decoded->orthoNormal(), original->orthoNormal()));
    EXPECT_TRUE(vectorsEqual(decoded->orthoPointOnPlane(), original->orthoPointOnPlane()));
    EXPECT_TRUE(vectorsEqual(decoded->fracNormalMax(), original->fracNormalMax()));
    EXPECT_TRUE(vectorsEqual(decoded->orthoNormalMin(), original->orthoNormalMin()));
    uint32_t count = 0;
    uint32_t originalCount = 0;
    const VectorRec *vertices = decoded->fracVerticesWithCount(count);
    const VectorRec *originalVertices = original->fracVerticesWithCount(originalCount);
    ASSERT_EQ(count, originalCount);
    for (uint32_t index = 0; index < count; ++index)
        EXPECT_TRUE(vectorsEqual(vertices[index], originalVertices[index])) << index;
    // The body diagonal is not part of the archive, so a decoded plane reports 0 until it is
    // worked out again. Code that needs the diagonal must not count on it right after decoding.
    EXPECT_EQ(decoded->maxBodyDiagonal(), 0.0);
    EXPECT_GT(original->maxBodyDiagonal(), 0.0);
}

TEST_F(TQLatticePlaneTest, ArchiveWithAnImpossibleVertexCountIsRefused)
{
    // A hand-made archive: a plane claiming far more vertices than a box can give.
    class ForgedPlane : public TQLatticePlane
    {
    public:
        void encodeWithCoder(TQKeyedArchiver &coder) const override
        {
            TQLatticePlane::encodeWithCoder(coder);
            // Written after the base class has encoded its own count, so that this value takes its
            // place. It fits a 32-bit integer, which means the refusal must come from a limit on
            // vertices and not from a failed number.
            coder.encodeInt32(2000000000, QStringLiteral("numIntercepts"));
        }
    };
    const QByteArray archive = TQKeyedArchiver::archivedDataWithRootObject(std::make_shared<ForgedPlane>());
    QString error;
    const auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQLatticePlane>(
        archive, {TQCodingClass::of<TQLatticePlane>()}, &error);
    EXPECT_FALSE(decoded);
    EXPECT_TRUE(error.contains(QStringLiteral("vertices"))) << error.toStdString();
}

TEST_F(TQLatticePlaneTest, CopyKeepsTheGeometryButNotTheStereoOrNotation)
{
    const auto original = placedPlane(VectorRec(0, 0, 1));
    original->setUseFourIndexNotation(true);
    original->setColorRec(ColorRec(1, 0, 0, 1));
    // Done before copying, so the original holds a saved colour at that moment and the test can
    // show that the copy does not take it over.
    original->optimizeForRedBlueStereo(false);
    const auto copy = original->copyWithZone();
    EXPECT_EQ(copy->numVertices(), 4u);
    // Unlike an archive, a copy keeps the body diagonal.
    EXPECT_EQ(copy->maxBodyDiagonal(), original->maxBodyDiagonal());
    EXPECT_FALSE(copy->useFourIndexNotation());
    // The copy has no saved colour of its own: restoring it gives zero.
    copy->restoreFromRedBlueStereo();
    EXPECT_EQ(copy->colorRec().red, 0.0);
}

TEST_F(TQLatticePlaneTest, SpacingParallelismAndMatching)
{
    TQLatticePlane plane;
    plane.setIndices(VectorRec(1, 0, 0));
    const MatrixRec reciprocal = matrixScale(matrixIdentity(), 1.0 / 16.0);
    // The spacing is 1 / sqrt(h G* h), with G* the reciprocal tensor: 1 / sqrt(1/16) = 4, the
    // cube's edge.
    EXPECT_DOUBLE_EQ(plane.dSpacingWithReciprocalMetricTensor(reciprocal), 4.0);
    plane.setIndices(VectorRec(0, 0, 0));
    // Indices of zero would mean dividing by zero, so the spacing is reported as 0 with a message.
    // The exact list at the end also shows that placing the planes below logs nothing.
    TQTestLogCapture log;
    EXPECT_EQ(plane.dSpacingWithReciprocalMetricTensor(reciprocal), 0.0);

    const auto a = placedPlane(VectorRec(0, 0, 1));
    const auto b = placedPlane(VectorRec(0, 0, -1));
    const auto c = placedPlane(VectorRec(1, 1, 1));
    // Normals pointing in opposite directions still count as parallel.
    EXPECT_TRUE(a->isParallelToLatticePlane(b));
    EXPECT_FALSE(a->isParallelToLatticePlane(c));
    // The angle comes back in degrees: acos(1 / sqrt(3)) is about 54.74, the angle between a
    // cube's edge and its body diagonal.
    EXPECT_NEAR(a->angleWithLatticePlane(c), std::acos(1.0 / std::sqrt(3.0)) * 57.2957795131, 1e-6);
    EXPECT_TRUE(a->matchesLatticePlane_withinDistanceFactor_angle(placedPlane(VectorRec(0, 0, 1)), 0.1, 1.0));
    EXPECT_FALSE(a->matchesLatticePlane_withinDistanceFactor_angle(c, 0.1, 1.0));
    EXPECT_FALSE(a->isParallelToLatticePlane(nullptr));
    EXPECT_EQ(a->angleWithLatticePlane(nullptr), 0.0);
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("Error calculating d-spacing for plane (0.000000 0.000000 0.000000)"),
                                        QStringLiteral("Error! nil reference for lattice plane"),
                                        QStringLiteral("Error! nil reference for lattice plane")}));
}

TEST_F(TQLatticePlaneTest, DescriptionListsIndicesColourNormalsAndVertices)
{
    TQLatticePlane plane;
    plane.setIndices(VectorRec(1, 2, 3));
    plane.setVisible(true);
    plane.setColorRec(ColorRec(1, 0.5, 0, 1));
    // Besides giving the description two vertices to list, this sets the point on the plane to
    // their mean, (0.25, 0.5, 0). The normals print as zero because setting indices alone does not
    // derive them.
    plane.setVertices_count_forOrientationMatrix({{0.5, 0, 0}, {0, 1, 0}}, 2, matrixIdentity());
    EXPECT_EQ(plane.description(),
              QStringLiteral("Lattice Plane\nIndices: (1.000 2.000 3.000)| Visible: 1 | Multiple: 0\n"
                             "colour = 1.000, 0.500, 0.000 (opacity = 1.000)fracNormal: [0.000, 0.000, 0.000]\n"
                             "orthNormal: {0.000, 0.000, 0.000}\nPtOnPlane: {0.250, 0.500, 0.000}\n2 vertices:-\n"
                             "    (   0.500,    0.000,    0.000)\n    (   0.000,    1.000,    0.000)\n"));
}

// ---- Stacks of parallel planes ------------------------------------------------

std::vector<double> heightsOf(const std::vector<TQLatticePlane::OpacityVectors> &polygons)
{
    // One vertex is enough, since the (001) planes are level. An empty polygon gives -1, which
    // cannot be mistaken for a height inside the box, where fractions run from 0 to 1.
    std::vector<double> heights;
    for (const TQLatticePlane::OpacityVectors &polygon : polygons)
        heights.push_back(polygon.empty() ? -1.0 : polygon.front()->vec().z);
    return heights;
}

TEST_F(TQLatticePlaneTest, StackOfPlanesOneSpacingApart)
{
    // (001) half way up a cube of 4 Angstrom, planes 1 Angstrom apart: the
    // diagonal half-length 2 sqrt(3) holds three steps each way, the third of
    // which falls outside the box.
    const auto plane = placedPlane(VectorRec(0, 0, 1));
    plane->setShowMultiple(true);
    const MatrixRec orientation = defaultViewMatrix(matrixScale(matrixIdentity(), 16.0));

    VectorRec normal;
    const auto centres = plane->planeCentresWithNormal_forOrientationMatrix_dSpacing(normal, orientation, 1.0);
    // The half diagonal is about 3.46, which leaves room for three whole steps of 1 on either
    // side; with the plane itself that makes seven.
    ASSERT_EQ(centres.size(), 7u);
    EXPECT_NEAR(std::fabs(normal.z), 1.0, 1e-12);
    // The plane itself comes first, then the steps in one direction, then those in the other, each
    // group moving outward.
    const double expectedZ[] = {-2, -3, -4, -5, -1, 0, 1}; // oriented: c points away from the viewer
    for (size_t index = 0; index < centres.size(); ++index)
        EXPECT_NEAR(centres[index]->vec().z, expectedZ[index], 1e-9) << index;

    const auto polygons =
        plane->interceptsForOrientationMatrix_dSpacing_rangeMin_rangeMax(orientation, 1.0, VectorRec(0, 0, 0), VectorRec(1, 1, 1));
    const std::vector<double> heights = heightsOf(polygons);
    // Same order as the centres, with height = -z / 4: -3 gives 0.75 and -1 gives 0.25. Centres at
    // -5 and 1 would lie at 1.25 and -0.25, outside the box; they keep an empty entry, so the two
    // lists still match index by index.
    const std::vector<double> expectedHeights{0.5, 0.75, 1.0, -1.0, 0.25, 0.0, -1.0};
    ASSERT_EQ(heights.size(), expectedHeights.size());
    for (size_t index = 0; index < heights.size(); ++index)
        EXPECT_NEAR(heights[index], expectedHeights[index], 1e-9) << index;
    // A polygon of the stack is complete like the plane's own: a level cut through the cube has
    // four corners.
    EXPECT_EQ(polygons[1].size(), 4u);
}

TEST_F(TQLatticePlaneTest, PlanesWithoutAStackGiveOnlyThemselves)
{
    const auto plane = placedPlane(VectorRec(0, 0, 1));
    const MatrixRec orientation = defaultViewMatrix(matrixScale(matrixIdentity(), 16.0));
    VectorRec normal;
    const VectorRec range[] = {VectorRec(0, 0, 0), VectorRec(1, 1, 1)};

    // Stack not shown.
    EXPECT_EQ(plane->planeCentresWithNormal_forOrientationMatrix_dSpacing(normal, orientation, 1.0).size(), 1u);
    plane->setShowMultiple(true);
    // A spacing longer than the body diagonal.
    EXPECT_EQ(plane->planeCentresWithNormal_forOrientationMatrix_dSpacing(normal, orientation, 10.0).size(), 1u);
    // The diagonal is about 6.93, so a step of 10 from the centre leaves the box at once. The
    // result is still the plane's own polygon, not an empty list.
    EXPECT_EQ(plane->interceptsForOrientationMatrix_dSpacing_rangeMin_rangeMax(orientation, 10.0, range[0], range[1]).size(),
              1u);
    // No spacing, a negative one or none at all: no stack, and no endless loop.
    TQTestLogCapture log;
    // NaN needs its own case: comparisons with it are false, so a test for zero or less would let
    // it through.
    for (double spacing : {0.0, -1.0, std::nan("")}) {
        const auto centres = plane->planeCentresWithNormal_forOrientationMatrix_dSpacing(normal, orientation, spacing);
        ASSERT_EQ(centres.size(), 1u) << spacing;
        EXPECT_NEAR(centres[0]->vec().z, -2.0, 1e-9);
        const auto polygons =
            plane->interceptsForOrientationMatrix_dSpacing_rangeMin_rangeMax(orientation, spacing, range[0], range[1]);
        ASSERT_EQ(polygons.size(), 1u) << spacing;
        EXPECT_EQ(polygons[0].size(), 4u);
    }
    // Three spacings with two calls each, so the unusable spacing is reported once per call.
    EXPECT_EQ(log.lines().size(), 6);
}

} // namespace
