// The first image of a document, as one process: start the program's
// graphics, import the document, draw the frame the viewer shows on opening it
// into an offscreen window framebuffer, and write that picture as a PNG.
//
//   xvfb-run -a build/bench/tq_first_image DOCUMENT OUT.png [--size WxH] [--profile 3.2|4.1] [--stages]
//                                            [--full-bond-detail] [--no-bond-culling] [--no-atom-culling]
//
// One line per phase, with wall-clock seconds, the process's CPU seconds (all
// threads, the software renderer's included) and its peak resident memory:
//   start        the application, the program's defaults, the master
//                graphics engine and the view (engine and screen buffers)
//   import       the importer factory and importData: the file into structures
//   first frame  what the viewer does with them up to a finished frame: the
//                viewing preferences, the primary structure's scene settings,
//                the stored view size or the fit to the view, one full frame
//                through the engine, and the GPU's work on it
//   write        the picture read back and written with QImageWriter
// --stages adds, under the first frame, its time by scene manager and stage
// (each stage waits for the GPU, so the frame itself is a little slower).
// --full-bond-detail draws every bond with all its sides whatever its size on
// the screen: the reference picture the detail chosen by size is held to.
// --no-bond-culling draws every opaque solid bond, hidden or not: the picture
// and time without the occlusion test, to compare against; --no-atom-culling
// the same for the opaque spheres. With --stages, the number of spheres and
// bonds the culled draws drew follows the stages.
// The default size is 1920 x 1080 at one pixel per point; without --profile
// the program's own choice of drawing path holds.
#include <epoxy/gl.h>

#include "bench/support/TQBenchApplication.h"
#include "bench/support/TQBenchFrameStages.h"
#include "bench/support/TQBenchGraphView.h"
#include "display/TQPlotSpecs.h"
#include "document/TQFileImporter.h"
#include "document/TQWindowState.h"
#include "library/TQPreferencesController.h"
#include "render/atoms_bonds/TQBondDetail.h"
#include "render/atoms_bonds/TQBondOcclusionCulling.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/frame/TQViewScene.h"
#include "structure/TQStructure.h"
#include "structure/TQStructureArrays.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kFirstImageUsageStatus = 2;
constexpr int kFirstImageFailureStatus = 1;

struct FirstImageOptions {
    QString documentPath;
    QString outputPath;
    QSize size{1920, 1080};
    std::optional<bool> use320Path;
    bool stages = false;
    bool fullBondDetail = false;
    bool noBondCulling = false;
    bool noAtomCulling = false;
};

int firstImageUsage(const char *problem)
{
    if (problem != nullptr)
        std::fprintf(stderr, "tq_first_image: %s\n", problem);
    std::fprintf(stderr, "usage: tq_first_image DOCUMENT OUT.png [--size WxH] [--profile 3.2|4.1] [--stages] [--full-bond-detail] [--no-bond-culling] [--no-atom-culling]\n");
    return kFirstImageUsageStatus;
}

std::optional<QSize> parseFirstImageSize(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,6})x([0-9]{1,6})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    if (size.width() < 1 || size.height() < 1)
        return std::nullopt;
    return size;
}

// Fills options from the arguments; a message when they do not make sense.
const char *parseFirstImageArguments(int argc, char **argv, FirstImageOptions &options)
{
    std::vector<QString> paths;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (argument == QStringLiteral("--size")) {
            const std::optional<QSize> size = hasValue ? parseFirstImageSize(QString::fromLocal8Bit(argv[++i]))
                                                       : std::nullopt;
            if (!size)
                return "--size wants WIDTHxHEIGHT in pixels, for example 1920x1080";
            options.size = *size;
        } else if (argument == QStringLiteral("--profile")) {
            const QString profile = hasValue ? QString::fromLocal8Bit(argv[++i]) : QString();
            if (profile != QStringLiteral("3.2") && profile != QStringLiteral("4.1"))
                return "--profile wants 3.2 or 4.1";
            options.use320Path = profile == QStringLiteral("3.2");
        } else if (argument == QStringLiteral("--stages")) {
            options.stages = true;
        } else if (argument == QStringLiteral("--full-bond-detail")) {
            options.fullBondDetail = true;
        } else if (argument == QStringLiteral("--no-bond-culling")) {
            options.noBondCulling = true;
        } else if (argument == QStringLiteral("--no-atom-culling")) {
            options.noAtomCulling = true;
        } else if (argument.startsWith(QStringLiteral("--"))) {
            return "unknown option";
        } else {
            paths.push_back(argument);
        }
    }
    if (paths.size() != 2)
        return "a document and an output file are needed";
    options.documentPath = paths[0];
    options.outputPath = paths[1];
    return nullptr;
}

