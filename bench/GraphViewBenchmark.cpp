// Rotation frames of the graph view widget at 1920 x 1080: the structure
// turned by a degree, the widget's frame drawn into its framebuffer and
// finished (glFinish), for 10^4, 10^5 and 10^6 atoms, on the drawing path named by
// TQ_GRAPH_VIEW_BENCH_PATH ("320", the default, or "410"). Beside them, in
// the same run and the same context, the bare instanced sphere impostors of
// the atoms benchmark draw the same number of spheres. Each case reports the
// median and the 95th percentile of its frames. The view's cases also draw
// both baselines after each of their frames, lit by one fixed light (case 1)
// and lit as the program lights its spheres (case 4), and report the ratios
// of the medians (over_baseline, over_lit_baseline): figures of the same
// minutes, which separate runs on a busy machine are not.
//
//   xvfb-run -a -s "-screen 0 1920x1200x24" env TQ_GRAPH_VIEW_BENCH_PATH=410
//       build/bench/tq_bench_GraphView --benchmark_counters_tabular=true
//
// Case 2 draws the view's frames with every target written again (the
// engine's kept background and output depth off), the reference for case 0.
// Case 3 draws the same grid as balls on sticks, each atom bonded to its
// neighbours along the axes (about 3 x 10^5 bonds for 10^5 atoms). Case 4 is
// the baseline shaded as the view shades its lit spheres (the scene's lights,
// the atoms' material) instead of by one fixed diffuse light: the frame's own
// shading without the engine.
// The scene has the program's factory settings (two lights, perspective).
// With TQ_GRAPH_VIEW_BENCH_SAVE=DIR the window after the last frame of each
// view case is written to DIR/view-ATOMS-case-N.png, to compare byte for byte.
//
// BM_MainGraphViewPick times one pick of the main view at points over a
// drawn crystal of 10^5 atoms: the first pick after a frame (it orders the
// frame's objects front first), the picks after it, and a pick beside the
// crystal; beside them a plain scan of every atom's disc for the same points.
#include <epoxy/gl.h>

#include "bench/support/TQBenchApplication.h"
#include "bench/support/TQSphereImpostorBaseline.h"
#include "display/TQPlotSpecs.h"
#include "foundation/TQReflectivity.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/atoms_bonds/AtomInstanceRec.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGraphicsEngine.h"
#include "structure/TQCrystal.h"
#include "structure/TQModelType.h"
#include "structure/TQStructureArrays.h"
#include "tests/view/GraphViewTestSupport.h"
#include "view/TQGraphView.h"
#include "view/TQMainGraphView.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int kBenchWidth = 1920;
constexpr int kBenchHeight = 1080;
constexpr int kBenchFrames = 30;

// A widget application (the view is a widget) with the program's share
// group, its own defaults and the master engine of the path asked for.
void startGraphViewBench()
{
    TQBenchApplication::startWidgetsWithGraphicsOnPath(
        "tq_bench_GraphView", TQBenchApplication::use320PathFromEnvironment("TQ_GRAPH_VIEW_BENCH_PATH"));
    // The scene a user first sees: the program's lights, background and
    // perspective (without them the atoms are drawn unlit, black).
    TQBenchApplication::registerProgramFactoryDefaults();
}

double graphViewBenchSecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Atoms a side of the cubic grid of `count` atoms.
int graphViewBenchSide(int count)
{
    return int(std::ceil(std::cbrt(double(count))));
}

// The atoms' material, shared by the lit baseline.
std::shared_ptr<TQReflectivity> graphViewBenchAtomMaterial()
{
    return TQReflectivity::createWithAmbient_diffuse_specular_focus(0.3, 0.7, 0.4, 10);
}

