// Atoms at 1920 x 1080: 10^5 and 10^6 rendered spheres of a space-filling
// molecule, drawn by the view's engine in whole frames, at window size
// (backing scale 2) and oversized (backing scale 1: buffers twice the size,
// down-sampled), on the drawing path named by TQ_ATOMS_BENCH_PATH ("320", the
// default, or "410").
//
// The first frame is split by stage: cards (the structure queues its atoms),
// build (records written from the atoms), sort (their build-time order),
// upload (the rest of processing: holders and buffer uploads), transform
// feedback (4.1), background and opaque pass, peel layers, composite (grid,
// composite, down-sample, copy to the window). A probe scene manager at the
// end of the engine's list and a probe structure after the molecule mark the
// stage boundaries inside the real frame; build and sort are the same work
// timed on their own. A rotation frame turns the molecule and redraws; its
// atoms' share (capture and opaque call) is then drawn again alone. In the
// same run, a baseline draws the same spheres as bare instanced impostors
// from a minimal program with no engine work, at the frame's drawing size.
// Every mark waits for the GPU (glFinish). Figures are medians, wall and
// process CPU time (the software renderer's threads count), in milliseconds;
// peakMB is the process's peak resident memory so far.
//
//   xvfb-run -a env TQ_ATOMS_BENCH_PATH=410 build/bench/tq_bench_Atoms --benchmark_counters_tabular=true
#include <epoxy/gl.h>

#include "bench/support/TQBenchApplication.h"
#include "bench/support/TQBenchGraphView.h"
#include "bench/support/TQSphereImpostorBaseline.h"
#include "display/TQPlotSpecs.h"
#include "foundation/GLMatrix4.h"
#include "foundation/MatrixMath.h"
#include "model/TQAtom.h"
#include "render/atoms_bonds/AtomInstanceRec.h"
#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQSceneManager.h"
#include "render/frame/TQViewScene.h"
#include "structure/TQModelType.h"
#include "structure/TQMolecule.h"
#include "structure/TQStructureArrays.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFirstFrames = 3;
constexpr int kRotationFrames = 7;
// Rendered and rendered two-tone, every third atom: two batches, so the
// records need ordering once when built.
constexpr int kSphereStyle = 14;
constexpr int kSecondSphereStyle = 15;
constexpr double kAtomRadius = 0.65;

// A moment: wall clock and the process's CPU time (every thread).
struct Instant {
    std::chrono::steady_clock::time_point wall;
    double cpu = 0.0;

    static Instant now()
    {
        return {std::chrono::steady_clock::now(), TQBenchApplication::processCPUSeconds()};
    }
    // After the GPU has finished what was asked of it.
    static Instant afterGPU()
    {
        glFinish();
        return now();
    }
};

// Milliseconds between two instants, wall and CPU.
struct Span {
    double wall = 0.0;
    double cpu = 0.0;

    static Span between(const Instant &from, const Instant &to)
    {
        return {std::chrono::duration<double, std::milli>(to.wall - from.wall).count(), (to.cpu - from.cpu) * 1000.0};
    }
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// Named spans of several runs, reported as medians.
class StageFigures
{
public:
    void add(const std::string &stage, Span span)
    {
        m_wall[stage].push_back(span.wall);
        m_cpu[stage].push_back(span.cpu);
    }
    double wall(const std::string &stage) const { return median(valuesOf(m_wall, stage)); }
    double cpu(const std::string &stage) const { return median(valuesOf(m_cpu, stage)); }
    void report(benchmark::State &state) const
    {
        for (const auto &[stage, values] : m_wall) {
            state.counters[stage + "_ms"] = median(values);
            state.counters[stage + "_cpu_ms"] = median(valuesOf(m_cpu, stage));
        }
    }

private:
    static std::vector<double> valuesOf(const std::map<std::string, std::vector<double>> &map,
                                        const std::string &stage)
    {
        const auto found = map.find(stage);
        return found == map.end() ? std::vector<double>{} : found->second;
    }

