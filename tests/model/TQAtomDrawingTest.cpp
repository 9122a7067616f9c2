/*
 * Checks which render commands an atom issues and which preview pictures it asks for, without a
 * real renderer. The draw calls go to a recording sink held by the fixture, and preview calls go
 * to a recording engine passed as an argument; the tests then compare the number, order and
 * contents of the records. Commands pile up within a test, so loops clear them before each case.
 * Sphere style 0 draws no sphere in the normal view and gives a blank preview.
 */
#include "TQModelTestEnvironment.h"

#include "tests/support/RecordMatchers.h"
#include "tests/support/TQRecordingPreviewSource.h"
#include "tests/support/TQRecordingRenderSink.h"

#include "model/TQAtom.h"
#include "model/TQSite.h"
#include "model/TQThermalEllipsoid.h"
#include "platform/TQResources.h"

#include <gtest/gtest.h>

namespace {

using Kind = TQRenderCommandRecord::Kind;
using PreviewKind = TQPreviewRequestRecord::Kind;

const VectorRec kCentre(1.5, -2.25, 3.0);
// Each triple of values is the end point of one axis, not a direction: the centre moved by 1 in x,
// by 1.25 in y and by 1.5 in z. The axes therefore have to be changed together with kCentre.
const MatrixRec kAxes(2.5, -2.25, 3.0, 1.5, -1.0, 3.0, 1.5, -2.25, 4.5);
const ColorRec kColor(0.2, 0.4, 0.6, 0.8);
// Differs from a new atom's reflectivity in all four values, so a default passed on by mistake is
// noticed.
const ReflectivityRec kAtomMaterial{0.1, 0.6, 0.9, 17};
const ColorRec kYellow(1.0, 1.0, 0.0, 1.0);

class TQAtomDrawingTest : public TQModelTestEnvironment
{
protected:
    // The style must not be 0, or drawInView would issue nothing. The oriented centre and axes are
    // set directly, with no rotation applied.
    std::shared_ptr<TQAtom> drawnAtom(double plotRadius = 0.7)
    {
        auto atom = TQAtom::create();
        atom->setSphereStyle(14);
        atom->setOrthoCoordinates(kCentre);
        atom->setOrthoAxes(kAxes);
        atom->setPlotRadius(plotRadius);
        atom->setColor(kColor);
        atom->setReflectivity(kAtomMaterial);
        return atom;
    }

    // The values are compared exactly, since the atom should hand them on without computing
    // anything.
    void expectSphere(const TQRenderCommandRecord &command, double radius, TQDrawingView *view)
    {
        EXPECT_EQ(command.kind, Kind::Sphere);
        EXPECT_THAT(command.centre, VectorEq(kCentre));
        EXPECT_EQ(command.radius, radius);
        EXPECT_THAT(command.color, ColorEq(kColor));
        EXPECT_THAT(command.reflectivity, ReflectivityEq(kAtomMaterial));
        EXPECT_EQ(command.view, view);
    }

