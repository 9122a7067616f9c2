#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include "foundation/TQAlerts.h"
#include "foundation/TQAtomicProperty.h"
#include "foundation/TQModifierKeys.h"
#include "handtracking/TQHandTrackerDelegate.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QAbstractItemView;
class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

class TQAboutController;
class TQElementsController;
class TQGraphicsContext;
class TQGraphicsEngine;
class TQHandTracker;
class TQLibraryController;
class TQPreferencesController;
class TQLibraryObject;
class TQStructureWindowController;
class TQUpdateCheck;
class TQWindowController;

// The single application controller: the application's delegate and the
// program-wide toolbox the shell uses without holding a reference. It sits at
// the top of the program: no layer below the shell includes it. Its class
// operations that need no widgets forward to the services of the layers below
// (TQMainThread, TQAlerts, TQFonts, TQScreen, TQImageHelpers, TQTextUtilities,
// TQFileSystem, TQSystemInfo, TQStructureKindImages, TQElementLookup,
// TQMasterGraphics, TQUserDefaults), which lower layers call directly; the
// widget helpers (alert box, sheets, menus, toolbars) are its own.
//
// The class is declared here once and defined by concern in several files:
//   app/TQAppController.cpp           the controller pointer, properties
//   app/TQAppController+Services.cpp  the forwarders to the lower services
//   app/TQAppController+Alerts.cpp    the alert box, sheets, table cells
//   app/TQAppController+Icons.cpp     menu, pop-up and toolbar icons
//   app/TQAppController+Toolbars.cpp  toolbar contents
//   app/TQAppController+Launch.cpp    start-up, quitting, the main windows
//   app/TQAppController+Menus.cpp     application and Go menus, their commands
//   app/TQAppController+Help.cpp      help documents, web pages, the URL opener
//   app/TQAppController+HandTracking.cpp  the hand tracker, its menu item, gestures
//
// The UI-free operations (the controller pointer, the main-thread runner, the
// text, file, folder and version helpers, the properties) need no application
// object and may be called from any thread; the rest touch widgets, screens or
// fonts and belong on the GUI thread with a QApplication running.
class TQAppController : public QObject, public TQHandTrackerDelegate
{
    Q_OBJECT

public:
    // Creating the controller makes it the one `appController` returns; only
    // one may exist at a time (a second throws TQInternalInconsistency). With
    // a QApplication running it installs the alert box and the bell as the
    // presenters of every layer's alerts, until it is destroyed.
    explicit TQAppController(QObject *parent = nullptr);
    ~TQAppController() override;

    // ---- Application controller and main thread -------------------------

    // The controller that exists, or nullptr before it is created or after it
    // is gone. A plain process-wide pointer, never a hop to the main thread, so
    // a worker may ask while the main thread waits for that worker.
    static TQAppController *appController();

    // Runs the block on the GUI thread and returns once it has run: at once
    // when already there, otherwise by a blocking queued call. An empty block
    // is not run.
    static void runBlockOnMainThread(const std::function<void()> &block);

    std::shared_ptr<TQWindowController> frontWindowController() const;

    // ---- Alerts and sheets (GUI thread) ----------------------------------

    // An application-modal alert, run until dismissed; nothing for no message.
    static void showAlertWithMessageText_infoText(const std::optional<QString> &messageText,
                                                  const std::optional<QString> &infoText);

    // Receives every alert in place of the modal box (tests, batch tools).
    // Returns the previous presenter; an empty one restores the box.
    using AlertPresenter = TQAlerts::AlertPresenter;
    static AlertPresenter setAlertPresenter(AlertPresenter presenter);

    // A window-modal alert on the active window with an OK and a cancel button
    // (each only when its text is given, in that order; an alert given neither
    // shows a plain OK button). The handler runs, through runBlockOnMainThread,
    // only when the first button ends the sheet. Nothing is shown, and the
    // handler never runs, without a message or without an active window.
    static void showChoiceSheetWithMessageText_infoText_okButtonText_cancelButtonText_completionHandler(
        const std::optional<QString> &messageText, const std::optional<QString> &infoText,
        const std::optional<QString> &okButtonText, const std::optional<QString> &cancelButtonText,
        const std::function<void()> &completionHandler);