    std::map<std::string, std::vector<double>> m_wall;
    std::map<std::string, std::vector<double>> m_cpu;
};

// Marks the engine's stages from inside the frame: it stands last in the
// engine's list, so each of its calls comes after the other managers did
// that stage.
class StageProbe final : public TQSceneManager
{
public:
    std::map<std::string, Instant> marks;

    void clearDrawLists() override { marks["cleared"] = Instant::afterGPU(); }
    void processDrawListsWithGraphicsEngine(TQPassContext &) override { marks["processed"] = Instant::afterGPU(); }
    void drawForTransformFeedbackWithGraphicsEngine(TQPassContext &) override
    {
        marks["captured"] = Instant::afterGPU();
    }
    void drawOpaqueWithGraphicsEngine(TQPassContext &) override { marks["opaque"] = Instant::afterGPU(); }
    // The peel ends at the first layer nothing reaches: the last layer drawn
    // leaves its mark. A frame with nothing translucent peels no layer and
    // leaves none.
    void drawTransparentLayer_withGraphicsEngine(int, TQPassContext &) override
    {
        marks["layers"] = Instant::afterGPU();
    }
    // The probe draws nothing, so it holds nothing a layer could show.
    bool hasTranslucentContent() const override { return false; }
    // It marks every pass, with or without a structure.
    bool drawsOnlyWhatStructuresQueue() const override { return false; }
    void releaseStructure(const TQStructure &) override {}
    void teardown() override {}
};

// Queued after the molecule: its turn marks the end of the molecule's cards.
class CardsProbe final : public TQMolecule
{
public:
    StageProbe *probe = nullptr;
    void drawInView(TQStructureDrawSink &) override
    {
        if (probe)
            probe->marks["cards"] = Instant::now();
    }
};

// Atoms on a grid that fills the view, each a little wider than its spacing
// so neighbours overlap; depths staggered.
struct AtomGrid {
    std::shared_ptr<TQMolecule> molecule;
    std::vector<std::shared_ptr<TQAtom>> atoms;
    int columns = 0;
    int rows = 0;
};

AtomGrid makeAtomGrid(int count)
{
    AtomGrid grid;
    grid.columns = int(std::ceil(std::sqrt(double(count) * kWidth / kHeight)));
    grid.rows = (count + grid.columns - 1) / grid.columns;
    grid.atoms.reserve(std::size_t(count));
    const double halfWidth = grid.columns * 0.5;
    const double halfHeight = grid.rows * 0.5;
    for (int i = 0; i < count; ++i) {
        const VectorRec position(double(i % grid.columns) - halfWidth + 0.5,
                                 double(i / grid.columns) - halfHeight + 0.5, double(i % 7) * 0.1);
        auto atom = TQAtom::create();
        atom->setFracCoordinates(position);
        atom->setOrthoCoordinates(position);
        atom->setRadius(kAtomRadius);
        atom->setColor(colorRecMake(0.2 + 0.1 * (i % 5), 0.5, 0.8, 1.0));
        atom->setSphereStyle(i % 3 == 0 ? kSecondSphereStyle : kSphereStyle);
        atom->setVisible(true);
        grid.atoms.push_back(std::move(atom));
    }
    grid.molecule = TQMolecule::create();
    grid.molecule->setVisible(true);
    grid.molecule->setModelType(kSpaceFillingModel); // every atom a sphere of its radius
    grid.molecule->setOriMat(matrixIdentity());
    grid.molecule->setPlotCentre(VectorRec(0.0, 0.0, 0.0));
    grid.molecule->setMaxDim(std::max(grid.columns, grid.rows));
    grid.molecule->setAtomZMin(-1.0);
    grid.molecule->setAtoms(makeObjectArray<TQAtom>(TQObjectArray<TQAtom>(grid.atoms.begin(), grid.atoms.end())));
    return grid;
}

std::shared_ptr<TQPlotSpecs> settingsForGrid(const AtomGrid &grid)
{
    // Drawing pixels per Angstrom: the grid's width fills the window.
    return TQBenchGraphView::plainPlotSpecs(double(kWidth) / grid.columns);
}

MatrixRec turnAboutZ(double degrees)
{
    const double radians = degrees * 0.0174532925199;
    return matrixMake(std::cos(radians), -std::sin(radians), 0.0, std::sin(radians), std::cos(radians), 0.0, 0.0, 0.0,
                      1.0);
}

// The first frame's stages from the probes' marks.
void addFirstFrameStages(StageFigures &figures, const StageProbe &probe, const Instant &end, Span build, Span sort)
{
    const auto &marks = probe.marks;
    figures.add("cards", Span::between(marks.at("cleared"), marks.at("cards")));
    const Span processing = Span::between(marks.at("cards"), marks.at("processed"));
    figures.add("build", build);
    figures.add("sort", sort);
    figures.add("upload", {std::max(processing.wall - build.wall - sort.wall, 0.0),
                           std::max(processing.cpu - build.cpu - sort.cpu, 0.0)});
    const bool captured = marks.contains("captured");
    const Instant &beforePasses = captured ? marks.at("captured") : marks.at("processed");
    figures.add("feedback", captured ? Span::between(marks.at("processed"), beforePasses) : Span{});
    figures.add("opaque", Span::between(beforePasses, marks.at("opaque")));
    const Instant &afterLayers = marks.contains("layers") ? marks.at("layers") : marks.at("opaque");
    figures.add("layers", Span::between(marks.at("opaque"), afterLayers));
    figures.add("composite", Span::between(afterLayers, end));
}

// The atoms manager's own share of the frame just drawn, drawn again alone
// into the frame's opaque target: the capture (4.1) and the opaque call.
Span atomsPassesAlone(TQGraphicsEngine &engine)
{
    engine.getBusyLock();
    const ScreenBuffers &buffers = engine.displayBuffers();
    const std::shared_ptr<TQPlotSpecs> frameSpecs = engine.activePlotSpecs();
    frameSpecs->setTransparent(false);
    glBindFramebuffer(GL_FRAMEBUFFER, buffers.IntermediateFramebuffer);
    glViewport(0, 0, GLsizei(buffers.size[0]), GLsizei(buffers.size[1]));
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Instant start = Instant::afterGPU();
    TQGraphicsAtomsManager &atoms = *TQViewScene::ofEngine(engine)->atomsManager();
    atoms.drawForTransformFeedbackWithGraphicsEngine(engine);
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    atoms.drawOpaqueWithGraphicsEngine(engine);
    const Span span = Span::between(start, Instant::afterGPU());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    engine.releaseAllTextureUnits();
    engine.releaseBusyLock();
    return span;
}

// Args: atoms, oversized (backing scale 1) or not (backing scale 2).
void BM_AtomsFrame(benchmark::State &state)
{
    TQBenchApplication::startWithGraphicsOnPath("tq_bench_Atoms",
                                                TQBenchApplication::use320PathFromEnvironment("TQ_ATOMS_BENCH_PATH"));
    // The program's lights (without them the spheres are drawn unlit, black).
    TQBenchApplication::registerProgramFactoryDefaults();
    const int count = int(state.range(0));
    const bool oversized = state.range(1) != 0;
    const std::int64_t residentBefore = TQBenchApplication::residentBytes();
    TQBenchGraphView view(QSize(kWidth, kHeight), oversized ? 1.0 : 2.0);
    const std::shared_ptr<TQGraphicsEngine> engine = view.graphicsEngine();
    auto probe = std::make_shared<StageProbe>();
    engine->sceneManagers().addManager(probe);
    AtomGrid grid = makeAtomGrid(count);
    auto cardsProbe = std::make_shared<CardsProbe>();
    cardsProbe->init();
    cardsProbe->setVisible(true);
    cardsProbe->probe = probe.get();
    const std::vector<std::shared_ptr<TQStructure>> structures{grid.molecule, cardsProbe};
    const std::shared_ptr<TQPlotSpecs> plotSpecs = settingsForGrid(grid);
    StageFigures figures;

    for (auto _ : state) {
        for (int run = 0; run < kFirstFrames; ++run) {
            // Build and sort alone: the work processing does for these atoms.
            std::vector<AtomInstanceRec> records(grid.atoms.size());
            const Instant beforeBuild = Instant::now();
            TQGraphicsAtomsManager::writeSingleColoredAtomRecords(grid.atoms, *grid.molecule, {}, records);
            const Instant built = Instant::now();
            TQGraphicsAtomBuffers::sortAtomRecords(records);
            const Span sort = Span::between(built, Instant::now());
            const Span build = Span::between(beforeBuild, built);

            // A first frame: the molecule's atoms are built anew.
            engine->getBusyLock();
            TQViewScene::ofEngine(*engine)->atomsManager()->releaseStructure(*grid.molecule);
            engine->releaseBusyLock();
            grid.molecule->setOriMat(matrixIdentity());
            probe->marks.clear();
            const Instant start = Instant::afterGPU();
            engine->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*plotSpecs, structures, true, true);
            const Instant end = Instant::afterGPU();
            figures.add("first", Span::between(start, end));
            addFirstFrameStages(figures, *probe, end, build, sort);
        }
        // Rotation frames, each followed by its atoms' share alone and by the
        // baseline, so the three see the same load on the machine.
        engine->getBusyLock();
        std::vector<AtomInstanceRec> records(grid.atoms.size());
        TQGraphicsAtomsManager::writeSingleColoredAtomRecords(grid.atoms, *grid.molecule, {}, records);
        const ScreenBuffers &buffers = engine->displayBuffers();
        const TQSphereImpostorBaseline baseline(records, int(buffers.size[0]), int(buffers.size[1]));
        const TQSphereImpostorBaseline litBaseline(records, int(buffers.size[0]), int(buffers.size[1]), *plotSpecs,
                                                   *grid.molecule->atomReflectivity());
        engine->releaseBusyLock();
        records = {};
        const double halfWidth = grid.columns * 0.5;
        const double halfHeight = halfWidth * kHeight / kWidth;
        const GLMatrix4 projection = glMatrixMakeOrtho(float(-halfWidth), float(halfWidth), float(-halfHeight),
                                                       float(halfHeight), -50.0f, 50.0f);
        for (int run = 0; run < kRotationFrames; ++run) {
            grid.molecule->setOriMat(turnAboutZ(2.0 * (run + 1)));
            const Instant start = Instant::afterGPU();
            engine->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*plotSpecs, structures, true, false);
            figures.add("rotation", Span::between(start, Instant::afterGPU()));
            figures.add("rotation_atoms", atomsPassesAlone(*engine));
            engine->getBusyLock();
            const Instant baselineStart = Instant::afterGPU();
            baseline.draw(projection, glMatrixMakeRotation(0.035f * float(run + 1), 0.0f, 0.0f, 1.0f));
            figures.add("baseline", Span::between(baselineStart, Instant::afterGPU()));
            const Instant litBaselineStart = Instant::afterGPU();
            litBaseline.draw(projection, glMatrixMakeRotation(0.035f * float(run + 1), 0.0f, 0.0f, 1.0f));
            figures.add("baseline_lit", Span::between(litBaselineStart, Instant::afterGPU()));
            engine->releaseBusyLock();
        }
        state.SetIterationTime(figures.wall("rotation") / 1000.0);
    }
    figures.report(state);
    state.counters["rotation_over_baseline"] = figures.wall("rotation") / std::max(figures.wall("baseline"), 1.0e-6);
    state.counters["atoms_over_baseline"] =
        figures.wall("rotation_atoms") / std::max(figures.wall("baseline"), 1.0e-6);
    state.counters["rotation_over_lit_baseline"] =
        figures.wall("rotation") / std::max(figures.wall("baseline_lit"), 1.0e-6);
    state.counters["atoms_over_lit_baseline"] =
        figures.wall("rotation_atoms") / std::max(figures.wall("baseline_lit"), 1.0e-6);
    state.counters["oversized"] = engine->canDrawOversized() ? 1 : 0;
    state.counters["layersDrawn"] = engine->peelLayersDrawn();
    state.counters["path320"] = TQDrawingPath::use320Profile() ? 1 : 0;
    state.counters["sceneMB"] = double(TQBenchApplication::residentBytes() - residentBefore) / (1024.0 * 1024.0);
    state.counters["peakMB"] = double(TQBenchApplication::peakResidentBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_AtomsFrame)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->ArgNames({"atoms", "oversized"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
