/*
 * Brings up and takes down the process-wide state a benchmark runs on. The start functions pass
 * through one guarded application start, and those that draw then make the master graphics engine.
 * The application pointer, the default store and the list of releases live in statics or in Qt, so
 * repeated starts share them. A start has to come before graphics or defaults are used, and
 * finish() undoes it while statics are still alive. The CPU and memory readings at the end depend
 * on none of this.
 */
#include "bench/support/TQBenchApplication.h"

#include "display/TQPlotSpecs.h"
#include "display/TQVolumetricDataset.h"
#include "model/TQAtomDescriptor.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQCrystalAxes.h"
#include "model/TQElementLookup.h"
#include "model/TQElementsController.h"
#include "model/TQUnitCellFrame.h"
#include "platform/TQConcurrent.h"
#include "platform/TQUserDefaults.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGraphicsContext.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsProtoShader.h"
#include "render/engine/TQShaderCatalogue.h"
#include "render/frame/TQMasterGraphics.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQStructure.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace TQBenchApplication {

namespace {

enum class BenchApplicationKind { Gui, Widgets };

// Settings are isolated before the factory defaults are registered, so the registration goes to
// the temporary store. The platform variable has to be set before the application is constructed,
// because Qt reads it there.
void startApplication(const char *programName, bool offscreenByDefault, BenchApplicationKind kind)
{
    // Makes nested starts harmless: startProgram calls this, then startWithGraphics calls it again
    // and falls straight through. The kind and platform of the first call therefore hold for the
    // whole process.
    if (QCoreApplication::instance())
        return;
    if (offscreenByDefault && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    // Qt keeps references to argc and argv for as long as the application lives, so these are
    // static. The name is copied once, and the caller's string may go away afterwards.
    static int argc = 1;
    static std::string name = programName;
    static char *argv[] = {name.data(), nullptr};
    // Made here and ended by finish(), before the exit handlers: an
    // application object destroyed among them goes after Qt's own per-thread
    // storage.
    if (kind == BenchApplicationKind::Widgets) {
        // GL widgets draw with the master context's objects.
        if (!offscreenByDefault)
            QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        // No pointer is kept: finish() finds the object through QCoreApplication::instance() and
        // deletes it.
        new QApplication(argc, argv);
    } else {
        new QGuiApplication(argc, argv);
    }
    // Static so that the directory holding defaults.ini outlasts this call; its destructor removes
    // it at process exit.
    static QTemporaryDir settings;
    TQUserDefaults::useIsolatedStore(settings.filePath(QStringLiteral("defaults.ini")));
    TQUserDefaults::standardUserDefaults().registerDefaults(TQStructure::factoryDefaults());
}

std::vector<std::function<void()>> &finishSteps()
{
    // Built on first use, so a benchmark may register a release before any start function has run.
    static std::vector<std::function<void()>> steps;
    return steps;
}

void createMasterGraphics()
{
    // The static holds the result of the single attempt, so a second start reuses the engine
    // instead of making another.
    static const bool created = TQMasterGraphics::createMasterGraphicsEngine();
    if (!created)
        std::abort();
}

// The user default that picks the pixel format is set before the master
// graphics are made; when the renderer grants the other path anyway, the
// process flag is set and the shader catalogue made again.
void createMasterGraphicsOnPath(bool use320Path)
{
    // The default is the inverse of the argument: asking for 3.2 stores false, asking for 4.1
    // stores true.
    TQUserDefaults::standardUserDefaults().setBool(!use320Path, QStringLiteral("UseLatestGraphics"));
    createMasterGraphics();
    if (TQDrawingPath::use320Profile() == use320Path)
        return;
    // The flag changes before the programs are compiled again, so that compilation sees the path
    // asked for. The master context is made current first because GL calls act on whichever
    // context is current.
    TQDrawingPath::setUse320Profile(use320Path);
    TQMasterGraphics::masterContext()->makeCurrent();
    for (const auto &[entryName, entry] : TQShaderCatalogue::shaderPrograms())
        entry->deleteStages();
    TQShaderCatalogue::shaderPrograms().clear();
    TQMasterGraphics::masterGraphicsEngine()->compileShaderPrograms();
}

// Reads one "Name: value kB" line of the Linux process status. Returns 0 when the file can't be
// opened or the field is absent, so 0 means unknown and not an empty process.
std::int64_t statusKilobytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    // The stream splits at white space, so the colon stays on the key: "VmRSS" has to be compared
    // as "VmRSS:".
    const std::string wanted = std::string(field) + ":";
    std::string key;
    while (status >> key) {
        if (key == wanted) {
            std::int64_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
        // Drops the rest of a line that didn't match, so its value isn't taken for the next key.
        status.ignore(4096, '\n');
    }
    return 0;
}

} // namespace

void start(const char *programName)
{
    startApplication(programName, true, BenchApplicationKind::Gui);
}

void startWidgets(const char *programName)
{
    startApplication(programName, true, BenchApplicationKind::Widgets);
}

void startWithGraphics(const char *programName)
{
    startApplication(programName, false, BenchApplicationKind::Gui);
    createMasterGraphics();
}

void startWithGraphicsOnPath(const char *programName, bool use320Path)
{
    startApplication(programName, false, BenchApplicationKind::Gui);
    createMasterGraphicsOnPath(use320Path);
}

void startWidgetsWithGraphicsOnPath(const char *programName, bool use320Path)
{
    startApplication(programName, false, BenchApplicationKind::Widgets);
    createMasterGraphicsOnPath(use320Path);
}

bool use320PathFromEnvironment(const char *variable)
{
    // An unset variable reads as an empty string, which differs from "410" and so gives true.
    return qEnvironmentVariable(variable) != QLatin1String("410");
}

void startProgram(const char *programName, std::optional<bool> use320Path)
{
    startApplication(programName, false, BenchApplicationKind::Gui);
    // Defaults and the element table are in place before the graphics are made, because the choice
    // of pixel format reads UseLatestGraphics. With no path given, the value registered here,
    // false, stands.
    registerProgramFactoryDefaults();
    TQElementLookup::setElementsController(TQElementsController::create());
    // Gone before the application object, as in the program.
    static const bool releasedAtExit = [] {
        // Inside a static initialiser, so the handler is registered once however often
        // startProgram is called.
        return std::atexit([] { TQElementLookup::setElementsController(nullptr); }) == 0;
    }();
    (void)releasedAtExit;
    if (use320Path)
        startWithGraphicsOnPath(programName, *use320Path);
    else
        startWithGraphics(programName);
}

void registerProgramFactoryDefaults()
{
    QVariantMap defaults{{QStringLiteral("UseLatestGraphics"), false}};
    // Inserting a map overwrites keys already present, so the order of this list decides which
    // class wins.
    for (const QVariantMap &classDefaults :
         {TQElementsController::factoryDefaults(), TQStructure::factoryDefaults(), TQPlotSpecs::factoryDefaults(),
          TQUnitCellFrame::factoryDefaults(), TQCrystalAxes::factoryDefaults(), TQAtomDescriptor::factoryDefaults(),
          TQBond::factoryDefaults(), TQPolyhedron::factoryDefaults(), TQVolumetricDataset::factoryDefaults()})
        defaults.insert(classDefaults);
    TQUserDefaults &userDefaults = TQUserDefaults::standardUserDefaults();
    userDefaults.registerDefaults(defaults);
    userDefaults.synchronize();
    // The bond classes load their values after the registration; called earlier, they would miss
    // the defaults merged above.
    TQBond::loadDefaults();
    TQBondSpecification::loadDefaults();
}

void atFinish(std::function<void()> release)
{
    finishSteps().push_back(std::move(release));
}

void finish()
{
    // The list is emptied before the steps run. A second finish() doesn't repeat them, and a step
    // that calls atFinish adds to the new list without disturbing this loop.
    std::vector<std::function<void()>> steps = std::exchange(finishSteps(), {});
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        (*step)();
    QCoreApplication *application = QCoreApplication::instance();
    // The releases above run even when no application was started. After a first finish() the
    // instance is null, so a repeated call ends here.
    if (application == nullptr)
        return;
    TQConcurrent::finishWorkerThreads();
    TQMasterGraphics::releaseMasterGraphics();
    delete application;
}

double processCPUSeconds()
{
    // Zeroed first, so a failed clock call gives 0 seconds instead of stray memory.
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return double(cpu.tv_sec) + double(cpu.tv_nsec) * 1.0e-9;
}

std::int64_t residentBytes()
{
    // The kernel's kB are units of 1024 bytes: a reading of 2048 gives 2097152.
    return statusKilobytes("VmRSS") * 1024;
}

std::int64_t peakResidentBytes()
{
    return statusKilobytes("VmHWM") * 1024;
}

} // namespace TQBenchApplication
