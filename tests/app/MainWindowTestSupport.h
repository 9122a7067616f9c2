// The program started as its entry point starts it, with its settings in a
// folder of the test's own, and taken down again without leaving graphics,
// controllers or settings behind.
#pragma once

#include <epoxy/gl.h>

#include "app/TQAppController.h"
#include "app/TQWindowController.h"
#include "library/TQBrowserController.h"
#include "library/TQCollectionViewController.h"
#include "library/TQLibraryController.h"
#include "model/TQAtom.h"
#include "platform/TQUserDefaults.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQMasterGraphics.h"
#include "render/engine/TQPixelFormat.h"
#include "render/engine/TQPixelFormatAttributes.h"
#include "structure/TQStructure.h"
#include "view/TQMainGraphView.h"
#include "view/TQViewerController.h"

#include <QImage>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace main_window_test {

// One run of the program over a settings store that outlives it, so a second
// run sees what the first one saved.
class ProgramRun
{
public:
    explicit ProgramRun(const QString &settingsFile)
    {
        TQUserDefaults::useIsolatedStore(settingsFile);
    }
    ~ProgramRun() { stop(); }
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    // The delegate's start: defaults, controller, graphics, then launching.
    // `show` NO makes the main window but leaves it unshown.
    bool start(bool launch = true)
    {
        TQAppController::initialize();
        controller = std::make_unique<TQAppController>();
        controller->setUpdateCheckScheduler([this] { ++updateChecksScheduled; });
        if (!controller->init())
            return false;
        if (launch)
            controller->applicationDidFinishLaunching();
        return true;
    }

    // The delegate's quit: the lists saved, the main window closed.
    bool quit() { return controller && controller->applicationShouldTerminate(); }

    void stop()
    {
        if (!controller)
            return;
        if (const auto library = controller->libraryController())
            library->waitForBackgroundLoading();
        controller->closeStructureOfTheDay();
        controller->setWindowController(nullptr);
        controller->setLibraryController(nullptr);
        // The services the start installed for every layer go too.
        controller->setElementsController(nullptr);
        controller->setPreferencesController(nullptr);
        controller->setCrystalImage(QImage());
        controller->setMoleculeImage(QImage());
        controller.reset();
        TQMasterGraphics::releaseMasterGraphics();
        TQUserDefaults::standardUserDefaults().synchronize();
    }

    std::shared_ptr<TQWindowController> window() const { return controller->windowController(); }

    std::unique_ptr<TQAppController> controller;
    int updateChecksScheduled = 0;
};

// Each test's settings folder; the drawing path and the engine flags as they
// were are restored afterwards.
class MainWindowTest : public ::testing::Test
{
protected:
    MainWindowTest() : m_previousUse320(TQGraphicsEngine::use320Profile()) {}
    ~MainWindowTest() override
    {
        TQGraphicsEngine::setPixelFormatProvider(nullptr);
        TQGraphicsEngine::setUse320Profile(m_previousUse320);
        TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("after.ini")));
    }

    QString settingsFile() const { return folder.filePath(QStringLiteral("defaults.ini")); }
    // A setting stored before the program starts, as a user's earlier run left it.
    void storeBeforeStart(const QString &key, const QVariant &value)
    {
        TQUserDefaults::useIsolatedStore(settingsFile());
        TQUserDefaults::standardUserDefaults().setObject(value, key);
        TQUserDefaults::standardUserDefaults().synchronize();
    }

    // The drawing path the program takes: 4.1 when the preference asks for
    // it; 3.2 on a system that grants no 4.1 pixel format.
    void chooseDrawingPath(bool use410)
    {
        storeBeforeStart(QStringLiteral("UseLatestGraphics"), use410);
        if (use410)
            return;
        TQGraphicsEngine::setPixelFormatProvider([](const TQPixelFormatAttributes &attributes) {
            return attributes.profile == kTQProfile410Core ? std::nullopt
                                                           : TQPixelFormat::formatForAttributes(attributes);
        });
    }

    QTemporaryDir folder;

private:
    bool m_previousUse320;
};

// The same, once on each drawing path (the parameter: 4.1).
class MainWindowPathTest : public MainWindowTest, public ::testing::WithParamInterface<bool>
{
};

// The first structure file the browser lists.
inline TQLibraryObjectRef firstListedStructure(const TQWindowController &window)
{
    for (const TQLibraryObjectRef &object : window.browserController()->libraryObjects()) {
        if (object && object->isLeaf())
            return object;
    }
    return nullptr;
}

// Where the primary structure's atom nearest the plot centre lands in the
// view's framebuffer (device pixels, y down).
inline QPoint framebufferPointOfCentralAtom(const TQMainGraphView &view, const TQStructure &structure)
{
    const double dpr = view.devicePixelRatioF();
    const QPointF centre(view.width() * dpr / 2.0, view.height() * dpr / 2.0);
    QPointF best = centre;
    double bestDistance = 1e300;
    const auto atoms = structure.atoms();
    if (atoms) {
        for (const auto &atom : *atoms) {
            if (!atom || !atom->visible())
                continue;
            const VectorRec relative = structure.relativeCoordinatesForAtom(atom.get());
            const double distance = std::hypot(relative.x, relative.y);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = QPointF(centre.x() + relative.x * view.scale(), centre.y() - relative.y * view.scale());
            }
        }
    }
    return best.toPoint();
}

// Whether the picture at a point differs clearly from its corner (the
// background a fitted structure leaves free).
inline bool differsFromBackground(const QImage &image, QPoint point)
{
    const QRgb background = image.pixel(1, 1);
    const QRgb pixel = image.pixel(point);
    return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background)) +
               std::abs(qBlue(pixel) - qBlue(background)) >
           60;
}

// How many distinct colours a region of a picture holds.
inline int distinctColours(const QImage &image, const QRect &region)
{
    QSet<QRgb> colours;
    const QRect inside = region.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += 2) {
        for (int x = inside.left(); x <= inside.right(); x += 2)
            colours.insert(image.pixel(x, y) & 0xffffff);
    }
    return int(colours.size());
}

} // namespace main_window_test