    // The first child widget, named `identifier`, of the cell widget at
    // (row, column) of an item view; nullptr when there is none.
    static QWidget *findViewWithIdentifier_inTable_atRow_column(const QString &identifier, QAbstractItemView *table,
                                                                int row, int column);

    // ---- Toolbars (GUI thread) --------------------------------------------
    //
    // A toolbar's items are its actions; an item's identifier is the action's
    // object name. The items a toolbar can show are the actions that are its
    // direct children (the window controller creates them there). The standard
    // identifiers below need no action: a fresh space or separator is made each
    // time one is inserted.

    static const QString flexibleSpaceItemIdentifier;
    static const QString spaceItemIdentifier;
    static const QString separatorItemIdentifier;

    // Removes every item, then appends the item of each identifier in order;
    // an identifier the toolbar has no item for is skipped.
    static void loadItemsForToolbar_withIdentifiers(QToolBar *toolbar, const QStringList &identifiers);
    static QStringList currentItemIdentifiersForToolbar(const QToolBar *toolbar);

    // ---- Screen (forwarded to TQScreen) ------------------------------------

    static double displayDPI();
    static double displayDPIForWidth_physicalWidth_logicalDPI(double widthInPixels, double physicalWidthInMillimetres,
                                                              double logicalDPI);
    static QSizeF screenSize();
    static double backingScaleFactor();

    // ---- Colours and images (forwarded to TQImageHelpers) -------------------

    static double greyValueForColor(const QColor &color);
    static QColor edgeColorForImage(const QImage &image);
    static QImage resizeImage_toSize(const QImage &image, const QSize &size);
    static QImage resizeAndCropImage_toSize(const QImage &image, const QSize &size);
    static QImage resizeInterfaceImage_toHeight(const QImage &image, double height);
    static double menuImageHeight();
    static double toolbarImageHeight();

    // ---- Menu and toolbar icons, scaled to the heights above (GUI thread) ----

    static void resizeIconForMenuItem(QAction *item);
    static void resizeIconsForMenu(QMenu *menu);
    // A pop-up button is a QComboBox (every item's icon) or a button with a
    // menu (every item of the menu: a pull-down here shows its title on the
    // button, not as a first menu item).
    static void resizeMenuIconsForPopUpButton(QWidget *button);
    // A toolbar item is an action; a widget action's widget decides how: a
    // combo box (its first item), a button (its icon, both states), or a
    // segmented control (a widget whose child buttons are its segments: each
    // segment's icon). Any other item resizes the action's own icon.
    static void resizeIconForToolbarItem(QAction *item);
    static void applyImage_toSegment_ofControl(const QImage &image, int segment, QWidget *control);

    // ---- Fonts (forwarded to TQFonts) and text (to TQTextUtilities) --------

    static QFont fontForOverbarWithSize_bold_italic(double size, bool bold, bool italic);
    static QFont fontWithName_size_default(const QString &name, double size, const std::optional<QFont> &defaultFont);
    static bool isCharacter_supportedByFont(QChar character, const QFont &font);
    static bool fontFamilyExists(const QString &family);
    static QFont systemFontOfSize(double size);
    static double systemFontSize();

    static QString asciiStringFromString(const QString &string);
    static QByteArray asciiCharsFromString(const QString &string);
    static QString wrapString_maxLength(const QString &string, int maxLength);

    // ---- System (forwarded to TQSystemInfo) and files (to TQFileSystem) -----