// Atoms on a cubic grid filling one cell of a crystal whose edge grows with
// the count, so neighbours just touch; lit and coloured atom by atom.
std::shared_ptr<TQCrystal> graphViewBenchCrystal(int count, const std::shared_ptr<TQPlotSpecs> &plotSpecs)
{
    const int side = graphViewBenchSide(count);
    std::vector<VectorRec> fractions;
    fractions.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        fractions.emplace_back((i % side + 0.5) / side, ((i / side) % side + 0.5) / side,
                               (i / (side * side) + 0.5) / side);
    auto crystal = graph_view_test::cubicCrystalWithAtoms(plotSpecs, fractions, 5.0 / side);
    crystal->setAtomReflectivity(graphViewBenchAtomMaterial());
    int index = 0;
    for (const std::shared_ptr<TQAtom> &atom : *crystal->atoms()) {
        atom->setColor(ColorRec(0.2 + 0.1 * (index++ % 5), 0.5, 0.8, 1.0));
        atom->setSphereStyle(14);
    }
    return crystal;
}

// The same grid as balls on sticks: each atom bonded to its neighbours along
// the three axes (about three bonds an atom). The grid is a real crystal
// shrunk to fit its 10 A cell (neighbours 2.5 A apart in one), so the
// smallest ball shrinks with it; at the program's own it would hide every
// bond of the grid's close atoms.
void graphViewBenchAddBonds(TQCrystal &crystal, int count)
{
    const int side = graphViewBenchSide(count);
    constexpr double kRealSpacing = 2.5;
    crystal.setMinBSSphereRadius(crystal.minBSSphereRadius() * (10.0 / side) / kRealSpacing);
    const TQAtomArrayRef atoms = crystal.atoms();
    TQObjectArray<TQBond> bonds;
    bonds.reserve(std::size_t(count) * 3);
    const auto bond = [&](int one, int two) {
        if (two >= count)
            return;
        auto made = TQBond::create();
        made->setAtom1((*atoms)[std::size_t(one)]);
        made->setAtom2((*atoms)[std::size_t(two)]);
        made->setColor1(ColorRec(0.8, 0.8, 0.8, 1.0));
        made->setColor2(ColorRec(0.8, 0.8, 0.8, 1.0));
        bonds.push_back(made);
    };
    for (int i = 0; i < count; ++i) {
        if (i % side + 1 < side)
            bond(i, i + 1);
        if ((i / side) % side + 1 < side)
            bond(i, i + side);
        bond(i, i + side * side);
    }
    crystal.setBonds(makeObjectArray<TQBond>(std::move(bonds)));
    crystal.setModelType(kBallAndStickModel);
}

