// The viewer's load road over the bundled documents, in both drawing paths:
// the first frame drawn, the stored window state applied, and files that
// cannot be opened.
#include "ViewerTestSupport.h"

#include "document/TQDecoder.h"
#include "document/TQFileImporter.h"
#include "document/TQWindowState.h"
#include "platform/TQMemoryGuard.h"
#include "tests/support/TQAlertCapture.h"
#include "tests/support/TQTestRecordWriter.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <set>

namespace viewer_load_test {

using namespace graph_view_test;
using namespace viewer_test;

// Both sides feed the fixture's window as well as the expected scale in the load test, so the two
// cannot drift apart. The smaller side, 360, is the one that counts there.
constexpr int kLoadViewWidth = 480;
constexpr int kLoadViewHeight = 360;

// Loads real documents into a shown viewer and compares its state and its pixels with what the
// files hold. The legend is built on the viewer's view, so it has to be declared below the frame:
// it is then created after the view and destroyed before it.
class ViewerLoad : public ::testing::TestWithParam<int>
{
protected:
    ViewerLoad()
        : environment(GetParam())
        , frame(kLoadViewWidth, kLoadViewHeight)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(environment.isReady());
        ASSERT_TRUE(frame.show());
    }

    // The first frame after a load, read back from the widget.
    QImage drawAndRead() { return frame.graphView()->grabFramebuffer(); }

    GraphViewGLEnvironment environment;
    ViewerWindow frame;
    FakeFloatingView legend{frame.viewer->view()};
    // Holds the files the tests write; QTemporaryDir removes the directory with its contents when
    // the fixture goes.
    QTemporaryDir folder;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, ViewerLoad, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return graphViewPathName(info.param); });

// Whether a pixel near the centre differs from the background (read at a
// corner, which a fitted structure leaves free).
bool viewerLoadCentreShowsStructure(const QImage &image)
{
    const Rgba background = pixelAt(image, 1, 1);
    const int cx = image.width() / 2;
    const int cy = image.height() / 2;
    // Looks at a block of 9 by 9 pixels instead of a single one, so that a small gap at the exact
    // centre does not count as an empty picture. The image must be at least 9 pixels on each side
    // for the block to fit.
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const Rgba pixel = pixelAt(image, cx + dx, cy + dy);
            for (int c = 0; c < 3; ++c) {
                // One of the red, green or blue channels has to differ by more than 40, so 240
                // against 200 is still background. Alpha is left out of the comparison.
                if (std::abs(pixel[std::size_t(c)] - background[std::size_t(c)]) > 40)
                    return true;
            }
        }
    }
    return false;
}

TEST_P(ViewerLoad, BundledDocumentsDrawTheirFirstFrameWithTheirStoredWindowState)
{
    frame.viewer->setLegendView(&legend);
    for (const QString &name : {QStringLiteral("Halite"), QStringLiteral("Perovskite"), QStringLiteral("Copper"),
                               QStringLiteral("Pyrite"), QStringLiteral("TiO2 Polymorphs")}) {
        SCOPED_TRACE(name.toStdString());
        const TQLibraryObjectRef object = bundledDocument(name);
        ASSERT_TRUE(object);
        // What the document stores, read on its own.
        const std::shared_ptr<TQFileImporter> reference = TQFileImporter::importerForURL(object->fileURL());
        ASSERT_TRUE(reference && reference->importData());
        const TQWindowState &state = *reference->winState();
        const QSizeF stored = state.graphSize();
        // Read from the separately imported copy, because the viewer changes the scale of its own
        // structures to suit its window.
        const double storedScale = reference->structureWithPrimarySelection()->plotSpecs()->scale();

        GraphViewLogWatch log;
        frame.viewer->loadLibraryObject(object);
        EXPECT_EQ(frame.viewer->curLibraryObject(), object);
        // Fatal on purpose: with a different number of structures the comparisons that follow
        // would say little.
        ASSERT_EQ(frame.graphView()->contents().size(), reference->structures().size());
        EXPECT_EQ(frame.graphView()->animationTimePerStructure(), state.animationTimePerStructure());
        EXPECT_EQ(frame.graphView()->animationSyncScale(), state.animationSyncScale());
        EXPECT_EQ(frame.graphView()->animationSyncRotation(), state.animationSyncRotation());
        EXPECT_EQ(frame.graphView()->animationLoopBackAndForth(), state.animationLoopBackAndForth());
        EXPECT_EQ(legend.dockChoice, 3);
        EXPECT_EQ(legend.isVisible(), state.showLegend());
        EXPECT_EQ(legend.showFrame, state.showLegendFrame());
        // A document without a stored view size gives no ratio to work with, and dividing by a
        // zero side would be meaningless, so its scale is not compared.
        if (stored.width() > 0.0 && stored.height() > 0.0) {
            // Rescaled from the stored view to this one by the smaller sides.
            const double ratio = std::min<double>(kLoadViewWidth, kLoadViewHeight)
                                 / std::min(stored.width(), stored.height());
            // The margin grows with the stored scale, so large and small scales are held to the
            // same relative precision.
            EXPECT_NEAR(frame.graphView()->scale(), storedScale * ratio, 1e-9 * storedScale);
        }
        const QImage image = drawAndRead();
        // Setting this variable in the environment keeps the pictures for a look by eye; the
        // checks do not depend on it.
        if (qEnvironmentVariableIsSet("TQ_VIEWER_DUMP"))
            image.save(QStringLiteral("/tmp/viewer-%1.png").arg(name));
        EXPECT_TRUE(viewerLoadCentreShowsStructure(image)) << "nothing drawn at the primary structure's centre";
        EXPECT_TRUE(frame.graphView()->hasDrawnFrame());
        EXPECT_EQ(frame.host.calls.count(QStringLiteral("resetViewerTitle")), 1);
        // Cleared at the end of the pass, so the next document's title reset is again counted from
        // zero.
        frame.host.calls.clear();
    }
}