// A moment: the wall clock and the CPU time of every thread of the process.
struct FirstImageInstant {
    std::chrono::steady_clock::time_point wall;
    double cpuSeconds = 0.0;

    static FirstImageInstant now()
    {
        return {std::chrono::steady_clock::now(), TQBenchApplication::processCPUSeconds()};
    }
};

void printFirstImagePhase(const char *phase, const FirstImageInstant &from, const FirstImageInstant &to)
{
    const double wall = std::chrono::duration<double>(to.wall - from.wall).count();
    const double peakMB = double(TQBenchApplication::peakResidentBytes()) / (1024.0 * 1024.0);
    std::printf("%-12s %8.3f s wall %8.3f s cpu %8.0f MB peak\n", phase, wall, to.cpuSeconds - from.cpuSeconds,
                peakMB);
    std::fflush(stdout);
}

// What the importer gives the viewer.
struct FirstImageDocument {
    std::vector<std::shared_ptr<TQStructure>> structures;
    std::shared_ptr<TQStructure> primary;
    std::shared_ptr<TQWindowState> winState;
};

// The structure the viewer shows first: the one the document names, else (a
// document without a window state, or naming one it lacks) the one the graph
// view would make current, the first visible structure, else the first.
std::shared_ptr<TQStructure> firstImagePrimaryStructure(const TQFileImporter &importer)
{
    if (std::shared_ptr<TQStructure> named = importer.structureWithPrimarySelection())
        return named;
    for (const std::shared_ptr<TQStructure> &structure : importer.structures()) {
        if (structure && structure->visible())
            return structure;
    }
    return importer.structures().front();
}

std::optional<FirstImageDocument> importFirstImageDocument(const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    const std::shared_ptr<TQFileImporter> importer = TQFileImporter::importerForURL(url);
    if (!importer)
        return std::nullopt;
    importer->setHideErrors(true);
    if (!importer->importData() || importer->structures().empty())
        return std::nullopt;
    FirstImageDocument document;
    document.structures = importer->structures();
    document.primary = firstImagePrimaryStructure(*importer);
    document.winState = importer->winState();
    return document;
}

// The viewing preferences every opened structure's scene settings take.
void applyFirstImageViewingPreferences(const FirstImageDocument &document)
{
    const double stereoStandout = TQPreferencesController::stereoStandout();
    const bool greyscale = TQPreferencesController::useRedBlueStereoGreyscale();
    const bool redBlueStereo = TQPreferencesController::useRedBlueStereo();
    const bool perspective = TQPreferencesController::usePerspective();
    for (const std::shared_ptr<TQStructure> &structure : document.structures) {
        const std::shared_ptr<TQPlotSpecs> settings = structure ? structure->plotSpecs() : nullptr;
        if (!settings)
            continue;
        settings->setStereoMode(1);
        settings->setUseStereo(redBlueStereo);
        settings->setUseRedBlueGreyscale(greyscale);
        settings->setStereoStandout(stereoStandout);
        settings->setUsePerspective(perspective);
    }
}

// The document handed to the view as the viewer hands it: the primary
// structure's scene settings (fresh ones when it has none, so the view never
// draws without), then the stored view size kept or the content fitted.
void showFirstImageDocument(TQBenchGraphView &view, const FirstImageDocument &document)
{
    document.primary->setIsPrimarySelection(true);
    applyFirstImageViewingPreferences(document);
    if (!document.primary->plotSpecs())
        document.primary->setPlotSpecs(TQPlotSpecs::create());
    view.setContents(document.structures);
    view.setPlotSpecs(document.primary->plotSpecs());
    const QSizeF storedSize = document.winState ? document.winState->graphSize() : QSizeF(0.0, 0.0);
    if (storedSize.width() == 0.0 || storedSize.height() == 0.0)
        view.resetScaleToFitContent();
    else
        view.rescaleStructuresForGraphSizeChangedFrom(storedSize);
}

