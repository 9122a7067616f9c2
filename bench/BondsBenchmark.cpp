// Bond records for 3 x 10^5 and 3 x 10^6 bonds of a crystal, on the drawing
// path named by TQ_BONDS_BENCH_PATH ("320", the default, or "410"):
//   Build        the bond and outline records written from the model, on all
//                cores;
//   BuildSerial  the same on the calling thread alone (the reference);
//   Upload       a new holder filled with those records (both buffers on 4.1);
//   FirstBuild   a collection that builds the holder: cards, change test,
//                records and upload;
//   Unchanged    the next collection with nothing changed (cards and change
//                test only: no records, no upload);
//   Capture      one 4.1 transform-feedback frame without depth fading.
// Half the bonds are plain cylinders (an outline record each), half rendered
// (none). Wall time is real time, CPU time is the whole process's; each GL
// stage waits for the GPU (glFinish).
//
//   xvfb-run -a env TQ_BONDS_BENCH_PATH=410 build/bench/tq_bench_Bonds --benchmark_counters_tabular=true
#include <epoxy/gl.h>

#include "bench/support/TQBenchApplication.h"
#include "bench/support/TQBenchGraphView.h"
#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "platform/TQConcurrent.h"
#include "render/atoms_bonds/TQGraphicsBondBuffers.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGraphicsEngine.h"
#include "structure/TQCrystal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Atoms on a cubic grid, each bonded to its +x, +y and +z neighbours (three
// bonds an atom), in a turned cubic crystal.
struct BondNetwork {
    std::shared_ptr<TQCrystal> crystal;
    std::vector<std::shared_ptr<TQAtom>> atoms;
    std::vector<std::shared_ptr<TQBond>> bonds;
};

BondNetwork makeBondNetwork(int bondCount)
{
    BondNetwork network;
    network.crystal = TQCrystal::create();
    network.crystal->setVisible(true);
    network.crystal->setModelType(1);
    const MatrixRec metric(100, 0, 0, 0, 100, 0, 0, 0, 100);
    network.crystal->setDirectMetricTensor(metric);
    network.crystal->setOriMat(matrixMultiply(rotationMatrixFromAngles(20, 30, 10), defaultViewMatrix(metric)));
    network.crystal->updateGLMatrices();
    network.crystal->setBsSphereRadiusFrac(0.3);
    network.crystal->setMinBSSphereRadius(0.1);
    network.crystal->setBondRadiusFrac(0.2);
    network.crystal->setMinBallRadius(0.5);
    const int side = int(std::ceil(std::cbrt(double(bondCount) / 3.0))) + 1;
    network.atoms.reserve(std::size_t(side) * std::size_t(side) * std::size_t(side));
    for (int i = 0; i < side * side * side; ++i) {
        auto atom = std::make_shared<TQAtom>();
        atom->setVisible(true);
        atom->setFracCoordinates(VectorRec(double(i % side) / side, double((i / side) % side) / side,
                                           double(i / (side * side)) / side));
        atom->setRadius(0.7);
        atom->setColor(colorRecMake(0.2, 0.5, 0.8, 1.0));
        network.atoms.push_back(std::move(atom));
    }
    const auto index = [side](int x, int y, int z) { return std::size_t(x + side * (y + side * z)); };
    network.bonds.reserve(std::size_t(bondCount));
    for (int z = 0; z < side && int(network.bonds.size()) < bondCount; ++z)
        for (int y = 0; y < side && int(network.bonds.size()) < bondCount; ++y)
            for (int x = 0; x < side && int(network.bonds.size()) < bondCount; ++x) {
                const int neighbours[3][3] = {{x + 1, y, z}, {x, y + 1, z}, {x, y, z + 1}};
                for (const auto &n : neighbours) {
                    if (n[0] >= side || n[1] >= side || n[2] >= side || int(network.bonds.size()) >= bondCount)
                        continue;
                    auto bond = std::make_shared<TQBond>();
                    bond->setAtom1(network.atoms[index(x, y, z)]);
                    bond->setAtom2(network.atoms[index(n[0], n[1], n[2])]);
                    bond->setStyle(network.bonds.size() % 2 == 0 ? 9 : 1);
                    bond->setRadius(0.1);
                    bond->setColor1(colorRecMake(0.5, 0.5, 0.5, 1.0));
                    bond->setColor2(colorRecMake(1.0, 0.2, 0.2, 1.0));
                    network.bonds.push_back(std::move(bond));
                }
            }
    return network;
}