    TQScopedRecordingRenderSink recorder;
    TQFixedScaleView view{20.0};
};

// The conversion gives the pixels an alpha that qAlpha can read whatever the stored format. A null
// image has no pixels and would pass, so the caller has to rule it out first.
bool isFullyTransparent(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(argb.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

TEST_F(TQAtomDrawingTest, AtomIsASphereAtItsOrientedCentre)
{
    auto atom = drawnAtom();
    atom->drawInView(&view);
    ASSERT_EQ(recorder.commands().size(), 1u);
    expectSphere(recorder.commands()[0], 0.7, &view);
}

TEST_F(TQAtomDrawingTest, SelectedAtomIsRingedWithAWidthFromTheViewScale)
{
    // The width follows scale times plot radius: 20 × 1 and 10 × 2 both give 6. A product of 4 or
    // 0 still gives a visible width of 2, and 40 gives 8.
    const struct {
        double scale;
        double plotRadius;
        double lineWidth;
    } cases[] = {{4, 1.0, 2}, {40, 1.0, 8}, {20, 1.0, 6}, {0, 1.0, 2}, {10, 2.0, 6}};
    for (const auto &c : cases) {
        recorder.sink->commands.clear();
        TQFixedScaleView scaledView(c.scale);
        auto atom = drawnAtom(c.plotRadius);
        atom->setSelected(true);
        atom->drawInView(&scaledView);
        ASSERT_EQ(recorder.commands().size(), 2u) << c.scale;
        // The sphere has to come first, so that the ring is drawn after it and lies on top.
        expectSphere(recorder.commands()[0], c.plotRadius, &scaledView);
        const TQRenderCommandRecord &ring = recorder.commands()[1];
        EXPECT_EQ(ring.kind, Kind::Circle);
        EXPECT_EQ(ring.view, &scaledView);
        EXPECT_THAT(ring.centre, VectorEq(kCentre));
        EXPECT_EQ(ring.radius, c.plotRadius);
        EXPECT_FALSE(ring.filled);
        EXPECT_TRUE(ring.stroked);
        EXPECT_DOUBLE_EQ(ring.lineWidth, c.lineWidth) << c.scale;
        EXPECT_THAT(ring.color, ColorEq(kYellow));
    }
}

TEST_F(TQAtomDrawingTest, NothingIsDrawnForSphereStyleZeroOrWithoutAViewOrSink)
{
    auto blank = drawnAtom();
    // Style 0 also suppresses the selection ring, not just the sphere.
    blank->setSphereStyle(0);
    blank->setSelected(true);
    blank->drawInView(&view);
    EXPECT_TRUE(recorder.commands().empty());

    auto atom = drawnAtom();
    atom->setSelected(true);
    atom->drawInView(nullptr);
    atom->drawWireFrameInView(nullptr);
    atom->drawThermalEllipsoidInView(nullptr);
    EXPECT_TRUE(recorder.commands().empty());

    // installSink returns the sink it replaces. It is kept and put back afterwards, as the
    // fixture's recorder expects to find it in place.
    const auto installed = TQRenderCommandSink::installSink(nullptr);
    atom->drawInView(&view);
    atom->drawWireFrameInView(&view);
    atom->drawThermalEllipsoidInView(&view);
    TQRenderCommandSink::installSink(installed);
    EXPECT_TRUE(recorder.commands().empty());
}

TEST_F(TQAtomDrawingTest, WireFrameIsADotInTheAtomColourWhateverItsSphereStyle)
{
    auto atom = drawnAtom();
    // Neither the style nor the selection plays a part here: a single dot is expected, with no
    // ring.
    atom->setSphereStyle(0);
    atom->setSelected(true);
    atom->drawWireFrameInView(&view);
    ASSERT_EQ(recorder.commands().size(), 1u);
    const TQRenderCommandRecord &dot = recorder.commands()[0];
    EXPECT_EQ(dot.kind, Kind::Dot);
    EXPECT_THAT(dot.centre, VectorEq(kCentre));
    EXPECT_THAT(dot.color, ColorEq(kColor));
    EXPECT_EQ(dot.view, &view);
}

TEST_F(TQAtomDrawingTest, ThermalEllipsoidNeedsASiteEllipsoidAndFallsBackToTheBareSphere)
{
    enum class SiteKind { WithEllipsoid, WithoutEllipsoid, None, Gone };
    const struct {
        const char *name;
        SiteKind site;
        bool asSphere;
        bool ellipsoid;
    } cases[] = {
        {"site ellipsoid", SiteKind::WithEllipsoid, false, true},
        {"plotted as sphere", SiteKind::WithEllipsoid, true, false},
        {"site without ellipsoid", SiteKind::WithoutEllipsoid, false, false},
        {"no site", SiteKind::None, false, false},
        {"site gone", SiteKind::Gone, false, false},
    };
    for (const auto &c : cases) {
        recorder.sink->commands.clear();
        auto atom = drawnAtom();
        // The fallback sphere neither checks the sphere style nor rings a selection.
        atom->setSphereStyle(0);
        atom->setSelected(true);
        atom->setPlotEllipsoidAsSphere(c.asSphere);
        // Declared outside the condition to keep the site alive while the atom is drawn, because
        // the atom refers to it weakly. The last case releases it on purpose.
        std::shared_ptr<TQSite> site;
        if (c.site != SiteKind::None) {
            site = TQSite::create();
            if (c.site == SiteKind::WithEllipsoid)
                site->setThermalEllipsoid(TQThermalEllipsoid::createWithUiso(0.02));
            atom->setSite(site);
        }
        if (c.site == SiteKind::Gone)
            site.reset();

        atom->drawThermalEllipsoidInView(&view);
        ASSERT_EQ(recorder.commands().size(), 1u) << c.name;
        const TQRenderCommandRecord &command = recorder.commands()[0];
        if (c.ellipsoid) {
            EXPECT_EQ(command.kind, Kind::Ellipsoid) << c.name;
            EXPECT_THAT(command.centre, VectorEq(kCentre));
            // The axes drawn are the atom's own, unchanged, hence the tolerance of 0.0. The site's
            // ellipsoid decides whether an ellipsoid is drawn at all.
            EXPECT_THAT(command.axes, MatrixNear(kAxes, 0.0));
            EXPECT_THAT(command.color, ColorEq(kColor));
            EXPECT_THAT(command.reflectivity, ReflectivityEq(kAtomMaterial));
            EXPECT_EQ(command.view, &view);
        } else {
            // Names the case in failures reported from inside expectSphere.
            SCOPED_TRACE(c.name);
            expectSphere(command, 0.7, &view);
        }
    }
}

TEST_F(TQAtomDrawingTest, BlankStylePictureIsATransparentBundleImage)
{
    const QImage blank = blankStylePreviewImage();
    ASSERT_FALSE(blank.isNull());
    EXPECT_EQ(blank, TQResources::imageNamed(QStringLiteral("TQBondStyleBlank")));
    EXPECT_TRUE(isFullyTransparent(blank));
}

TEST_F(TQAtomDrawingTest, AtomPreviewComesFromTheEngineForADrawnSphereStyle)
{
    TQRecordingPreviewSource engine;
    auto atom = drawnAtom();
    // The size is not square, so swapped width and height would be caught.
    const QImage image =
        TQAtom::previewForAtom_reflectivity_size_graphicsEngine(atom.get(), kAtomMaterial, QSizeF(240, 120), &engine);
    EXPECT_EQ(image, engine.image);
    ASSERT_EQ(engine.requests.size(), 1u);
    const TQPreviewRequestRecord &request = engine.requests[0];
    EXPECT_EQ(request.kind, PreviewKind::Atom);
    // The engine gets the atom itself and not a copy.
    EXPECT_EQ(request.atom, atom.get());
    EXPECT_THAT(request.reflectivity, ReflectivityEq(kAtomMaterial));
    EXPECT_EQ(request.size, QSizeF(240, 120));

    // A site is previewed the same way.
    auto site = TQSite::create();
    site->setSphereStyle(3);
    TQAtom::previewForAtom_reflectivity_size_graphicsEngine(site.get(), kAtomMaterial, QSizeF(240, 240), &engine);
    // The engine was not cleared, so the site's request is the second one.
    ASSERT_EQ(engine.requests.size(), 2u);
    EXPECT_EQ(engine.requests[1].atom, site.get());
}

TEST_F(TQAtomDrawingTest, AtomPreviewIsBlankForSphereStyleZeroOrNoAtom)
{
    TQRecordingPreviewSource engine;
    auto atom = drawnAtom();
    atom->setSphereStyle(0);
    const QImage blank = blankStylePreviewImage();
    // Blank takes precedence over the engine: style 0 or a missing atom gives the blank picture
    // without a request, and so does style 0 when there is no engine.
    EXPECT_EQ(TQAtom::previewForAtom_reflectivity_size_graphicsEngine(atom.get(), kAtomMaterial, QSizeF(64, 64), &engine),
              blank);
    EXPECT_EQ(TQAtom::previewForAtom_reflectivity_size_graphicsEngine(nullptr, kAtomMaterial, QSizeF(64, 64), &engine),
              blank);
    EXPECT_EQ(TQAtom::previewForAtom_reflectivity_size_graphicsEngine(atom.get(), kAtomMaterial, QSizeF(64, 64), nullptr),
              blank);
    EXPECT_TRUE(engine.requests.empty());

    // A style that needs drawing gets no picture without an engine.
    atom->setSphereStyle(14);
    // A null image means that no picture could be made, unlike the blank picture, which is a valid
    // image.
    EXPECT_TRUE(
        TQAtom::previewForAtom_reflectivity_size_graphicsEngine(atom.get(), kAtomMaterial, QSizeF(64, 64), nullptr).isNull());
}

TEST_F(TQAtomDrawingTest, EllipsoidPreviewPassesItsStyleOnAndIsBlankForStyleZero)
{
    TQRecordingPreviewSource engine;
    // Both flag values are tried, so a flag that is fixed or dropped on the way fails one round.
    for (const bool sphere : {false, true}) {
        engine.requests.clear();
        const QImage image = TQAtom::previewForEllipsoidStyle_sphere_color_reflectivity_size_graphicsEngine(
            19, sphere, kColor, kAtomMaterial, QSizeF(240, 240), &engine);
        EXPECT_EQ(image, engine.image);
        ASSERT_EQ(engine.requests.size(), 1u);
        const TQPreviewRequestRecord &request = engine.requests[0];
        EXPECT_EQ(request.kind, PreviewKind::Ellipsoid);
        EXPECT_EQ(request.style, 19);
        EXPECT_EQ(request.sphere, sphere);
        EXPECT_THAT(request.color1, ColorEq(kColor));
        EXPECT_THAT(request.reflectivity, ReflectivityEq(kAtomMaterial));
        EXPECT_EQ(request.size, QSizeF(240, 240));
    }

    engine.requests.clear();
    // The engine is present and the sphere flag is set, yet style 0 must still end in the blank
    // picture without a request.
    EXPECT_EQ(TQAtom::previewForEllipsoidStyle_sphere_color_reflectivity_size_graphicsEngine(
                  0, true, kColor, kAtomMaterial, QSizeF(240, 240), &engine),
              blankStylePreviewImage());
    EXPECT_TRUE(engine.requests.empty());
    EXPECT_TRUE(TQAtom::previewForEllipsoidStyle_sphere_color_reflectivity_size_graphicsEngine(
                    5, false, kColor, kAtomMaterial, QSizeF(240, 240), nullptr)
                    .isNull());
}
