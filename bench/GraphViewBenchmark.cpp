// Rotation frames of the graph view widget at 1920 x 1080: the structure
// turned by a degree, the widget's frame drawn into its framebuffer and
// finished (glFinish), for 10^4, 10^5 and 10^6 atoms, on the drawing path named by
// TQ_GRAPH_VIEW_BENCH_PATH ("320", the default, or "410"). Beside them, in
// the same run and the same context, the bare instanced sphere impostors of
// the atoms benchmark draw the same number of spheres. Each case reports the
// median and the 95th percentile of its frames.
//
//   xvfb-run -a -s "-screen 0 1920x1200x24" env TQ_GRAPH_VIEW_BENCH_PATH=410
//       build/bench/tq_bench_GraphView --benchmark_counters_tabular=true
//
// BM_MainGraphViewPick times one pick of the main view at points over a
// drawn crystal of 10^5 atoms: the first pick after a frame (it orders the
// frame's objects front first), the picks after it, and a pick beside the
// crystal; beside them a plain scan of every atom's disc for the same points.
#include <epoxy/gl.h>

#include "bench/support/TQBenchApplication.h"
#include "bench/support/TQSphereImpostorBaseline.h"
#include "display/TQPlotSpecs.h"
#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/TQReflectivity.h"
#include "model/TQAtom.h"
#include "model/TQUnitCellFrame.h"
#include "platform/TQUserDefaults.h"
#include "render/atoms_bonds/AtomInstanceRec.h"
#include "render/engine/TQGraphicsContext.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQMasterGraphics.h"
#include "render/engine/TQGraphicsProtoShader.h"
#include "structure/TQCrystal.h"
#include "structure/TQModelType.h"
#include "structure/TQStructureArrays.h"
#include "view/TQGraphView.h"
#include "view/TQMainGraphView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QWindow>

#include <random>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBenchWidth = 1920;
constexpr int kBenchHeight = 1080;
constexpr int kBenchFrames = 30;

bool graphViewBenchUses320Path()
{
    const char *path = std::getenv("TQ_GRAPH_VIEW_BENCH_PATH");
    return path == nullptr || std::string(path) != "410";
}

// A widget application (the view is a widget) with the program's share
// group, its own defaults and the master engine of the path asked for.
void startGraphViewBench()
{
    if (QCoreApplication::instance())
        return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    static int argc = 1;
    static char name[] = "tq_bench_GraphView";
    static char *argv[] = {name, nullptr};
    // Left to the end of the process: a widget application destroyed among
    // the exit handlers would take the shared context down after Qt's
    // thread storage is gone.
    new QApplication(argc, argv);
    static QTemporaryDir settings;
    TQUserDefaults::useIsolatedStore(settings.filePath(QStringLiteral("defaults.ini")));
    TQUserDefaults::standardUserDefaults().registerDefaults(TQStructure::factoryDefaults());
    TQUserDefaults::standardUserDefaults().setBool(!graphViewBenchUses320Path(), QStringLiteral("UseLatestGraphics"));
    TQBenchApplication::startWithGraphics("tq_bench_GraphView");
    // The software renderer grants 4.1 before 3.2; the catalogue is made
    // again for the path asked for.
    if (TQGraphicsEngine::use320Profile() != graphViewBenchUses320Path()) {
        TQGraphicsEngine::setUse320Profile(graphViewBenchUses320Path());
        TQMasterGraphics::masterContext()->makeCurrent();
        for (const auto &[entryName, entry] : TQGraphicsEngine::shaderPrograms())
            entry->deleteStages();
        TQGraphicsEngine::shaderPrograms().clear();
        TQMasterGraphics::masterGraphicsEngine()->compileShaderPrograms();
    }
}

double graphViewBenchSecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Atoms on a cubic grid filling one cell of a crystal whose edge grows with
// the count, so neighbours just touch.
std::shared_ptr<TQCrystal> graphViewBenchCrystal(int count, const std::shared_ptr<TQPlotSpecs> &plotSpecs)
{
    auto crystal = TQCrystal::create();
    crystal->setVisible(true);
    crystal->setPlotSpecs(plotSpecs);
    crystal->setRangeLimitsToOneUnitCell();
    const MatrixRec orientation = defaultViewMatrix(crystal->directMetricTensor());
    crystal->setOriMat(orientation);
    crystal->setPlotCentre(matrixTimesVector(orientation, VectorRec(0.5, 0.5, 0.5)));
    crystal->setMaxDim(20.0);
    crystal->setAtomZMin(-10.0);
    crystal->cellFrame()->setShow(false);
    crystal->setAtomReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(0.3, 0.7, 0.4, 10));
    const int side = int(std::ceil(std::cbrt(double(count))));
    TQObjectArray<TQAtom> atoms;
    atoms.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const VectorRec fraction((i % side + 0.5) / side, ((i / side) % side + 0.5) / side,
                                 (i / (side * side) + 0.5) / side);
        auto atom = TQAtom::create();
        atom->setFracCoordinates(fraction);
        atom->setOrthoCoordinates(matrixTimesVector(orientation, fraction));
        atom->setRadius(5.0 / side);
        atom->setColor(ColorRec(0.2 + 0.1 * (i % 5), 0.5, 0.8, 1.0));
        atom->setVisible(true);
        atom->setSphereStyle(14);
        atoms.push_back(std::move(atom));
    }
    crystal->setModelType(kSpaceFillingModel);
    crystal->setAtoms(makeObjectArray<TQAtom>(std::move(atoms)));
    return crystal;
}

