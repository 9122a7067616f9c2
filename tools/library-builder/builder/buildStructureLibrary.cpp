// Builds the program's bundled structure library from the crystallographic
// and molecular inputs.
// Usage: build-structure-library <inputs folder> <resources folder> <output folder>
// The resources folder is the program's, for its element tables.

#include "TQLibraryAppearance.h"
#include "TQLibraryBuilder.h"

#include "platform/TQUserDefaults.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    // A structure's settings include fonts, which need the GUI application;
    // no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: build-structure-library <inputs folder> <resources folder> <output folder>\n");
        return 2;
    }
    // The documents take the program's factory settings, never those of
    // whoever runs the build.
    QTemporaryDir settings;
    TQUserDefaults::useIsolatedStore(settings.filePath(QStringLiteral("builder.ini")));
    TQLibraryAppearance::registerFactoryDefaults();
    try {
        const TQLibraryBuilder builder(TQLibraryAppearance::loadFromResources(QString::fromLocal8Bit(argv[2])));
        builder.build(argv[1], argv[3]);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "build-structure-library: %s\n", error.what());
        return 1;
    }
    return 0;
}
