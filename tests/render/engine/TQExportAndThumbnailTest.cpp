// The magnified export and the structure thumbnails of a view's engine, in
// both drawing paths, on a crystal with atoms queued through the engine's own
// sink: a tiled picture equals the one drawn whole, atoms land where the
// model puts them, and the engine is left as it was found.
#include "../TQGLErrorWatch.h"
#include "../scene/CellPlanesGridTestScene.h"

#include "model/TQAtom.h"
#include "render/engine/TQBusyLock.h"
#include "render/engine/TQImageExport.h"
#include "render/engine/TQStructureThumbnails.h"
#include "structure/TQModelType.h"
#include "tests/support/TQAlertCapture.h"

#include <gtest/gtest.h>

namespace export_thumbnail_test {

using namespace cell_planes_grid_test;

// Draws a small crystal of three atoms through a real engine, then exports it or makes a thumbnail
// of it and compares pixels. The fixture builds the scene, and the tests draw a normal frame
// before they ask for a picture. Lowering the engine's maximum viewport size forces an export into
// tiles, so one scene serves both the whole and the tiled picture. The engine and the shared busy
// lock carry state from one call to the next, so several tests also check what a call leaves
// behind in them.
constexpr int kViewSize = 64;
constexpr int kFilledSphereStyle = 6;
constexpr ColorRec kRed(0.9, 0.1, 0.1, 1.0);
constexpr ColorRec kGreen(0.1, 0.8, 0.2, 1.0);
constexpr ColorRec kYellow(0.9, 0.9, 0.1, 1.0);

// Rows count from the top here, as QImage has them, while the scene's window pixels count from the
// bottom. Tests that compare the two must flip y.
Rgba pictureRgba(const QImage &image, int x, int y)
{
    const QColor colour = image.pixelColor(x, y);
    return {colour.red(), colour.green(), colour.blue(), colour.alpha()};
}

// The parameter is the OpenGL profile, so the tests run once for each drawing path. The scene is
// declared before the crystal because the constructor takes the crystal's settings from it.
class ExportAndThumbnail : public ::testing::TestWithParam<int>
{
protected:
    ExportAndThumbnail() : scene(GetParam(), kViewSize, kViewSize)
    {
        crystal = cubicCrystal(scene.plotSpecs, 0.0, 0.0, 0.0);
        lightPlanesFlat(*crystal, *scene.plotSpecs);
        // Full ambient light with no diffuse or specular part leaves an atom's disc in its plain
        // colour. That is why the tests can compare a pixel with the atom's colour within a few
        // steps.
        crystal->setAtomReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(1.0, 0.0, 0.0, 1));
        crystal->setModelType(kSpaceFillingModel);
        // Placements and radii off the pixel grid: no pixel centre lies
        // exactly on a silhouette or an outline, where rounding decides.
        crystal->setAtoms(makeObjectArray<TQAtom>({atomAtViewOffset(-3.07, 2.03, 1.61, kRed),
                                                   atomAtViewOffset(3.53, -1.09, 2.23, kGreen),
                                                   atomAtViewOffset(0.37, 0.53, 1.13, kYellow)}));
        // The crystal joins the scene after its atoms and model type are set, and later frames
        // draw what this list holds.
        scene.structures = {crystal};
    }

    // Places an atom by its offset from the plot centre as seen in the view. The inverse of the
    // orientation matrix turns that position into the fractional coordinates the crystal stores,
    // so the cell and its orientation must be set before this is called.
    std::shared_ptr<TQAtom> atomAtViewOffset(double x, double y, double radius, ColorRec colour) const
    {
        MatrixRec inverse;
        // An EXPECT is used because a fatal assertion cannot return from a function that gives
        // back a value.
        EXPECT_TRUE(matrixInverse(crystal->oriMat(), &inverse));
        const VectorRec centre = crystal->plotCentre();
        auto atom = TQAtom::create();
        // Fractional coordinates count from the cell's origin, so the plot centre is added before
        // the inverse is applied. The orthogonal coordinates on the next line are relative to the
        // centre and take the plain offset.
        atom->setFracCoordinates(matrixTimesVector(inverse, VectorRec(centre.x + x, centre.y + y, centre.z)));
        atom->setOrthoCoordinates(VectorRec(x, y, 0.0));
        atom->setRadius(radius);
        atom->setColor(colour);
        atom->setVisible(true);
        atom->setSphereStyle(kFilledSphereStyle);
        return atom;
    }