enum Stage { Build, BuildSerial, Upload, FirstBuild, Unchanged, Capture };

// Args: bonds, stage.
void BM_Bonds(benchmark::State &state)
{
    TQBenchApplication::startWithGraphicsOnPath("tq_bench_Bonds",
                                                TQBenchApplication::use320PathFromEnvironment("TQ_BONDS_BENCH_PATH"));
    const auto stage = Stage(state.range(1));
    if (stage == Capture && TQDrawingPath::use320Profile()) {
        state.SkipWithError("the 3.2 path has no capture");
        return;
    }
    // The records and capture need an engine, not a window.
    TQBenchGraphView view(QSize(), 1.0);
    view.setPlotSpecs(TQBenchGraphView::plainPlotSpecs(1.0));
    const std::shared_ptr<TQGraphicsEngine> engine = view.graphicsEngine();
    engine->getBusyLock();
    BondNetwork network = makeBondNetwork(int(state.range(0)));
    std::stable_sort(network.bonds.begin(), network.bonds.end(),
                     [](const auto &a, const auto &b) { return a->style() < b->style(); });
    std::vector<BondInstanceRec> records(
        std::size_t(TQGraphicsBondsManager::numberOfBondsToDrawForBonds(network.bonds)));
    std::vector<BondOutlineInstanceRec> outlines(
        std::size_t(TQGraphicsBondsManager::numberOfBondOutlinesToDrawForBonds(network.bonds)));
    const int threads = TQConcurrent::maximumThreadCount();
    const auto collect = [&](TQGraphicsBondsManager &manager) {
        manager.clearDrawLists();
        for (const auto &bond : network.bonds)
            manager.drawBond_forStructure(bond, *network.crystal);
        manager.processBondLists();
    };

    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<TQGraphicsBondsManager> manager;
        if (stage == Unchanged || stage == Capture) {
            manager = TQGraphicsBondsManager::create();
            collect(*manager);
        }
        if (stage == Upload)
            TQGraphicsBondsManager::writeBondRecords(network.bonds, *network.crystal, records, outlines);
        if (stage == FirstBuild)
            manager = TQGraphicsBondsManager::create();
        glFinish();
        state.ResumeTiming();

        switch (stage) {
        case Build:
            TQGraphicsBondsManager::writeBondRecords(network.bonds, *network.crystal, records, outlines);
            break;
        case BuildSerial:
            TQConcurrent::setMaximumThreadCount(1);
            TQGraphicsBondsManager::writeBondRecords(network.bonds, *network.crystal, records, outlines);
            TQConcurrent::setMaximumThreadCount(threads);
            break;
        case Upload: {
            const auto holder = TQGraphicsBondBuffers::create();
            holder->uploadBondRecords(records);
            holder->uploadOutlineRecords(outlines);
            glFinish();
            break;
        }
        case FirstBuild:
        case Unchanged:
            collect(*manager);
            glFinish();
            break;
        case Capture:
            manager->drawBondsForTransformFeedbackWithGraphicsEngine(*engine);
            glFinish();
            break;
        }

        state.PauseTiming();
        manager.reset();
        glFinish();
        state.ResumeTiming();
    }
    engine->releaseBusyLock();
    state.counters["path320"] = TQDrawingPath::use320Profile() ? 1 : 0;
    state.counters["records"] = double(records.size());
    state.counters["peakMB"] = double(TQBenchApplication::peakResidentBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_Bonds)
    ->ArgsProduct({{300000, 3000000}, {Build, BuildSerial, Upload, FirstBuild, Unchanged, Capture}})
    ->ArgNames({"bonds", "stage"})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