    static QString systemVersionString();
    static QString programVersionString();
    static void performHapticFeedbackPattern(qint64 pattern);
    static QVariantMap userDefaultsForKeys(const QStringList &keys);
    static std::optional<QStringList> loadLinesFromTextFile(const QString &path);
    static std::optional<QList<QUrl>> directoryContentsWithURL(const QUrl &folder);
    static std::optional<QList<QUrl>> arrayOfFileURLsInDirectoryURL(const QUrl &folder);
    static bool isDirectoryURL(const QUrl &url);
    // Bookmarks of files outside the library (forwarded to TQBookmarkData).
    static std::optional<QByteArray> bookmarkForURL(const QUrl &url);
    static std::optional<QUrl> URLForBookmark(const QByteArray &bookmark);

    // ---- Settings (forwarded to TQUserDefaults, any thread) ------------------

    static void revertToFactorySettings();

    // ---- Properties (safe from any thread; the elements controller and the
    //      structure pictures are kept by TQElementLookup and
    //      TQStructureKindImages) ---------------------------------------------

    std::shared_ptr<TQLibraryController> libraryController() const;
    void setLibraryController(std::shared_ptr<TQLibraryController> controller);
    std::shared_ptr<TQAboutController> aboutController() const;
    void setAboutController(std::shared_ptr<TQAboutController> controller);
    std::shared_ptr<TQPreferencesController> preferencesController() const;
    void setPreferencesController(std::shared_ptr<TQPreferencesController> controller);
    std::shared_ptr<TQElementsController> elementsController() const;
    void setElementsController(std::shared_ptr<TQElementsController> controller);
    std::shared_ptr<TQWindowController> windowController() const;
    void setWindowController(std::shared_ptr<TQWindowController> controller);
    QImage crystalImage() const;
    void setCrystalImage(const QImage &image);
    QImage moleculeImage() const;
    void setMoleculeImage(const QImage &image);
    QString appVersionString() const;
    void setAppVersionString(const QString &version);
    QString sysVersionString() const;
    void setSysVersionString(const QString &version);
    QDateTime launchDate() const;
    void setLaunchDate(const QDateTime &date);
    std::shared_ptr<TQHandTracker> handTracker() const;
    void setHandTracker(std::shared_ptr<TQHandTracker> tracker);

    // ---- Element table (forwarded to TQElementLookup) -------------------------
    QColor colorForElement_radius(const QString &symbol, double *radius) const;
    QColor colorForElement(const QString &symbol) const;
    double radiusForElement(const QString &symbol) const;
    double vanDerWaalsRadiusForElement(const QString &symbol) const;
    QStringList elementSymbols() const;
    QList<QColor> elementTableColors() const;
    std::optional<QHash<QString, QColor>> dictionaryOfCPKColorsForSymbols(const QStringList &symbols) const;
    std::optional<QHash<QString, QColor>> dictionaryOfTQColorsForSymbols(const QStringList &symbols) const;

    // ---- Master graphics (forwarded to TQMasterGraphics) ---------------------

    [[nodiscard]] static bool createMasterGraphicsEngine();
    static std::shared_ptr<TQGraphicsContext> masterContext();
    static std::shared_ptr<TQGraphicsEngine> masterGraphicsEngine();
    static bool hasIntegratedGraphics();
    static int maxVideoRamAvailable();
    static int applyCompatibilityMode();
    static void releaseMasterGraphics();

    // ---- Application delegate: start-up, menus, shutdown ----------------
    //      (TQAppController+Launch.cpp)

    // The application's own user-defaults keys and factory values.
    static QVariantMap factoryDefaults();
    // Every class's factory defaults merged in start-up order, a later class
    // winning on a shared key.
    static QVariantMap mergedFactoryDefaults();
    // Registers the merged factory defaults and the ranges of the numeric
    // settings, and has the bond classes read their values. Run once before
    // the controller is made.
    static void initialize();