    std::shared_ptr<TQGraphicsEngine> engine() const { return scene.engine(); }
    // Exporters and thumbnail makers are made anew for each call. What has to last between two
    // exports, such as the maximum viewport size, is therefore set on the engine.
    TQImageExport exportOfView() const { return TQImageExport(*engine()); }
    TQStructureThumbnails thumbnails() const { return TQStructureThumbnails(*engine()); }

    Scene scene;
    std::shared_ptr<TQCrystal> crystal;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, ExportAndThumbnail, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

TEST_P(ExportAndThumbnail, ATiledExportEqualsTheOneDrawnWhole)
{
    TQGLErrorWatch watch;
    ASSERT_TRUE(scene.drawFrame());
    // A 64 pixel view at magnification 2 gives 128 pixels a side. With the engine's own limit
    // still in place, this is the reference picture.
    const QImage whole = exportOfView().imageForExportWithMagnification_transparency(2.0f, false);
    ASSERT_EQ(whole.size(), QSize(128, 128));
    const auto keptMaximum = engine()->maxViewportSize();
    engine()->setMaxViewportSize({40, 40});
    const GLuint targetOfWhole = engine()->imageExportBuffers().OutputBuffer;
    const QImage tiled = exportOfView().imageForExportWithMagnification_transparency(2.0f, false);
    // Halving 128 once gives 64, still over the limit of 40; halving again gives 32, which fits.
    // Hence four divisions a side.
    EXPECT_EQ(engine()->exportTile().divisions, (std::array<int, 2>{4, 4}));
    // Every tile is drawn into the one set of export targets, sized to a tile.
    EXPECT_EQ(engine()->imageExportBuffers().OutputBuffer, targetOfWhole);
    EXPECT_EQ(engine()->imageExportBuffers().size, (std::array<std::uint32_t, 2>{32, 32}));
    engine()->setMaxViewportSize(keptMaximum);
    ASSERT_EQ(tiled.size(), whole.size());


    // A difference of one step in a channel is let pass as rounding. A pixel counts once however
    // many channels differ, and the test gives up at the sixth such pixel to keep a failure
    // readable.
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            const Rgba a = pictureRgba(whole, x, y);
            const Rgba b = pictureRgba(tiled, x, y);
            for (int c = 0; c < 4; ++c)
                if (std::abs(a[c] - b[c]) > 1) {
                    ++differing;
                    ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << c << ": " << a[c] << " vs " << b[c];
                    break;
                }
            if (differing > 5)
                return;
        }
}

// Side by side, every tile holds a strip of each eye; put back together, the
// strips give the two eyes of the picture drawn whole.
TEST_P(ExportAndThumbnail, ATiledSideBySidePairIsPutBackIntoTwoEyes)
{
    TQGLErrorWatch watch;
    scene.plotSpecs->setUseStereo(true);
    // Mode 2 is the side by side pair that the strips below depend on.
    scene.plotSpecs->setStereoMode(2);
    scene.plotSpecs->setStereoSeparation(8.0);
    ASSERT_TRUE(scene.drawFrame());
    const QImage whole = exportOfView().imageForExportWithMagnification_transparency(2.0f, false);
    engine()->setMaxViewportSize({40, 40});
    const QImage tiled = exportOfView().imageForExportWithMagnification_transparency(2.0f, false);
    // Without this check the test could pass on a picture drawn in one piece, where no strips need
    // sorting.
    ASSERT_EQ(engine()->exportTile().divisions[0], 4);
    ASSERT_EQ(tiled.size(), whole.size());
    // Each eye shows the red atom in its own half.
    for (int half : {0, 1}) {
        // Counting red in both halves guards against two pictures that agree but lack an eye.
        // Columns 0 to 63 are one eye and 64 to 127 the other.
        int red = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = half * 64; x < half * 64 + 64; ++x)
                red += isNear(pictureRgba(tiled, x, y), {kRed.red, kRed.green, kRed.blue}, 4) ? 1 : 0;
        EXPECT_GT(red, 10) << "half " << half;
    }
    // The loop conditions stop the comparison at the fifth differing pixel.
    int differing = 0;
    for (int y = 0; y < whole.height() && differing < 5; ++y)
        for (int x = 0; x < whole.width() && differing < 5; ++x)
            for (int c = 0; c < 4; ++c)
                if (std::abs(pictureRgba(whole, x, y)[c] - pictureRgba(tiled, x, y)[c]) > 1) {
                    ++differing;
                    ADD_FAILURE() << "pixel " << x << ", " << y;
                    break;
                }
}

