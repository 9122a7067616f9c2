// A crystal showing a block of 10 x 10 x 10 unit cells (edges, faces and
// labels) and a stack of 50 lattice planes, at 1920 x 1080 drawn at window
// size: the first frame (every buffer built) and a frame that only turns the
// crystal. Each frame waits for the GPU (glFinish). The software renderer's
// threads follow LP_NUM_THREADS.
//
//   build/bench/tq_bench_CellAndPlanes --benchmark_counters_tabular=true
#include <epoxy/gl.h>

#include "bench/support/TQBenchApplication.h"
#include "bench/support/TQBenchGraphView.h"
#include "display/TQPlotSpecs.h"
#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "model/TQLatticePlane.h"
#include "model/TQUnitCellFrame.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/scene/TQGraphicsLatticePlaneBuffers.h"
#include "render/scene/TQGraphicsLatticePlaneManager.h"
#include "render/scene/TQGraphicsUnitCellBuffers.h"
#include "render/scene/TQGraphicsUnitCellManager.h"
#include "render/frame/TQViewScene.h"
#include "structure/TQCrystal.h"
#include "structure/TQStructureArrays.h"

#include <QColor>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kCellBenchWidth = 1920;
constexpr int kCellBenchHeight = 1080;
constexpr double kCellsPerAxis = 10.0;

std::shared_ptr<TQPlotSpecs> cellBenchSettings()
{
    auto plotSpecs = TQBenchGraphView::plainPlotSpecs(3.0);
    plotSpecs->setShowGrid(true);
    return plotSpecs;
}

// A window of the benchmark's size with twice the points in pixels: the frame
// is drawn at window size.
std::unique_ptr<TQBenchGraphView> cellBenchView(const std::shared_ptr<TQPlotSpecs> &plotSpecs)
{
    auto view = std::make_unique<TQBenchGraphView>(QSize(kCellBenchWidth, kCellBenchHeight), 2.0);
    view->setPlotSpecs(plotSpecs);
    return view;
}

void turnCrystal(TQCrystal &crystal, double degrees)
{
    const MatrixRec orientation = matrixMultiply(rotationMatrixFromAngles(25.0, degrees, 0.0),
                                                 defaultViewMatrix(crystal.directMetricTensor()));
    crystal.setOriMat(orientation);
    const double half = kCellsPerAxis / 2.0;
    crystal.setPlotCentre(matrixTimesVector(orientation, VectorRec(half, half, half)));
    crystal.updateGLMatrices();
}

// 10 A cubic cells, ten along each axis, with faces and labels; a stack of
// fifty (5 0 0) planes through the block.
std::shared_ptr<TQCrystal> cellBlockCrystal(const std::shared_ptr<TQPlotSpecs> &plotSpecs)
{
    auto crystal = TQCrystal::create();
    crystal->setVisible(true);
    crystal->setPlotSpecs(plotSpecs);
    crystal->setRangeMin(VectorRec(0.0, 0.0, 0.0));
    crystal->setRangeMax(VectorRec(kCellsPerAxis - 1e-5, kCellsPerAxis - 1e-5, kCellsPerAxis - 1e-5));
    crystal->setMaxDim(200.0);
    crystal->setAtomZMin(-100.0);
    turnCrystal(*crystal, -30.0);
    const std::shared_ptr<TQUnitCellFrame> frame = crystal->cellFrame();
    frame->setShow(true);
    frame->setSingle(false);
    frame->setLineWidth(1.0);
    frame->setLineColor(QColor(255, 255, 255));
    frame->setShowLabels(true);
    frame->setFillFaces(true);
    frame->setFaceColor(QColor(200, 200, 255));
    frame->setFaceOpacity(0.2);
    frame->setUseOverlapCorrection(true);
    frame->calculateOriginForRangeMin_rangeMax(crystal->rangeMin(), crystal->rangeMax());

    auto plane = TQLatticePlane::create();
    plane->setIndices(VectorRec(5, 0, 0));
    plane->setShowMultiple(true);
    plane->setVisible(true);
    plane->setColorRec(ColorRec(0.3, 0.6, 0.9, 0.3));
    plane->applyNewIndicesWithMetricTensor_orientationMatrix_rangeMin_rangeMax(
        crystal->directMetricTensor(), crystal->oriMat(), crystal->rangeMin(), crystal->rangeMax());
    // At 5.1 cells along a the stack holds the plane, 25 below and 24 above it.
    plane->setSliderFrac(0.51);
    plane->calculateInterceptsForPosition_orientationMatrix_rangeMin_rangeMax(
        plane->orthoPointOnPlane(), crystal->oriMat(), crystal->rangeMin(), crystal->rangeMax());
    crystal->setLatticePlanes(makeObjectArray<TQLatticePlane>({plane}));
    return crystal;
}

void reportScene(benchmark::State &state, TQGraphicsEngine &engine)
{
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cell uploads"] = TQViewScene::ofEngine(engine)->unitCellManager()->geometryUploads();
    state.counters["plane uploads"] = TQViewScene::ofEngine(engine)->latticePlaneManager()->geometryUploads();
    if (!TQViewScene::ofEngine(engine)->latticePlaneManager()->allBuffers().empty())
        state.counters["plane indices"] = TQViewScene::ofEngine(engine)->latticePlaneManager()->allBuffers().front()->total();
    if (!TQViewScene::ofEngine(engine)->unitCellManager()->allBuffers().empty())
        state.counters["edge vertices"] = TQViewScene::ofEngine(engine)->unitCellManager()->allBuffers().front()->total();
    state.counters["RSS MB"] = double(TQBenchApplication::residentBytes()) / (1024.0 * 1024.0);
}

// Every iteration starts without the crystal's buffers: the frame builds the
// cell block's edges and faces and the planes' polygons, then draws.
void BM_CellAndPlanesFirstFrame(benchmark::State &state)
{
    TQBenchApplication::startWithGraphics("tq_bench_CellAndPlanes");
    const auto plotSpecs = cellBenchSettings();
    const auto view = cellBenchView(plotSpecs);
    const std::shared_ptr<TQGraphicsEngine> engine = view->graphicsEngine();
    const auto crystal = cellBlockCrystal(plotSpecs);
    for (auto _ : state) {
        state.PauseTiming();
        engine->getBusyLock();
        engine->scene()->clearUnitCellForStructure(*crystal);
        engine->scene()->clearLatticePlanesForStructure(*crystal);
        engine->releaseBusyLock();
        state.ResumeTiming();
        engine->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*plotSpecs, {crystal}, true, true);
        glFinish();
    }
    reportScene(state, *engine);
}
BENCHMARK(BM_CellAndPlanesFirstFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

// The buffers stand; each frame turns the crystal by a degree and redraws.
void BM_CellAndPlanesRotationFrame(benchmark::State &state)
{
    TQBenchApplication::startWithGraphics("tq_bench_CellAndPlanes");
    const auto plotSpecs = cellBenchSettings();
    const auto view = cellBenchView(plotSpecs);
    const std::shared_ptr<TQGraphicsEngine> engine = view->graphicsEngine();
    const auto crystal = cellBlockCrystal(plotSpecs);
    engine->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*plotSpecs, {crystal}, true, true);
    double angle = -30.0;
    for (auto _ : state) {
        angle += 1.0;
        turnCrystal(*crystal, angle);
        engine->drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(*plotSpecs, {crystal}, true, false);
        glFinish();
    }
    reportScene(state, *engine);
}
BENCHMARK(BM_CellAndPlanesRotationFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