// The baseline's records: the same grid, centred on the origin, in Angstrom.
std::vector<AtomInstanceRec> graphViewBenchBaselineRecords(int count)
{
    const int side = int(std::ceil(std::cbrt(double(count))));
    const float spacing = 10.0f / float(side);
    std::vector<AtomInstanceRec> records(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        AtomInstanceRec &record = records[std::size_t(i)];
        record.position[0] = (float(i % side) + 0.5f) * spacing - 5.0f;
        record.position[1] = (float((i / side) % side) + 0.5f) * spacing - 5.0f;
        record.position[2] = (float(i / (side * side)) + 0.5f) * spacing - 5.0f;
        record.atomRadius = 0.5f * spacing;
    }
    return records;
}

void graphViewBenchReport(benchmark::State &state, std::vector<double> seconds)
{
    if (seconds.empty())
        return;
    std::sort(seconds.begin(), seconds.end());
    const auto at = [&seconds](double fraction) {
        return seconds[std::min(seconds.size() - 1, std::size_t(std::ceil(fraction * double(seconds.size())) - 1))];
    };
    state.counters["median_ms"] = seconds[seconds.size() / 2] * 1000.0;
    state.counters["p95_ms"] = at(0.95) * 1000.0;
    state.counters["path320"] = TQGraphicsEngine::use320Profile() ? 1 : 0;
    state.counters["peakMB"] = double(TQBenchApplication::peakResidentBytes()) / (1024.0 * 1024.0);
}

enum GraphViewBenchCase { ViewRotationFrame, BareImpostors };

// The widget's own frame, drawn now into its framebuffer: what a paint event
// runs, without waiting for the window system to ask.
class GraphViewBenchView final : public TQGraphView
{
public:
    using TQGraphView::TQGraphView;
    void drawFrameNow()
    {
        makeCurrent();
        paintGL();
        glFinish();
    }
};

// Args: atoms, case.
void BM_GraphView(benchmark::State &state)
{
    startGraphViewBench();
    const int count = int(state.range(0));
    const auto which = GraphViewBenchCase(state.range(1));

    QWidget window;
    auto *view = new GraphViewBenchView(&window);
    view->setGeometry(0, 0, kBenchWidth, kBenchHeight);
    window.resize(kBenchWidth, kBenchHeight);
    auto plotSpecs = TQPlotSpecs::create();
    plotSpecs->setScale(0.0);
    plotSpecs->setShowGrid(false);
    const std::shared_ptr<TQCrystal> crystal = which == ViewRotationFrame ? graphViewBenchCrystal(count, plotSpecs)
                                                                         : nullptr;
    if (crystal)
        view->setContents({crystal});
    view->setPlotSpecs(plotSpecs);
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!window.windowHandle() || !window.windowHandle()->isExposed()) {
        state.SkipWithError("no window on the display");
        return;
    }
    view->repaint();

    std::vector<double> seconds;
    if (which == ViewRotationFrame) {
        for (auto _ : state) {
            view->makeCurrent();
            glFinish();
            const auto start = std::chrono::steady_clock::now();
            view->rotateByXAmount_yAmount_zAmount(0.0, 1.0, 0.0);
            view->drawFrameNow();
            const double frame = graphViewBenchSecondsSince(start);
            seconds.push_back(frame);
            state.SetIterationTime(frame);
        }
    } else {
        view->makeCurrent();
        // At the engine's drawing size: twice the window when it draws
        // oversized, as the view's frames are.
        const std::shared_ptr<TQGraphicsEngine> engine = view->graphicsEngine();
        const TQSphereImpostorBaseline baseline(graphViewBenchBaselineRecords(count), engine->bufferWidth(),
                                                engine->bufferHeight());
        const float halfHeight = 10.0f;
        const float halfWidth = halfHeight * float(kBenchWidth) / float(kBenchHeight);
        const GLMatrix4 projection = glMatrixMakeOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, -50.0f, 50.0f);
        float turn = 0.0f;
        for (auto _ : state) {
            glFinish();
            const auto start = std::chrono::steady_clock::now();
            turn += 0.0175f;
            baseline.draw(projection, glMatrixMakeRotation(turn, 0.0f, 1.0f, 0.0f));
            glFinish();
            const double frame = graphViewBenchSecondsSince(start);
            seconds.push_back(frame);
            state.SetIterationTime(frame);
        }
    }
    graphViewBenchReport(state, seconds);
    // Frames drawn at twice the size (and reduced) cost four times the pixels.
    if (const std::shared_ptr<TQGraphicsEngine> engine = view->graphicsEngine()) {
        state.counters["bufferWidth"] = engine->bufferWidth();
        state.counters["peelLayers"] = engine->ABufferLayers();
    }
}
BENCHMARK(BM_GraphView)
    ->ArgsProduct({{10000, 100000, 1000000}, {ViewRotationFrame, BareImpostors}})
    ->ArgNames({"atoms", "case"})
    ->UseManualTime()
    ->Iterations(kBenchFrames)
    ->Unit(benchmark::kMillisecond);