TEST_P(ExportAndThumbnail, ExportedAtomsLandWhereTheModelPutsThemAtTheMagnification)
{
    TQGLErrorWatch watch;
    ASSERT_TRUE(scene.drawFrame());
    MatrixRec inverse;
    ASSERT_TRUE(matrixInverse(crystal->oriMat(), &inverse));
    const VectorRec centre = crystal->plotCentre();
    // Sends a view offset through the same inverse the fixture used for the atoms, then asks the
    // scene for its window pixel. The expected place comes from the model and not from the export.
    const auto windowPixelOf = [&](double x, double y) {
        return scene.pixelOfCellPoint(*crystal, matrixTimesVector(inverse, VectorRec(centre.x + x, centre.y + y, centre.z)));
    };
    // 64 x 3 is 192 pixels a side. Two tiles of 96 would exceed 50, so the picture is cut into
    // four of 48, and the atoms must land correctly across tile borders.
    engine()->setMaxViewportSize({50, 50});
    const QImage picture = exportOfView().imageForExportWithMagnification_transparency(3.0f, false);
    ASSERT_EQ(picture.size(), QSize(192, 192));
    struct Expected {
        double x, y;
        ColorRec colour;
    };
    // These offsets repeat the ones in the fixture's constructor and must change together with
    // them.
    for (const Expected &atom : {Expected{-3.07, 2.03, kRed}, Expected{3.53, -1.09, kGreen}, Expected{0.37, 0.53, kYellow}}) {
        const auto window = windowPixelOf(atom.x, atom.y);
        // Picture rows run top-down; the window's bottom-up.
        const int px = int(window[0] * 3.0);
        // A window y of 40 becomes picture row (64 - 40) x 3 = 72.
        const int py = int((kViewSize - window[1]) * 3.0);
        EXPECT_TRUE(isNear(pictureRgba(picture, px, py), {atom.colour.red, atom.colour.green, atom.colour.blue}, 4))
            << atom.x << ", " << atom.y;
    }
    // The corner lies clear of the three atoms, so it must show the plain background.
    EXPECT_TRUE(isNear(pictureRgba(picture, 2, 2),
                       {Scene::background.red, Scene::background.green, Scene::background.blue}, 4));
}

TEST_P(ExportAndThumbnail, AnExportLeavesTheEngineAsItFoundIt)
{
    TQGLErrorWatch watch;
    ASSERT_TRUE(scene.drawFrame());
    // The values are taken after a frame has been drawn, so they describe the view in normal use.
    const auto settings = engine()->activePlotSpecs();
    const int width = engine()->viewportWidth();
    const int height = engine()->viewportHeight();
    const auto viewport = engine()->viewport();
    // At magnification 2 the picture is 128 pixels a side, so a limit of 50 forces tiling. The
    // export then has to change viewport and projection, and the checks below have something to
    // catch.
    engine()->setMaxViewportSize({50, 50});
    const QImage transparent = exportOfView().imageForExportWithMagnification_transparency(2.0f, true);
    ASSERT_FALSE(transparent.isNull());
    EXPECT_EQ(pictureRgba(transparent, 1, 1)[3], 0) << "a transparent export leaves the background out";

    EXPECT_EQ(engine()->activePlotSpecs(), settings);
    EXPECT_EQ(engine()->viewportWidth(), width);
    EXPECT_EQ(engine()->viewportHeight(), height);
    EXPECT_EQ(engine()->imageWidth(), width);
    EXPECT_EQ(engine()->viewport(), viewport);
    EXPECT_EQ(engine()->labelScale(), (std::array<double, 2>{1.0, 1.0}));
    // Scale 1 and offset 0 are the projection of an untiled picture. A leftover tile value would
    // enlarge and shift the view's next frame.
    EXPECT_EQ(engine()->exportTile().projectionScale, (std::array<double, 2>{1.0, 1.0}));
    EXPECT_EQ(engine()->exportTile().projectionOffset, (std::array<double, 2>{0.0, 0.0}));
    EXPECT_FALSE(engine()->isExportingGraphics());
    EXPECT_FALSE(TQBusyLock::sharedLock().isHeld());

    // The view's next frame still shows its atoms.
    ASSERT_TRUE(scene.drawFrame());
    MatrixRec inverse;
    ASSERT_TRUE(matrixInverse(crystal->oriMat(), &inverse));
    const VectorRec centre = crystal->plotCentre();
    // The red atom's offset from the fixture, found again in the window.
    const auto red = scene.pixelOfCellPoint(*crystal, matrixTimesVector(inverse, VectorRec(centre.x - 3.07, centre.y + 2.03, centre.z)));
    EXPECT_TRUE(isNear(scene.pixel(red), {kRed.red, kRed.green, kRed.blue}, 4));
}

