// The program's windows on screen: each opens with its whole frame inside
// the screen's free area (also at twice the scale and from a stored frame no
// screen shows), Preferences and the Structure of the Day come back after
// any close, and Ctrl+Q ends the process whatever became of them.
//
// What must start with the program's process (a scale factor, the program's
// own run loop) runs in a child: this executable again, with one of the
// DISABLED_ cases below chosen by its environment.
#include "MainWindowTestSupport.h"

#include "app/TQAboutController.h"
#include "foundation/TQImageHelpers.h"
#include "library/TQPopoverController.h"
#include "library/TQPreferencesController.h"
#include "library/TQStandardPopoverButton.h"
#include "view/TQStructureWindowController.h"
#include "view/TQStructureWindowGraphView.h"

#include <QCborMap>
#include <QCborValue>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>

#include <functional>

namespace main_window_test {

namespace {

constexpr int kWindowsTimeoutMs = 15000;
// A child starts the program, opens its windows and ends.
constexpr int kWindowsChildTimeoutMs = 120000;

const char kWindowsChildCase[] = "TQ_WINDOWS_CHILD_CASE";
const char kWindowsChildFolder[] = "TQ_WINDOWS_CHILD_FOLDER";

// A main-window frame far outside every screen, and stored sizes no window
// could have, as a damaged settings file holds them.
void windowsStoreAbsurdFrames()
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    QCborMap frame;
    frame.insert(QStringLiteral("x"), -2147483647);
    frame.insert(QStringLiteral("y"), -2147483647);
    frame.insert(QStringLiteral("width"), 1280);
    frame.insert(QStringLiteral("height"), 800);
    defaults.setData(QCborValue(frame).toCbor(), QStringLiteral("WindowFrame"));
    defaults.setDouble(-2147483647.0, QStringLiteral("WindowFrameWidth"));
    defaults.setDouble(1e12, QStringLiteral("WindowFrameHeight"));
    defaults.setDouble(-5.0, QStringLiteral("SidebarWidth"));
    defaults.synchronize();
}

// Opens every window of the program, and the popover of the browser's
// toolbar, then checks each against its screen's free area.
void windowsExpectEveryFrameOnScreen(ProgramRun &run, bool fromAbsurdFrames)
{
    const std::shared_ptr<TQWindowController> window = run.window();
    QMainWindow *mainWindow = window->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow));
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window->isStartUpFinished(); }, kWindowsTimeoutMs));
    run.controller->showPreferencesPanel(nullptr);
    run.controller->showAboutWindow(nullptr);
    const auto dayWindow = run.controller->structureWindowController();
    ASSERT_TRUE(dayWindow) << "the Structure of the Day opens at launch";
    QTest::mouseClick(window->animationTimePopoverButton(), Qt::LeftButton);
    const std::vector<std::pair<const char *, QWidget *>> windows{
        {"main window", mainWindow},
        {"Preferences", run.controller->preferencesController()->window()},
        {"About", run.controller->aboutController()->window()},
        {"Structure of the Day", dayWindow->window()},
        {"time-per-file popover", window->animationTimePopover()->view()},
    };
    for (const auto &[name, shown] : windows) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        // Placed again once framed: give the window manager its moment.
        QTest::qWait(50);
        const QRect available = shown->screen()->availableGeometry();
        const QRect frame = shown->frameGeometry();
        EXPECT_TRUE(available.contains(frame)) << "frame (" << frame.x() << ", " << frame.y() << ", " << frame.width()
                                               << " x " << frame.height() << ") outside (" << available.width()
                                               << " x " << available.height() << ")";
    }
    if (fromAbsurdFrames) {
        EXPECT_EQ(mainWindow->size(), QSize(1280, 800).boundedTo(mainWindow->screen()->availableGeometry().size()))
            << "the factory size in place of the damaged ones";
        EXPECT_GT(window->sidebarViewController()->width(), 100) << "a damaged sidebar width is not used";
    }
    window->animationTimePopover()->close();
}

// ---- Children ----------------------------------------------------------------------------------

struct WindowsChildResult {
    bool finished = false;
    int exitCode = -1;
    QString output;
};

