#pragma once

#include "app/TQInspectorHost.h"
#include "app/TQInspectorViewController.h"
#include "app/TQMainSplitViewController.h"
#include "app/TQExpandedOutlineView.h"
#include "app/TQSidebarContentViewController.h"
#include "library/TQBrowserController.h"
#include "view/TQViewerController.h"
#include "app/TQSidebarHost.h"
#include "foundation/TQAtomicProperty.h"
#include "foundation/TQAttributedString.h"
#include "library/TQBrowserHost.h"
#include "library/TQPopoverController.h"
#include "library/TQStandardPopoverButton.h"
#include "library/TQLibraryObject.h"
#include "platform/TQNotificationCenter.h"
#include "view/TQViewerBrowser.h"
#include "view/TQViewerHost.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDoubleSpinBox>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QToolBar>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QVariantMap>
#include <QHash>
#include <QUrl>

#include <functional>

#include <memory>
#include <optional>

class QKeyEvent;
class QMainWindow;
class QMenu;
class QPrinter;
class TQPrintOperation;
class TQShareRunner;
class QSplitter;
class QWidget;
class TQBrowserController;
class TQInspectorViewController;
class TQLibraryController;
class TQMainGraphView;
class TQMainSplitViewController;
class TQSidebarContentViewController;
class TQViewerController;
class TQViewerLegendBridge;
class TQViewerScaleBarBridge;

namespace Ui {
class MainWindow;
}

