/*
 * Builds the main window's widget tree and brings it to its starting state. buildWindow creates
 * the window and its form, then the panes, the toolbar and the menu connections; windowDidLoad
 * later puts the split view into the window and applies the saved frame, pane widths and view
 * mode. Half a second after that, a timer restores the sidebar selection and runs the blocks that
 * performAfterStartUp has queued. From then on the event filter, the scroll bars and two
 * notifications feed changes back into the controller. The controller must be held by a shared_ptr
 * before buildWindow is called.
 */
#include <epoxy/gl.h>

#include "app/TQWindowController.h"

#include "app/TQAppController.h"
#include "app/TQSiblingBridge.h"
#include "library/TQBrowserSiblingCheck.h"
#include "app/TQInspectorViewController.h"
#include "app/TQMainSplitViewController.h"
#include "app/TQSidebarContentViewController.h"
#include "app/TQExpandedOutlineView.h"
#include "app/TQViewerLegendBridge.h"
#include "app/TQViewerScaleBarBridge.h"
#include "library/TQBrowserContainerView.h"
#include "library/TQBrowserController.h"
#include "library/TQLibraryController.h"
#include "library/TQCollectionView.h"
#include "library/TQCollectionViewController.h"
#include "library/TQTableView.h"
#include "library/TQTableViewController.h"
#include "library/TQWindowPlacement.h"
#include "platform/TQResources.h"
#include "platform/TQUserDefaults.h"
#include "view/TQLegendView.h"
#include "view/TQMainGraphView.h"
#include "view/TQScaleBarView.h"
#include "view/TQViewerController.h"

#include "ui_MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <utility>

namespace {

constexpr int kWindowBottomBarHeight = 24;
constexpr int kWindowSelectionRestoreDelayMs = 500;

} // namespace

void TQWindowController::buildWindow()
{
    // The order matters: setupUi creates the toolbar that m_toolbar then points to, and the
    // toolbar and menu steps follow the panes, so the controllers made in buildPanes exist by
    // then.
    m_window = std::make_unique<QMainWindow>();
    m_form = std::make_unique<Ui::MainWindow>();
    m_form->setupUi(m_window.get());
    // From here on the window's close, resize, state and key events pass through eventFilter
    // before the window sees them.
    m_window->installEventFilter(this);
    m_toolbar = m_form->toolbar;
    buildPanes();
    buildToolbar();
    connectMenuItems();
    awakeFromNib();
}

