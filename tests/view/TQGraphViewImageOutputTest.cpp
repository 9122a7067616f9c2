// Pictures of the real widget in each drawing path: the copy on the
// clipboard, the output picture's credit line and title, the composite with
// the widgets over the view, the temporary JPEG (inside its folder whatever
// the structure is called) and the previews.
#include "GraphViewTestSupport.h"

#include "foundation/TQScreen.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>

namespace graph_view_image_output_test {

using namespace graph_view_test;

// The view's size in points. Together with the scale it fixes where the atom appears: a radius of
// 1.5 A at 6 per A covers 9 device pixels around the middle.
constexpr int kOutputViewWidth = 160;
constexpr int kOutputViewHeight = 140;
constexpr double kOutputScale = 6.0;

class GraphViewImageOutput : public ::testing::TestWithParam<int>
{
protected:
    GraphViewImageOutput()
        : environment(GetParam())
        , frame(kOutputViewWidth, kOutputViewHeight)
    {
        // The fixture shares the settings and the crystal with the view, so a test can rename,
        // hide or recolour them afterwards without setting the contents again.
        plotSpecs = flatPlotSpecs(kOutputScale);
        crystal = cubicCrystalWithAtoms(plotSpecs, {VectorRec(0.5, 0.5, 0.5)}, 1.5);
        view()->setContents({crystal});
        view()->setPlotSpecs(plotSpecs);
    }

    TQGraphView *view() const { return frame.view; }

    // Each test calls this before it asks for a picture. Reading the framebuffer back forces a
    // draw, so hasDrawnFrame() does not depend on when the window system asks for a repaint.
    bool showAndDraw()
    {
        if (!frame.show())
            return false;
        frame.drawAndRead();
        return view()->hasDrawnFrame();
    }

    // Pixels of a picture's rows [top, bottom) close to a colour.
    static int pixelsNear(const QImage &picture, int top, int bottom, ColorRec colour, int tolerance)
    {
        // The rows are clamped to the picture, so a band that starts above it or ends below it is
        // cut short instead of reading outside.
        int count = 0;
        for (int y = std::max(0, top); y < std::min(bottom, picture.height()); ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += isNearColour(pixelAt(picture, x, y), colour, tolerance) ? 1 : 0;
        return count;
    }

    // Comes before the window so that the view is destroyed while the engine and its context still
    // exist.
    GraphViewGLEnvironment environment;
    GraphViewWindow<> frame;
    std::shared_ptr<TQPlotSpecs> plotSpecs;
    std::shared_ptr<TQCrystal> crystal;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, GraphViewImageOutput, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return graphViewPathName(info.param); });

TEST_P(GraphViewImageOutput, TheCopyOnTheClipboardIsTheOutputPictureAt300DotsPerInch)
{
    GraphViewLogWatch watch;
    ASSERT_TRUE(showAndDraw());
    // An older picture on the clipboard could otherwise pass for the copy.
    QGuiApplication::clipboard()->clear();
    view()->copyImage();
    const QImage copy = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copy.isNull());

    // For a display of 100 dots per inch this is 3, which turns 160 points into 480 pixels. On a
    // Retina display it is halved, because the backing factor of 2 is multiplied in below: 160 x 2
    // x 1.5 is again 480.
    const double magnification = 300.0 / view()->displayDPI() * (view()->isRetinaDisplay() ? 0.5 : 1.0);
    const double pixels = view()->backingScaleFactor();
    EXPECT_NEAR(copy.width(), kOutputViewWidth * pixels * magnification, 1.0);
    EXPECT_NEAR(copy.height(), kOutputViewHeight * pixels * magnification, 1.0);
    // The atom at the centre, at the magnified scale.
    EXPECT_TRUE(isNearColour(pixelAt(copy, copy.width() * 0.5, copy.height() * 0.45), kGraphViewAtomColour, 8));
    // The atom's radius in the copy, 1.5 x 6 x 3 = 27 pixels in that example. The sample at 1.4
    // times the radius, about 38 pixels to the right, must already be background; an atom drawn
    // too large would cover it.
    const double atomReach = 1.5 * kOutputScale * magnification;
    EXPECT_TRUE(isNearColour(pixelAt(copy, copy.width() * 0.5 + atomReach * 1.4, copy.height() * 0.45),
                             kGraphViewBackground, 8));
}