// Runs one child case of this executable on the same display, with the
// environment given, until it ends or the time is up.
WindowsChildResult windowsRunChild(const QString &childCase, const QString &folder,
                                   const QList<QPair<QString, QString>> &environment)
{
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // The child runs its one case whatever shard of this executable the parent is.
    variables.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    variables.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    variables.insert(QString::fromLatin1(kWindowsChildCase), childCase);
    variables.insert(QString::fromLatin1(kWindowsChildFolder), folder);
    for (const auto &[name, value] : environment)
        variables.insert(name, value);
    QProcess child;
    child.setProcessEnvironment(variables);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=ProgramWindowsChild.DISABLED_Run")});
    WindowsChildResult result;
    result.finished = child.waitForFinished(kWindowsChildTimeoutMs);
    if (!result.finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    result.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    result.output = QString::fromLocal8Bit(child.readAll());
    return result;
}

void windowsExpectChildPassed(const WindowsChildResult &result)
{
    EXPECT_TRUE(result.finished) << "the child never ended:\n" << result.output.right(4000).toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.output.right(4000).toStdString();
    EXPECT_TRUE(result.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << result.output.right(4000).toStdString();
}

// The program as its entry point runs it, on one document, with a script
// that runs inside its run loop: the document shows, Preferences opens and
// is closed, the Structure of the Day is minimised, and Ctrl+Q is pressed
// in the main window or in Preferences opened again. The run must end.
void windowsRunProgramThenQuit(const QString &folder, bool fromPreferences)
{
    TQUserDefaults::useIsolatedStore(QDir(folder).filePath(QStringLiteral("defaults.ini")));
    TQUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("ShowStructureOfTheDay"));
    TQUserDefaults::standardUserDefaults().synchronize();
    const QString document = QDir(folder).filePath(QStringLiteral("Named.tqdx"));
    ASSERT_TRUE(QFile::exists(document) || QFile::copy(bundledDocumentPath(QStringLiteral("Gold")), document));

    int step = 0;
    bool documentShown = false;
    QTimer script;
    script.setInterval(100);
    QObject::connect(&script, &QTimer::timeout, [&] {
        TQAppController *app = TQAppController::appController();
        const std::shared_ptr<TQWindowController> window = app ? app->windowController() : nullptr;
        if (!window || !window->isStartUpFinished())
            return;
        QMainWindow *preferences = app->preferencesController()->window();
        const auto dayWindow = app->structureWindowController();
        switch (step) {
        case 0: {
            const TQLibraryObjectRef shown = window->viewerController()->curLibraryObject();
            documentShown = window->isViewerVisible() && shown && shown->fileURL() == QUrl::fromLocalFile(document);
            if (documentShown)
                ++step;
            break;
        }
        case 1:
            app->showPreferencesPanel(nullptr);
            preferences->close();
            if (dayWindow)
                dayWindow->window()->showMinimized();
            ++step;
            break;
        case 2: {
            QWidget *target = window->window();
            if (fromPreferences) {
                app->showPreferencesPanel(nullptr);
                target = preferences;
            }
            target->activateWindow();
            if (QApplication::activeWindow() != target)
                break;
            QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
            ++step;
            break;
        }
        default:
            break;
        }
    });
    script.start();
    const int result = TQAppController::runApplicationWithArguments({QStringLiteral("pavrolinsketh"), document});
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(documentShown) << "the document named on the command line was not shown";
    EXPECT_EQ(step, 3) << "the run ended before Ctrl+Q";
    TQUserDefaults::useIsolatedStore(QDir(folder).filePath(QStringLiteral("after.ini")));
}

} // namespace

// ---- The child's cases --------------------------------------------------------------------------

TEST(ProgramWindowsChild, DISABLED_Run)
{
    const QString childCase = qEnvironmentVariable(kWindowsChildCase);
    const QString folder = qEnvironmentVariable(kWindowsChildFolder);
    if (childCase.isEmpty() || folder.isEmpty())
        GTEST_SKIP() << "runs only as the child of a case below";
    if (childCase == QStringLiteral("frames")) {
        TQUserDefaults::useIsolatedStore(QDir(folder).filePath(QStringLiteral("defaults.ini")));
        ProgramRun run(QDir(folder).filePath(QStringLiteral("defaults.ini")));
        ASSERT_TRUE(run.start());
        windowsExpectEveryFrameOnScreen(run, false);
        run.quit();
    } else {
        windowsRunProgramThenQuit(folder, childCase == QStringLiteral("quit-from-preferences"));
    }
}

// ---- Frames ---------------------------------------------------------------------------------------

TEST_F(MainWindowTest, EveryWindowOpensWithItsWholeFrameOnScreen)
{
    for (const bool absurd : {false, true}) {
        SCOPED_TRACE(absurd ? "from a stored frame off every screen" : "first start");
        TQUserDefaults::useIsolatedStore(settingsFile());
        if (absurd)
            windowsStoreAbsurdFrames();
        ProgramRun run(settingsFile());
        ASSERT_TRUE(run.start());
        windowsExpectEveryFrameOnScreen(run, absurd);
        run.quit();
        run.stop();
    }
}

