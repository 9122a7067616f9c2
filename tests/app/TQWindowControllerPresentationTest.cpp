// The main window's time per file for presentations, set in its popover and
// kept across runs, and what the window asks of full screen during and
// outside a presentation.
#include "MainWindowTestSupport.h"

#include "foundation/TQModifierKeys.h"
#include "library/TQPopoverController.h"
#include "library/TQStandardPopoverButton.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace main_window_test {

namespace {

// Runs the program on a settings file and checks what the presentation time and a presentation do
// to the window's bars, panes and stored values. A test writes its settings first, then starts a
// run and takes the window from it. Presentations are started through the window, on its viewer
// alone or by a click in the toolbar, and the bars and panes are compared before, during and
// after. Stored values are read through the shared defaults or through a second defaults object on
// the same file, which sees what a next start would.
constexpr int kPresentationStartTimeoutMs = 15000;

// Asks the shared defaults, not the window, so the two can be seen to differ while a change is not
// yet stored.
double storedTimePerFile()
{
    return TQUserDefaults::standardUserDefaults().doubleForKey(QStringLiteral("AnimationTimePerFile"));
}

} // namespace

TEST_F(MainWindowTest, ThePopoverShowsTheTimePerFileAndAChangeIsWrittenBackOnCloseAndReadAtTheNextStart)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    // Not the factory value of 6.0, so the field can show 9.0 only by reading the stored setting.
    storeBeforeStart(QStringLiteral("AnimationTimePerFile"), 9.0);
    {
        // Lives in its own block, so the first run is gone before the second starts on the same
        // file.
        ProgramRun run(settingsFile());
        ASSERT_TRUE(run.start());
        const std::shared_ptr<TQWindowController> window = run.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
        EXPECT_DOUBLE_EQ(window->animationTimePerFile(), 9.0);
        EXPECT_FALSE(window->isAnimationTimePopoverVisible());

        TQStandardPopoverButton *button = window->animationTimePopoverButton();
        ASSERT_TRUE(button);
        // Polled, because the button may become visible only some time after the window is
        // exposed.
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->isVisible(); }, kPresentationStartTimeoutMs))
            << "the browser's toolbar holds the popover's button";
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isAnimationTimePopoverVisible(); }, 2000));
        EXPECT_TRUE(window->isPopoverVisible(window->animationTimePopover()));
        QDoubleSpinBox *field = window->animationTimeField();
        ASSERT_TRUE(field && field->isVisible());
        EXPECT_DOUBLE_EQ(field->value(), 9.0);

        // The spin box keeps its line editor as a child. Typing there and pressing Return takes
        // the path of a user's entry, and selecting all first makes 12.5 replace the old text
        // instead of joining it.
        QLineEdit *text = field->findChild<QLineEdit *>();
        ASSERT_TRUE(text);
        text->selectAll();
        QTest::keyClicks(text, QStringLiteral("12.5"));
        QTest::keyClick(text, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(window->animationTimePerFile(), 12.5);
        EXPECT_DOUBLE_EQ(storedTimePerFile(), 9.0) << "the time per file is stored when the window closes";

        window->animationTimePopover()->close();
        EXPECT_FALSE(window->isAnimationTimePopoverVisible());
        EXPECT_FALSE(window->isPopoverVisible(nullptr));

        // Set from code, the field follows.
        window->setAnimationTimePerFile(4.0);
        EXPECT_DOUBLE_EQ(field->value(), 4.0);
        // Closing stores whatever the window holds at that moment, so the typed value is put back
        // after the 4.0 that only tested the field.
        window->setAnimationTimePerFile(12.5);

        EXPECT_TRUE(run.quit());
        EXPECT_DOUBLE_EQ(storedTimePerFile(), 12.5);
    }
    // Nothing is stored by the test before this start, so 12.5 can come only from what the first
    // run wrote.
    ProgramRun second(settingsFile());
    ASSERT_TRUE(second.start());
    const std::shared_ptr<TQWindowController> window = second.window();
    EXPECT_DOUBLE_EQ(window->animationTimePerFile(), 12.5);
    // The field already holds the value although the popover has not been opened in this run.
    EXPECT_DOUBLE_EQ(window->animationTimeField()->value(), 12.5);
}

