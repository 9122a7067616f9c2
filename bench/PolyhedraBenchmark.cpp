// Ten thousand octahedra (shaded, plain, striped and translucent in turn) in
// a view of 1920 x 1080: the first frame, which queues and builds every
// prefab, and a rotation frame, which only turns the structure and draws
// again. Each frame is the opaque pass, the peel layers and the composite,
// ending with glFinish, so the times are the renderer's.
//
//   build/bench/tq_bench_Polyhedra --benchmark_counters_tabular=true
#include <epoxy/gl.h>

#include "bench/support/TQBenchApplication.h"
#include "bench/support/TQBenchGraphView.h"
#include "display/TQPlotSpecs.h"
#include "foundation/GLMatrix4.h"
#include "foundation/TQReflectivity.h"
#include "model/TQAtom.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/scene/TQGraphicsPolyhedraManager.h"
#include "render/frame/TQViewScene.h"
#include "structure/TQMolecule.h"
#include "structure/TQPolyhedron.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// At 22 a row, 22 rows make a layer of 484, so 10,000 octahedra fill 20 layers and leave 320 in a
// 21st. The cube has room for 22^3 = 10,648; a larger count would add layers past the far face and
// off centre.
constexpr int kPolyhedra = 10000;
constexpr int kPerRow = 22;
// Corners lie 0.8 from their centre, so neighbours 2.0 apart keep a gap of 0.4 and never touch.
constexpr double kSpacing = 2.0;
const int kStyles[] = {15, 13, 14, 8};

std::shared_ptr<TQAtom> benchAtomAt(VectorRec p)
{
    auto atom = TQAtom::create();
    atom->setFracCoordinates(p);
    atom->setOrthoCoordinates(p);
    return atom;
}

// The octahedra on a grid about the origin; hosts are kept by the caller
// (a polyhedron holds its host weakly).
TQPolyhedronList makeOctahedra(TQAtomList &hosts)
{
    TQPolyhedronList polyhedra;
    const double half = 0.5 * kSpacing * (kPerRow - 1);
    for (int i = 0; i < kPolyhedra; ++i) {
        // The integer divisions pick column, row and layer: i = 507 gives 1, 1 and 1, and with
        // half = 21 the centre is (-19, -19, -19).
        const VectorRec centre((i % kPerRow) * kSpacing - half, ((i / kPerRow) % kPerRow) * kSpacing - half,
                               (i / (kPerRow * kPerRow)) * kSpacing - half);
        auto host = benchAtomAt(centre);
        // Red steps through 0.2, 0.35, 0.5, 0.65 and 0.8. Five colours against four styles repeat
        // only after 20 octahedra, so each style appears in every colour.
        host->setColor(colorRecMake(0.2 + 0.6 * (i % 5) / 4.0, 0.5, 0.8, 1.0));
        hosts.push_back(host);
        TQAtomList c;
        // The corners go in as +x, -x, +y, -y, +z, -z; the face loops below index by this order.
        for (int axis = 0; axis < 3; ++axis) {
            for (double sign : {1.0, -1.0}) {
                VectorRec p = centre;
                (axis == 0 ? p.x : axis == 1 ? p.y : p.z) += 0.8 * sign;
                c.push_back(benchAtomAt(p));
            }
        }
        TQFaceList faces;
        // One corner from each axis pair makes a triangle, 2 x 2 x 2 = 8 faces. For example sx =
        // 1, sy = 0, sz = 1 takes c[1], c[2] and c[5]: -x, +y, -z.
        for (std::size_t sx = 0; sx < 2; ++sx)
            for (std::size_t sy = 0; sy < 2; ++sy)
                for (std::size_t sz = 0; sz < 2; ++sz)
                    faces.push_back({c[sx], c[2 + sy], c[4 + sz]});
        auto polyhedron = TQPolyhedron::createWithHostAtom_faces(host, std::make_shared<TQFaceList>(faces));
        polyhedron->setStyle(kStyles[i % 4]);
        polyhedra.push_back(polyhedron);
    }
    return polyhedra;
}

std::shared_ptr<TQMolecule> polyhedralMolecule(const std::shared_ptr<TQPlotSpecs> &plotSpecs)
{
    auto molecule = TQMolecule::create();
    molecule->setModelType(3);
    molecule->setVisible(true);
    molecule->setGLMatrices(glMatrixIdentity(), glMatrixIdentity());
    molecule->setPlotCentre(VectorRec(0, 0, 0));
    molecule->setPolyReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(0.3, 0.6, 0.3, 20));
    molecule->setPolyTranslucency(0.5);
    molecule->setPolyFrameStyle(3);
    molecule->setPolyFrameWidth(1.0);
    molecule->setPlotSpecs(plotSpecs);
    return molecule;
}

