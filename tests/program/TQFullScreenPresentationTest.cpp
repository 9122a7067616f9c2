// Full-screen presentations as a user runs them on a desktop: the toolbar's
// Play item, the files of a folder shown in turn (molecules, crystals,
// polyhedra, volumetric data), the window put out of and back into full
// screen under a running presentation, Escape to end it, a window of
// another size between runs. The CTest entry runs this process on a display
// with a window manager, which answers full screen on its own time, with
// glibc's checks of the heap on.
#include "tests/app/MainWindowTestSupport.h"

#include "library/TQCollectionView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

namespace main_window_test {

namespace {

constexpr int kFullScreenTimeoutMs = 60000;
constexpr double kFullScreenSecondsPerFile = 0.5;
constexpr int kFullScreenRuns = 3;

bool fullScreenWindowFillsTheScreen(const QWidget *window)
{
    return window->size() == window->screen()->geometry().size();
}

// Waits until the presentation has shown `files` files; the titles it
// showed on the way.
::testing::AssertionResult fullScreenShowsFiles(const TQWindowController &window, int files)
{
    QSet<const TQLibraryObject *> shown;
    QStringList titles;
    const bool done = QTest::qWaitFor(
        [&] {
            const TQLibraryObjectRef current = window.viewerController()->curLibraryObject();
            if (current && !shown.contains(current.get())) {
                shown.insert(current.get());
                titles << current->title();
            }
            return int(shown.size()) >= files;
        },
        kFullScreenTimeoutMs);
    if (done)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shown: " << titles.join(QStringLiteral(", ")).toStdString();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(BothPaths, MainWindowPathTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Path410" : "Path320"; });

TEST_P(MainWindowPathTest, FullScreenPresentationsRunThroughAFoldersFilesWhileTheWindowChangesSize)
{
    storeBeforeStart(QStringLiteral("AnimationTimePerFile"), kFullScreenSecondsPerFile);
    chooseDrawingPath(GetParam());
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    const std::shared_ptr<TQWindowController> window = run.window();
    QMainWindow *mainWindow = window->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow));
    // The sidebar restores its choice shortly after the start; the folder is
    // chosen after that.
    ASSERT_TRUE(QTest::qWaitFor([&window] { return firstListedStructure(*window) != nullptr; }, kFullScreenTimeoutMs));
    const TQLibraryObjectRef folder = libraryObjectTitled(*window, QStringLiteral("Highlights"), true);
    ASSERT_TRUE(folder && folder->children());
    window->selectLibraryObject(folder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->browserController()->libraryObjects() == *folder->children(); },
                                kFullScreenTimeoutMs));
    const int files = int(window->viewerController()->fileStripObjects().size());
    ASSERT_GE(files, 4);
    auto *play = window->toolbar()->findChild<QToolButton *>(QStringLiteral("playButton"));
    ASSERT_TRUE(play);

    const QSize screen = mainWindow->screen()->geometry().size();
    const QSize windowSizes[kFullScreenRuns] = {mainWindow->size(), screen * 3 / 4, screen / 2};
    for (int presentation = 0; presentation < kFullScreenRuns; ++presentation) {
        SCOPED_TRACE(presentation);
        mainWindow->resize(windowSizes[presentation]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return play->isVisible(); }, kFullScreenTimeoutMs));
        QTest::mouseClick(play, Qt::LeftButton);
        ASSERT_TRUE(window->viewerController()->isPresentationRunning());
        ASSERT_TRUE(QTest::qWaitFor([&] { return fullScreenWindowFillsTheScreen(mainWindow); }, kFullScreenTimeoutMs))
            << "the window manager never put the window into full screen";
        ASSERT_TRUE(fullScreenShowsFiles(*window, files)) << "the presentation did not go through the folder";

        // Out of full screen and back while the files go on.
        mainWindow->showNormal();
        ASSERT_TRUE(fullScreenShowsFiles(*window, 2));
        mainWindow->showFullScreen();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fullScreenWindowFillsTheScreen(mainWindow); }, kFullScreenTimeoutMs));
        ASSERT_TRUE(fullScreenShowsFiles(*window, 2));

        QTest::keyClick(window->graphView(), Qt::Key_Escape);
        EXPECT_FALSE(window->viewerController()->isPresentationRunning());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->inFullScreenMode() && !fullScreenWindowFillsTheScreen(mainWindow); },
                                    kFullScreenTimeoutMs));
        EXPECT_TRUE(window->isBrowserVisible());
        EXPECT_TRUE(window->isSidebarVisible());
        EXPECT_TRUE(window->isInspectorVisible());
    }
    EXPECT_TRUE(run.quit());
}

} // namespace main_window_test
