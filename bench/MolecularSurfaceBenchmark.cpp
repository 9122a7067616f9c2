// The molecular surface of 10^4 atoms of radius 1.5 A at a liquid's density,
// with a probe of 1.4 A sampled every 0.2 A (the grid's 250-point limit),
// on one thread and on all. Counters: the process's CPU seconds (all
// threads) and its peak resident memory.
//
//   build/bench/tq_bench_MolecularSurface --benchmark_counters_tabular=true
#include "bench/support/TQBenchApplication.h"
#include "bench/support/TQBenchThreads.h"
#include "display/TQVolumetricDataset.h"
#include "foundation/MatrixMath.h"
#include "model/TQAtom.h"
#include "structure/TQMolecule.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

void BM_MolecularSurface(benchmark::State &state)
{
    TQBenchApplication::start("tq_bench_MolecularSurface");
    const TQBenchThreads::Scope threads(int(state.range(0)));
    auto molecule = TQMolecule::create();
    molecule->setOriMat(matrixIdentity());
    // 10^4 atoms at a liquid's density: a cube of about 46 A.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> position(0.0, 46.0);
    TQObjectArray<TQAtom> atoms;
    for (int n = 0; n < 10000; ++n) {
        auto atom = TQAtom::create();
        const VectorRec p(position(random), position(random), position(random));
        atom->setFracCoordinates(p);
        atom->setOrthoCoordinates(p);
        atom->setRadius(1.5);
        atom->setVisible(true);
        atoms.push_back(atom);
    }
    molecule->setAtoms(makeObjectArray(atoms));
    double cpu = 0.0;
    for (auto _ : state) {
        const double cpuStart = TQBenchThreads::processCpuSeconds();
        auto dataset =
            molecule
                ->visualizeAperiodicSurfaceForFilledSpace_probeRadius_selectedAtomsOnly_samplingInterval_useVanDerWaalsRadii(
                    true, 1.4, false, 0.2, false);
        cpu += TQBenchThreads::processCpuSeconds() - cpuStart;
        if (!dataset)
            state.SkipWithError("no surface");
        benchmark::DoNotOptimize(dataset.get());
    }
    state.counters["cpu_s"] = cpu / double(state.iterations());
    state.counters["peakRSS_MB"] = double(TQBenchApplication::peakResidentBytes()) / (1 << 20);
}

} // namespace

BENCHMARK(BM_MolecularSurface)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
