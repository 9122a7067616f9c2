#include <epoxy/gl.h>

#include "app/TQProgram.h"

#include "app/TQAppController.h"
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
    // The documents a desktop's Open With names follow the program's name.
    const int result = TQAppController::runApplicationWithArguments(QApplication::arguments());
    // The pools' threads end before the application object and Qt's
    // per-thread storage go.
    TQConcurrent::finishWorkerThreads();
    return result;
}
