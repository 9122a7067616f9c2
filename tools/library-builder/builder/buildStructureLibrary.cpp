// Builds the program's bundled structure library from the crystallographic
// and molecular inputs, with a preview picture of every structure drawn by
// the program's own engine (which needs a display: run under xvfb-run).
// Usage: build-structure-library <inputs folder> <resources folder> <output folder> [--no-previews]
// The resources folder is the program's, for its element tables and shaders.

#include "TQLibraryAppearance.h"
#include "TQLibraryBuilder.h"
#include "TQLibraryPreviewRenderer.h"

#include "bench/support/TQBenchApplication.h"

#include <QString>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

namespace {

int buildLibrary(const char *inputs, const char *output, bool withPreviews)
{
    // The documents take the program's factory settings, never those of
    // whoever runs the build: the application keeps a settings store of its own.
    TQLibraryAppearance::registerFactoryDefaults();
    const TQLibraryBuilder builder(TQLibraryAppearance::loadFromResources(qEnvironmentVariable("TQ_RESOURCES_DIR")));
    if (!withPreviews) {
        builder.build(inputs, output);
        return 0;
    }
    TQLibraryPreviewRenderer renderer;
    builder.build(inputs, output, [&renderer](const std::filesystem::path &document, const QByteArray &plain) {
        std::printf("previews of %s\n", document.string().c_str());
        std::fflush(stdout);
        return renderer.previewsForDocument(plain);
    });
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool withPreviews = !(argc == 5 && std::strcmp(argv[4], "--no-previews") == 0);
    if (argc != 4 && withPreviews) {
        std::fprintf(stderr, "usage: build-structure-library <inputs folder> <resources folder> <output folder> "
                             "[--no-previews]\n");
        return 2;
    }
    qputenv("TQ_RESOURCES_DIR", QByteArray(argv[2]));
    if (withPreviews)
        TQBenchApplication::startProgram("build-structure-library", std::nullopt);
    else
        TQBenchApplication::start("build-structure-library");
    int status = 1;
    try {
        status = buildLibrary(argv[1], argv[3], withPreviews);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "build-structure-library: %s\n", error.what());
    }
    TQBenchApplication::finish();
    return status;
}