void TQWindowController::awakeFromNib()
{
    if (m_toolbar)
        m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TQWindowController::buildToolbar()
{
    buildToolbarItems();
}

void TQWindowController::buildPanes()
{
    // The panes get weak references, so they do not keep the controller alive in a cycle. The
    // references are only valid when a shared_ptr already owns the controller, which rules out
    // calling this from the constructor.
    const std::weak_ptr<TQWindowController> self = weak_from_this();

    m_sidebarContentViewController = new TQSidebarContentViewController(this);
    m_sidebarContentViewController->initWithCoder();
    m_sidebarContentViewController->setLibraryController(m_libraryController);
    m_sidebarContentViewController->setWindowController(std::weak_ptr<TQSidebarHost>(self.lock()));
    m_sidebarContentView = m_sidebarContentViewController->view();
    TQExpandedOutlineView *sourceList = m_sidebarContentViewController->sourceList();
    connect(sourceList, &QAbstractItemView::clicked, this, [this, sourceList] { outlineViewClicked(sourceList); });
    m_sidebarViewController = m_sidebarContentView;

    m_inspectorViewController = new TQInspectorViewController(this);
    m_inspectorViewController->setWindowController(std::weak_ptr<TQInspectorHost>(self.lock()));
    m_inspectorViewController->view()->setMinimumWidth(180);

    // The detail pane starts with an empty layout. The browser and viewer containers built below
    // are only remembered in members here; neither is put into this layout yet.
    auto *detail = new QWidget();
    detail->setObjectName(QStringLiteral("detailView"));
    auto *detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    m_detailViewController = detail;

    buildBrowserContainer();
    buildViewerContainer();

    // The split view is given all three panes before awakeFromNib, and its splitter is fetched
    // afterwards. restorePaneState relies on finding exactly three panes in it.
    m_mainSplitViewController = new TQMainSplitViewController(this);
    m_mainSplitViewController->setSidebarViewController(m_sidebarContentViewController);
    m_mainSplitViewController->setDetailViewController(detail);
    m_mainSplitViewController->setInspectorViewController(m_inspectorViewController);
    m_mainSplitViewController->awakeFromNib();
    QSplitter *split = m_mainSplitViewController->view();
    connect(split, &QSplitter::splitterMoved, this, [this, split] { respondToSplitViewResizedSubviews(split); });
}

void TQWindowController::buildBrowserContainer()
{
    m_browserController = new TQBrowserController(this);
    m_browserController->setSiblingCheck(TQSiblingBridge::flagshipInstallationCheck());
    m_browserController->setLibraryController(m_libraryController);
    // Unlike weak_from_this, shared_from_this throws std::bad_weak_ptr when no shared_ptr owns the
    // controller.
    m_browserController->setWindowController(std::weak_ptr<TQBrowserHost>(shared_from_this()));
    // The browser's selection and listing decide many menu items.
    connect(m_browserController, &TQBrowserController::numSelectedItemsChanged, this, [this] { setNeedsMenuValidation(); });
    connect(m_browserController, &TQBrowserController::libraryObjectsChanged, this, [this] { setNeedsMenuValidation(); });
    connect(m_browserController, &TQBrowserController::isFavouriteSelectedChanged, this,
            [this] { setNeedsMenuValidation(); });
    connect(m_browserController, &TQBrowserController::canMakeFavouriteChanged, this,
            [this] { setNeedsMenuValidation(); });

    auto *container = new QWidget();
    container->setObjectName(QStringLiteral("browserContainerView"));
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_browserContentView = m_browserController->view();
    // The stretch of 1 gives the browser all the spare height, as the bar below it is fixed at 24
    // pixels.
    layout->addWidget(m_browserContentView, 1);

    m_browserBottomBar = new QFrame(container);
    m_browserBottomBar->setObjectName(QStringLiteral("browserBottomBar"));
    m_browserBottomBar->setFixedHeight(kWindowBottomBarHeight);
    m_browserBottomBar->setFrameShape(QFrame::NoFrame);
    auto *barLayout = new QHBoxLayout(m_browserBottomBar);
    barLayout->setContentsMargins(8, 0, 8, 0);
    m_browserBottomBarLabel = new QLabel(m_browserBottomBar);
    m_browserBottomBarLabel->setObjectName(QStringLiteral("browserBottomBarLabel"));
    m_browserBottomBarLabel->setAlignment(Qt::AlignCenter);
    barLayout->addWidget(m_browserBottomBarLabel);
    layout->addWidget(m_browserBottomBar);
    connect(this, &TQWindowController::browserBottomBarStringDidChange, m_browserBottomBarLabel, &QLabel::setText);

    // Either controller may be null, and then its view stays null too; registerObservations checks
    // for that before connecting to the grid's scroll bar.
    TQCollectionViewController *grid = m_browserController->collectionViewController();
    m_browserIconScrollView = grid ? grid->collectionView() : nullptr;
    TQTableViewController *list = m_browserController->listController();
    m_browserListScrollView = list ? list->tableView() : nullptr;
    m_browserContainerView = container;
}

void TQWindowController::buildViewerContainer()
{
    m_viewerController = new TQViewerController(TQViewerController::GraphViewKind::Main, this);
    m_viewerController->setWindowController(this);
    m_viewerController->setBrowserController(this);
    m_viewerController->setLibraryController(m_libraryController);

    auto *container = new QWidget();
    container->setObjectName(QStringLiteral("viewerContainerView"));
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_viewerController->view());

    TQMainGraphView *view = m_viewerController->graphView();
    // The legend is a child of the graph view, so Qt deletes it together with the view. Its bridge
    // is owned by this controller instead, and the viewer controller is handed a plain pointer to
    // it, so the bridge must stay alive as long as the viewer may use it. The scale bar below
    // follows the same pattern.
    auto *legend = new TQLegendView(view);
    legend->awakeFromNib();
    legend->setParentView(view);
    legend->hide();
    m_legendBridge = std::make_unique<TQViewerLegendBridge>(legend, view);
    m_viewerController->setLegendView(m_legendBridge.get());

    auto *scaleBar = new TQScaleBarView(view);
    scaleBar->awakeFromNib();
    m_scaleBarBridge = std::make_unique<TQViewerScaleBarBridge>(scaleBar, view);
    scaleBar->setGraphView(m_scaleBarBridge.get());
    scaleBar->setParentView(view);
    scaleBar->hide();
    m_viewerController->setScaleBarView(m_scaleBarBridge.get());
    // The scale bar was hidden just above, so it appears only when the setting is on. The legend
    // has no such step and stays hidden here.
    if (TQUserDefaults::standardUserDefaults().boolForKey(TQViewerController::showScaleBarInViewerKey))
        m_scaleBarBridge->show();
    // Called last, once the legend and the scale bar are in place, so that the viewer's set-up can
    // count on both.
    m_viewerController->viewDidLoad();
    m_viewerContainerView = container;
}