TEST_F(MainWindowTest, EveryWindowOpensWithItsWholeFrameOnScreenAtTwiceTheScale)
{
    windowsExpectChildPassed(windowsRunChild(QStringLiteral("frames"), folder.path(),
                                             {{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")}}));
}

// ---- Closing and opening again --------------------------------------------------------------------

TEST_F(MainWindowTest, PreferencesAndTheStructureOfTheDayOpenAgainAfterAnyClose)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), true);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    const std::shared_ptr<TQWindowController> window = run.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window->isStartUpFinished(); }, kWindowsTimeoutMs));
    const QString appMenu = QStringLiteral("Pavrolinsketh");

    QMainWindow *preferences = run.controller->preferencesController()->window();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 0)
            ASSERT_TRUE(chooseFromMenuBar(*window, appMenu, QStringLiteral("showPreferencesPanel")));
        else
            pressKeysInWindow(*window, Qt::Key_Comma, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(preferences)) << "Preferences did not open";
        // The window manager's close button sends the window this close.
        EXPECT_TRUE(preferences->close());
        EXPECT_FALSE(preferences->isVisible());
    }

    const auto dayWindow = run.controller->structureWindowController();
    ASSERT_TRUE(dayWindow);
    QMainWindow *day = dayWindow->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(day));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 0) {
            EXPECT_TRUE(day->close());
        } else {
            // Its own key: Escape in its 3-D view.
            QTest::keyClick(dayWindow->graphView(), Qt::Key_Escape);
        }
        EXPECT_FALSE(day->isVisible());
        ASSERT_TRUE(chooseFromMenuBar(*window, appMenu, QStringLiteral("showStructureOfTheDay")));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(day)) << "the Structure of the Day did not open";
        EXPECT_FALSE(dayWindow->graphView()->contents().empty()) << "it opens on a structure";
    }
}

// ---- Titles on toolbars ----------------------------------------------------------------------------

namespace {

// The colour of each "color:" the label's rich text names, or its palette's
// text colour for plain text.
QList<QColor> windowsLabelTextColours(const QLabel *label)
{
    QList<QColor> colours;
    const QRegularExpression colour(QStringLiteral("color:\\s*(#[0-9a-fA-F]{6})"));
    for (auto match = colour.globalMatch(label->text()); match.hasNext();)
        colours << QColor(match.next().captured(1));
    if (colours.isEmpty())
        colours << label->palette().color(QPalette::WindowText);
    return colours;
}

void windowsExpectTitleReads(const QLabel *label, const QToolBar *toolbar)
{
    const QColor background = toolbar->palette().color(QPalette::Window);
    for (const QColor &text : windowsLabelTextColours(label)) {
        EXPECT_GE(TQImageHelpers::contrastRatioOfColor_toColor(text, background), 4.5)
            << text.name().toStdString() << " on " << background.name().toStdString();
    }
}

} // namespace

// The structures show on a dark background, so their highlight colour is
// white; the titles beside them on the toolbars read on a light and on a
// dark theme alike.
TEST_F(MainWindowTest, TheTitlesOnTheToolbarsReadOnLightAndDarkThemes)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), true);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    const std::shared_ptr<TQWindowController> window = run.window();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window->isStartUpFinished(); }, kWindowsTimeoutMs));
    const auto dayWindow = run.controller->structureWindowController();
    ASSERT_TRUE(dayWindow);
    const TQLibraryObjectRef gold = libraryObjectTitled(*window, QStringLiteral("Gold"), false);
    ASSERT_TRUE(gold);
    auto *titleItem = qobject_cast<QWidgetAction *>(window->titleToolbarItem());
    ASSERT_TRUE(titleItem);
    const auto *mainTitle = qobject_cast<QLabel *>(titleItem->defaultWidget());
    ASSERT_TRUE(mainTitle);

    QPalette dark = window->toolbar()->palette();
    dark.setColor(QPalette::Window, QColor(40, 44, 52));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    for (const bool darkTheme : {false, true}) {
        SCOPED_TRACE(darkTheme ? "dark" : "light");
        if (darkTheme) {
            window->toolbar()->setPalette(dark);
            dayWindow->toolbar()->setPalette(dark);
        }
        window->showViewerForLibraryObject(gold);
        dayWindow->loadLibraryObject(gold);
        windowsExpectTitleReads(mainTitle, window->toolbar());
        windowsExpectTitleReads(dayWindow->titleField(), dayWindow->toolbar());
    }
}

TEST_F(MainWindowTest, ControlQEndsTheProgramWithItsOtherWindowsClosedAndMinimised)
{
    windowsExpectChildPassed(windowsRunChild(QStringLiteral("quit-from-main-window"), folder.path(), {}));
}

TEST_F(MainWindowTest, ControlQInPreferencesEndsTheProgram)
{
    windowsExpectChildPassed(windowsRunChild(QStringLiteral("quit-from-preferences"), folder.path(), {}));
}

} // namespace main_window_test
