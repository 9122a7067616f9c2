// Bonds queued by a structure through the engine's own sink and drawn by the
// whole frame (processing, feedback, opaque pass, peeling, composite) in each
// drawing path, read back at pixels computed from the model: solid bonds in
// their colours and widths, two-colour bonds in every axis direction, the
// line styles, dotted bonds, distance labels and translucent bonds.
#include "../TQGLErrorWatch.h"
#include "../scene/CellPlanesGridTestScene.h"

#include "foundation/TQReflectivity.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/atoms_bonds/TQGraphicsLabel.h"
#include "render/frame/TQViewScene.h"
#include "tests/support/TQTestDepthFading.h"
#include "tests/support/TQTestLogCapture.h"
#include "structure/TQModelType.h"

#include <gtest/gtest.h>

namespace bonds_frame_test {

using namespace cell_planes_grid_test;

constexpr int kBondsViewSize = 128;
constexpr int kFlatSphereStyle = 6;

// A view of one path showing a 10 A cubic crystal turned by the given angles,
// centred on its cell, lit by ambient light only so that a lit surface shows
// exactly its own colour; the atoms and bonds are added by each test.
class BondsFrame : public ::testing::TestWithParam<int>
{
protected:
    BondsFrame() : scene(GetParam(), kBondsViewSize, kBondsViewSize)
    {
        // 8 pixels an Angstrom: the view shows 16 A across.
        scene.plotSpecs->setScale(8.0);
        turnView(0.0, 0.0, 0.0);
    }

    void turnView(double ax, double ay, double az)
    {
        crystal = cubicCrystal(scene.plotSpecs, ax, ay, az);
        lightPlanesFlat(*crystal, *scene.plotSpecs);
        const auto flat = TQReflectivity::createWithAmbient_diffuse_specular_focus(1.0, 0.0, 0.0, 1);
        crystal->setAtomReflectivity(flat);
        crystal->setBondReflectivity(flat);
        crystal->setBsSphereRadiusFrac(1.0);
        crystal->setMinBSSphereRadius(0.05);
        crystal->setBondRadiusFrac(0.5);
        crystal->setStickRadiusFrac(0.5);
        crystal->setThinBondRadiusFrac(0.5);
        crystal->setAtomBondLineWidth(1.5);
        crystal->setLabelFontName(QStringLiteral("Helvetica"));
        crystal->setLabelFontSize(12.0);
        scene.structures = {crystal};
    }

    // An atom at a point of the cell (fractions).
    std::shared_ptr<TQAtom> atomAt(VectorRec cellPoint, double radius, ColorRec colour)
    {
        auto atom = TQAtom::create();
        atom->setFracCoordinates(cellPoint);
        atom->setOrthoCoordinates(matrixTimesVector(crystal->oriMat(), cellPoint));
        atom->setRadius(radius);
        atom->setColor(colour);
        atom->setVisible(true);
        atom->setSphereStyle(kFlatSphereStyle);
        return atom;
    }

    // The cell point at a view offset (Angstrom) from the cell centre.
    VectorRec cellPointAtViewOffset(double x, double y, double z) const
    {
        MatrixRec inverse;
        EXPECT_TRUE(matrixInverse(crystal->oriMat(), &inverse));
        const VectorRec centre = crystal->plotCentre();
        return matrixTimesVector(inverse, VectorRec(centre.x + x, centre.y + y, centre.z + z));
    }

    static std::shared_ptr<TQBond> bondBetween(const std::shared_ptr<TQAtom> &one, const std::shared_ptr<TQAtom> &two,
                                               int style, ColorRec colourOne, ColorRec colourTwo)
    {
        auto bond = TQBond::create();
        bond->setAtom1(one);
        bond->setAtom2(two);
        bond->setStyle(style);
        bond->setColor1(colourOne);
        bond->setColor2(colourTwo);
        return bond;
    }

    void show(int modelType, TQObjectArray<TQAtom> atoms, TQObjectArray<TQBond> bonds)
    {
        crystal->setModelType(modelType);
        crystal->setAtoms(makeObjectArray<TQAtom>(std::move(atoms)));
        crystal->setBonds(makeObjectArray<TQBond>(std::move(bonds)));
    }

