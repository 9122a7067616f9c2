/*
 * Creates the window's controller, takes it down again, and keeps the window's frame and a few
 * settings in the user defaults. create() constructs an empty object and init() fills it: settings
 * first, then the library, then the window. The frame is stored as one CBOR map and checked field
 * by field when read, while separate width and height entries give the size of a centred default
 * frame.
 */
#include <epoxy/gl.h>

#include "app/TQWindowController.h"
#include "app/TQMainSplitViewController.h"
#include "document/TQWindowState.h"
#include "library/TQBrowserController.h"
#include "library/TQCollectionViewController.h"
#include "library/TQPreferencesController.h"
#include "view/TQGraphView.h"
#include "view/TQStructureWindowController.h"
#include "view/TQViewerController.h"

#include "app/TQAppController.h"
#include "app/TQViewerLegendBridge.h"
#include "app/TQViewerScaleBarBridge.h"
#include "app/TQShareRunner.h"
#include "view/TQLegendView.h"
#include "view/TQScaleBarView.h"
#include "library/TQLibraryController.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQUserDefaults.h"
#include "view/TQViewerController.h"

#include "ui_MainWindow.h"

#include <QCborMap>
#include <QCborValue>
#include <QMainWindow>
#include <QPrinter>

#include <cstdlib>

const QString TQWindowController::showSidebarKey = QStringLiteral("ShowSidebar");
const QString TQWindowController::sidebarWidthKey = QStringLiteral("SidebarWidth");
const QString TQWindowController::browserViewModeKey = QStringLiteral("BrowserViewMode");

namespace {

const QString kWindowFrameKey = QStringLiteral("WindowFrame");
const QString kWindowFrameWidthKey = QStringLiteral("WindowFrameWidth");
const QString kWindowFrameHeightKey = QStringLiteral("WindowFrameHeight");
// Stored frames and sizes beyond these are damaged, not a window: the
// factory values take their place.
constexpr qint64 kWindowLargestCoordinate = 1 << 20;
// The limit is 65536, far inside the range of int, so a size that passes can be converted without
// overflow.
constexpr double kWindowLargestSize = 1 << 16;
constexpr double kWindowFactoryWidth = 1280.0;
constexpr double kWindowFactoryHeight = 800.0;

// A stored size in range, else the factory one.
int windowStoredSizeOrFactory(const QString &key, double factory)
{
    // Zero, negative and oversized values fail the range test, and so does NaN, because its
    // comparisons are false. A fraction is cut off: 900.7 becomes 900.
    const double stored = TQUserDefaults::standardUserDefaults().doubleForKey(key);
    return int(stored >= 1.0 && stored <= kWindowLargestSize ? stored : factory);
}

} // namespace

QVariantMap TQWindowController::factoryDefaults()
{
    // The window has factory sizes here but no factory frame, because its position depends on the
    // screen. View mode 1 is the icon view.
    return {
        {showSidebarKey, true},
        {sidebarWidthKey, 241.0},
        {TQMainSplitViewController::showInspectorKey, true},
        {TQBrowserController::showFoldersKey, true},
        {TQViewerController::showScaleBarInViewerKey, true},
        {TQWindowState::showLegendKey, true},
        {TQWindowState::legendDockChoiceKey, qint32(3)},
        {TQWindowState::legendShowFrameKey, false},
        {TQWindowState::legendShowBackgroundKey, false},
        {kWindowFrameWidthKey, float(kWindowFactoryWidth)},
        {kWindowFrameHeightKey, float(kWindowFactoryHeight)},
        {TQCollectionViewController::thumbnailHeightKey, 150.0},
        {browserViewModeKey, qint32(1)},
        {TQStructureWindowController::animationTimePerFileKey, 6.0},
        {TQWindowState::animationTimePerStructureKey, 0.05},
        {TQWindowState::animationLoopBackAndForthKey, true},
        {TQWindowState::animationSyncScaleKey, true},
        {TQWindowState::animationSyncRotationKey, true},
        {TQWindowState::animationAutoRotateKey, false},
        {TQGraphView::spinAboutNearestAxialVectorKey, true},
        {TQPreferencesController::autoRotationAngleStepKey, 0.2},
    };
}

// The plain constructor sets nothing up, so a controller has to come from here to be usable. A
// shared pointer already owns the object when init() runs.
std::shared_ptr<TQWindowController> TQWindowController::create()
{
    auto controller = std::make_shared<TQWindowController>();
    controller->init();
    return controller;
}

TQWindowController::TQWindowController() = default;

TQWindowController::~TQWindowController()
{
    // The observations end first, so that no notice of a redraw or a library change arrives while
    // the views are being deleted.
    m_redrawObservation.reset();
    m_libraryObservation.reset();
    // The container not shown sits in no window: both go here, with the
    // legend and scale bar they hold, before the bridges those views use.
    delete m_viewerController.data();
    // Deleting a null pointer does nothing, so a controller that never built its window passes
    // through here too. A container still in the window takes itself out of its parent when
    // deleted, so the window, which goes last, does not delete it again.
    delete m_viewerContainerView.data();
    delete m_browserContainerView.data();
    m_legendBridge.reset();
    m_scaleBarBridge.reset();
    m_window.reset();
}