TEST_F(MainWindowTest, InFullScreenModeFollowsTheWindowsState)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    const std::shared_ptr<TQWindowController> window = run.window();
    QMainWindow *mainWindow = window->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow));
    EXPECT_FALSE(window->inFullScreenMode());
    // The steps build on each other: each starts from the state the one before it left, so "full
    // screen from maximised" needs the maximised step right before it. Maximised does not count as
    // full screen.
    const struct {
        const char *name;
        void (QWidget::*show)();
        bool fullScreen;
    } steps[] = {
        {"full screen", &QWidget::showFullScreen, true},
        {"back to normal", &QWidget::showNormal, false},
        {"maximised", &QWidget::showMaximized, false},
        {"full screen from maximised", &QWidget::showFullScreen, true},
        {"normal again", &QWidget::showNormal, false},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        (mainWindow->*step.show)();
        // Read straight after the call with no wait in between, so the answer must be right at
        // once.
        EXPECT_EQ(window->inFullScreenMode(), step.fullScreen);
        // Outside a presentation full screen keeps both bars in reach.
        EXPECT_TRUE(window->toolbar()->isVisible());
        EXPECT_TRUE(mainWindow->menuWidget()->isVisible());
    }
}

TEST_F(MainWindowTest, APresentationInFullScreenHidesTheToolbarAndMenuBarUntilItEnds)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    const std::shared_ptr<TQWindowController> window = run.window();
    QMainWindow *mainWindow = window->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow));
    // The list may fill after the window is exposed; the presentation needs a structure to show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstListedStructure(*window) != nullptr; },
                                kPresentationStartTimeoutMs));
    using Options = TQWindowController::PresentationOptions;
    // The menu bar's flag is added to the proposed options at any time, the toolbar's only while a
    // presentation runs.
    const Options outside = TQWindowController::FullScreen | TQWindowController::AutoHideMenuBar;
    const Options during = outside | TQWindowController::AutoHideToolbar;
    EXPECT_EQ(window->window_willUseFullScreenPresentationOptions(TQWindowController::FullScreen), outside);

    // With Shift held the presentation stays out of full screen and keeps the toolbar.
    TQModifierKeys::setOverride(Qt::ShiftModifier);
    window->enterPresentationMode(nullptr);
    // Cleared at once, because the second start below must find no Shift held.
    TQModifierKeys::setOverride(std::nullopt);
    ASSERT_TRUE(window->viewerController()->isPresentationRunning());
    // The answer depends on the running presentation alone: it already includes the toolbar's flag
    // although the window is not in full screen. The toolbar itself goes only when both hold.
    EXPECT_EQ(window->window_willUseFullScreenPresentationOptions(TQWindowController::FullScreen), during);
    EXPECT_FALSE(window->inFullScreenMode());
    EXPECT_TRUE(window->toolbar()->isVisible()) << "out of full screen a presentation keeps the toolbar";
    // Ended here so that the next start begins from the same state, this time without Shift.
    window->exitPresentationMode(nullptr);
    EXPECT_FALSE(window->viewerController()->isPresentationRunning());

    // Without it the presentation enters full screen, and leaving it leaves full screen.
    window->enterPresentationMode(nullptr);
    ASSERT_TRUE(window->viewerController()->isPresentationRunning());
    EXPECT_TRUE(window->inFullScreenMode());
    EXPECT_FALSE(window->toolbar()->isVisible());
    EXPECT_FALSE(mainWindow->menuWidget()->isVisible());

    window->exitPresentationMode(nullptr);
    EXPECT_FALSE(window->viewerController()->isPresentationRunning());
    EXPECT_FALSE(window->inFullScreenMode());
    EXPECT_TRUE(window->toolbar()->isVisible());
    EXPECT_TRUE(mainWindow->menuWidget()->isVisible());
    // The toolbar's flag is gone again, so nothing of the presentation lingers in the answer.
    EXPECT_EQ(window->window_willUseFullScreenPresentationOptions(TQWindowController::FullScreen), outside);
}