TEST_P(ViewerLoad, AMultiStructureDocumentStartsItsAnimationAfterTheFirstFrame)
{
    const TQLibraryObjectRef object = bundledDocument(QStringLiteral("TiO2 Polymorphs"));
    ASSERT_TRUE(object);
    frame.viewer->loadLibraryObject(object);
    const auto &contents = frame.graphView()->contents();
    const auto shown = std::count_if(contents.begin(), contents.end(), [](const auto &s) { return s->visible(); });
    // No events have been processed since the load returned, so an animation already running here
    // would have begun before the first frame was drawn.
    EXPECT_FALSE(frame.graphView()->isAnimating()) << "the start waits for the first frame";
    // Frames are stepped through when there are two or more structures and exactly one is visible.
    // A document that shows several at once opens still.
    const bool animates = contents.size() >= 2 && shown == 1;
    // An expected start may take up to five seconds. When none is expected the test still waits
    // 250 ms, so that a late, unwanted start is caught by the check below.
    if (animates)
        EXPECT_TRUE(QTest::qWaitFor([this] { return frame.graphView()->isAnimating(); }, 5000));
    else
        QTest::qWait(250);
    EXPECT_EQ(frame.graphView()->isAnimating(), animates);
    // Fails just when one structure is shown while the strip is hidden; a document with several
    // visible structures passes either way.
    EXPECT_FALSE(frame.viewer->viewStrip()->isHidden() && shown == 1) << "the view strip lists the frames";
}

// A file that cannot be opened: one alert, and the viewer keeps its object,
// structures, scene settings and recents.
TEST_P(ViewerLoad, AFileThatCannotBeOpenedAlertsAndLeavesTheViewerAsItWas)
{
    const TQLibraryObjectRef halite = bundledDocument(QStringLiteral("Halite"));
    frame.viewer->loadLibraryObject(halite);
    ASSERT_EQ(frame.viewer->curLibraryObject(), halite);
    // The list is copied, not referenced, so it still holds the old structures if a failed load
    // were to replace them in the view.
    const auto contentsBefore = frame.graphView()->contents();
    const auto plotSpecsBefore = frame.graphView()->plotSpecs();

    // Writes the bytes and returns the file's URL. The QFile is local to the lambda, so the file
    // is flushed and closed before the viewer tries to read it.
    const auto write = [this](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    };
    struct Case {
        const char *what;
        QUrl url;
    };
    // The four rows fail for different reasons: unusable contents, a wrong type, no file at all
    // and a version too new. Gone.tqdx is deliberately not written.
    const Case cases[] = {
        {"damaged container", write(QStringLiteral("Damaged.tqdx"), QByteArray("STRS\xff\xff\xff\x7f", 8))},
        {"not a document type", write(QStringLiteral("Notes.txt"), QByteArray("plain text"))},
        {"missing file", QUrl::fromLocalFile(folder.filePath(QStringLiteral("Gone.tqdx")))},
        {"newer format", write(QStringLiteral("Newer.tqdx"), TQTestRecordWriter().addUInt32("FVER", 11).data())},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.what);
        // A fresh capture in each pass, so one row's alert is not counted again for the next.
        TQAlertCapture alerts;
        frame.viewer->loadLibraryObject(TQLibraryObject::createWithFileURL(entry.url));
        EXPECT_EQ(alerts.alerts().size(), 1) << alerts.alerts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(frame.viewer->curLibraryObject(), halite);
        EXPECT_EQ(frame.graphView()->contents(), contentsBefore);
        EXPECT_EQ(frame.graphView()->plotSpecs(), plotSpecsBefore);
    }
}