std::shared_ptr<TQPlotSpecs> benchSettings()
{
    auto plotSpecs = TQPlotSpecs::create();
    const float aspect = float(kWidth) / float(kHeight);
    // The grid reaches 21.8 from the origin along an axis. Turned about y, its corners swing out
    // to about 31, inside the half width of 53.3 and the depth of 60, so no angle clips an
    // octahedron.
    plotSpecs->setProjectionMatrix(glMatrixMakeOrtho(-30.0f * aspect, 30.0f * aspect, -30.0f, 30.0f, -60.0f, 60.0f));
    plotSpecs->setUseDepthFading(false);
    plotSpecs->setUseAmbientLighting(true);
    plotSpecs->setAmbientIntensity(0.4);
    plotSpecs->setUseSpotlight(1, true);
    plotSpecs->setLightDirection(1, VectorRec(0.57, 0.57, 0.57));
    plotSpecs->setPointIntensity(1, 1.0);
    return plotSpecs;
}

GLMatrix4 turnAboutY(double degrees)
{
    // Only the x and z entries change, so heights stay fixed. At 90 degrees c is 0 and s is 1,
    // which swaps x and z with one sign reversed.
    const float c = float(std::cos(degrees * M_PI / 180.0));
    const float s = float(std::sin(degrees * M_PI / 180.0));
    GLMatrix4 m = glMatrixIdentity();
    m.at(0, 0) = c;
    m.at(0, 2) = s;
    m.at(2, 0) = -s;
    m.at(2, 2) = c;
    return m;
}

// Setup runs in a fixed order: the application starts before the view is made, and the engine
// comes from the view. View, molecule and engine share one settings object.
struct PolyhedraBenchScene {
    PolyhedraBenchScene()
    {
        TQBenchApplication::startWithGraphics("tq_bench_Polyhedra");
        // A high-density screen: frames at window size, never oversized.
        view = std::make_unique<TQBenchGraphView>(QSize(kWidth, kHeight), 2.0);
        engine = view->graphicsEngine();
        plotSpecs = benchSettings();
        view->setPlotSpecs(plotSpecs);
        molecule = polyhedralMolecule(plotSpecs);
        polyhedra = makeOctahedra(hosts);
        engine->setActivePlotSpecs(plotSpecs);
    }

    void queueAndProcess()
    {
        const auto manager = TQViewScene::ofEngine(*engine)->polyhedraManager();
        // Without this a repeated call would queue the same octahedra on top of the earlier ones.
        manager->clearDrawList();
        for (const auto &polyhedron : polyhedra)
            manager->drawPolyhedron_forStructure(polyhedron, *molecule);
        manager->processLists();
    }

    void drawPasses()
    {
        const ScreenBuffers buffers = engine->displayBuffers();
        glViewport(0, 0, GLsizei(buffers.size[0]), GLsizei(buffers.size[1]));
        engine->drawOpaqueObjectsWithScreenBuffers(buffers);
        engine->drawTransparentObjectsWithScreenBuffers(buffers);
        // The layers are asked for only after the transparent pass has run.
        engine->drawComposite_layers(buffers, engine->peeledLayers());
        engine->releaseAllTextureUnits();
        engine->deleteGLObjects();
        glFinish();
    }

    // Members are destroyed in reverse order, so the view goes last, after the polyhedra, their
    // hosts and this engine reference.
    std::unique_ptr<TQBenchGraphView> view;
    std::shared_ptr<TQGraphicsEngine> engine;
    std::shared_ptr<TQPlotSpecs> plotSpecs;
    std::shared_ptr<TQMolecule> molecule;
    TQAtomList hosts;
    TQPolyhedronList polyhedra;
};

// Every prefab built from the cards, then drawn.
void BM_PolyhedraFirstFrame(benchmark::State &state)
{
    PolyhedraBenchScene scene;
    // Held across all iterations and released by hand at the end; an early return added in between
    // must release it too.
    scene.engine->getBusyLock();
    for (auto _ : state) {
        state.PauseTiming();
        TQViewScene::ofEngine(*scene.engine)->polyhedraManager()->clearDrawListsForPreviews();
        scene.engine->deleteGLObjects();
        // Waits for the clean-up to finish while the clock is stopped, so its cost does not leak
        // into the timed frame.
        glFinish();
        state.ResumeTiming();
        scene.queueAndProcess();
        scene.drawPasses();
    }
    state.counters["prefabs"] = double(TQViewScene::ofEngine(*scene.engine)->polyhedraManager()->allBuffers().size());
    scene.engine->releaseBusyLock();
}
// Wall time, because waiting for the graphics card in glFinish need not show up as CPU time.
BENCHMARK(BM_PolyhedraFirstFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

// The structure turned by a degree: the same prefabs drawn again.
void BM_PolyhedraRotationFrame(benchmark::State &state)
{
    PolyhedraBenchScene scene;
    scene.engine->getBusyLock();
    // The first frame is built and drawn before the timed loop, which then never queues or
    // processes again.
    scene.queueAndProcess();
    scene.drawPasses();
    double angle = 0.0;
    for (auto _ : state) {
        angle += 1.0;
        scene.molecule->setGLMatrices(turnAboutY(angle), turnAboutY(angle));
        scene.drawPasses();
    }
    state.counters["prefabs"] = double(TQViewScene::ofEngine(*scene.engine)->polyhedraManager()->allBuffers().size());
    scene.engine->releaseBusyLock();
}
BENCHMARK(BM_PolyhedraRotationFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