TEST_F(MainWindowTest, APresentationEndingInFullScreenItDidNotEnterBringsTheBarsBack)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    const std::shared_ptr<TQWindowController> window = run.window();
    QMainWindow *mainWindow = window->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstListedStructure(*window) != nullptr; },
                                kPresentationStartTimeoutMs));
    // A toolbar the user hid stays hidden whatever full screen does.
    mainWindow->showFullScreen();
    // The viewer replaces the browser by hand and the presentation starts on it directly, not
    // through enterPresentationMode. Full screen was therefore entered by showFullScreen alone and
    // has to outlast the presentation.
    window->loadDisplayView();
    window->unloadBrowserView();
    window->viewerController()->startPresentation();
    // This call brings the bars into line with the presentation's state; it is made again after
    // the stop, when the same full screen must show both bars.
    window->applyFullScreenPresentationOptions();
    EXPECT_FALSE(window->toolbar()->isVisible());
    EXPECT_FALSE(mainWindow->menuWidget()->isVisible());

    window->viewerController()->stopPresentation();
    window->applyFullScreenPresentationOptions();
    EXPECT_TRUE(window->inFullScreenMode());
    EXPECT_TRUE(window->toolbar()->isVisible());
    EXPECT_TRUE(mainWindow->menuWidget()->isVisible());

    // Hidden after the presentation has ended and while still in full screen, so the return to
    // normal is the only step that could wrongly show it.
    window->toolbar()->hide();
    mainWindow->showNormal();
    EXPECT_FALSE(window->toolbar()->isVisible()) << "a toolbar hidden by the user is not brought back";
}

// The settings a start reads (the file as written so far): what a presentation
// hides stays shown there, so a presentation that never ends normally hides
// nothing at the next start; one that ends keeps what the panes show.
TEST_F(MainWindowTest, APresentationStartedFromTheToolbarLeavesTheStoredPanesShownUntilItEnds)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    const std::shared_ptr<TQWindowController> window = run.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstListedStructure(*window) != nullptr; },
                                kPresentationStartTimeoutMs));
    // Shown unless the file says otherwise (the factory value is shown).
    const auto storedShown = [this](const char *key) {
        // Writes pending values to the file first; the second object below reads only that file
        // and knows nothing of the values held in memory.
        TQUserDefaults::standardUserDefaults().synchronize();
        const TQUserDefaults nextStart(settingsFile());
        // No stored value gives true, a stored true gives true, and only a stored false gives
        // false.
        return !nextStart.hasStoredValueForKey(QLatin1String(key)) || nextStart.boolForKey(QLatin1String(key));
    };
    auto *play = window->toolbar()->findChild<QToolButton *>(QStringLiteral("playButton"));
    ASSERT_TRUE(play && play->isVisible());

    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(window->viewerController()->isPresentationRunning());
    EXPECT_FALSE(window->isSidebarVisible());
    EXPECT_FALSE(window->isInspectorVisible());
    // The window hides both panes while the file still counts them as shown: the hiding belongs to
    // the presentation and is not stored.
    EXPECT_TRUE(storedShown("ShowSidebar"));
    EXPECT_TRUE(storedShown("ShowInspector"));

    // Escape goes to the graph view, which has the keyboard's part in ending a presentation.
    QTest::keyClick(window->graphView(), Qt::Key_Escape);
    ASSERT_FALSE(window->viewerController()->isPresentationRunning());
    EXPECT_TRUE(window->isSidebarVisible());
    EXPECT_TRUE(window->isInspectorVisible());
    EXPECT_TRUE(storedShown("ShowSidebar"));
    EXPECT_TRUE(storedShown("ShowInspector"));

    // A pane the user hid stays hidden, in the window and in the settings.
    window->showSidebar(false);
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(window->viewerController()->isPresentationRunning());
    QTest::keyClick(window->graphView(), Qt::Key_Escape);
    // The end restores each pane to its own earlier state: the sidebar was hidden before the start
    // and stays so, the inspector was shown and comes back.
    EXPECT_FALSE(window->isSidebarVisible());
    EXPECT_FALSE(storedShown("ShowSidebar"));
    EXPECT_TRUE(window->isInspectorVisible());
}

} // namespace main_window_test
