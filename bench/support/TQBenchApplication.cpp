#include "bench/support/TQBenchApplication.h"

#include "platform/TQUserDefaults.h"
#include "render/engine/TQMasterGraphics.h"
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

std::int64_t residentBytes()
{
    return statusKilobytes("VmRSS") * 1024;
}

std::int64_t peakResidentBytes()
{
    return statusKilobytes("VmHWM") * 1024;
}

} // namespace TQBenchApplication
