#include "bench/support/TQBenchApplication.h"

#include "display/TQPlotSpecs.h"
#include "display/TQVolumetricDataset.h"
#include "model/TQAtomDescriptor.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQCrystalAxes.h"
#include "model/TQElementsController.h"
#include "model/TQUnitCellFrame.h"
#include "platform/TQUserDefaults.h"
#include "render/engine/TQGraphicsContext.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsProtoShader.h"
#include "render/engine/TQMasterGraphics.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQStructure.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace TQBenchApplication {

namespace {

void startApplication(const char *programName, bool offscreenByDefault)
{
    if (QCoreApplication::instance())
        return;
    if (offscreenByDefault && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    static int argc = 1;
    static std::string name = programName;
    static char *argv[] = {name.data(), nullptr};
    static QGuiApplication application(argc, argv);
    static QTemporaryDir settings;
    TQUserDefaults::useIsolatedStore(settings.filePath(QStringLiteral("defaults.ini")));
    TQUserDefaults::standardUserDefaults().registerDefaults(TQStructure::factoryDefaults());
}

std::int64_t statusKilobytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    const std::string wanted = std::string(field) + ":";
    std::string key;
    while (status >> key) {
        if (key == wanted) {
            std::int64_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

} // namespace

void start(const char *programName)
{
    startApplication(programName, true);
}

void startWithGraphics(const char *programName)
{
    startApplication(programName, false);
    static const bool created = [] {
        const bool made = TQMasterGraphics::createMasterGraphicsEngine();
        // Registered after the application object, so it runs before that goes.
        std::atexit(TQMasterGraphics::releaseMasterGraphics);
        return made;
    }();
    if (!created)
        std::abort();
}

void startWithGraphicsOnPath(const char *programName, bool use320Path)
{
    startApplication(programName, false);
    TQUserDefaults::standardUserDefaults().setBool(!use320Path, QStringLiteral("UseLatestGraphics"));
    startWithGraphics(programName);
    if (TQGraphicsEngine::use320Profile() == use320Path)
        return;
    TQGraphicsEngine::setUse320Profile(use320Path);
    TQMasterGraphics::masterContext()->makeCurrent();
    for (const auto &[name, entry] : TQGraphicsEngine::shaderPrograms())
        entry->deleteStages();
    TQGraphicsEngine::shaderPrograms().clear();
    TQMasterGraphics::masterGraphicsEngine()->compileShaderPrograms();
}

void startProgram(const char *programName, std::optional<bool> use320Path)
{
    startApplication(programName, false);
    registerProgramFactoryDefaults();
    if (use320Path)
        startWithGraphicsOnPath(programName, *use320Path);
    else
        startWithGraphics(programName);
}

void registerProgramFactoryDefaults()
{
    QVariantMap defaults{{QStringLiteral("UseLatestGraphics"), false}};
    for (const QVariantMap &classDefaults :
         {TQElementsController::factoryDefaults(), TQStructure::factoryDefaults(), TQPlotSpecs::factoryDefaults(),
          TQUnitCellFrame::factoryDefaults(), TQCrystalAxes::factoryDefaults(), TQAtomDescriptor::factoryDefaults(),
          TQBond::factoryDefaults(), TQPolyhedron::factoryDefaults(), TQVolumetricDataset::factoryDefaults()})
        defaults.insert(classDefaults);
    TQUserDefaults &userDefaults = TQUserDefaults::standardUserDefaults();
    userDefaults.registerDefaults(defaults);
    userDefaults.synchronize();
    TQBond::loadDefaults();
    TQBondSpecification::loadDefaults();
}

std::int64_t residentBytes()
{
    return statusKilobytes("VmRSS") * 1024;
}

std::int64_t peakResidentBytes()
{
    return statusKilobytes("VmHWM") * 1024;
}

} // namespace TQBenchApplication
