#include <epoxy/gl.h>

#include "app/TQProgram.h"

#include "app/TQAppController.h"
#include "app/TQUpdateCheck.h"
#include "library/TQLibraryController.h"
#include "platform/TQConcurrent.h"

#include <QApplication>

int TQProgram::run(int &argc, char *argv[])
{
    // Every 3-D view shares its objects with the master context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pavrolinsketh"));
    QApplication::setOrganizationName(QStringLiteral("Pavrolinsketh"));
    QApplication::setQuitOnLastWindowClosed(true);

    TQAppController::initialize();
    int result = 1;
    {
        TQAppController controller;
        if (!controller.init())
            return result;
        TQUpdateCheck updateCheck;
        updateCheck.setAppVersionString(controller.appVersionString());
        controller.setUpdateCheckScheduler([&updateCheck] { updateCheck.scheduleUpdateCheck(); });
        controller.setUpdateCheck(&updateCheck);
        QObject::connect(&application, &QCoreApplication::aboutToQuit, &controller, [&controller] {
            if (controller.applicationShouldTerminate())
                controller.applicationWillTerminate();
        });
        controller.applicationDidFinishLaunching();
        result = QApplication::exec();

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
    TQAppController::releaseMasterGraphics();
    // The pool's threads end before the application object and Qt's
    // per-thread storage go.
    TQConcurrent::finishWorkerThreads();
    return result;
}