TEST_P(ExportAndThumbnail, AnExportTooLargeToHoldIsRefusedWithAnAlert)
{
    // The capture is set up before the exports so that their alerts are recorded and can be
    // counted.
    TQAlertCapture alerts;
    ASSERT_TRUE(scene.drawFrame());
    // The first magnification asks for 6,400,000 pixels a side, the second for an empty picture.
    // The third is not a number; comparisons with it are false, so a simple range test can miss
    // it.
    for (float magnification : {100000.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(exportOfView().imageForExportWithMagnification_transparency(magnification, false).isNull());
        // A refusal must release the lock too, or the next drawing would find it taken.
        EXPECT_FALSE(TQBusyLock::sharedLock().isHeld());
    }
    // One alert per refused magnification. The count is asserted before front() is used, which
    // needs a list that is not empty.
    ASSERT_EQ(alerts.alerts().size(), 3);
    EXPECT_TRUE(alerts.alerts().front().startsWith(QStringLiteral("The picture is too large to export.|")));
    EXPECT_FALSE(engine()->isExportingGraphics());
}

TEST_P(ExportAndThumbnail, AThumbnailIsA640By480JPEGOfTheStructures)
{
    TQGLErrorWatch watch;
    ASSERT_TRUE(scene.drawFrame());
    const auto settings = engine()->activePlotSpecs();
    const int width = engine()->viewportWidth();
    // The lock is taken here on purpose, to cover a caller that already holds it when it asks for
    // a thumbnail.
    engine()->getBusyLock();
    const QByteArray jpeg = thumbnails().thumbnailJPEGForStructures_plotSpecs_screenSize(
        scene.structures, scene.plotSpecs, QSizeF(64, 48));
    EXPECT_FALSE(TQBusyLock::sharedLock().isHeld()) << "the thumbnail gives the caller's lock back";
    ASSERT_GE(jpeg.size(), 3);
    // A JPEG stream begins with these three bytes. The length is passed explicitly to take exactly
    // three.
    EXPECT_EQ(jpeg.left(3), QByteArray("\xFF\xD8\xFF", 3));
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(jpeg, "JPEG"));
    ASSERT_EQ(picture.size(), QSize(640, 480));

    // Thumbnail pixels per Angstrom: the frame's scale times 480 / (48 x 2),
    // the view's screen as wide as 4:3 at a backing scale of 2.
    const double k = 480.0 / (48.0 * 2.0);
    const double perAngstrom = scene.plotSpecs->scale() * k;
    struct Expected {
        double x, y;
        ColorRec colour;
    };
    for (const Expected &atom : {Expected{-3.07, 2.03, kRed}, Expected{3.53, -1.09, kGreen}}) {
        // The plot centre falls on the middle of the picture, 320, 240. The y offset is subtracted
        // because picture rows run downwards.
        const int px = int(320 + atom.x * perAngstrom);
        const int py = int(240 - atom.y * perAngstrom);
        // The tolerance is wider than for exports because JPEG compression changes colours
        // slightly.
        EXPECT_TRUE(isNear(pictureRgba(picture, px, py), {atom.colour.red, atom.colour.green, atom.colour.blue}, 14))
            << atom.x << ", " << atom.y;
    }
    EXPECT_TRUE(isNear(pictureRgba(picture, 20, 20),
                       {Scene::background.red, Scene::background.green, Scene::background.blue}, 14));

    EXPECT_EQ(engine()->activePlotSpecs(), settings);
    EXPECT_EQ(engine()->viewportWidth(), width);
    EXPECT_FALSE(engine()->exportTile().generatingPreview);
    EXPECT_EQ(engine()->allStructures(), scene.structures);
    // A screen five times as large still gives 640 x 480, so the picture's size does not follow
    // the screen's. This call also runs without the caller holding the lock.
    const QImage decoded = thumbnails().previewImageForStructures_plotSpecs_screenSize(
        scene.structures, scene.plotSpecs, QSizeF(320, 240));
    EXPECT_EQ(decoded.size(), QSize(640, 480));
}

