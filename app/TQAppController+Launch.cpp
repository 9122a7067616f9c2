/*
 * Takes the application from its start to its end. runApplicationWithArguments() registers the
 * default settings, lets init() make the services and the graphics engine, and then has
 * applicationDidFinishLaunching() make the library and the main window before the event loop runs.
 * When the loop ends, lists and settings are saved first; then background work is finished, and
 * window, library, services, controller and graphics are released in that order. m_isRunning is
 * set only around the event loop and decides whether closing the main window asks the program to
 * exit.
 */
#include <epoxy/gl.h>

#include "app/TQAppController.h"

#include "app/TQAboutController.h"
#include "app/TQHandOffFolders.h"
#include "app/TQSettingRanges.h"
#include "app/TQSiblingBridge.h"
#include "app/TQUpdateCheck.h"
#include "app/TQWindowController.h"
#include "app/TQMainSplitViewController.h"
#include "library/TQBrowserController.h"
#include "render/frame/TQMasterGraphics.h"
#include "render/engine/TQPixelFormatChoice.h"
#include "view/TQViewerController.h"
#include "display/TQPlotSpecs.h"
#include "display/TQVolumetricDataset.h"
#include "library/TQLibraryController.h"
#include "library/TQLibraryObject.h"
#include "library/TQPreferencesController.h"
#include "model/TQAtomDescriptor.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQCrystalAxes.h"
#include "model/TQElementsController.h"
#include "model/TQUnitCellFrame.h"
#include "platform/TQConcurrent.h"
#include "platform/TQLog.h"
#include "platform/TQResources.h"
#include "platform/TQUserDefaults.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQStructure.h"
#include "view/TQScaleBar.h"
#include "view/TQStructureWindowController.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

namespace {

const QString kLaunchBannerRule = QString(56, QLatin1Char('*'));

} // namespace

QVariantMap TQAppController::factoryDefaults()
{
    return {
        {TQPixelFormatChoice::useLatestGraphicsKey, false},
        {QStringLiteral("UseFastRotation"), true},
        {TQPreferencesController::showStructureOfTheDayKey, true},
        {TQPreferencesController::openInVellorantideKey, true},
        {TQPreferencesController::showLibraryHighlightsKey, true},
        {TQPreferencesController::showLibraryQuizKey, true},
        {TQPreferencesController::showReferenceKeywordsKey, true},
        {TQPreferencesController::showUserKeywordsKey, false},
        {TQPreferencesController::addSymmetryKeywordsKey, true},
        {TQUpdateCheck::autoUpdateCheckKey, true},
        {TQPreferencesController::updateCheckLastCheckKey, 0.0},
    };
}

QVariantMap TQAppController::mergedFactoryDefaults()
{
    // The update check's server address and the sibling programs' identifiers
    // are settings here; the automatic-check flag is the application's own and
    // takes the same factory value.
    const QList<QVariantMap> inOrder{
        TQAppController::factoryDefaults(),     TQUpdateCheck::factoryDefaults(), TQSiblingBridge::factoryDefaults(),
        TQElementsController::factoryDefaults(),
        TQWindowController::factoryDefaults(),  TQStructure::factoryDefaults(),
        TQPlotSpecs::factoryDefaults(),         TQUnitCellFrame::factoryDefaults(),
        TQCrystalAxes::factoryDefaults(),       TQAtomDescriptor::factoryDefaults(),
        TQBond::factoryDefaults(),              TQPolyhedron::factoryDefaults(),
        TQVolumetricDataset::factoryDefaults(), TQScaleBar::factoryDefaults(),
    };
    // Inserting one map into another replaces values under keys already present, so the order of
    // the list matters: where two tables share a key, the later one wins.
    QVariantMap merged;
    for (const QVariantMap &defaults : inOrder)
        merged.insert(defaults);
    return merged;
}

// Runs before any controller is made. Defaults and number ranges are registered ahead of the
// loadDefaults() calls, so that whatever those read from the settings already has its fallback
// value.
void TQAppController::initialize()
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    defaults.registerDefaults(mergedFactoryDefaults());
    defaults.registerNumberRanges(TQSettingRanges::numberRanges());
    defaults.synchronize();
    TQBond::loadDefaults();
    TQBondSpecification::loadDefaults();
}

