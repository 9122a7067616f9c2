// Import of a large crystal document: a generated crystal of 10^6 atoms on a
// simple cubic grid, every atom bonded to its +x neighbour (or to its +x, +y
// and +z neighbours) and every eighth atom carrying a tetrahedron of its
// neighbours, read whole by importData. Reported per run: document bytes and
// atoms imported per second, the bytes per atom that the imported model holds
// (resident, and in use on the heap, which freed memory kept for reuse does
// not blur), and the heap bytes per bond that the bonded-neighbour index adds
// when the first neighbour query builds it, on one thread and on all cores.
// The model's cost of one bond is the difference of heap bytes per atom
// between the 3-bond and the 1-bond crystal, divided by 2.
//
//   build/bench/tq_bench_DocumentImport --benchmark_counters_tabular=true
#include "bench/support/TQBenchApplication.h"
#include "bench/support/TQGridCrystalDocument.h"
#include "document/TQDocumentImporter.h"
#include "document/TQElementArena.h"
#include "platform/TQConcurrent.h"
#include "model/TQSite.h"
#include "structure/TQStructure.h"

#include <benchmark/benchmark.h>

#include <QThread>

#include <algorithm>
#include <malloc.h>

namespace {

constexpr int kEdge = 100; // 100^3 = 10^6 atoms

const QByteArray &document(int bondsPerAtom)
{
    static const QByteArray oneBond =
        TQGridCrystalDocument::document(TQGridCrystalOptions{kEdge, 1, true, kPolyhedralModel});
    if (bondsPerAtom < 3)
        return oneBond;
    static const QByteArray threeBonds =
        TQGridCrystalDocument::document(TQGridCrystalOptions{kEdge, 3, true, kPolyhedralModel});
    return threeBonds;
}

// Bytes allocated and not yet freed, over every arena, mapped blocks included,
// and the slabs that the elements of large lists are made in.
std::int64_t heapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return std::int64_t(info.uordblks + info.hblkhd) + TQElementArena::slabBytesInUse();
}

// Heap bytes that the first neighbour query adds: the bond index it builds.
std::int64_t bondIndexBytes(TQStructure &structure)
{
    const std::int64_t before = heapBytesInUse();
    const TQAtomArrayRef atoms = structure.atoms();
    benchmark::DoNotOptimize(structure.bondedNeighboursForAtom(atoms->front().get()));
    return heapBytesInUse() - before;
}

void BM_ImportCrystal(benchmark::State &state)
{
    TQBenchApplication::start("tq_bench_DocumentImport");
    const QByteArray &bytes = document(int(state.range(1)));
    const int threads = int(state.range(0)) == 0 ? QThread::idealThreadCount() : int(state.range(0));
    const int previousThreads = TQConcurrent::maximumThreadCount();
    TQConcurrent::setMaximumThreadCount(threads);

    std::int64_t heldBytes = 0;
    std::int64_t heapBytes = 0;
    std::size_t atoms = 0;
    std::size_t polyhedra = 0;
    std::size_t bonds = 0;
    std::int64_t indexBytes = 0;
    for (auto _ : state) {
        const std::int64_t before = TQBenchApplication::residentBytes();
        const std::int64_t heapBefore = heapBytesInUse();
        auto importer = std::make_unique<TQDocumentImporter>();
        importer->setData(bytes);
        importer->setHideErrors(true);
        if (!importer->importData() || importer->structures().empty()) {
            state.SkipWithError("the document did not import");
            break;
        }
        const std::shared_ptr<TQStructure> structure = importer->structures().front();
        heldBytes = std::max(heldBytes, TQBenchApplication::residentBytes() - before);
        heapBytes = std::max(heapBytes, heapBytesInUse() - heapBefore);
        atoms = objectArrayCount(structure->atoms());
        polyhedra = objectArrayCount(structure->polyhedra());
        bonds = objectArrayCount(structure->bonds());
        state.PauseTiming();
        indexBytes = std::max(indexBytes, bondIndexBytes(*structure));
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
    state.counters["heap B/atom"] = double(heapBytes) / double(atoms ? atoms : 1);
    state.counters["bonds"] = double(bonds);
    state.counters["index B/bond"] = double(indexBytes) / double(bonds ? bonds : 1);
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

// {threads, bonds per atom}: 1 thread, then all cores (0).
BENCHMARK(BM_ImportCrystal)
    ->ArgNames({"threads", "bondsPerAtom"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 3})
    ->Args({0, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