    bool drawFrame()
    {
        TQGLErrorWatch watch;
        return scene.drawFrame();
    }

    std::array<double, 2> pixelOf(VectorRec cellPoint) const { return scene.pixelOfCellPoint(*crystal, cellPoint); }

    // The point a fraction of the way from one cell point to another.
    static VectorRec between(VectorRec from, VectorRec to, double fraction)
    {
        return VectorRec(from.x + (to.x - from.x) * fraction, from.y + (to.y - from.y) * fraction,
                         from.z + (to.z - from.z) * fraction);
    }

    bool isBackground(const Rgba &pixel) const
    {
        return isNear(pixel, {Scene::background.red, Scene::background.green, Scene::background.blue}, 10);
    }

    // Pixels per Angstrom across the view.
    double pixelsPerAngstrom() const
    {
        return pixelOf(cellPointAtViewOffset(1.0, 0.0, 0.0))[0] - pixelOf(cellPointAtViewOffset(0.0, 0.0, 0.0))[0];
    }

    Scene scene;
    std::shared_ptr<TQCrystal> crystal;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, BondsFrame, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

const ColorRec kRed(0.9, 0.1, 0.1, 1.0);
const ColorRec kGreen(0.1, 0.8, 0.2, 1.0);
const ColorRec kYellow(0.95, 0.85, 0.1, 1.0);
const ColorRec kWhite(1.0, 1.0, 1.0, 1.0);

std::string rgbText(const Rgba &pixel)
{
    return std::to_string(pixel[0]) + " " + std::to_string(pixel[1]) + " " + std::to_string(pixel[2]);
}

TEST_P(BondsFrame, ASolidBondShowsItsColourAndWidthAtItsMidpoint)
{
    const VectorRec left = cellPointAtViewOffset(-4.0, 0.0, 0.0);
    const VectorRec right = cellPointAtViewOffset(4.0, 0.0, 0.0);
    auto one = atomAt(left, 0.8, kWhite);
    auto two = atomAt(right, 0.8, kWhite);
    show(kBallAndStickModel, {one, two}, {bondBetween(one, two, 1, kYellow, kGreen)});
    ASSERT_TRUE(drawFrame());

    const std::array<double, 2> middle = pixelOf(between(left, right, 0.5));
    EXPECT_TRUE(isNear(scene.pixel(middle), {kYellow.red, kYellow.green, kYellow.blue}, 6))
        << "the bond's first colour at its midpoint: " << rgbText(scene.pixel(middle));

    // The cylinder is the bond radius (fraction x smallest ball) thick.
    const double radiusPixels = 0.5 * 0.8 * pixelsPerAngstrom();
    ASSERT_GT(radiusPixels, 3.0);
    for (int direction : {-1, 1}) {
        int reach = 0;
        while (reach < kBondsViewSize / 2 &&
               !isBackground(scene.view.windowPixel(int(middle[0]), int(middle[1]) + direction * (reach + 1))))
            ++reach;
        EXPECT_NEAR(reach + 0.5, radiusPixels, 1.5) << "cylinder edge on side " << direction;
    }
}

// A dual-band bond takes its atoms' colours: each atom's colour on the half
// at its own end, whichever way the bond runs along the cell's axes.
TEST_P(BondsFrame, ATwoColourBondShowsEachAtomsColourAtItsEndAlongEveryAxis)
{
    const std::array<VectorRec, 6> directions = {VectorRec(1, 0, 0),  VectorRec(-1, 0, 0), VectorRec(0, 1, 0),
                                                 VectorRec(0, -1, 0), VectorRec(0, 0, 1),  VectorRec(0, 0, -1)};
    for (const VectorRec &d : directions) {
        // Turned so that bonds along every cell axis are seen side on.
        turnView(35.0, -40.0, 0.0);
        const VectorRec from(0.5 - 0.3 * d.x, 0.5 - 0.3 * d.y, 0.5 - 0.3 * d.z);
        const VectorRec to(0.5 + 0.3 * d.x, 0.5 + 0.3 * d.y, 0.5 + 0.3 * d.z);
        auto one = atomAt(from, 0.4, kRed);
        auto two = atomAt(to, 0.4, kGreen);
        show(kBallAndStickModel, {one, two}, {bondBetween(one, two, 3, kYellow, kYellow)});
        ASSERT_TRUE(drawFrame());
        const Rgba nearOne = scene.pixel(pixelOf(between(from, to, 0.25)));
        const Rgba nearTwo = scene.pixel(pixelOf(between(from, to, 0.75)));
        EXPECT_TRUE(isNear(nearOne, {kRed.red, kRed.green, kRed.blue}, 8))
            << "atom one's end of a bond along " << d.x << " " << d.y << " " << d.z << ": " << rgbText(nearOne);
        EXPECT_TRUE(isNear(nearTwo, {kGreen.red, kGreen.green, kGreen.blue}, 8))
            << "atom two's end of a bond along " << d.x << " " << d.y << " " << d.z << ": " << rgbText(nearTwo);
    }
}

TEST_P(BondsFrame, ALitBondFollowsTheAmbientSwitch)
{
    const VectorRec left = cellPointAtViewOffset(-4.0, 0.0, 0.0);
    const VectorRec right = cellPointAtViewOffset(4.0, 0.0, 0.0);
    auto one = atomAt(left, 0.8, kWhite);
    auto two = atomAt(right, 0.8, kWhite);
    show(kBallAndStickModel, {one, two}, {bondBetween(one, two, 1, kYellow, kYellow)});

    ASSERT_TRUE(drawFrame());
    const std::array<double, 2> middle = pixelOf(between(left, right, 0.5));
    EXPECT_TRUE(isNear(scene.pixel(middle), {kYellow.red, kYellow.green, kYellow.blue}, 6))
        << "ambient light on: " << rgbText(scene.pixel(middle));
    // No spotlight is on: without ambient light the bond is black.
    scene.plotSpecs->setUseAmbientLighting(false);
    ASSERT_TRUE(drawFrame());
    EXPECT_TRUE(isNear(scene.pixel(middle), {0.0, 0.0, 0.0}, 6)) << "ambient light off: " << rgbText(scene.pixel(middle));
}

// The run lengths of bond colour along a level line bond between its atoms.
struct LineRuns {
    std::vector<int> on;
    std::vector<int> off;
    std::vector<Rgba> colours;
};

TEST_P(BondsFrame, LineStylesDrawTheirOwnPatterns)
{
    const VectorRec left = cellPointAtViewOffset(-7.0, 0.0, 0.0);
    const VectorRec right = cellPointAtViewOffset(7.0, 0.0, 0.0);
    // The atoms' colours are those of the dual-band styles.
    const auto runsOfStyle = [&](int modelType, int style) {
        auto one = atomAt(left, 0.3, kGreen);
        auto two = atomAt(right, 0.3, kRed);
        show(modelType, {one, two}, {bondBetween(one, two, style, kYellow, kRed)});
        EXPECT_TRUE(drawFrame());
        LineRuns runs;
        const int row = int(pixelOf(left)[1]);
        const int first = int(pixelOf(between(left, right, 0.1))[0]);
        const int last = int(pixelOf(between(left, right, 0.9))[0]);
        bool wasOn = false;
        int length = 0;
        for (int x = first; x <= last; ++x) {
            const Rgba pixel = scene.view.windowPixel(x, row);
            const bool on = !isBackground(pixel);
            if (on)
                runs.colours.push_back(pixel);
            if (x > first && on != wasOn) {
                (wasOn ? runs.on : runs.off).push_back(length);
                length = 0;
            }
            wasOn = on;
            ++length;
        }
        (wasOn ? runs.on : runs.off).push_back(length);
        return runs;
    };
    const double width = 1.5 * 2.0; // the line width times the backing scale

    const LineRuns solid = runsOfStyle(kBallAndStickModel, 2);
    EXPECT_TRUE(solid.off.empty()) << "a line has no gaps";
    const LineRuns dashed = runsOfStyle(kBallAndStickModel, 4);
    const LineRuns dotted = runsOfStyle(kBallAndStickModel, 6);
    ASSERT_GE(dashed.on.size(), 3u);
    ASSERT_GE(dotted.on.size(), 3u);
    // Inner runs only: the first and last may be cut by the sampled span.
    for (std::size_t i = 1; i + 1 < dashed.on.size(); ++i)
        EXPECT_NEAR(dashed.on[i], 4.0 * width, 2.0) << "dash " << i;
    for (std::size_t i = 1; i + 1 < dotted.on.size(); ++i)
        EXPECT_NEAR(dotted.on[i], width, 2.0) << "dot " << i;
    EXPECT_GT(dotted.on.size(), dashed.on.size()) << "dots come closer than dashes";

    // The wire-frame model draws every bond as a line of its style's kind:
    // dual-band bonds in their atoms' two colours, multi-band ones in bands
    // of the bond's colours.
    const LineRuns twoTone = runsOfStyle(kWireFrameModel, 10);
    const LineRuns banded = runsOfStyle(kWireFrameModel, 11);
    const auto colourChanges = [](const LineRuns &runs) {
        int changes = 0;
        for (std::size_t i = 1; i < runs.colours.size(); ++i)
            changes += std::abs(runs.colours[i][1] - runs.colours[i - 1][1]) > 100 ? 1 : 0;
        return changes;
    };
    EXPECT_TRUE(twoTone.off.empty());
    EXPECT_EQ(colourChanges(twoTone), 1) << "one change of colour in the middle";
    EXPECT_GE(colourChanges(banded), 5) << "bands of both colours along the line";
}

// Dotted bonds are rows of spheres of the bond's first colour, plain (21,
// 14) or lit (30, 23), with gaps between them.
TEST_P(BondsFrame, DottedBondsAreRowsOfSpheres)
{
    for (int style : {14, 21, 23, 30}) {
        const VectorRec left = cellPointAtViewOffset(-5.0, 0.0, 0.0);
        const VectorRec right = cellPointAtViewOffset(5.0, 0.0, 0.0);
        auto one = atomAt(left, 1.0, kWhite);
        auto two = atomAt(right, 1.0, kWhite);
        show(kBallAndStickModel, {one, two}, {bondBetween(one, two, style, kYellow, kRed)});
        ASSERT_TRUE(drawFrame());
        // Spheres of radius r = 0.5 x 1.0 x 0.5 spaced 4r apart between the
        // atoms' surfaces.
        const double r = 0.25;
        const double span = 10.0 - 2.0 * 1.0;
        const int count = int(span / (4.0 * r)) + 1;
        int spheres = 0;
        int gaps = 0;
        for (int i = 1; i <= count; ++i) {
            const double along = -4.0 + span * (2.0 * i - 1.0) / (2.0 * count);
            const Rgba centre = scene.pixel(pixelOf(cellPointAtViewOffset(along, 0.0, 0.0)));
            spheres += isNear(centre, {kYellow.red, kYellow.green, kYellow.blue}, 40) ? 1 : 0;
            if (i < count) {
                const double gap = along + span / (2.0 * count);
                gaps += isBackground(scene.pixel(pixelOf(cellPointAtViewOffset(gap, 0.0, 0.0)))) ? 1 : 0;
            }
        }
        EXPECT_EQ(spheres, count) << "style " << style;
        EXPECT_EQ(gaps, count - 1) << "style " << style;
    }
}

TEST_P(BondsFrame, ALabelledBondShowsItsLengthBesideIt)
{
    const VectorRec left = cellPointAtViewOffset(-4.0, 0.0, 0.0);
    const VectorRec right = cellPointAtViewOffset(4.0, 0.0, 0.0);
    auto one = atomAt(left, 0.5, kRed);
    auto two = atomAt(right, 0.5, kRed);
    auto bond = bondBetween(one, two, 1, kYellow, kYellow);
    bond->setShowLabel(true);
    show(kBallAndStickModel, {one, two}, {bond});
    ASSERT_TRUE(drawFrame());

    // On a dark background the glyphs are white: white pixels above the
    // level bond's middle, none below it.
    const std::array<double, 2> middle = pixelOf(between(left, right, 0.5));
    const double radiusPixels = 0.5 * 0.5 * pixelsPerAngstrom();
    int above = 0;
    int below = 0;
    for (int y = 0; y < kBondsViewSize; ++y) {
        for (int x = int(middle[0]) - 30; x <= int(middle[0]) + 30; ++x) {
            const Rgba pixel = scene.view.windowPixel(x, y);
            if (pixel[0] < 220 || pixel[1] < 220 || pixel[2] < 220)
                continue;
            if (y > middle[1] + radiusPixels)
                ++above;
            else if (y < middle[1] - radiusPixels)
                ++below;
        }
    }
    EXPECT_GT(above, 15) << "label text above the bond";
    EXPECT_EQ(below, 0) << "nothing white below the bond";
}

// Bonds reach the peel layers through their labels; whatever the bonds
// show, skipping the peel (or stopping it early) leaves every pixel as the
// full nine-layer peel draws it.
TEST_P(BondsFrame, SkippingThePeelChangesNoPixelOfAnyBondStyle)
{
    struct BondScene {
        const char *name;
        int style;
        bool label;
    };
    const BondScene scenes[] = {
        {"a solid bond", 1, false}, {"an outlined bond", 9, false}, {"a ringed bond", 10, false},
        {"a labelled bond", 1, true},
    };
    const VectorRec left = cellPointAtViewOffset(-4.0, 0.0, 0.0);
    const VectorRec right = cellPointAtViewOffset(4.0, 1.0, 1.0);
    const auto engine = scene.engine();
    for (const BondScene &entry : scenes) {
        SCOPED_TRACE(entry.name);
        auto one = atomAt(left, 0.8, kRed);
        auto two = atomAt(right, 0.8, kGreen);
        auto bond = bondBetween(one, two, entry.style, kYellow, kWhite);
        bond->setShowLabel(entry.label);
        show(kBallAndStickModel, {one, two}, {bond});
        engine->setSkipsEmptyPeelLayers(false);
        ASSERT_TRUE(drawFrame());
        const std::vector<Rgba> everyLayer = scene.windowPixels();
        engine->setSkipsEmptyPeelLayers(true);
        ASSERT_TRUE(drawFrame());
        const std::vector<Rgba> skipped = scene.windowPixels();
        if (entry.label) {
            EXPECT_GT(engine->peelLayersDrawn(), 0);
        }
        int differing = 0;
        for (std::size_t i = 0; i < everyLayer.size(); ++i)
            differing += everyLayer[i] == skipped[i] ? 0 : 1;
        EXPECT_EQ(differing, 0);
        EXPECT_FALSE(isBackground(scene.pixel(pixelOf(between(left, right, 0.5))))) << "the bond is drawn";
    }
}

// With depth fading at half opacity everywhere, a bond in front shows the
// bond behind it through itself, in both paths.
TEST_P(BondsFrame, TranslucentBondsPeelAndCompositeOver)
{
    auto far1 = atomAt(cellPointAtViewOffset(-5.0, -2.0, -3.0), 0.3, kWhite);
    auto far2 = atomAt(cellPointAtViewOffset(5.0, -2.0, -3.0), 0.3, kWhite);
    auto near1 = atomAt(cellPointAtViewOffset(0.0, -7.0, 3.0), 0.3, kWhite);
    auto near2 = atomAt(cellPointAtViewOffset(0.0, 3.0, 3.0), 0.3, kWhite);
    show(kBallAndStickModel, {far1, far2, near1, near2},
         {bondBetween(far1, far2, 1, kGreen, kGreen), bondBetween(near1, near2, 1, kRed, kRed)});
    setTestDepthFading(*scene.plotSpecs, kTestHalfOpacityEverywhere);
    ASSERT_TRUE(drawFrame());

    const Rgba crossing = scene.pixel(pixelOf(cellPointAtViewOffset(0.0, -2.0, 0.0)));
    const ColorRec &back = Scene::background;
    const std::array<double, 3> expected = {0.5 * kRed.red + 0.25 * kGreen.red + 0.25 * back.red,
                                            0.5 * kRed.green + 0.25 * kGreen.green + 0.25 * back.green,
                                            0.5 * kRed.blue + 0.25 * kGreen.blue + 0.25 * back.blue};
    EXPECT_TRUE(isNear(crossing, expected, 8)) << "red over green at half opacity: " << rgbText(crossing);
}

} // namespace bonds_frame_test

namespace bonds_frame_test {

// A bent chain of dual-band stick bonds: the joint at the middle atom, where
// it bulges beyond both cylinders, is the middle atom's colour, whichever
// end of its bonds that atom is.
TEST_P(BondsFrame, AnElbowJointOfTwoColourBondsTakesItsOwnAtomsColour)
{
    for (bool middleFirst : {true, false}) {
        const VectorRec left = cellPointAtViewOffset(-4.0, -3.0, 0.0);
        const VectorRec middle = cellPointAtViewOffset(0.0, 0.0, 0.0);
        const VectorRec right = cellPointAtViewOffset(4.0, -3.0, 0.0);
        auto a = atomAt(left, 0.8, kRed);
        auto m = atomAt(middle, 0.8, kYellow);
        auto b = atomAt(right, 0.8, kGreen);
        // Style 3: rendered dual-band cylinders.
        auto first = middleFirst ? bondBetween(m, a, 3, kWhite, kWhite) : bondBetween(a, m, 3, kWhite, kWhite);
        auto second = middleFirst ? bondBetween(m, b, 3, kWhite, kWhite) : bondBetween(b, m, 3, kWhite, kWhite);
        show(kStickModel, {a, m, b}, {first, second});
        ASSERT_TRUE(drawFrame());
        // Stick radius: 0.5 x the smallest ball (0.8).
        const Rgba bulge = scene.pixel(pixelOf(cellPointAtViewOffset(0.0, 0.3, 0.0)));
        EXPECT_TRUE(isNear(bulge, {kYellow.red, kYellow.green, kYellow.blue}, 10))
            << (middleFirst ? "middle atom first: " : "middle atom second: ") << rgbText(bulge);
    }
}

} // namespace bonds_frame_test

namespace bonds_frame_test {

// Labels too many and too large for one texture at their size (as in a
// magnified export) still all get an image: the atlas draws the glyphs
// smaller, says so in the log, and the draw scales them back up.
TEST_P(BondsFrame, ManyLargeLabelsShrinkIntoOneAtlasInsteadOfFailing)
{
    constexpr int bonds = 30;
    TQObjectArray<TQAtom> atoms;
    TQObjectArray<TQBond> labelled;
    for (int i = 0; i < bonds; ++i) {
        // Lengths 2.000, 2.010, ... A: every label text differs.
        const double y = -6.0 + 0.4 * i;
        auto one = atomAt(cellPointAtViewOffset(-1.0, y, 0.0), 0.1, kWhite);
        auto two = atomAt(cellPointAtViewOffset(1.0 + 0.01 * i, y, 0.0), 0.1, kWhite);
        auto bond = bondBetween(one, two, 1, kYellow, kYellow);
        bond->setShowLabel(true);
        atoms.insert(atoms.end(), {one, two});
        labelled.push_back(bond);
    }
    crystal->setLabelFontSize(300.0);
    show(kBallAndStickModel, atoms, labelled);
    TQTestLogCapture log;
    ASSERT_TRUE(scene.drawFrame());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    const QStringList lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const QString &line) { return line.contains(QStringLiteral("of their size")); }))
        << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                             [](const QString &line) { return line.contains(QStringLiteral("GL error")); }));
    const std::shared_ptr<TQGraphicsBondsManager> manager = TQViewScene::ofEngine(*scene.engine())->bondsManager();
    ASSERT_TRUE(manager);
    EXPECT_LT(manager->bondLabelGlyphScale(), 1.0f);
    EXPECT_EQ(manager->bondLabelData().size(), bonds);
    for (const auto &label : manager->bondLabelData())
        EXPECT_GT(label->texCoordBottomRight().x(), label->texCoordTopLeft().x());
}

} // namespace bonds_frame_test