void TQWindowController::windowDidLoad()
{
    QSplitter *split = m_mainSplitViewController->view();
    // QMainWindow takes ownership of the split view and deletes any central widget it replaces, so
    // the form's pointer is moved along instead of being left on a deleted widget.
    m_window->setCentralWidget(split);
    m_form->centralWidget = split;
    setupToolbarMenus();
    applyWindowFrame();
    // The steps above run on every call. Those below run once, which keeps the observers from
    // being registered twice and the saved pane state from overriding what the user has changed
    // since.
    if (m_setupDone)
        return;
    restorePaneState();
    m_notesString.store(TQAttributedString());
    m_infoString.store(TQAttributedString());
    // The inspector can only be toggled here, so its visibility is tested first; without that test
    // an already hidden inspector would be opened.
    if (!TQUserDefaults::standardUserDefaults().boolForKey(TQMainSplitViewController::showInspectorKey) &&
        m_mainSplitViewController->isInspectorVisible())
        m_mainSplitViewController->toggleInspectorWithAnimation(false);
    loadBrowserView();
    unloadDisplayView();
    applyViewMode();
    registerObservations();
    // Passing this as the timer's context cancels the call if the controller is destroyed within
    // the delay.
    QTimer::singleShot(kWindowSelectionRestoreDelayMs, this, [this] {
        if (m_sidebarContentViewController)
            m_sidebarContentViewController->restoreSavedIndexPath();
        // The flag is set before the blocks run, so a block that calls performAfterStartUp itself
        // has its new block run at once. The exchange empties the member first, so the list being
        // walked cannot change underneath.
        m_startUpFinished = true;
        for (const std::function<void()> &block : std::exchange(m_afterStartUp, {}))
            block();
    });
    m_setupDone = true;
    validateMenuItems();
}

void TQWindowController::performAfterStartUp(std::function<void()> block)
{
    if (!block)
        return;
    // Before start-up has finished, blocks wait and later run in the order they were added;
    // afterwards they run immediately, inside this call.
    if (m_startUpFinished)
        block();
    else
        m_afterStartUp.append(std::move(block));
}

void TQWindowController::applyWindowFrame()
{
    QRect frame;
    QScreen *screen = QGuiApplication::primaryScreen();
    // With no screen at all, an area of 1280 by 800 stands in, so that a default frame can still
    // be worked out.
    const QRect visible = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // A stored frame that no screen shows any more (a screen unplugged, a
    // damaged setting) gives way to the default one.
    if (!getSavedWindowFrame(&frame) || TQWindowPlacement::availableGeometryForFrame(frame).intersected(frame).isEmpty())
        frame = defaultWindowFrameForVisibleSize(visible.size());
    // Kept on the screen with its title bar: a frame larger than it shrinks,
    // one outside it moves in, now and again once the window manager has
    // framed the window.
    TQWindowPlacement::setWindowGeometry(m_window.get(), frame);
    TQWindowPlacement::keepOnScreen(m_window.get());
}