// The baseline's records: the same grid, centred on the origin, in Angstrom.
std::vector<AtomInstanceRec> graphViewBenchBaselineRecords(int count)
{
    const int side = graphViewBenchSide(count);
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

double graphViewBenchMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The median of the process's CPU time per frame (the software renderer's
// threads count), less sensitive than wall time to other work on the machine.
void graphViewBenchReportCPU(benchmark::State &state, std::vector<double> cpuSeconds)
{
    if (cpuSeconds.empty())
        return;
    state.counters["cpu_ms"] = graphViewBenchMedian(std::move(cpuSeconds)) * 1000.0;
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
    state.counters["path320"] = TQDrawingPath::use320Profile() ? 1 : 0;
    state.counters["peakMB"] = double(TQBenchApplication::peakResidentBytes()) / (1024.0 * 1024.0);
}

enum GraphViewBenchCase {
    ViewRotationFrame,
    BareImpostors,
    ViewRotationFrameFullChain,
    ViewRotationFrameWithBonds,
    BareImpostorsLit
};

// A view widget whose frame is drawn now into its framebuffer: what a paint
// event runs, without waiting for the window system to ask.
template <class GraphViewClass>
class GraphViewBenchWidget final : public GraphViewClass
{
public:
    using GraphViewClass::GraphViewClass;
    void drawFrameNow()
    {
        this->makeCurrent();
        this->paintGL();
        glFinish();
    }
};

// Scene settings the view fits to its content, without the grid.
std::shared_ptr<TQPlotSpecs> graphViewBenchSettings()
{
    auto plotSpecs = TQPlotSpecs::create();
    plotSpecs->setScale(0.0);
    plotSpecs->setShowGrid(false);
    return plotSpecs;
}

// A view filling a window of the benchmark's size; the window owns it.
template <class GraphViewClass>
GraphViewBenchWidget<GraphViewClass> *graphViewBenchViewInWindow(QWidget &window)
{
    auto *view = new GraphViewBenchWidget<GraphViewClass>(&window);
    view->setGeometry(0, 0, kBenchWidth, kBenchHeight);
    window.resize(kBenchWidth, kBenchHeight);
    return view;
}

// Shows the window and waits for the display to expose it; false (and the
// case skipped) when it never does.
bool showGraphViewBenchWindow(QWidget &window, benchmark::State &state)
{
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (window.windowHandle() && window.windowHandle()->isExposed())
        return true;
    state.SkipWithError("no window on the display");
    return false;
}

// The window's pixels after the last frame, when a folder is named.
template <class GraphViewClass>
void graphViewBenchSaveWindow(GraphViewBenchWidget<GraphViewClass> &view, int count, GraphViewBenchCase which)
{
    const QString folder = qEnvironmentVariable("TQ_GRAPH_VIEW_BENCH_SAVE");
    if (folder.isEmpty())
        return;
    view.makeCurrent();
    const int width = int(view.width() * view.devicePixelRatioF());
    const int height = int(view.height() * view.devicePixelRatioF());
    QImage image(width, height, QImage::Format_RGBA8888);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, view.defaultFramebufferObject());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    image.mirrored(false, true).save(QStringLiteral("%1/view-%2-case-%3.png").arg(folder).arg(count).arg(int(which)));
}

// The bare impostors of the view's grid at the engine's drawing size (twice
// the window when it draws oversized, as the view's frames are), lit as the
// program lights its spheres or by one fixed light.
std::unique_ptr<TQSphereImpostorBaseline> graphViewBenchBaseline(const TQGraphView &view, int count,
                                                                 const TQPlotSpecs &plotSpecs, bool programLights)
{
    const std::shared_ptr<TQGraphicsEngine> engine = view.graphicsEngine();
    const std::vector<AtomInstanceRec> records = graphViewBenchBaselineRecords(count);
    if (programLights)
        return std::make_unique<TQSphereImpostorBaseline>(records, engine->bufferWidth(), engine->bufferHeight(),
                                                          plotSpecs, *graphViewBenchAtomMaterial());
    return std::make_unique<TQSphereImpostorBaseline>(records, engine->bufferWidth(), engine->bufferHeight());
}

// One baseline frame, turned a degree further than the last, finished; its seconds.
double graphViewBenchBaselineFrame(const TQSphereImpostorBaseline &baseline, float &turn)
{
    const float halfHeight = 10.0f;
    const float halfWidth = halfHeight * float(kBenchWidth) / float(kBenchHeight);
    const GLMatrix4 projection = glMatrixMakeOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, -50.0f, 50.0f);
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    turn += 0.0175f;
    baseline.draw(projection, glMatrixMakeRotation(turn, 0.0f, 1.0f, 0.0f));
    glFinish();
    return graphViewBenchSecondsSince(start);
}