namespace bonds_frame_test {

// A plain cylinder is flat, outlined in dark ink along its silhouette; the
// dual-band plain style also rings its middle.
TEST_P(BondsFrame, PlainBondsShowOutlinesAndRings)
{
    const VectorRec left = cellPointAtViewOffset(-5.0, 0.0, 0.0);
    const VectorRec right = cellPointAtViewOffset(5.0, 0.0, 0.0);
    const auto darkAt = [&](std::array<double, 2> at) {
        const Rgba pixel = scene.pixel(at);
        return pixel[0] < 60 && pixel[1] < 60 && pixel[2] < 60;
    };
    for (int style : {9, 10}) {
        auto one = atomAt(left, 1.0, kYellow);
        auto two = atomAt(right, 1.0, kYellow);
        show(kBallAndStickModel, {one, two}, {bondBetween(one, two, style, kYellow, kYellow)});
        ASSERT_TRUE(drawFrame());
        // Radius 0.5 x 1.0: the silhouette 0.5 A above and below the axis.
        const std::array<double, 2> quarter = pixelOf(between(left, right, 0.3));
        const double radiusPixels = 0.5 * pixelsPerAngstrom();
        EXPECT_TRUE(isNear(scene.pixel(quarter), {kYellow.red, kYellow.green, kYellow.blue}, 8))
            << "style " << style << " body: " << rgbText(scene.pixel(quarter));
        for (double side : {-1.0, 1.0}) {
            bool inked = false;
            for (double d = radiusPixels - 2.0; d <= radiusPixels + 2.0; d += 1.0)
                inked = inked || darkAt({quarter[0], quarter[1] + side * d});
            EXPECT_TRUE(inked) << "style " << style << " outline on side " << side;
        }
        const bool ringed = darkAt(pixelOf(between(left, right, 0.5)));
        EXPECT_EQ(ringed, style == 10) << "style " << style << " ring in the middle";
    }
}

// Label text follows the background: black glyphs outlined in white on a
// light background, white ones outlined in black on a dark one.
TEST_P(BondsFrame, LabelTextContrastsWithTheBackground)
{
    const VectorRec left = cellPointAtViewOffset(-4.0, -3.0, 0.0);
    const VectorRec right = cellPointAtViewOffset(4.0, -3.0, 0.0);
    auto one = atomAt(left, 0.5, kRed);
    auto two = atomAt(right, 0.5, kRed);
    auto bond = bondBetween(one, two, 1, kYellow, kYellow);
    bond->setShowLabel(true);
    show(kBallAndStickModel, {one, two}, {bond});
    scene.plotSpecs->setBackColorRec(ColorRec(1.0, 1.0, 1.0, 1.0));
    ASSERT_TRUE(drawFrame());
    const std::array<double, 2> middle = pixelOf(between(left, right, 0.5));
    int black = 0;
    for (int y = int(middle[1]) + 4; y < kBondsViewSize; ++y)
        for (int x = int(middle[0]) - 30; x <= int(middle[0]) + 30; ++x) {
            const Rgba pixel = scene.view.windowPixel(x, y);
            black += pixel[0] < 40 && pixel[1] < 40 && pixel[2] < 40 ? 1 : 0;
        }
    EXPECT_GT(black, 15) << "black label text above the bond on a white background";
}

// Labels are rebuilt only when what they show changes.
TEST_P(BondsFrame, LabelHoldersAreKeptUntilTheirCardsChange)
{
    auto one = atomAt(cellPointAtViewOffset(-3.0, 0.0, 0.0), 0.5, kRed);
    auto two = atomAt(cellPointAtViewOffset(3.0, 0.0, 0.0), 0.5, kRed);
    auto bond = bondBetween(one, two, 1, kYellow, kYellow);
    bond->setShowLabel(true);
    show(kBallAndStickModel, {one, two}, {bond});
    const std::shared_ptr<TQGraphicsBondsManager> manager = TQViewScene::ofEngine(*scene.engine())->bondsManager();
    ASSERT_TRUE(manager);
    ASSERT_TRUE(drawFrame());
    ASSERT_EQ(manager->allLabelBuffers().size(), 1u);
    const auto first = manager->allLabelBuffers().front();
    ASSERT_TRUE(drawFrame());
    ASSERT_EQ(manager->allLabelBuffers().size(), 1u);
    EXPECT_EQ(manager->allLabelBuffers().front(), first) << "the same cards keep their holder";
    crystal->setLabelFontSize(16.0);
    ASSERT_TRUE(drawFrame());
    ASSERT_EQ(manager->allLabelBuffers().size(), 1u);
    EXPECT_NE(manager->allLabelBuffers().front(), first) << "a new font size rebuilds the labels";
    bond->setShowLabel(false);
    ASSERT_TRUE(drawFrame());
    EXPECT_TRUE(manager->allLabelBuffers().empty());
}

} // namespace bonds_frame_test