void TQWindowController::init()
{
    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    m_animationTimePerFile = defaults.doubleForKey(TQStructureWindowController::animationTimePerFileKey);
    // Read before the window is built, so that the building steps find the stored mode.
    m_browserViewMode = int(defaults.integerForKey(browserViewModeKey));
    m_backBuffer.clear();
    m_forwardBuffer.clear();
    m_isWaitingForRedraw = false;
    m_setupDone = false;
    m_rotatorAngle = 90.0;
    // Without an application controller the library stays as it was, and it can be handed over
    // later with setLibraryController. It is set before the window and sidebar are built.
    if (const TQAppController *app = TQAppController::appController())
        m_libraryController = app->libraryController();
    buildWindow();
    updateSidebarContent();
    windowDidLoad();
}

QMainWindow *TQWindowController::window() const
{
    return m_window.get();
}

// Null while there is no viewer, so callers have to test the result.
TQMainGraphView *TQWindowController::graphView() const
{
    return m_viewerController ? m_viewerController->graphView() : nullptr;
}

// Only the pointer is replaced; the sidebar and browser are not refreshed from here.
void TQWindowController::setLibraryController(std::shared_ptr<TQLibraryController> controller)
{
    m_libraryController = std::move(controller);
}

TQAttributedString TQWindowController::notesString() const
{
    return m_notesString.load();
}

TQAttributedString TQWindowController::infoString() const
{
    return m_infoString.load();
}

// ---- Saving -------------------------------------------------------------------------------------

void TQWindowController::saveWindowFrame() const
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    if (m_window) {
        // Qt's geometry leaves out the title bar and borders, so the saved rectangle is that of
        // the content.
        const QRect frame = m_window->geometry();
        QCborMap rect;
        rect.insert(QStringLiteral("x"), frame.x());
        rect.insert(QStringLiteral("y"), frame.y());
        rect.insert(QStringLiteral("width"), frame.width());
        rect.insert(QStringLiteral("height"), frame.height());
        defaults.setData(QCborValue(rect).toCbor(), kWindowFrameKey);
    }
    // Saved even when there is no window, unlike the frame.
    defaults.setInteger(qint32(m_browserViewMode), browserViewModeKey);
}

// All or nothing: one bad field rejects the whole frame, and the caller's rectangle is written
// only on success.
bool TQWindowController::getSavedWindowFrame(QRect *frame) const
{
    const QByteArray data = TQUserDefaults::standardUserDefaults().dataForKey(kWindowFrameKey);
    if (data.isEmpty())
        return false;
    const std::optional<QCborValue> value = TQKeyedUnarchiver::cborValueWithData(data);
    if (!value || !value->isMap())
        return false;
    const QCborMap rect = value->toMap();
    const QStringList keys{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                           QStringLiteral("height")};
    for (const QString &key : keys) {
        // An absent key gives an undefined value, which is no integer, so this catches absent
        // fields as well as texts and fractions.
        if (!rect.value(key).isInteger())
            return false;
    }
    const qint64 x = rect.value(keys[0]).toInteger();
    const qint64 y = rect.value(keys[1]).toInteger();
    const qint64 width = rect.value(keys[2]).toInteger();
    const qint64 height = rect.value(keys[3]).toInteger();
    const auto coordinate = [](qint64 value) { return std::abs(value) <= kWindowLargestCoordinate; };
    // A width or height of 0 is refused, 65536 is still accepted and 65537 is not.
    const auto size = [](qint64 value) { return value > 0 && value <= qint64(kWindowLargestSize); };
    if (!coordinate(x) || !coordinate(y) || !size(width) || !size(height))
        return false;
    const QRect result{int(x), int(y), int(width), int(height)};
    // A caller may pass null just to learn whether a usable frame is stored.
    if (frame)
        *frame = result;
    return true;
}

// Of the animation settings only the time per file is written here, under the key init() reads it
// from.
void TQWindowController::saveAnimationSettings() const
{
    TQUserDefaults::standardUserDefaults().setDouble(m_animationTimePerFile,
                                                     TQStructureWindowController::animationTimePerFileKey);
}

// Centres the stored or factory size in the visible area. For 1920 by 1080 and the factory size,
// the origin is (1920 - 1280) / 2 = 320 and (1080 - 800) / 2 = 140. The size is not reduced to
// fit: in an area 1024 wide, x becomes -128 and the window overhangs both sides equally.
QRect TQWindowController::defaultWindowFrameForVisibleSize(QSize visibleSize)
{
    const int width = windowStoredSizeOrFactory(kWindowFrameWidthKey, kWindowFactoryWidth);
    const int height = windowStoredSizeOrFactory(kWindowFrameHeightKey, kWindowFactoryHeight);
    return QRect((visibleSize.width() - width) / 2, (visibleSize.height() - height) / 2, width, height);
}