// The controller of the program's single main window: the sidebar, the detail
// pane that shows either the browser or the viewer, and the inspector, side by
// side. It turns a choice in the sidebar into a browser listing or a structure
// in the viewer, swaps the two containers (with a slide between structures),
// keeps the window's title, bottom bar and inspector colours, and stores its
// frame and layout in the user defaults.
//
// The panes talk back to it through their host interfaces; it owns none of
// the panes' controllers beyond the window that holds them.
//
// Split by concern:
//   TQWindowController.cpp           creation, outlets, defaults, saving
//   TQWindowController+Layout.cpp    the window, its panes and windowDidLoad
//   TQWindowController+Sidebar.cpp   sidebar content, selection, visibility, notices
//   TQWindowController+Browser.cpp   listings, bottom bar, browser host
//   TQWindowController+Viewer.cpp    swapping panes, slides, titles, inspector
//   TQWindowController+History.cpp   back and forward, keys
//   TQWindowController+Toolbar.cpp   the two toolbar item sets and their menu forms
//   TQWindowController+Validation.cpp  enabled, checked and titled menu items
//   TQWindowController+Commands.cpp  the menu and toolbar commands, panes and display
//   TQWindowController+Collections.cpp  user files, folders, favourites, recents
//   TQWindowController+Sharing.cpp   printing, copying and sharing pictures, sibling programs
//   TQWindowController+HandTracking.cpp  whether hands are followed, and its menu item
class TQWindowController : public QObject,
                           public std::enable_shared_from_this<TQWindowController>,
                           public TQSidebarHost,
                           public TQInspectorHost,
                           public TQBrowserHost,
                           public TQViewerHost,
                           public TQViewerBrowser
{
    Q_OBJECT
    Q_PROPERTY(bool isHandTrackingActive READ isHandTrackingActive WRITE setIsHandTrackingActive NOTIFY
                   isHandTrackingActiveChanged)

public:
    // Settings keys.
    static const QString showSidebarKey; // "ShowSidebar"
    static const QString sidebarWidthKey; // "SidebarWidth"
    static const QString browserViewModeKey; // "BrowserViewMode"

    // What the window asks of the system while it is in full screen.
    enum PresentationOption {
        FullScreen = 0x1,
        AutoHideToolbar = 0x2,
        AutoHideMenuBar = 0x4,
    };
    Q_DECLARE_FLAGS(PresentationOptions, PresentationOption)

    static QVariantMap factoryDefaults();

    // Makes the controller and its window (`init`); the window is not shown.
    static std::shared_ptr<TQWindowController> create();

    TQWindowController();
    ~TQWindowController() override;

    void init();
    void awakeFromNib();
    void windowDidLoad();
    QMainWindow *window() const;
    // Runs the block once the window has finished its start (the sidebar's
    // saved choice restored), at once when it already has.
    void performAfterStartUp(std::function<void()> block);
    bool isStartUpFinished() const { return m_startUpFinished; }

    // ---- Sidebar (TQWindowController+Sidebar.cpp) ---------------------------------------

    void updateSidebarContent();
    TQLibraryObjectList sidebarIndex() const;
    TQLibraryObjectList contents() const override;
    void respondToSelectionChangedInOutlineView() override;
    TQLibraryObjectRef selectedLibraryObject() const override;
    void selectLibraryObject(const TQLibraryObjectRef &object) override;
    void setSelectionForLibraryObject(const TQLibraryObjectRef &object);
    bool isRootSelected() const;
    bool isUserFilesSelected() const;
    bool isFavouritesSelected() const override;
    bool isRecentFilesSelected() const;
    void showSidebar(bool show);
    // `store` NO leaves "ShowSidebar" as it is (a presentation's passing change).
    void setSidebarVisible_storing(bool show, bool store);
    void toggleShowSidebar();
    bool isSidebarVisible() const;
    bool isInspectorVisible() const;
    void handleGraphViewRedrawNotification(const TQNotification &notification);
    void respondToLibraryLoadedNotification();
    void respondToSplitViewResizedSubviews(QSplitter *splitView);
    void windowWillClose();
    void windowDidResize();
    // A click on a sidebar row: a folder clicked while the viewer shows
    // brings the browser back; in the browser the click ends a search.
    void outlineViewClicked(QObject *sender);
    // Closes the window as its close button does (a window not on screen stays as it is).
    void closeBrowser(QObject *sender);

    // ---- Full screen and the time-per-file popover (TQWindowController+Presentation.cpp) ----

    // The options of the full-screen window: a presentation also hides the toolbar.
    PresentationOptions window_willUseFullScreenPresentationOptions(PresentationOptions proposed) const;
    bool inFullScreenMode() const;
    // Hides the toolbar and menu bar while the window is in full screen with
    // options that hide them, and brings back the ones it hid otherwise. Runs
    // at every change of the window's state and when a presentation starts or ends.
    void applyFullScreenPresentationOptions();
    bool isPopoverVisible(const TQPopoverController *popover) const;
    TQPopoverController *animationTimePopover() const { return m_animationTimePopover; }
    QDoubleSpinBox *animationTimeField() const { return m_animationTimeField; }
    TQStandardPopoverButton *animationTimePopoverButton() const { return m_animationTimePopoverButton; }

    // ---- Browser (TQWindowController+Browser.cpp) -----------------------------------------

    void updateBrowserViewWithSelection() override;
    void updateBrowserViewWithLibraryObject(const TQLibraryObjectRef &object);
    void updateBrowserViewWithLibraryObjects(const TQLibraryObjectList &objects);
    bool searchActive() const;
    TQLibraryObjectArray libraryObjectsBeingDragged() const override;
    std::optional<QString> currentFolderName() const override;
    void updateRecentFilesForLibraryObject(const TQLibraryObjectRef &object);
    void refreshRecentFiles();
    void removeObjectsFromSelection(const TQLibraryObjectList &objects);
    void applyViewMode();
    QString browserBottomBarString() const;
    void updateBrowserBottomBar() override;
    void deferUpdateBrowserBottomBar();
    // Asks where to write the browser's list as text, window-modally.
    void saveFileList(QObject *sender);
    // The name the save panel proposes for the list of a folder so titled.
    static QString fileListNameForTitle(const QString &title);
    void browserBottomBarStringChanged() override;
    int browserViewMode() const override { return m_browserViewMode; }
    void setBrowserViewMode(int mode) { m_browserViewMode = mode; }
    void showViewerForLibraryObject(const TQLibraryObjectRef &object) override;
    void openInVellorantide(QObject *sender) override;
    void showViewer() override;
    void removeSelectedItems() override;
    void openSelection() override;
    void selectParentObject() override;
    void willChangeContents() override;
    void didChangeContents() override;

    // The browser's list as the viewer steps through it.
    TQLibraryObjectList libraryObjects() const override;
    TQLibraryObjectRef firstStructureObject() const override;
    TQLibraryObjectRef lastStructureObject() const override;
    TQLibraryObjectRef firstSelectedStructureObject() const override;
    TQLibraryObjectRef structureObjectBefore(const TQLibraryObjectRef &object) const override;
    TQLibraryObjectRef structureObjectAfter(const TQLibraryObjectRef &object) const override;
    bool hasSearchField() const override;
    void focusSearchField() override;

    // ---- Detail pane, titles and inspector (TQWindowController+Viewer.cpp) ---------------

    void loadView(QWidget *view);
    void loadDisplayView();
    void unloadDisplayView();
    void loadBrowserView();
    void unloadBrowserView();
    void loadToolbarForViewer(bool viewer);
    bool isViewerVisible() const;
    bool isBrowserVisible() const;
    void hideViewer(QObject *sender) override;
    void exitPresentationMode(QObject *sender) override;
    void slideInLibraryObject_fromDirection(const TQLibraryObjectRef &object, QPointF direction) override;
    // The start rectangle of the new picture and the end rectangle of the old
    // one for a slide over `bounds` from `direction`.
    static void slideRectsForBounds_direction(const QRect &bounds, QPointF direction, QRect *newStart,
                                              QRect *oldEnd);
    void setWindowTitle_subtitle_color(const QString &title, const QString &subtitle,
                                       const std::optional<QColor> &color);
    void resetBrowserTitle() override;
    void resetViewerTitle() override;
    QString windowSubtitle() const { return m_windowSubtitle; }
    void setInspectorBackgroundColor(const QColor &color) override;
    void resizeInfoPane() override;
    double animationTimePerFile() const override { return m_animationTimePerFile; }
    void setAnimationTimePerFile(double seconds);
    bool isAnimationTimePopoverVisible() const override { return isPopoverVisible(m_animationTimePopover); }
    void search(QObject *sender) override;

    // ---- History and keys (TQWindowController+History.cpp) ---------------------------------

    void goBack(QObject *sender);
    void goForward(QObject *sender);
    // Segment 0 goes back, segment 1 forward.
    void navigationSegmentedControlClicked(int segment);
    // A key that reached the window unused; true when it was taken.
    bool keyDown(QKeyEvent *event);

    // ---- Toolbar (TQWindowController+Toolbar.cpp) -------------------------------------------

    static QStringList toolbarAllowedItemIdentifiers();
    QStringList toolbarDefaultItemIdentifiers() const;
    static QStringList toolbarItemIdentifiersForViewer(bool viewer);
    // The items the window makes as they are inserted (spaces, separators and
    // the inspector's tracking separator); none for the items of its catalogue.
    QAction *toolbar_itemForItemIdentifier_willBeInsertedIntoToolbar(const QString &identifier, bool willBeInserted);
    void toolbarWillAddItem(QAction *item);
    void setupToolbarMenus();
    void updateMenuRepresentationForToolbarItem(QAction *item);
    // The menu form of an item (its entry where the toolbar has no room or in
    // the toolbar's context menu); none before the item was given one.
    QAction *menuFormRepresentationOfToolbarItem(const QAction *item) const;
    // The catalogue item of an identifier, shown or not.
    QAction *toolbarItemWithIdentifier(const QString &identifier) const;

    // ---- Menu validation (TQWindowController+Validation.cpp) --------------------------------

    // Sets the item's check mark and title for the state now and answers
    // whether it is enabled.
    bool validateMenuItem(QAction *item);
    bool validateShareMenuItem_forApplicationNamed(QAction *item, const QString &name);
    // Every menu item of the window, validated and enabled or disabled.
    void validateMenuItems();
    // Validation after the state changed, once the current event is done.
    void setNeedsMenuValidation();
    // The command an item sends: its "command" property, else its name.
    static QString actionOfMenuItem(const QAction *item);
    // The window's menu item that sends a command (with that tag, when given).
    QAction *menuItemWithAction(const QString &action, std::optional<int> tag = std::nullopt) const;
    QList<QAction *> windowMenuItems() const;

    // ---- Commands (TQWindowController+Commands.cpp, +Collections.cpp, +Presentation.cpp) ----

    // Runs the item's command when its validation enables it.
    void performMenuItem(QAction *item);
    static bool isWindowCommand(const QString &action);
    // The viewer's display commands (Display menu, context menu, model-type control).
    static bool isViewerCommand(const QString &action);
    // A command of either kind that a menu item of the window may carry.
    static bool isMenuCommand(const QString &action);
    void enableOrDisableFilePathMenu(QObject *sender);
    void showViewer(QObject *sender);
    void toggleViewer(QObject *sender);
    void toggleInspector(QObject *sender);
    void toggleSidebarWithMenu(QObject *sender);
    void setSidebarContentWithMenu(QAction *sender);
    void toggleFolders(QObject *sender);
    void showFoldersChanged(QObject *sender);
    void showBrowserList(QObject *sender);
    void showBrowserIcons(QObject *sender);
    void browserViewModeChanged(QObject *sender);
    void deleteSelection(QObject *sender);
    void zoomSegmentedControlClicked(int segment);
    void rotateByAxis(int axis, double sign);
    void setSpinAboutNearestCellAxis(QObject *sender);
    void setSpinAboutScreenVertical(QObject *sender);
    void showAddUserFilesSheet(QObject *sender);
    // The files chosen in the add panel go to the folder after its last child.
    void addUserFileURLs_toFolder(const QList<QUrl> &urls, const TQLibraryObjectRef &folder);
    void removeSelectedItems(QObject *sender);
    void removeUserFiles(const TQLibraryObjectList &objects);
    void addNewFolder(QObject *sender);
    void showInFinder(QObject *sender);
    void toggleFavourite(QObject *sender);
    void clearRecentFiles(QObject *sender);
    void gotoLibrary(QAction *sender);
    bool didSelectChildOfLibraryObject_withTitle(const TQLibraryObjectRef &object, const QString &title);
    void updatePathForMenuSelection(QObject *sender);
    void enterPresentationMode(QObject *sender);
    std::shared_ptr<TQLibraryController> findLibraryController() const;
    // The files a command hands on: the viewer's file while it shows one,
    // else the browser's selected structure files.
    QList<QUrl> currentStructureFileURLs() const;
    // Whether a file lies inside the program's own reference library.
    bool isFileInOwnLibrary(const QUrl &file) const;

    // ---- Pictures and sibling programs (TQWindowController+Sharing.cpp) ---------------------

    void printDocument(QObject *sender);
    void runPageLayout(QObject *sender);
    // The operation that prints the view's picture with the printer's
    // settings; none (after an alert) when no picture could be made.
    std::unique_ptr<TQPrintOperation> printGraphViewWithInfo(QPrinter &printInfo);
    // A picture of 300 dots per inch across the paper: at least 1.
    static double printMagnificationForPaperWidth_backingScale_viewWidth(double paperWidthPoints,
                                                                           double backingScale, double viewWidth);
    QPrinter &sharedPrintInfo();
    void copy(QObject *sender);
    void openInMail(QObject *sender);
    void openInPhotos(QObject *sender);
    // The caption of a shared picture, in tagged text.
    static QString shareCaptionForStructureNamed_isMolecule(const QString &name, bool isMolecule);
    void openInApplicationNamed(const QString &name);
    void addToVellorantideWindow(QObject *sender);
    // What performs the sharing services; the desktop's by default.
    std::shared_ptr<TQShareRunner> shareRunner() const;
    void setShareRunner(std::shared_ptr<TQShareRunner> runner);

    // ---- Hand tracking (TQWindowController+HandTracking.cpp) ----------------------------

    // Whether the application follows the user's hands.
    bool isHandTrackingActive() const;
    // Does nothing: the state is the application's. It exists so that the
    // property can be announced as changed.
    void setIsHandTrackingActive(bool active);
    // Wrapped around a toggle; the controls that show the state follow it
    // when the change is announced.
    void willChangeIsHandTrackingActive();
    void didChangeIsHandTrackingActive();
    // The View menu's hand-tracking item.
    QAction *toggleHandTrackingMenuItem() const;

    // ---- Saving (TQWindowController.cpp) ---------------------------------------------------

    void saveWindowFrame() const;
    bool getSavedWindowFrame(QRect *frame) const;
    void saveAnimationSettings() const;
    // The frame a window without a saved one takes on a screen of that
    // visible size: the stored default size, centred.
    static QRect defaultWindowFrameForVisibleSize(QSize visibleSize);

    // ---- Fields and outlets -------------------------------------------------------------------

    bool setupDone() const { return m_setupDone; }
    bool isWaitingForRedraw() const { return m_isWaitingForRedraw; }
    void setIsWaitingForRedraw(bool waiting) { m_isWaitingForRedraw = waiting; }
    const TQLibraryObjectList &backBuffer() const { return m_backBuffer; }
    const TQLibraryObjectList &forwardBuffer() const { return m_forwardBuffer; }
    std::shared_ptr<TQLibraryController> libraryController() const { return m_libraryController; }
    void setLibraryController(std::shared_ptr<TQLibraryController> controller);
    double rotatorAngle() const { return m_rotatorAngle; }
    void setRotatorAngle(double angle) { m_rotatorAngle = angle; }
    TQAttributedString notesString() const;
    void setNotesString(const TQAttributedString &notes) override;
    TQAttributedString infoString() const override;
    void setInfoString(const TQAttributedString &info) override;

    QAction *sidebarToolbarItem() const { return m_sidebarToolbarItem; }
    QAction *toggleSidebarToolbarItem() const { return m_toggleSidebarToolbarItem; }
    QAction *titleToolbarItem() const { return m_titleToolbarItem; }
    QToolBar *toolbar() const { return m_toolbar; }
    TQMainSplitViewController *mainSplitViewController() const { return m_mainSplitViewController; }
    QWidget *sidebarViewController() const { return m_sidebarViewController; }
    QWidget *detailViewController() const { return m_detailViewController; }
    TQInspectorViewController *inspectorViewController() const { return m_inspectorViewController; }
    QWidget *sidebarContentView() const { return m_sidebarContentView; }
    TQSidebarContentViewController *sidebarContentViewController() const { return m_sidebarContentViewController; }
    QWidget *browserContainerView() const { return m_browserContainerView; }
    QWidget *browserContentView() const { return m_browserContentView; }
    QAbstractScrollArea *browserIconScrollView() const { return m_browserIconScrollView; }
    QAbstractScrollArea *browserListScrollView() const { return m_browserListScrollView; }
    QFrame *browserBottomBar() const { return m_browserBottomBar; }
    QLabel *browserBottomBarLabel() const { return m_browserBottomBarLabel; }
    QWidget *viewerContainerView() const { return m_viewerContainerView; }
    TQMainGraphView *graphView() const;
    TQViewerController *viewerController() const { return m_viewerController; }
    TQBrowserController *browserController() const { return m_browserController; }
    TQViewerLegendBridge *legendBridge() const { return m_legendBridge.get(); }
    TQViewerScaleBarBridge *scaleBarBridge() const { return m_scaleBarBridge.get(); }
    // The alpha of the bottom bar's shadow: 0.5 while more of the grid lies
    // below, 0 otherwise.
    double browserBottomBarShadowAlpha() const { return m_bottomBarShadowAlpha; }


signals:
    void contentsChanged();
    void isHandTrackingActiveChanged(bool active);
    void browserBottomBarStringDidChange(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // TQWindowController+Layout.cpp
    void buildWindow();
    void buildPanes();
    void buildBrowserContainer();
    void buildViewerContainer();
    void buildToolbar();
    void applyWindowFrame();
    void restorePaneState();
    void registerObservations();
    void setBottomBarShadowAlpha(double alpha);
    // TQWindowController+Presentation.cpp
    QWidget *buildAnimationTimePopover();
    // TQWindowController+Toolbar.cpp
    void buildToolbarItems();
    QAction *makeToolbarItem(const QString &identifier, const QString &label, const QString &icon,
                             const QString &action);
    QAction *makeToolbarWidgetItem(const QString &identifier, const QString &label, QWidget *widget,
                                   const QString &action);
    QWidget *makeSegmentedControl(const QList<QPair<QString, QString>> &segments,
                                  const std::function<void(int)> &clicked);
    QWidget *makeMenuButton(const QString &icon, const QString &toolTip, QMenu *menu);
    void showToolbarContextMenu(const QPoint &position);
    // The check marks and enabled segments of the viewer's toolbar controls
    // (model type, measurement, stereo) for the state now.
    void updateToolbarControlStates();
    // TQWindowController+Validation.cpp
    bool validatePaneItem(QAction *item, const QString &action, bool *handled);
    bool validateBrowserItem(QAction *item, const QString &action, bool *handled);
    bool validateLibraryItem(QAction *item, const QString &action, bool *handled);
    bool validateSiblingItem(const QString &action, bool *handled);
    // TQWindowController+Commands.cpp
    void connectMenuItems();
    void buildViewerContextualMenu();
    bool performWindowCommand(const QString &action, QAction *sender);
    void performPaneCommand(const QString &action, QAction *sender, bool *handled);
    void performLibraryCommand(const QString &action, QAction *sender, bool *handled);
    void performPictureCommand(const QString &action, QAction *sender, bool *handled);
    // Whether the service took the picture.
    bool shareViewWithService(int service, double magnification);
    // TQWindowController+Viewer.cpp
    void finishSlide(const QRect &bounds, const QRect &newStart, const QRect &oldEnd, QWidget *oldPicture);

    bool m_setupDone = false;
    bool m_startUpFinished = false;
    QList<std::function<void()>> m_afterStartUp;
    TQLibraryObjectList m_backBuffer;
    TQLibraryObjectList m_forwardBuffer;
    std::shared_ptr<TQLibraryController> m_libraryController;
    bool m_isWaitingForRedraw = false;
    bool m_isReloadingSidebar = false;
    int m_browserViewMode = 1;
    QPointer<QAction> m_sidebarToolbarItem;
    QPointer<QAction> m_toggleSidebarToolbarItem;
    QPointer<QAction> m_titleToolbarItem;
    QPointer<QToolBar> m_toolbar;
    QPointer<TQMainSplitViewController> m_mainSplitViewController;
    QPointer<QWidget> m_sidebarViewController;
    QPointer<QWidget> m_detailViewController;
    QPointer<TQInspectorViewController> m_inspectorViewController;
    QPointer<QWidget> m_sidebarContentView;
    QPointer<TQSidebarContentViewController> m_sidebarContentViewController;
    QPointer<QWidget> m_browserContainerView;
    QPointer<QWidget> m_browserContentView;
    QPointer<QAbstractScrollArea> m_browserIconScrollView;
    QPointer<QAbstractScrollArea> m_browserListScrollView;
    QPointer<QFrame> m_browserBottomBar;
    QPointer<QLabel> m_browserBottomBarLabel;
    QPointer<QWidget> m_viewerContainerView;
    QPointer<TQViewerController> m_viewerController;
    QPointer<TQBrowserController> m_browserController;
    QPointer<TQPopoverController> m_animationTimePopover;
    QPointer<QDoubleSpinBox> m_animationTimeField;
    QPointer<TQStandardPopoverButton> m_animationTimePopoverButton;
    bool m_handTrackingWasActive = false;
    bool m_toolbarHiddenForFullScreen = false;
    bool m_menuBarHiddenForFullScreen = false;
    TQAtomicProperty<TQAttributedString> m_notesString;
    TQAtomicProperty<TQAttributedString> m_infoString;
    TQLibraryObjectList m_contents;
    double m_animationTimePerFile = 0.0;
    double m_rotatorAngle = 90.0;
    QString m_windowSubtitle;
    double m_bottomBarShadowAlpha = -1.0;

    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<Ui::MainWindow> m_form;
    std::unique_ptr<TQViewerLegendBridge> m_legendBridge;
    std::unique_ptr<TQViewerScaleBarBridge> m_scaleBarBridge;
    TQNotificationObservation m_redrawObservation;
    TQNotificationObservation m_libraryObservation;
    std::unique_ptr<QPrinter> m_printInfo;
    std::shared_ptr<TQShareRunner> m_shareRunner;
    bool m_menuValidationPending = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TQWindowController::PresentationOptions)