    // Opens the log, records the versions, makes the element table, the
    // preferences and the master graphics. NO when no graphics could be had
    // (the user was told); the program then quits.
    [[nodiscard]] bool init();
    // The library, the main window, the Structure of the Day and the update
    // check, in that order.
    void applicationDidFinishLaunching();
    bool applicationShouldOpenUntitledFile() const { return false; }
    // Saves the library's lists and closes the main window; YES: terminate now.
    bool applicationShouldTerminate();
    void applicationWillTerminate();
    bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }

    // The program's run, as its entry point makes it once the application
    // object exists: class initialisation, the controller, launching, the
    // documents named in the arguments (the program's name first), the run
    // loop, and the shutdown that lets the windows and the library go before
    // the graphics they draw with. Returns the run loop's exit code.
    static int runApplicationWithArguments(const QStringList &arguments);
    // Whether the program's run loop runs (closing the main window then ends it).
    bool isRunning() const { return m_isRunning; }

    // Opens each structure document named (local paths or file URLs, as a
    // desktop's Open With passes them) in the main window's viewer, as a
    // file the user chose, once the main window has finished its start. A
    // file that cannot be read gets the viewer's alert; the program goes on.
    void openDocumentsNamed(const QStringList &documents);
    // The documents among a command line's arguments: every argument after
    // the program's name that is not an option.
    static QStringList documentsInArguments(const QStringList &arguments);

    // The main window is closing: the program's other windows close with it
    // and, while the run loop runs, the program ends.
    void mainWindowWillClose();

    void showFileBrowser(QObject *sender);
    void hideFileBrowser(QObject *sender);
    void showStructureOfTheDay(QObject *sender);
    void closeStructureOfTheDay();
    std::shared_ptr<TQStructureWindowController> structureWindowController() const;

    // What schedules the update check at launch; without one, none is made.
    using UpdateCheckScheduler = std::function<void()>;
    void setUpdateCheckScheduler(UpdateCheckScheduler scheduler) { m_updateCheckScheduler = std::move(scheduler); }
    bool hasCleanedViewMenu() const { return m_hasCleanedViewMenu; }

    // ---- Application menus and commands (TQAppController+Menus.cpp) --------
    //
    // A menu item's action is its object name ("checkForUpdate" for the
    // Check for Updates item). The items of the application controller live in
    // the main window's menu bar; they are connected when the controller makes
    // the main window, and validated each time their menu is about to show.

    void learnMoreAboutStructureOfTheDay(QObject *sender);
    void showRandomStructure(QObject *sender);
    void reloadLibraries(QObject *sender);
    void reloadKeywords(QObject *sender);
    void showAboutWindow(QObject *sender);
    void showPreferencesPanel(QObject *sender);
    // A manual check: it tells the user when there is nothing newer.
    void checkForUpdate(QObject *sender);
    // Forwarded to the update check the program runs; nothing without one.
    void checkForUpdateAutomatically(bool automatic);
    void setUpdateCheck(TQUpdateCheck *check);

    bool validateMenuItem(QAction *item);
    // Refills the Go menu from the library's top-level groups, ending with
    // "Random Structure". Sent by the main window whenever the library has
    // finished loading.
    void buildGoMenu();
    // Removes the tab-bar items from the View menu, once.
    void cleanViewMenu();
    // An item that goes to the folder (action gotoLibrary, handled by the
    // main window), with a submenu of its sub-folders when it has any;
    // nullptr for a leaf. The item and its submenus belong to `owner`.
    QAction *menuItemForLibraryObject(const std::shared_ptr<TQLibraryObject> &object, QWidget *owner) const;
    // The main window's menu bar and its top-level menu of that title.
    QMenuBar *mainMenu() const;
    QMenu *mainMenuSubmenuWithTitle(const QString &title) const;

    // ---- Help documents and web pages (TQAppController+Help.cpp) -------------

    void showWhatsNew(QObject *sender);
    void showUsersGuide(QObject *sender);
    void showWebsite(QObject *sender);
    void showWebSupport(QObject *sender);
    void showReleaseNotes(QObject *sender);
    void showVideoTutorials(QObject *sender);
    void requestTechnicalSupport(QObject *sender);
    // The program's web site; every web command opens a page below it.
    static QString websiteBaseAddress();
    QString requestSupportURL() const;

    // The help documents and web pages go to the desktop through one opener:
    // QDesktopServices by default; tests install one that records. Returns
    // the previous opener; an empty one restores the default.
    using URLOpener = std::function<bool(const QUrl &url)>;
    static URLOpener setURLOpener(URLOpener opener);
    static bool openURL(const QUrl &url);

    // ---- Hand tracking (TQAppController+HandTracking.cpp, GUI thread) ----------------
    //
    // The tracker is made at launch with this controller as its delegate; the
    // camera starts only when the user turns hand tracking on. Without a
    // tracker every operation here does nothing.

    void registerForHandTracking();
    void terminateHandTracking();
    void pauseHandTracking();
    void resumeHandTracking();
    void toggleHandTracking();
    // The menu command: turns hand tracking on or off and tells the main
    // window's observers of "isHandTrackingActive".
    void toggleHandTrackingAction(QObject *sender);
    bool verifyHandTrackingActive() const;
    bool isHandTrackingActive() const;
    // Titles the item by what it would do; enabled while tracking is on or a
    // main window exists.
    bool validateHandTrackingMenuItem(QAction *item);
    // Turns, zooms or steps the main window's viewer, only while that window
    // is shown and active.
    void didUpdateGesture(const GestureSnapshotRec &gesture) override;
    // The application leaving and regaining the foreground.
    void applicationWillResignActive();
    void applicationWillBecomeActive();

    // What makes the tracker at launch, in place of one on the default video
    // input and the contour detector: tests replay recordings. Set before
    // launching.
    using HandTrackerFactory = std::function<std::shared_ptr<TQHandTracker>()>;
    void setHandTrackerFactory(HandTrackerFactory factory) { m_handTrackerFactory = std::move(factory); }