// Whether its caller holds the busy lock or not, and whether the preview
// managers are emptied first or not, a thumbnail is the same picture; each
// leaves the lock free and the engine's frame state the view's.
TEST_P(ExportAndThumbnail, AThumbnailIsTheSameWithOrWithoutTheCallersLockOrATidy)
{
    using PreviewManagers = TQStructureThumbnails::PreviewManagers;
    TQGLErrorWatch watch;
    ASSERT_TRUE(scene.drawFrame());
    const std::array<int, 2> viewSize = engine()->viewportSizeOfBothEyes();
    const std::array<double, 2> viewport = engine()->viewport();
    const QSizeF screen(64, 48);
    // The reference is made without the caller's lock and with the default handling of the preview
    // managers; the cases below must match it byte for byte.
    const QByteArray reference = thumbnails().thumbnailJPEGForStructures_plotSpecs_screenSize(scene.structures,
                                                                                              scene.plotSpecs, screen);
    ASSERT_FALSE(reference.isEmpty());
    struct Case {
        const char *name;
        bool callerHoldsLock;
        PreviewManagers previewManagers;
    };
    for (const Case &c : {Case{"own lock, as left", false, PreviewManagers::AsLeft},
                          Case{"caller's lock, as left", true, PreviewManagers::AsLeft},
                          Case{"own lock, tidied", false, PreviewManagers::TidiedFirst},
                          Case{"caller's lock, tidied", true, PreviewManagers::TidiedFirst}}) {
        // The lock has to be taken again in each case that wants it, since the thumbnail before
        // released it.
        if (c.callerHoldsLock)
            engine()->getBusyLock();
        TQStructureThumbnails thumbnailsOfView(*engine(), c.previewManagers);
        EXPECT_EQ(thumbnailsOfView.thumbnailJPEGForStructures_plotSpecs_screenSize(scene.structures, scene.plotSpecs,
                                                                                   screen),
                  reference)
            << c.name;
        EXPECT_FALSE(TQBusyLock::sharedLock().isHeld()) << c.name;
        EXPECT_EQ(engine()->viewportSizeOfBothEyes(), viewSize) << c.name;
        // Checked apart from the viewport because the image height is a value of its own in the
        // engine and could keep the thumbnail's 480.
        EXPECT_EQ(engine()->imageHeight(), viewSize[1]) << c.name;
        EXPECT_EQ(engine()->viewport(), viewport) << c.name;
        EXPECT_EQ(engine()->labelScale(), (std::array<double, 2>{1.0, 1.0})) << c.name;
        EXPECT_FALSE(engine()->exportTile().generatingPreview) << c.name;
        EXPECT_EQ(engine()->allStructures(), scene.structures) << c.name;
    }
    // Without settings there is no picture, and the lock stays free.
    EXPECT_TRUE(
        thumbnails().thumbnailJPEGForStructures_plotSpecs_screenSize(scene.structures, nullptr, screen).isEmpty());
    EXPECT_FALSE(TQBusyLock::sharedLock().isHeld());
}

} // namespace export_thumbnail_test