TEST_P(GraphViewImageOutput, TheOutputPictureCarriesTheCreditLineAndTheTitleInTheHighlightColour)
{
    GraphViewLogWatch watch;
    ASSERT_TRUE(showAndDraw());
    const ColorRec white(1.0, 1.0, 1.0, 1.0);
    const ColorRec black(0.0, 0.0, 0.0, 1.0);
    const double magnification = 2.0;
    const QImage untitled = view()->imageForOutputWithMagnification_title(magnification, std::nullopt);
    ASSERT_FALSE(untitled.isNull());
    const double pixelsPerPoint = untitled.devicePixelRatio();
    // The credit line and the title are laid out in points, so their bands are converted with the
    // picture's own pixel ratio. Counting bright or dark pixels within a band finds text without
    // depending on the font.
    const int creditTop = untitled.height() - int(50 * pixelsPerPoint);
    const int titleBottom = int(45 * pixelsPerPoint);
    // White text with a black halo on the dark background, in the bottom
    // 50 points only.
    EXPECT_GT(pixelsNear(untitled, creditTop, untitled.height(), white, 40), 20);
    // The tolerance has to stay below the background's blue channel of 77, or the background
    // itself would be counted as black.
    EXPECT_GT(pixelsNear(untitled, creditTop, untitled.height(), black, 50), 20);
    EXPECT_EQ(pixelsNear(untitled, 0, titleBottom, white, 40), 0);
    // An empty string is a different input from no title at all, but must give the same bare top
    // band.
    const QImage emptyTitle = view()->imageForOutputWithMagnification_title(magnification, QString());
    EXPECT_EQ(pixelsNear(emptyTitle, 0, titleBottom, white, 40), 0) << "an empty title is none";

    const QImage titled = view()->imageForOutputWithMagnification_title(magnification, QStringLiteral("Quartz"));
    EXPECT_GT(pixelsNear(titled, 0, titleBottom, white, 40), 20);

    // On a light background the highlight is black, the halo white.
    plotSpecs->setBackColorRec(ColorRec(0.9, 0.9, 0.9, 1.0));
    // Draws a frame with the new background before the next output picture is asked for.
    frame.drawAndRead();
    const QImage light = view()->imageForOutputWithMagnification_title(magnification, std::nullopt);
    // Only the black text is counted. The background is now 230 in each channel, within 40 of
    // white, so a count of white pixels would say nothing about the halo.
    EXPECT_GT(pixelsNear(light, creditTop, light.height(), black, 40), 20);
}

TEST_P(GraphViewImageOutput, TheCompositeDrawsTheWidgetsOverTheView)
{
    GraphViewLogWatch watch;
    // A child of the view, which owns and deletes it. Without the filled background a label paints
    // nothing behind its text, and this one has no text.
    auto *badge = new QLabel(view());
    badge->setAutoFillBackground(true);
    QPalette palette = badge->palette();
    palette.setColor(QPalette::Window, QColor(0, 200, 0));
    badge->setPalette(palette);
    badge->setGeometry(10, 10, 30, 20);
    badge->show();
    ASSERT_TRUE(showAndDraw());
    const QImage composite = view()->compositeImageWithMagnification_transparency(1.0, false);
    ASSERT_FALSE(composite.isNull());
    const double pixels = view()->backingScaleFactor();
    // The point (20, 18) lies inside the badge, which spans 10 to 40 across and 10 to 30 down. Its
    // flat fill has to come through unchanged, hence the exact comparison.
    EXPECT_EQ(composite.pixelColor(int(20 * pixels), int(18 * pixels)), QColor(0, 200, 0));
    EXPECT_TRUE(isNearColour(pixelAt(composite, composite.width() * 0.5, composite.height() * 0.5),
                             kGraphViewAtomColour, 8));
}

