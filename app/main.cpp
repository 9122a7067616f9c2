#include <epoxy/gl.h>

#include "app/TQAppController.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Every 3-D view shares its objects with the master context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pavrolinsketh"));
    QApplication::setOrganizationName(QStringLiteral("Pavrolinsketh"));
    QApplication::setQuitOnLastWindowClosed(true);
    // The documents a desktop's Open With names follow the program's name.
    return TQAppController::runApplicationWithArguments(QApplication::arguments());
}
