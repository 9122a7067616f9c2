// Import of a large crystal document: a generated crystal of 10^6 atoms on a
// simple cubic grid, every atom bonded to its +x neighbour and every eighth
// atom carrying a tetrahedron of its neighbours, read whole by importData.
// Reported per run: document bytes and atoms imported per second, and the
// resident bytes per atom that the imported model holds, on one thread and on
// all cores.
//
//   build/bench/tq_bench_DocumentImport --benchmark_counters_tabular=true
#include "bench/support/TQBenchApplication.h"
#include "bench/support/TQGridCrystalDocument.h"
#include "document/TQDocumentImporter.h"
#include "platform/TQConcurrent.h"
#include "model/TQSite.h"
#include "structure/TQStructure.h"

#include <benchmark/benchmark.h>

#include <QThread>

#include <algorithm>
#include <malloc.h>

namespace {

constexpr int kEdge = 100; // 100^3 = 10^6 atoms

const QByteArray &document()
{
    static const QByteArray bytes = TQGridCrystalDocument::document(TQGridCrystalOptions{kEdge, 1, true, kPolyhedralModel});
    return bytes;
}

void BM_ImportCrystal(benchmark::State &state)
{
    TQBenchApplication::start("tq_bench_DocumentImport");
    const QByteArray &bytes = document();
    const int threads = int(state.range(0)) == 0 ? QThread::idealThreadCount() : int(state.range(0));
    const int previousThreads = TQConcurrent::maximumThreadCount();
    TQConcurrent::setMaximumThreadCount(threads);

    std::int64_t heldBytes = 0;
    std::size_t atoms = 0;
    std::size_t polyhedra = 0;
    for (auto _ : state) {
        const std::int64_t before = TQBenchApplication::residentBytes();
        auto importer = std::make_unique<TQDocumentImporter>();
        importer->setData(bytes);
        importer->setHideErrors(true);
        if (!importer->importData() || importer->structures().empty()) {
            state.SkipWithError("the document did not import");
            break;
        }
        const std::shared_ptr<TQStructure> structure = importer->structures().front();
        heldBytes = std::max(heldBytes, TQBenchApplication::residentBytes() - before);
        atoms = objectArrayCount(structure->atoms());
        polyhedra = objectArrayCount(structure->polyhedra());
        benchmark::DoNotOptimize(structure->bonds());
        state.PauseTiming();
        importer.reset();
        // Hands freed pages back, so the next run's growth is its own.
        malloc_trim(0);
        state.ResumeTiming();
    }
    TQConcurrent::setMaximumThreadCount(previousThreads);
    if (atoms != std::size_t(kEdge) * kEdge * kEdge || polyhedra == 0)
        state.SkipWithError("not every atom and polyhedron was decoded");
    state.counters["threads"] = threads;
    state.counters["MB/s"] =
        benchmark::Counter(double(bytes.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["atoms/s"] = benchmark::Counter(double(atoms), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/atom"] = double(heldBytes) / double(atoms ? atoms : 1);
}

// The concurrent part alone: the atom list of the document decoded into its
// pre-sized array, the model objects kept until the run ends.
void BM_DecodeAtomList(benchmark::State &state)
{
    TQBenchApplication::start("tq_bench_DocumentImport");
    static const QByteArray payload = TQGridCrystalDocument::atomsPayload(kEdge);
    const int threads = int(state.range(0)) == 0 ? QThread::idealThreadCount() : int(state.range(0));
    const int previousThreads = TQConcurrent::maximumThreadCount();
    TQConcurrent::setMaximumThreadCount(threads);
    TQDocumentImporter importer;
    TQDocumentImporter::StructureContext context;
    const auto site = [](const QString &label, double x) {
        return TQDocumentImporter::decodeSiteWithData(TQGridCrystalDocument::siteRecord(label, x));
    };
    context.sites = TQDocumentImporter::ElementArray<TQSite>(std::make_shared<const std::vector<std::shared_ptr<TQSite>>>(
        std::vector<std::shared_ptr<TQSite>>{site(QStringLiteral("Si1"), 0.0), site(QStringLiteral("O1"), 0.5)}));
    importer.setStructureContext(context);
    std::size_t atoms = 0;
    for (auto _ : state) {
        auto list = importer.decodeAtomsWithData(QByteArrayView(payload));
        atoms = list ? list->size() : 0;
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    TQConcurrent::setMaximumThreadCount(previousThreads);
    state.counters["threads"] = threads;
    state.counters["atoms/s"] = benchmark::Counter(double(atoms), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_DecodeAtomList)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// 1 thread, then all cores (0).
BENCHMARK(BM_ImportCrystal)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