private:
    // The modal box every alert shows in a running application, and the bell.
    static void showAlertBox(const QString &messageText, const std::optional<QString> &infoText);
    void installAlertBox();
    void removeAlertBox();

    // TQAppController+Menus.cpp
    void connectApplicationMenus();
    void menuWillShow(QMenu *menu);

    static std::atomic<TQAppController *> s_appController;

    TQAlerts::AlertPresenter m_previousAlertPresenter;
    std::function<void()> m_previousBeeper;
    TQAtomicProperty<std::shared_ptr<TQLibraryController>> m_libraryController;
    TQAtomicProperty<std::shared_ptr<TQAboutController>> m_aboutController;
    TQAtomicProperty<std::shared_ptr<TQPreferencesController>> m_preferencesController;
    TQAtomicProperty<std::shared_ptr<TQWindowController>> m_windowController;
    TQAtomicProperty<QString> m_appVersionString;
    TQAtomicProperty<QString> m_sysVersionString;
    TQAtomicProperty<QDateTime> m_launchDate;
    TQAtomicProperty<std::shared_ptr<TQHandTracker>> m_handTracker;
    std::shared_ptr<TQStructureWindowController> m_structureWindowController;
    UpdateCheckScheduler m_updateCheckScheduler;
    bool m_hasCleanedViewMenu = false;
    bool m_isRunning = false;
    QPointer<TQUpdateCheck> m_updateCheck;
    QPointer<QMenuBar> m_connectedMenuBar;
    HandTrackerFactory m_handTrackerFactory;
    // This controller as the tracker's weakly held delegate: the reference
    // lapses when the controller goes.
    std::shared_ptr<TQHandTrackerDelegate> m_handTrackerDelegate;
    QMetaObject::Connection m_applicationStateConnection;
};

// Opens the PDF of that name (without extension) among the program's
// resources in the user's PDF viewer; nothing when there is none.
void openBundledPDFNamed(const QString &name);
// Opens the address in the user's browser; an address that is not a valid
// absolute URL is not opened.
void openURLString(const QString &string);
