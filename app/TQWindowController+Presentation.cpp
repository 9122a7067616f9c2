/*
 * Runs presentations in the main window and holds the popover that sets the time for each file.
 * Entering a presentation brings up the viewer, hides the side panes and usually goes full screen,
 * noting what it changed; leaving undoes just those changes and returns to the browser. In both
 * directions the bars are settled by applyFullScreenPresentationOptions, which also runs whenever
 * the window's state changes. It asks the viewer whether a presentation is running, so the
 * presentation must be started or stopped first.
 */
#include <epoxy/gl.h>

#include "app/TQWindowController.h"

#include "app/TQMainSplitViewController.h"
#include "foundation/TQModifierKeys.h"
#include "library/TQPopoverController.h"
#include "library/TQStandardPopoverButton.h"
#include "view/TQViewerController.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QToolBar>
#include <QWidgetAction>

namespace {

// What a presentation found when it started, to put back when it ends.
struct WindowPresentationMemory {
    bool sidebarWasVisible = false;
    bool inspectorWasVisible = false;
    // Set only when the presentation itself made the switch, so a window that was already full
    // screen stays so afterwards.
    bool enteredFullScreen = false;
};

WindowPresentationMemory &windowPresentationMemory()
{
    // One record serves the whole process, so it can describe only one presentation at a time.
    static WindowPresentationMemory memory;
    return memory;
}

constexpr double kAnimationTimeFieldMinimum = 0.5;
constexpr double kAnimationTimeFieldMaximum = 3600.0;

} // namespace

// ---- The time-per-file popover --------------------------------------------------------------------

QWidget *TQWindowController::buildAnimationTimePopover()
{
    // Child of the window so it goes with it; shown, it is a pop-up of its own.
    auto *view = new QWidget(m_window.get(), Qt::Popup);
    view->setObjectName(QStringLiteral("animationTimePopoverView"));
    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(12, 10, 12, 10);
    auto *label = new QLabel(QStringLiteral("Time per file:"), view);
    auto *field = new QDoubleSpinBox(view);
    field->setObjectName(QStringLiteral("animationTimeField"));
    // The range and decimals come before the value because the spin box fits each value to them:
    // 0.2 would show as 0.5. The signal is connected only after setValue, so this first adjustment
    // does not write back to m_animationTimePerFile.
    field->setRange(kAnimationTimeFieldMinimum, kAnimationTimeFieldMaximum);
    field->setDecimals(1);
    field->setSingleStep(1.0);
    field->setSuffix(QStringLiteral(" s"));
    field->setValue(m_animationTimePerFile);
    label->setBuddy(field);
    layout->addWidget(label);
    layout->addWidget(field);
    connect(field, &QDoubleSpinBox::valueChanged, this, [this](double seconds) { m_animationTimePerFile = seconds; });
    m_animationTimeField = field;

    m_animationTimePopover = new TQPopoverController(view, m_window.get());

    auto *button = new TQStandardPopoverButton(m_toolbar);
    button->setObjectName(QStringLiteral("animationTimePopoverButton"));
    button->setText(QStringLiteral("Time per File"));
    button->setToolTip(QStringLiteral("Time per file in presentations"));
    button->setPopover(m_animationTimePopover);
    button->awakeFromNib();
    m_animationTimePopoverButton = button;
    return button;
}

void TQWindowController::setAnimationTimePerFile(double seconds)
{
    m_animationTimePerFile = seconds;
    if (m_animationTimeField) {
        // With signals blocked, a value the field has to clamp is not written back: for 5000 the
        // field shows 3600.0 while the member keeps 5000.
        const QSignalBlocker quiet(m_animationTimeField);
        m_animationTimeField->setValue(seconds);
    }
}

bool TQWindowController::isPopoverVisible(const TQPopoverController *popover) const
{
    // A missing popover, view or window counts as not visible, and so does a minimised window.
    const QWidget *view = popover ? popover->view() : nullptr;
    const QWidget *window = view ? view->window() : nullptr;
    return window && window->isVisible() && !(window->windowState() & Qt::WindowMinimized);
}

// ---- Full screen ----------------------------------------------------------------------------------