// Creates what the later launch steps rely on. The only failure reported is that of the graphics
// engine, upon which runApplicationWithArguments() gives up with result 1 before any window is
// made.
bool TQAppController::init()
{
    m_hasCleanedViewMenu = false;
    setAppVersionString(programVersionString());
    setSysVersionString(systemVersionString());
    setAboutController(nullptr);
    setWindowController(nullptr);
    m_structureWindowController.reset();
    setElementsController(TQElementsController::create());
    auto preferences = std::make_shared<TQPreferencesController>();
    preferences->init();
    // Set before the controller is published through setPreferencesController(), so others find it
    // with the check in place.
    preferences->setSiblingCheck(TQSiblingBridge::flagshipInstallationCheck());
    setPreferencesController(std::move(preferences));
    setCrystalImage(TQResources::imageNamed(QStringLiteral("TQCrystalLogo")));
    setMoleculeImage(TQResources::imageNamed(QStringLiteral("TQMoleculeLogo")));
    if (!createMasterGraphicsEngine())
        return false;
    TQUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("NSDisabledCharacterPaletteMenuItem"));
    return true;
}

// Needs a successful init(). The library exists before the main window is created, and the window
// is shown before the structure of the day and the update check are started.
void TQAppController::applicationDidFinishLaunching()
{
    setLaunchDate(QDateTime::currentDateTimeUtc());
    registerForHandTracking();
    setLibraryController(TQLibraryController::create());
    setWindowController(TQWindowController::create());
    connectApplicationMenus();
    if (QMainWindow *window = windowController()->window(); window && window->menuBar()) {
        // A menu bar entry without a menu passes null here, which resizeIconsForMenu() accepts.
        for (QAction *item : window->menuBar()->actions())
            resizeIconsForMenu(item->menu());
    }
    showFileBrowser(this);
    if (TQPreferencesController::showStructureOfTheDay())
        showStructureOfTheDay(this);
    if (m_updateCheckScheduler)
        m_updateCheckScheduler();

    TQLog::systemLog(kLaunchBannerRule);
    TQLog::systemLog(QStringLiteral("***  Starting Pavrolinsketh %1%2 on macOS %3  ***")
                         .arg(QString(), appVersionString(), sysVersionString()));
    TQLog::systemLog(kLaunchBannerRule);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // QScreen gives its size in device-independent pixels, so it is multiplied by the scale: 1440
    // x 900 at a scale of 2 is logged as 2880 x 1800. Without a screen the log shows 0 x 0 and a
    // scale of 1.
    const double scale = screen ? screen->devicePixelRatio() : 1.0;
    const QSizeF pixels = screen ? QSizeF(screen->size()) * scale : QSizeF();
    TQLog::systemLog(QString::asprintf("Display resolution: %.0f x %.0f px (backing scale factor: %.0f)",
                                       pixels.width(), pixels.height(), scale));
}

// Saves the lists of recent, favourite and user files while the library is still there, then
// closes the browser. The answer is always true, so quitting goes on to
// applicationWillTerminate().
bool TQAppController::applicationShouldTerminate()
{
    if (const std::shared_ptr<TQLibraryController> library = libraryController()) {
        library->saveRecentFilePaths();
        library->saveRecentFileBookmarks();
        library->saveFavouriteFilePaths();
        library->saveFavouriteFileBookmarks();
        library->saveUserFileBookmarks();
    }
    hideFileBrowser(this);
    return true;
}

void TQAppController::applicationWillTerminate()
{
    terminateHandTracking();
    // Copies handed to sibling programs and not yet read by them go too.
    TQHandOffFolders::removeAll();
    // Comes last so that settings changed during the steps before it are written out as well.
    TQUserDefaults::standardUserDefaults().synchronize();
}

// Expects the QApplication to exist already, since it connects to it and runs its event loop.
// Returns 1 if init() fails, otherwise the exit code of the loop.
int TQAppController::runApplicationWithArguments(const QStringList &arguments)
{
    TQAppController::initialize();
    int result = 1;
    {
        TQAppController controller;
        if (!controller.init())
            return result;
        // The controller keeps this object's address and a callback that refers to it, so it has
        // to live in this scope for the whole run of the event loop.
        TQUpdateCheck updateCheck;
        updateCheck.setAppVersionString(controller.appVersionString());
        controller.setUpdateCheckScheduler([&updateCheck] { updateCheck.scheduleUpdateCheck(); });
        controller.setUpdateCheck(&updateCheck);
        // Qt emits this signal as the event loop ends, before exec() returns, so saving takes
        // place while library and window still exist.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &controller, [&controller] {
            if (controller.applicationShouldTerminate())
                controller.applicationWillTerminate();
        });
        controller.applicationDidFinishLaunching();
        // Comes after the launch step because the files are queued on the main window controller
        // made there.
        controller.openDocumentsNamed(documentsInArguments(arguments));
        controller.m_isRunning = true;
        result = QApplication::exec();
        // Cleared before the windows are released below, so a main window closing during that
        // release does not queue another exit.
        controller.m_isRunning = false;

        // Background work still running finishes while what it reports to is there.
        TQConcurrent::finishWorkerThreads();
        // Windows and the library go before the graphics they draw with.
        if (const auto library = controller.libraryController())
            library->waitForBackgroundLoading();
        controller.setWindowController(nullptr);
        controller.closeStructureOfTheDay();
        controller.setLibraryController(nullptr);
        // The services installed for every layer go before the application.
        controller.setElementsController(nullptr);
        controller.setPreferencesController(nullptr);
    }
    // The inner scope has ended, so the controller and all it still held are gone before the
    // graphics engine is released.
    TQAppController::releaseMasterGraphics();
    return result;
}