TEST_P(GraphViewImageOutput, TheTemporaryPictureStaysInsideItsFolderWhateverTheName)
{
    GraphViewLogWatch watch;
    ASSERT_TRUE(showAndDraw());
    // The canonical path resolves symbolic links, so two spellings of one folder compare equal. It
    // is empty for a folder that does not exist, which the next line rules out.
    const QString folder = QFileInfo(TQGraphView::temporaryImageFolder()).canonicalFilePath();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_NE(folder, QFileInfo(QDir::tempPath()).canonicalFilePath()) << "a folder of the program's own";

    struct Case {
        QString name;
        QString fileName;
    };
    // Separators become underscores, and so do leading dots: "../../escaped" turns into
    // ".._.._escaped" and then "___.._escaped". The inner dots may stay, since without separators
    // they name no folder. An empty name falls back to "Structure".
    const std::vector<Case> cases{
        {QStringLiteral("Quartz"), QStringLiteral("Quartz.jpg")},
        {QStringLiteral("../../escaped"), QStringLiteral("___.._escaped.jpg")},
        {QStringLiteral("/tmp/absolute"), QStringLiteral("_tmp_absolute.jpg")},
        {QStringLiteral(".."), QStringLiteral("__.jpg")},
        {QString(), QStringLiteral("Structure.jpg")},
    };
    for (const Case &c : cases) {
        crystal->setName(c.name);
        const std::optional<QString> path = view()->temporaryImageFileWithMagnification(1.0);
        ASSERT_TRUE(path) << c.name.toStdString();
        const QFileInfo file(*path);
        EXPECT_EQ(file.fileName(), c.fileName);
        EXPECT_EQ(QFileInfo(file.absolutePath()).canonicalFilePath(), folder) << c.name.toStdString();
        QImage written;
        ASSERT_TRUE(written.load(*path, "JPEG"));
        // JPEG is lossy, so the colour is allowed to stray further here than in the pictures read
        // directly.
        EXPECT_TRUE(isNearColour(pixelAt(written, written.width() * 0.5, written.height() * 0.5),
                                 kGraphViewAtomColour, 24));
    }
    // A second picture of the same structure replaces the first.
    crystal->setName(QStringLiteral("Quartz"));
    const QString first = *view()->temporaryImageFileWithMagnification(1.0);
    const std::optional<QString> second = view()->temporaryImageFileWithMagnification(2.0);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, first);
    // The path is the same, so the width tells the two pictures apart: 160 points at magnification
    // 2 give 320 pixels at a backing factor of 1, where the first picture had 160.
    EXPECT_EQ(QImage(*second).width(), int(kOutputViewWidth * view()->backingScaleFactor() * 2.0));
}

TEST_P(GraphViewImageOutput, NoTemporaryPictureWithoutAVisibleStructure)
{
    ASSERT_TRUE(showAndDraw());
    // The frame drawn before still shows the atom, so the refusal has to come from the structure's
    // present state. The name is used by no other test here, so a file left by one of them cannot
    // be mistaken for this one.
    crystal->setVisible(false);
    crystal->setName(QStringLiteral("Hidden"));
    EXPECT_FALSE(view()->temporaryImageFileWithMagnification(1.0));
    EXPECT_FALSE(QFileInfo::exists(QDir(TQGraphView::temporaryImageFolder()).filePath(QStringLiteral("Hidden.jpg"))));
}

TEST_P(GraphViewImageOutput, PreviewsAreDrawnOffScreen)
{
    GraphViewLogWatch watch;
    ASSERT_TRUE(showAndDraw());
    const QImage preview = view()->previewImageForStructure_screenSize(crystal, QSizeF(view()->size()));
    ASSERT_FALSE(preview.isNull());
    // The preview has a fixed size of its own, whatever the size of the view, which is 160 by 140
    // here.
    EXPECT_EQ(preview.size(), QSize(640, 480));
    EXPECT_TRUE(isNearColour(pixelAt(preview, 320, 240), kGraphViewAtomColour, 24));
    EXPECT_TRUE(isNearColour(pixelAt(preview, 20, 20), kGraphViewBackground, 24));

    const QImage whole = view()->previewImage();
    EXPECT_EQ(whole.size(), QSize(640, 480));
    // The view still draws its own picture afterwards.
    const QImage picture = frame.drawAndRead();
    EXPECT_TRUE(isNearColour(pixelAt(picture, picture.width() * 0.5, picture.height() * 0.5), kGraphViewAtomColour, 6));
}

} // namespace graph_view_image_output_test