// ---- Picking in the main view ----------------------------------------------------------

class MainGraphViewBenchView final : public TQMainGraphView
{
public:
    using TQMainGraphView::TQMainGraphView;
    void drawFrameNow()
    {
        makeCurrent();
        paintGL();
        glFinish();
    }
};

enum MainGraphViewPickCase { FirstPickAfterFrame, LaterPick, PickBesideCrystal, PlainDiscScan };

// Points over the crystal's picture, the same for every case.
std::vector<QPointF> mainGraphViewPickPoints(int count, double halfExtent)
{
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> offset(-halfExtent, halfExtent);
    std::vector<QPointF> points;
    points.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        points.emplace_back(kBenchWidth * 0.5 + offset(generator), kBenchHeight * 0.5 + offset(generator));
    return points;
}

// The reference: every atom's disc tested against the point, front-most kept.
const TQAtom *mainGraphViewPlainDiscScan(const TQStructure &structure, QPointF ortho)
{
    const TQAtom *found = nullptr;
    double front = -1e300;
    for (const std::shared_ptr<TQAtom> &atom : *structure.atoms()) {
        const VectorRec centre = atom->orthoCoordinates();
        if (centre.z > front && atom->containsPoint(ortho.x(), ortho.y())) {
            found = atom.get();
            front = centre.z;
        }
    }
    return found;
}

// Args: atoms, case.
void BM_MainGraphViewPick(benchmark::State &state)
{
    startGraphViewBench();
    const int count = int(state.range(0));
    const auto which = MainGraphViewPickCase(state.range(1));

    QWidget window;
    auto *view = new MainGraphViewBenchView(&window);
    view->setGeometry(0, 0, kBenchWidth, kBenchHeight);
    window.resize(kBenchWidth, kBenchHeight);
    auto plotSpecs = TQPlotSpecs::create();
    plotSpecs->setScale(0.0);
    plotSpecs->setShowGrid(false);
    const std::shared_ptr<TQCrystal> crystal = graphViewBenchCrystal(count, plotSpecs);
    view->setContents({crystal});
    view->setPlotSpecs(plotSpecs);
    view->awakeFromNib();
    view->setMeasurementMode(true);
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!window.windowHandle() || !window.windowHandle()->isExposed()) {
        state.SkipWithError("no window on the display");
        return;
    }
    view->drawFrameNow();

    // The 10 A cell spans about half the smaller side; points fall on its middle.
    const double halfExtent = 0.2 * kBenchHeight / view->backingScaleFactor();
    const std::vector<QPointF> points = mainGraphViewPickPoints(kBenchFrames, halfExtent);
    std::vector<double> seconds;
    std::size_t hits = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const QPointF point = which == PickBesideCrystal ? QPointF(8.0, 8.0) : points[next++ % points.size()];
        if (which == FirstPickAfterFrame) {
            view->rotateByXAmount_yAmount_zAmount(0.0, 0.0, 0.0);
            view->drawFrameNow();
        }
        std::shared_ptr<TQStructure> structure;
        const auto start = std::chrono::steady_clock::now();
        bool hit = false;
        if (which == PlainDiscScan) {
            const QPointF ortho = view->orthoCoordinatesForScreenPoint_inStructure(point, crystal.get());
            hit = mainGraphViewPlainDiscScan(*crystal, ortho) != nullptr;
        } else {
            hit = view->objectAtPoint_inStructure(point, structure) != nullptr;
        }
        const double pick = graphViewBenchSecondsSince(start);
        hits += hit ? 1 : 0;
        seconds.push_back(pick);
        state.SetIterationTime(pick);
    }
    graphViewBenchReport(state, seconds);
    if (!seconds.empty()) {
        std::sort(seconds.begin(), seconds.end());
        state.counters["median_us"] = seconds[seconds.size() / 2] * 1.0e6;
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_MainGraphViewPick)
    ->ArgsProduct({{100000}, {FirstPickAfterFrame, LaterPick, PickBesideCrystal, PlainDiscScan}})
    ->ArgNames({"atoms", "case"})
    ->UseManualTime()
    ->Iterations(kBenchFrames)
    ->Unit(benchmark::kMicrosecond);

} // namespace