// Skips the program name at index 0, and drops options and empty arguments. After "--" a leading
// dash belongs to the file name: "prog a.x -v -- -b.x" gives "a.x" and "-b.x", with "-v" logged
// and ignored.
QStringList TQAppController::documentsInArguments(const QStringList &arguments)
{
    QStringList documents;
    bool optionsEnded = false;
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.startsWith(QLatin1Char('-'))) {
            TQLog::processLog(QStringLiteral("TQAppController ignores the option %1").arg(argument));
            continue;
        }
        if (!argument.isEmpty())
            documents << argument;
    }
    return documents;
}

void TQAppController::openDocumentsNamed(const QStringList &documents)
{
    const std::shared_ptr<TQWindowController> window = windowController();
    if (!window || documents.isEmpty())
        return;
    QList<QUrl> files;
    for (const QString &document : documents) {
        // A plain path such as "data/a.x" has no file scheme, so it is used as written and made
        // absolute against the current directory.
        const QUrl given = QUrl(document);
        // A file URL as a desktop passes it, else a path from where the program started.
        const QString path = given.isLocalFile() ? given.toLocalFile() : document;
        files << QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    }
    // The queued work holds the window controller weakly, so it does not keep alive the very
    // object it waits on. The reference is locked anew for each file, and files left over once the
    // window is gone are dropped.
    const std::weak_ptr<TQWindowController> weakWindow = window;
    window->performAfterStartUp([weakWindow, files] {
        for (const QUrl &file : files) {
            if (const std::shared_ptr<TQWindowController> shown = weakWindow.lock())
                shown->showViewerForLibraryObject(TQLibraryObject::createWithFileURL(file));
        }
    });
}

void TQAppController::mainWindowWillClose()
{
    closeStructureOfTheDay();
    // isWindowLoaded() is asked first, so a preferences window that was never loaded is not
    // requested just to be closed.
    if (const std::shared_ptr<TQPreferencesController> preferences = preferencesController();
        preferences && preferences->isWindowLoaded())
        preferences->window()->close();
    if (const std::shared_ptr<TQAboutController> about = aboutController(); about && about->window())
        about->window()->close();
    // Closing the main window ends the program, whatever state the other
    // windows were in (minimised windows do not count as closed).
    if (m_isRunning)
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

// Reuses the existing window controller and makes one only if none is left, in which case the
// menus have to be connected again. The window is raised and activated even if it is already
// visible.
void TQAppController::showFileBrowser(QObject *)
{
    std::shared_ptr<TQWindowController> controller = windowController();
    if (!controller) {
        controller = TQWindowController::create();
        setWindowController(controller);
        connectApplicationMenus();
    }
    QMainWindow *window = controller->window();
    if (!window)
        return;
    if (!window->isVisible())
        window->show();
    window->raise();
    window->activateWindow();
}

void TQAppController::hideFileBrowser(QObject *)
{
    if (const std::shared_ptr<TQWindowController> controller = windowController())
        controller->closeBrowser(this);
}

// Serves both the launch and the window's own request for another structure. The window controller
// is made once and kept; later calls only show its window again if it is hidden and load the new
// object.
void TQAppController::showStructureOfTheDay(QObject *)
{
    const std::shared_ptr<TQLibraryController> library = libraryController();
    const TQLibraryObjectRef object = library ? library->randomStructureObject() : nullptr;
    if (!object) {
        TQLog::systemLog(QStringLiteral("Error creating a random library object"), TQLog::Level::Error);
        return;
    }
    if (!m_structureWindowController) {
        auto controller = std::make_shared<TQStructureWindowController>();
        controller->init();
        controller->windowDidLoad();
        controller->setLibraryController(library);
        controller->setRandomStructureRequest([this](QObject *sender) { showStructureOfTheDay(sender); });
        // Stored only after it is fully set up, so structureWindowController() does not hand out a
        // half-prepared one.
        m_structureWindowController = std::move(controller);
    }
    if (QMainWindow *window = m_structureWindowController->window(); window && !window->isVisible())
        window->show();
    m_structureWindowController->loadLibraryObject(object);
}

// Closes the window but keeps its controller, which a later showStructureOfTheDay() uses again.
void TQAppController::closeStructureOfTheDay()
{
    if (m_structureWindowController && m_structureWindowController->window())
        m_structureWindowController->window()->close();
}

std::shared_ptr<TQStructureWindowController> TQAppController::structureWindowController() const
{
    return m_structureWindowController;
}