void TQWindowController::restorePaneState()
{
    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    // Validity tells a missing setting from one stored as false: on a first start the sidebar is
    // left as it was built.
    if (defaults.objectForKey(showSidebarKey).isValid())
        showSidebar(defaults.boolForKey(showSidebarKey));
    QSplitter *split = m_mainSplitViewController->view();
    const double storedSidebar = defaults.doubleForKey(sidebarWidthKey);
    // A width no window could hold is damaged, and the pane keeps its own.
    if (defaults.objectForKey(sidebarWidthKey).isValid() && split->count() == 3 &&
        storedSidebar >= 1.0 && storedSidebar < m_window->width()) {
        // The detail pane gets what the other two leave, but at least 100. In a window 1200 wide
        // with a stored sidebar of 220, the sizes are 220, 720 and 260; in one 400 wide with a
        // sidebar of 300, the rest would be -160, so 100 is asked for instead. The width is read
        // after applyWindowFrame has set the frame.
        const int sidebar = int(storedSidebar);
        const int inspector = m_inspectorViewController ? 260 : 0;
        const int width = m_window->width();
        split->setSizes({sidebar, std::max(width - sidebar - inspector, 100), inspector});
    }
}

void TQWindowController::registerObservations()
{
    // Both callbacks capture this without a guard, so the registrations must not outlive the
    // controller; their handles are therefore kept in members.
    TQNotificationCenter &center = TQNotificationCenter::defaultCenter();
    m_redrawObservation = TQNotificationObservation(
        center, center.addObserver(QStringLiteral("GraphViewRedrawn"), nullptr,
                                   [this](const TQNotification &notice) { handleGraphViewRedrawNotification(notice); }));
    m_libraryObservation = TQNotificationObservation(
        center, center.addObserver(TQLibraryController::finishedLoadingNotification, nullptr,
                                   [this](const TQNotification &) { respondToLibraryLoadedNotification(); }));
    // The range is watched as well as the position, since added items or a resized window can
    // change how much lies below without any scrolling. Only the grid is connected here, not the
    // list.
    if (m_browserIconScrollView) {
        connect(m_browserIconScrollView->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this] { updateBrowserBottomBar(); });
        connect(m_browserIconScrollView->verticalScrollBar(), &QScrollBar::rangeChanged, this,
                [this] { updateBrowserBottomBar(); });
    }
}

void TQWindowController::setBottomBarShadowAlpha(double alpha)
{
    // Skipping an unchanged value avoids setting the style sheet again, which would make Qt
    // restyle the bar. Without a bar the value is not stored, so a later call with the same value
    // still takes effect.
    if (alpha == m_bottomBarShadowAlpha || !m_browserBottomBar)
        return;
    // The value is expected between 0 and 1 and is scaled to 0 to 255 by cutting off the fraction,
    // so 0.5 becomes 127.
    m_bottomBarShadowAlpha = alpha;
    // A line along the bar's top edge stands for the shadow of more content above it.
    m_browserBottomBar->setStyleSheet(
        QStringLiteral("#browserBottomBar { border-top: 1px solid rgba(0, 0, 0, %1); }").arg(int(alpha * 255)));
    m_browserBottomBar->update();
}

bool TQWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.get()) {
        // Close, resize and state changes are only observed and still go on to the window. A key
        // press is swallowed only when keyDown reports that it dealt with it.
        if (event->type() == QEvent::Close)
            windowWillClose();
        else if (event->type() == QEvent::Resize)
            windowDidResize();
        else if (event->type() == QEvent::WindowStateChange)
            applyFullScreenPresentationOptions();
        else if (event->type() == QEvent::KeyPress && keyDown(static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
