// Reads of an imported model from many threads at once, as the renderer's
// concurrent passes make them: for every bond of a crystal of 10^6 atoms
// (3 bonds per atom), its two atoms, their fractional and oriented
// coordinates, sites and colours, and the bond's style and colours. Each
// value is read whole while nothing writes, so what a read costs is what it
// does to memory that other threads read too (reference counts, locks).
// The reference run reads the same values from plain arrays in the same
// process. Reported: nanoseconds of one thread's time per bond read.
//
//   build/bench/tq_bench_ModelReads --benchmark_counters_tabular=true
#include "bench/support/TQBenchApplication.h"
#include "bench/support/TQGridCrystalDocument.h"
#include "document/TQDocumentImporter.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "platform/TQConcurrent.h"
#include "structure/TQStructure.h"

#include <benchmark/benchmark.h>

#include <QThread>

#include <chrono>
#include <vector>

namespace {

constexpr int kEdge = 100;

const std::shared_ptr<TQStructure> &crystal()
{
    static const std::shared_ptr<TQStructure> structure = [] {
        TQDocumentImporter importer;
        importer.setData(TQGridCrystalDocument::document(TQGridCrystalOptions{kEdge, 3, false, kBallAndStickModel}));
        importer.setHideErrors(true);
        return importer.importData() && !importer.structures().empty() ? importer.structures().front() : nullptr;
    }();
    return structure;
}

// What a read of one bond gathers.
struct ModelReadsBondValues {
    VectorRec frac[2];
    VectorRec ortho[2];
    ColorRec atomColor[2];
    bool hasSite[2];
    ColorRec color1;
    ColorRec color2;
    int32_t style;
};

double modelReadsChecksum(const ModelReadsBondValues &values)
{
    return values.frac[0].x + values.frac[1].y + values.ortho[0].z + values.ortho[1].x + values.atomColor[0].red +
           values.atomColor[1].green + double(values.hasSite[0]) + double(values.hasSite[1]) + values.color1.blue +
           values.color2.alpha + values.style;
}

ModelReadsBondValues readBond(const TQBond &bond)
{
    ModelReadsBondValues values{};
    const std::shared_ptr<TQAtom> ends[2] = {bond.atom1(), bond.atom2()};
    for (int k = 0; k < 2; ++k) {
        if (!ends[k])
            continue;
        values.frac[k] = ends[k]->fracCoordinates();
        values.ortho[k] = ends[k]->orthoCoordinates();
        values.atomColor[k] = ends[k]->color();
        values.hasSite[k] = ends[k]->site() != nullptr;
    }
    values.color1 = bond.color1();
    values.color2 = bond.color2();
    values.style = bond.style();
    return values;
}

// Runs read(index) for every bond on the asked number of threads (0: all
// cores) and reports the thread time per bond.
template <class Read>
void runOverBonds(benchmark::State &state, std::size_t bondCount, Read read)
{
    const int threads = int(state.range(0)) == 0 ? QThread::idealThreadCount() : int(state.range(0));
    const int previousThreads = TQConcurrent::maximumThreadCount();
    TQConcurrent::setMaximumThreadCount(threads);
    std::vector<double> sums(bondCount);
    std::chrono::nanoseconds elapsed{0};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TQConcurrent::concurrentFor(bondCount, [&](std::size_t index) { sums[index] = read(index); });
        elapsed += std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(sums.data());
    }
    TQConcurrent::setMaximumThreadCount(previousThreads);
    state.counters["threads"] = threads;
    state.counters["bonds"] = double(bondCount);
    const double reads = double(bondCount) * double(state.iterations());
    state.counters["ns/bond"] = reads > 0 ? double(elapsed.count()) * threads / reads : 0.0;
}

void BM_ReadBondsFromTheModel(benchmark::State &state)
{
    TQBenchApplication::start("tq_bench_ModelReads");
    if (!crystal()) {
        state.SkipWithError("the crystal did not import");
        return;
    }
    const TQBondArrayRef bonds = crystal()->bonds();
    runOverBonds(state, bonds->size(), [&](std::size_t i) { return modelReadsChecksum(readBond(*(*bonds)[i])); });
}

void BM_ReadBondsFromPlainArrays(benchmark::State &state)
{
    TQBenchApplication::start("tq_bench_ModelReads");
    if (!crystal()) {
        state.SkipWithError("the crystal did not import");
        return;
    }
    const TQBondArrayRef bonds = crystal()->bonds();
    std::vector<ModelReadsBondValues> plain;
    plain.reserve(bonds->size());
    for (const std::shared_ptr<TQBond> &bond : *bonds)
        plain.push_back(readBond(*bond));
    runOverBonds(state, plain.size(), [&](std::size_t i) { return modelReadsChecksum(plain[i]); });
}

BENCHMARK(BM_ReadBondsFromTheModel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ReadBondsFromPlainArrays)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