// Args: atoms, case.
void BM_GraphView(benchmark::State &state)
{
    startGraphViewBench();
    const int count = int(state.range(0));
    const auto which = GraphViewBenchCase(state.range(1));

    QWidget window;
    auto *view = graphViewBenchViewInWindow<TQGraphView>(window);
    const auto plotSpecs = graphViewBenchSettings();
    const bool drawsView = which != BareImpostors && which != BareImpostorsLit;
    const std::shared_ptr<TQCrystal> crystal = drawsView ? graphViewBenchCrystal(count, plotSpecs) : nullptr;
    if (which == ViewRotationFrameWithBonds)
        graphViewBenchAddBonds(*crystal, count);
    if (crystal)
        view->setContents({crystal});
    view->setPlotSpecs(plotSpecs);
    if (!showGraphViewBenchWindow(window, state))
        return;
    if (which == ViewRotationFrameFullChain) {
        view->makeCurrent();
        if (const std::shared_ptr<TQGraphicsEngine> engine = view->graphicsEngine())
            engine->setKeepsUnchangedTargets(false);
    }
    view->repaint();
    view->makeCurrent();
    const auto baseline = graphViewBenchBaseline(*view, count, *plotSpecs, which != BareImpostors);
    const auto unlitBaseline = drawsView ? graphViewBenchBaseline(*view, count, *plotSpecs, false) : nullptr;

    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    std::vector<double> baselineSeconds;
    std::vector<double> unlitBaselineSeconds;
    float turn = 0.0f;
    for (auto _ : state) {
        view->makeCurrent();
        glFinish();
        const double cpuStart = TQBenchApplication::processCPUSeconds();
        double frame = 0.0;
        if (drawsView) {
            const auto start = std::chrono::steady_clock::now();
            view->rotateByXAmount_yAmount_zAmount(0.0, 1.0, 0.0);
            view->drawFrameNow();
            frame = graphViewBenchSecondsSince(start);
        } else {
            frame = graphViewBenchBaselineFrame(*baseline, turn);
        }
        cpuSeconds.push_back(TQBenchApplication::processCPUSeconds() - cpuStart);
        seconds.push_back(frame);
        state.SetIterationTime(frame);
        if (drawsView) {
            baselineSeconds.push_back(graphViewBenchBaselineFrame(*baseline, turn));
            unlitBaselineSeconds.push_back(graphViewBenchBaselineFrame(*unlitBaseline, turn));
        }
    }
    if (drawsView)
        graphViewBenchSaveWindow(*view, count, which);
    graphViewBenchReport(state, seconds);
    graphViewBenchReportCPU(state, cpuSeconds);
    if (!baselineSeconds.empty()) {
        const double baselineMedian = graphViewBenchMedian(baselineSeconds);
        state.counters["lit_baseline_ms"] = baselineMedian * 1000.0;
        state.counters["over_lit_baseline"] = graphViewBenchMedian(seconds) / std::max(baselineMedian, 1.0e-9);
        const double unlitMedian = graphViewBenchMedian(unlitBaselineSeconds);
        state.counters["baseline_ms"] = unlitMedian * 1000.0;
        state.counters["over_baseline"] = graphViewBenchMedian(seconds) / std::max(unlitMedian, 1.0e-9);
    }
    // Frames drawn at twice the size (and reduced) cost four times the pixels.
    if (const std::shared_ptr<TQGraphicsEngine> engine = view->graphicsEngine()) {
        state.counters["bufferWidth"] = engine->bufferWidth();
        state.counters["peelLayers"] = engine->ABufferLayers();
        state.counters["peeledLayers"] = engine->peeledLayers();
        state.counters["layersDrawn"] = engine->peelLayersDrawn();
        state.counters["fullReplots"] = double(engine->fullReplots());
    }
}
BENCHMARK(BM_GraphView)
    ->ArgsProduct({{10000, 100000, 1000000},
                   {ViewRotationFrame, BareImpostors, ViewRotationFrameFullChain, ViewRotationFrameWithBonds,
                    BareImpostorsLit}})
    ->ArgNames({"atoms", "case"})
    ->UseManualTime()
    ->Iterations(kBenchFrames)
    ->Unit(benchmark::kMillisecond);

// ---- Picking in the main view ----------------------------------------------------------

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
    auto *view = graphViewBenchViewInWindow<TQMainGraphView>(window);
    const auto plotSpecs = graphViewBenchSettings();
    const std::shared_ptr<TQCrystal> crystal = graphViewBenchCrystal(count, plotSpecs);
    view->setContents({crystal});
    view->setPlotSpecs(plotSpecs);
    view->awakeFromNib();
    view->setMeasurementMode(true);
    if (!showGraphViewBenchWindow(window, state))
        return;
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