// What the last culled draws drew (0 where a draw was not culled).
void printFirstImageCulledDraws(TQGraphicsEngine &engine)
{
    const std::size_t spheres = TQViewScene::ofEngine(engine)->atomsManager() ? TQViewScene::ofEngine(engine)->atomsManager()->atomOcclusion().drawn() : 0;
    const std::size_t bonds = TQViewScene::ofEngine(engine)->bondsManager() ? TQViewScene::ofEngine(engine)->bondsManager()->bondOcclusion().drawn() : 0;
    std::printf("  culled draws: %zu spheres, %zu bonds drawn\n", spheres, bonds);
}

void printFirstImageDocument(const FirstImageDocument &document, const FirstImageOptions &options)
{
    std::size_t atoms = 0;
    std::size_t bonds = 0;
    for (const std::shared_ptr<TQStructure> &structure : document.structures) {
        atoms += objectArrayCount(structure->atoms());
        bonds += objectArrayCount(structure->bonds());
    }
    std::printf("%zu structure(s), %zu atoms, %zu bonds; %dx%d; drawing path %s\n", document.structures.size(),
                atoms, bonds, options.size.width(), options.size.height(),
                TQDrawingPath::use320Profile() ? "3.2" : "4.1");
}

int firstImageFailure(const QString &message)
{
    std::fprintf(stderr, "tq_first_image: %s\n", qPrintable(message));
    return kFirstImageFailureStatus;
}

int runFirstImage(const FirstImageOptions &options)
{
    const FirstImageInstant started = FirstImageInstant::now();
    TQBenchApplication::startProgram("tq_first_image", options.use320Path);
    GLint largestSide = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largestSide);
    if (options.size.width() > largestSide || options.size.height() > largestSide)
        return firstImageFailure(QStringLiteral("the size is larger than the renderer allows (%1 pixels a side)")
                                     .arg(largestSide));
    TQBenchGraphView view(options.size, 1.0);
    const FirstImageInstant graphicsReady = FirstImageInstant::now();
    printFirstImagePhase("start", started, graphicsReady);

    const std::optional<FirstImageDocument> document = importFirstImageDocument(options.documentPath);
    if (!document)
        return firstImageFailure(QStringLiteral("cannot import %1").arg(options.documentPath));
    const FirstImageInstant imported = FirstImageInstant::now();
    printFirstImagePhase("import", graphicsReady, imported);

    TQBondDetail::setAlwaysFullDetail(options.fullBondDetail);
    if (options.noBondCulling)
        TQBondOcclusionCulling::setMode(TQBondOcclusionCulling::Mode::Never);
    if (options.noAtomCulling)
        TQAtomOcclusionCulling::setMode(TQAtomOcclusionCulling::Mode::Never);
    std::optional<TQBenchFrameStages> stages;
    if (options.stages)
        stages.emplace(*view.graphicsEngine());
    showFirstImageDocument(view, *document);
    if (!view.drawFrame(true))
        return firstImageFailure(QStringLiteral("the engine drew no frame"));
    glFinish();
    const FirstImageInstant drawn = FirstImageInstant::now();
    printFirstImagePhase("first frame", imported, drawn);
    if (stages) {
        stages->print(stdout, {std::chrono::duration<double>(drawn.wall - imported.wall).count(),
                               drawn.cpuSeconds - imported.cpuSeconds});
        printFirstImageCulledDraws(*view.graphicsEngine());
    }

    QImageWriter writer(options.outputPath, "png");
    if (!writer.write(view.image()))
        return firstImageFailure(
            QStringLiteral("cannot write %1: %2").arg(options.outputPath, writer.errorString()));
    const FirstImageInstant written = FirstImageInstant::now();
    printFirstImagePhase("write", drawn, written);
    printFirstImagePhase("total", started, written);
    printFirstImageDocument(*document, options);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    FirstImageOptions options;
    if (const char *problem = parseFirstImageArguments(argc, argv, options))
        return firstImageUsage(problem);
    const int status = runFirstImage(options);
    TQBenchApplication::finish();
    return status;
}
