// Import of a large crystal document: a generated crystal of 10^6 atoms on a
// simple cubic grid, every atom bonded to its +x neighbour and every eighth
// atom carrying a tetrahedron of its neighbours, read whole by importData.
// Reported per run: document bytes and atoms imported per second, and the
// resident bytes per atom that the imported model holds, on one thread and on
// all cores.
//
//   build/bench/tq_bench_DocumentImport --benchmark_counters_tabular=true
#include "bench/support/TQBenchApplication.h"
#include "document/TQDocumentImporter.h"
#include "platform/TQConcurrent.h"
#include "model/TQSite.h"
#include "structure/TQStructure.h"
#include "tests/support/TQTestRecordWriter.h"

#include <benchmark/benchmark.h>

#include <QThread>

#include <algorithm>
#include <malloc.h>

namespace {

using Writer = TQTestRecordWriter;

constexpr int kEdge = 100; // 100^3 = 10^6 atoms

int atomIndex(int x, int y, int z) { return (x * kEdge + y) * kEdge + z; }

QByteArray siteRecord(const QString &label, double x)
{
    return Writer()
        .addRecord("OCCU", QByteArray("\x01\x02", 2) + label.left(2).toLatin1() + Writer::floatBytes(1.0f))
        .addText("LABL", label)
        .addVector("FRAC", vectorRecMake(x, x, x))
        .addBool("VIS?", true)
        .addInt32("SPH#", 3)
        .addLegacyColor("COLR", colorRecMake(0.8, 0.2, 0.1, 1))
        .addDouble("SRAD", 1.1)
        .addDouble("PRAD", 0.5)
        .data();
}

QByteArray atomsPayload()
{
    QList<QByteArray> atoms;
    atoms.reserve(kEdge * kEdge * kEdge);
    for (int x = 0; x < kEdge; ++x)
        for (int y = 0; y < kEdge; ++y)
            for (int z = 0; z < kEdge; ++z)
                atoms.append(Writer()
                                 .addInt32("SITE", (x + y + z) % 2)
                                 .addText("LABL", QStringLiteral("Si%1").arg((x + y + z) % 2 + 1))
                                 .addVector("FRAC", vectorRecMake(x, y, z))
                                 .addReflectivity("REFL", reflectivityRecMake(0.75, 0.75, 1.0, 10))
                                 .data());
    return Writer::countedListPayload(std::uint32_t(atoms.size()), atoms);
}

QByteArray bondsPayload()
{
    QList<QByteArray> bonds;
    for (int x = 0; x + 1 < kEdge; ++x)
        for (int y = 0; y < kEdge; ++y)
            for (int z = 0; z < kEdge; ++z)
                bonds.append(Writer()
                                 .addRecord("PAIR", Writer::uint32Bytes(std::uint32_t(atomIndex(x, y, z))) +
                                                        Writer::uint32Bytes(std::uint32_t(atomIndex(x + 1, y, z))))
                                 .addInt32("SPEC", 0)
                                 .data());
    return Writer::countedListPayload(std::uint32_t(bonds.size()), bonds);
}

QByteArray int32Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes += Writer::uint32Bytes(std::uint32_t(value));
    return bytes;
}

// A tetrahedron on every atom whose grid coordinates are all even (one atom
// in eight), over four of its neighbours.
QByteArray polyhedraPayload()
{
    QList<QByteArray> polyhedra;
    for (int x = 0; x + 1 < kEdge; x += 2)
        for (int y = 0; y + 1 < kEdge; y += 2)
            for (int z = 0; z + 1 < kEdge; z += 2) {
                const int a = atomIndex(x + 1, y, z), b = atomIndex(x, y + 1, z), c = atomIndex(x, y, z + 1),
                          d = atomIndex(x + 1, y + 1, z + 1);
                const QByteArray faces = int32Bytes({4, 3, a, b, c, 3, a, c, d, 3, a, d, b, 3, b, d, c});
                polyhedra.append(Writer().addInt32("HOST", atomIndex(x, y, z)).addRecord("FACS", faces).data());
            }
    return Writer::countedListPayload(std::uint32_t(polyhedra.size()), polyhedra);
}

// The crystal's structure record: settings, sites, atoms, one rule, the
// bonds and the polyhedra.
QByteArray structureRecord()
{
    return Writer()
        .addText("TYPE", QStringLiteral("Crystal"))
        .addText("NAME", QStringLiteral("Generated grid"))
        .addBool("VISI", true)
        .addMatrix("OMAT", MatrixRec(3, 0, 0, 0, 3, 0, 0, 0, 3))
        .addDouble("MAXD", 600)
        .addInt32("MOD#", 3)
        .addReflectivity("AREF", reflectivityRecMake(0.2, 0.6, 0.4, 30))
        .addDoubles("DCEL", {3, 3, 3, 90, 90, 90})
        .addMatrix("DMET", MatrixRec(9, 0, 0, 0, 9, 0, 0, 0, 9))
        .addVector("RMAX", vectorRecMake(kEdge, kEdge, kEdge))
        .addCountedList("SITS", {siteRecord(QStringLiteral("Si1"), 0.0), siteRecord(QStringLiteral("O1"), 0.5)})
        .addRecord("ATMS", atomsPayload())
        .addCountedList("BSPS", {Writer()
                                     .addText("SYM1", QStringLiteral("Si"))
                                     .addText("SYM2", QStringLiteral("O"))
                                     .addDouble("maxD", 3.2)
                                     .addInt32("STYL", 1)
                                     .data()})
        .addRecord("BNDS", bondsPayload())
        .addRecord("POLY", polyhedraPayload())
        .data();
}

const QByteArray &document()
{
    static const QByteArray bytes = Writer().addInt32("FVER", 10).addBlockList("STRS", {structureRecord()}).data();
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
    static const QByteArray payload = atomsPayload();
    const int threads = int(state.range(0)) == 0 ? QThread::idealThreadCount() : int(state.range(0));
    const int previousThreads = TQConcurrent::maximumThreadCount();
    TQConcurrent::setMaximumThreadCount(threads);
    TQDocumentImporter importer;
    TQDocumentImporter::StructureContext context;
    context.sites = TQDocumentImporter::ElementArray<TQSite>(std::make_shared<const std::vector<std::shared_ptr<TQSite>>>(
        std::vector<std::shared_ptr<TQSite>>{TQDocumentImporter::decodeSiteWithData(siteRecord(QStringLiteral("Si1"), 0.0)),
                                             TQDocumentImporter::decodeSiteWithData(siteRecord(QStringLiteral("O1"), 0.5))}));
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