TQWindowController::PresentationOptions
TQWindowController::window_willUseFullScreenPresentationOptions(PresentationOptions) const
{
    if (m_viewerController && m_viewerController->isPresentationRunning())
        return FullScreen | AutoHideToolbar | AutoHideMenuBar;
    return FullScreen | AutoHideMenuBar;
}

bool TQWindowController::inFullScreenMode() const
{
    return m_window && (m_window->windowState() & Qt::WindowFullScreen);
}

void TQWindowController::applyFullScreenPresentationOptions()
{
    if (!m_window)
        return;
    // Outside full screen the options are empty, so the calls below bring back whatever was
    // hidden.
    const PresentationOptions options =
        inFullScreenMode() ? window_willUseFullScreenPresentationOptions(FullScreen) : PresentationOptions();
    // The window's own menu bar cannot slide in at the top edge as a system
    // one does, so it goes only when the toolbar goes too: the whole screen
    // is then given to the picture, and leaving the presentation brings both back.
    const bool hideToolbar = options.testFlag(AutoHideToolbar);
    const bool hideMenuBar = hideToolbar && options.testFlag(AutoHideMenuBar);
    // The flag marks bars hidden here, so a toolbar the user had already hidden is not shown on
    // leaving. It also makes repeated calls harmless, as this method runs both directly and on
    // state changes.
    const auto hideOrRestore = [](QWidget *bar, bool hide, bool *hiddenByUs) {
        if (!bar)
            return;
        if (hide && !bar->isHidden()) {
            bar->hide();
            *hiddenByUs = true;
        } else if (!hide && *hiddenByUs) {
            bar->show();
            *hiddenByUs = false;
        }
    };
    hideOrRestore(m_toolbar, hideToolbar, &m_toolbarHiddenForFullScreen);
    // menuWidget returns null when there is no menu bar, which the lambda accepts; menuBar would
    // create one.
    hideOrRestore(m_window->menuWidget(), hideMenuBar, &m_menuBarHiddenForFullScreen);
}

// ---- Presentation ---------------------------------------------------------------------------------

void TQWindowController::enterPresentationMode(QObject *)
{
    // A second start during a presentation would record the panes as hidden, and they would not
    // come back at the end.
    if (!m_viewerController || m_viewerController->isPresentationRunning())
        return;
    if (!isViewerVisible()) {
        loadDisplayView();
        unloadBrowserView();
    }
    m_viewerController->startPresentation();
    // The panes go for the presentation only: the settings keep them shown,
    // so a presentation that never ends normally hides nothing at the next start.
    WindowPresentationMemory &memory = windowPresentationMemory();
    memory.sidebarWasVisible = isSidebarVisible();
    if (memory.sidebarWasVisible)
        setSidebarVisible_storing(false, false);
    memory.inspectorWasVisible = isInspectorVisible();
    if (memory.inspectorWasVisible && m_mainSplitViewController)
        m_mainSplitViewController->setInspectorVisible_storing(false, false);
    // Holding Shift while starting keeps the presentation inside the window.
    memory.enteredFullScreen = !isShiftKeyDown() && !inFullScreenMode();
    if (memory.enteredFullScreen && m_window)
        m_window->showFullScreen();
    // Needed even without a switch: a window already in full screen gets no state change event, so
    // its toolbar would otherwise stay.
    applyFullScreenPresentationOptions();
}

void TQWindowController::exitPresentationMode(QObject *)
{
    if (!m_viewerController || !m_viewerController->isPresentationRunning())
        return;
    m_viewerController->stopPresentation();
    WindowPresentationMemory &memory = windowPresentationMemory();
    if (memory.sidebarWasVisible)
        showSidebar(true);
    if (memory.inspectorWasVisible && m_mainSplitViewController)
        m_mainSplitViewController->setInspectorVisible_storing(true, true);
    // The user may have left full screen during the presentation, so the current state is checked
    // as well as the record.
    if (memory.enteredFullScreen && inFullScreenMode() && m_window)
        m_window->showNormal();
    memory = WindowPresentationMemory();
    // When the window remains full screen no event follows, and this call is what brings the
    // toolbar and menu bar back.
    applyFullScreenPresentationOptions();
    loadBrowserView();
    unloadDisplayView();
}