// Gathers both document extensions from the folder and its subfolders. The list is sorted because
// QDirIterator promises no order, and a steady order makes runs comparable.
QStringList viewerLoadBundledDocumentPaths()
{
    QStringList paths;
    QDirIterator files(TQResources::pathForResource(QStringLiteral("Base.lproj")),
                       {QStringLiteral("*.tqdx"), QStringLiteral("*.tqdz")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        paths << files.next();
    paths.sort();
    return paths;
}

// The pixels of the picture's outermost ring that are not the background.
int viewerLoadPixelsOnTheBorder(const QImage &image, ColorRec background)
{
    int drawn = 0;
    // The top and bottom rows take in the corners, and the side columns below start at 1 and stop
    // before the last row, so no corner is counted twice. An image of 4 by 3 gives 8 + 2 = 10
    // pixels.
    for (int x = 0; x < image.width(); ++x) {
        // Each test yields false or true and adds 0 or 1 to the count.
        drawn += !isNearColour(pixelAt(image, x, 0), background, 3);
        drawn += !isNearColour(pixelAt(image, x, image.height() - 1), background, 3);
    }
    for (int y = 1; y + 1 < image.height(); ++y) {
        drawn += !isNearColour(pixelAt(image, 0, y), background, 3);
        drawn += !isNearColour(pixelAt(image, image.width() - 1, y), background, 3);
    }
    return drawn;
}

// The fit a document opens with holds its atoms whole, with their radii (a
// fit to the atoms' centres cuts the hydrogens of a water molecule), and
// everything else it shows.
TEST_P(ViewerLoad, EveryBundledDocumentOpensWithAllItShowsInsideTheView)
{
    const QStringList documents = viewerLoadBundledDocumentPaths();
    // A lower bound on the count, because a resource folder that is missing or empty would
    // otherwise let the loop pass without testing a single document.
    ASSERT_GE(documents.size(), 70);
    for (const QString &path : documents) {
        SCOPED_TRACE(QFileInfo(path).completeBaseName().toStdString());
        frame.viewer->loadLibraryObject(TQLibraryObject::createWithFileURL(QUrl::fromLocalFile(path)));
        const std::shared_ptr<TQPlotSpecs> settings = frame.graphView()->plotSpecs();
        ASSERT_TRUE(settings);
        // The border is compared with one flat colour, which a gradient or a picture behind the
        // structure would make impossible.
        ASSERT_FALSE(settings->useBackGradient() || settings->backPictureData());
        const QImage image = drawAndRead();
        if (qEnvironmentVariableIsSet("TQ_VIEWER_DUMP"))
            image.save(QStringLiteral("/tmp/viewer-fit-%1.png").arg(QFileInfo(path).completeBaseName()));
        EXPECT_EQ(viewerLoadPixelsOnTheBorder(image, settings->backColorRec()), 0);
    }
}

// The fit command, after a zoom past the edges, holds the atoms whole again.
TEST_P(ViewerLoad, TheFitCommandHoldsEveryAtomWhole)
{
    // Stands in for a click in the menu: the action carries nothing but its object name, and that
    // name picks the command.
    const auto command = [this](const char *name) {
        QAction item;
        item.setObjectName(QString::fromLatin1(name));
        frame.viewer->performAction(&item);
    };
    for (const QString &name : {QStringLiteral("Water Molecule"), QStringLiteral("Ice Ih")}) {
        SCOPED_TRACE(name.toStdString());
        frame.viewer->loadLibraryObject(bundledDocument(name));
        const ColorRec background = frame.graphView()->plotSpecs()->backColorRec();
        drawAndRead();
        frame.graphView()->setScale(frame.graphView()->scale() * 2.0);
        // Without this check the test would prove little: if doubling the scale left the border
        // empty, the zero expected after the fit could come from a command that does nothing.
        ASSERT_GT(viewerLoadPixelsOnTheBorder(drawAndRead(), background), 0) << "zoomed in past the edges";
        command("autoScale");
        EXPECT_EQ(viewerLoadPixelsOnTheBorder(drawAndRead(), background), 0);
    }
}

// Files the viewer cannot hold are refused with an alert that says why, and
// the viewer goes on showing what it showed: a file of 30 GB (a hole on the
// disc) is too large for a document, a zero-filled one of 2 GiB holds no
// structure, and a document that needs more memory than is left is not
// opened. The next document opens as usual.
TEST_P(ViewerLoad, FilesTooLargeDamagedOrBeyondTheFreeMemoryAreRefusedWithTheirReason)
{
    const TQLibraryObjectRef halite = bundledDocument(QStringLiteral("Halite"));
    frame.viewer->loadLibraryObject(halite);
    const auto contentsBefore = frame.graphView()->contents();
    ASSERT_FALSE(contentsBefore.empty());
    // Resizing a new file without writing to it sets its length at once, and on file systems with
    // sparse files the huge sizes take up next to no space.
    const auto sparse = [this](const QString &name, qint64 size) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
        return TQLibraryObject::createWithFileURL(QUrl::fromLocalFile(file.fileName()));
    };
    const TQLibraryObjectRef perovskite = bundledDocument(QStringLiteral("Perovskite"));
    struct Case {
        const char *what;
        TQLibraryObjectRef object;
        std::size_t memoryBound;
        QString alert;
    };
    // The shift is done in qint64 because 30 << 30 does not fit in a 32-bit int. It gives
    // 32212254720 bytes, which the alert calls 30.0 GB, so the message counts in units of 1024
    // cubed. SIZE_MAX leaves memory unbounded in the first two rows, while the third holds an
    // intact document down to 1024 bytes.
    const Case cases[] = {
        {"too large", sparse(QStringLiteral("Huge.tqdx"), qint64(30) << 30), SIZE_MAX,
         QStringLiteral("Unable to open \u201CHuge\u201D|The file \u201CHuge.tqdx\u201D is too large to be a "
                        "structure document: it holds 30.0 GB")},
        {"zero-filled", sparse(QStringLiteral("Zeroed.tqdx"), qint64(2) << 30), SIZE_MAX,
         QStringLiteral("Unable to open \u201CZeroed\u201D|The file \u201CZeroed.tqdx\u201D cannot be read: it is "
                        "missing, damaged or not a structure document.")},
        {"no memory", perovskite, 1024,
         QStringLiteral("Not enough memory to open \u201CPerovskite\u201D|Reading \u201CPerovskite.tqdx\u201D "
                        "needs more memory than is free.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TQAlertCapture alerts;
        // The bound is set through a static call and reaches beyond this fixture. It is put back
        // straight after the load and before the assertions, since a fatal one leaves the test and
        // would carry the tiny limit into the tests that follow.
        const std::size_t previousBound = TQMemoryGuard::setLimitBytes(c.memoryBound);
        frame.viewer->loadLibraryObject(c.object);
        TQMemoryGuard::setLimitBytes(previousBound);
        ASSERT_EQ(alerts.alerts().size(), 1);
        // Compares the beginning alone, so the alert may go on after the expected text. The bar
        // separates the title from the message.
        EXPECT_TRUE(alerts.alerts().first().startsWith(c.alert)) << alerts.alerts().first().toStdString();
        EXPECT_EQ(frame.viewer->curLibraryObject(), halite);
        EXPECT_EQ(frame.graphView()->contents(), contentsBefore);
    }
    // The document refused a moment ago for lack of memory now opens, which shows that the refusal
    // left nothing behind that blocks it.
    frame.viewer->loadLibraryObject(perovskite);
    EXPECT_EQ(frame.viewer->curLibraryObject(), perovskite);
    EXPECT_TRUE(viewerLoadCentreShowsStructure(drawAndRead()));
}

// A copy of a bundled document whose window state names a structure it
// does not hold.
QByteArray viewerLoadDocumentWithPrimarySelection(const QString &path, qint64 index)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const std::optional<TQDecoder::TagMap> top = TQDecoder::dictionaryForData(bytes);
    if (!top)
        return {};
    TQTestRecordWriter document;
    for (auto record = top->constBegin(); record != top->constEnd(); ++record) {
        if (record.key() != QLatin1String("WINS")) {
            document.addRecord(record.key().toLatin1(), record.value());
            continue;
        }
        TQTestRecordWriter state;
        const std::optional<TQDecoder::TagMap> fields = TQDecoder::dictionaryForData(record.value());
        for (auto field = fields->constBegin(); field != fields->constEnd(); ++field) {
            // The old PRMS field is left out while the others are copied, so the rebuilt state
            // carries the new index once and not two competing values.
            if (field.key() != QLatin1String("PRMS"))
                state.addRecord(field.key().toLatin1(), field.value());
        }
        state.addInt64("PRMS", index);
        // WINS goes back in as a container at the place in the loop where the old one was met.
        document.addContainer("WINS", state);
    }
    return document.data();
}

TEST_P(ViewerLoad, ADocumentNamingAMissingPrimaryStructureShowsItsFirstStructure)
{
    frame.viewer->setLegendView(&legend);
    const TQLibraryObjectRef halite = bundledDocument(QStringLiteral("Halite"));
    // The index 99 is meant to lie beyond the structures in Halite; the importer check below
    // confirms that it selects none.
    const QByteArray bytes = viewerLoadDocumentWithPrimarySelection(halite->fileURL().toLocalFile(), 99);
    ASSERT_FALSE(bytes.isEmpty());
    QFile file(folder.filePath(QStringLiteral("Halite elsewhere.tqdx")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closed explicitly because the QFile stays in scope: bytes still in its buffer would be
    // absent from what the importer reads next.
    file.close();
    const std::shared_ptr<TQFileImporter> check = TQFileImporter::importerForURL(QUrl::fromLocalFile(file.fileName()));
    ASSERT_TRUE(check && check->importData());
    ASSERT_EQ(check->structureWithPrimarySelection(), nullptr) << "the fixture must name no structure";

    frame.viewer->loadLibraryObject(TQLibraryObject::createWithFileURL(QUrl::fromLocalFile(file.fileName())));
    ASSERT_FALSE(frame.graphView()->contents().empty());
    // Taken from the view after the load, so the checks below compare the very objects on show and
    // not equal copies.
    const std::shared_ptr<TQStructure> first = frame.graphView()->contents().front();
    EXPECT_EQ(frame.graphView()->plotSpecs(), first->plotSpecs());
    // Falling back to the first structure is more than a matter of drawing: it also has to be
    // marked as the primary selection, and the legend has to be rebuilt for it.
    EXPECT_TRUE(first->isPrimarySelection());
    EXPECT_EQ(legend.rebuiltFor, first);
    EXPECT_TRUE(viewerLoadCentreShowsStructure(drawAndRead()));
}

// The frames of a document that opens animating share one zoom, at which the
// largest of them fits: none runs over the view's edges while the animation
// shows it, nor when the frames are stepped through afterwards.
TEST_P(ViewerLoad, EveryFrameOfAnAnimatedDocumentStaysInsideTheView)
{
    frame.viewer->setLegendView(&legend);
    const TQLibraryObjectRef object = bundledDocument(QStringLiteral("Group 14 Elements"));
    ASSERT_TRUE(object);
    frame.viewer->loadLibraryObject(object);
    TQMainGraphView *view = frame.graphView();
    // The animation begins some time after the load returns, so the frames cannot be watched
    // before this wait has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isAnimating(); }, 3000));
    const std::size_t frames = view->contents().size();
    ASSERT_EQ(frames, 3u);
    // Kept once for all the frames; the later pictures are compared with this colour.
    const ColorRec background = view->plotSpecs()->backColorRec();

    // Holds the frame indexes already examined. The wait below polls the view, and the set lets it
    // tell a new frame from one it has met.
    std::set<std::int64_t> seen;
    (void)QTest::qWaitFor(
        [&] {
            const std::int64_t shown = view->indexOfFirstVisibleStructure();
            // A negative index, meaning that no structure is visible, is passed over. The
            // insertion reports true just the first time an index is met, so a frame is grabbed
            // once however often the poll finds it.
            if (shown >= 0 && seen.insert(shown).second) {
                EXPECT_FALSE(pictureTouchesItsEdges(drawAndRead(), background, 24)) << "animating, frame " << shown;
            }
            // Ends the wait as soon as the three frames have been seen. Its result is discarded
            // because the count checked afterwards reports a time-out more clearly.
            return seen.size() == frames;
        },
        10000);
    EXPECT_EQ(seen.size(), frames) << "the animation showed every frame";

    // Stopped first, or the animation could move on to another frame between the step and the
    // reading of the picture.
    view->stopAnimation();
    for (std::size_t i = 0; i < frames; ++i) {
        view->loadStructureAtIndex(std::int64_t(i));
        // Confirms that the step took effect; otherwise the same frame could be measured three
        // times.
        ASSERT_EQ(view->indexOfFirstVisibleStructure(), std::int64_t(i));
        EXPECT_FALSE(pictureTouchesItsEdges(drawAndRead(), background, 24)) << "stepped to frame " << i;
    }
}

} // namespace viewer_load_test
