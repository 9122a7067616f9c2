// Import of a large crystal document: a generated crystal of 10^6 atoms on a
// simple cubic grid, every atom bonded to its +x neighbour and every eighth
// atom carrying a tetrahedron of its neighbours. Reported per run: document
// bytes and atoms decoded per second, and the resident bytes per atom that
// the decoded model holds, on one thread and on all cores.
//
//   build/bench/tq_bench_DocumentImport --benchmark_counters_tabular=true
#include "document/TQDecoder.h"
#include "document/TQDocumentImporter.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQSite.h"
#include "platform/TQConcurrent.h"
#include "tests/support/TQTestRecordWriter.h"

#include <benchmark/benchmark.h>

#include <QThread>

#include <algorithm>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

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

// The crystal's structure record: sites, atoms, one rule and the bonds.
QByteArray structureRecord()
{
    return Writer()
        .addText("TYPE", QStringLiteral("Crystal"))
        .addMatrix("OMAT", MatrixRec(3, 0, 0, 0, 3, 0, 0, 0, 3))
        .addCountedList("SITS", {siteRecord(QStringLiteral("Si1"), 0.0), siteRecord(QStringLiteral("O1"), 0.5)})
        .addRecord("ATMS", atomsPayload())
        .addCountedList("BSPS", {Writer()
                                     .addText("SYM1", QStringLiteral("Si"))
                                     .addText("SYM2", QStringLiteral("O"))
                                     .addDouble("maxD", 3.2)
                                     .addInt32("STYL", 1)
                                     .data()})
        .addRecord("BNDS", bondsPayload())
        .data();
}

const QByteArray &document()
{
    static const QByteArray bytes = Writer().addInt32("FVER", 10).addBlockList("STRS", {structureRecord()}).data();
    return bytes;
}

std::int64_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::int64_t pages = 0;
    std::int64_t resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

struct DecodedLists {
    TQDocumentImporter::ElementArray<TQSite> sites;
    TQDocumentImporter::ElementArray<TQAtom> atoms;
    TQDocumentImporter::ElementArray<TQBondSpecification> rules;
    TQDocumentImporter::ElementArray<TQBond> bonds;
};

// The element lists of the record in their fixed order, each read with what
// the lists before it produced.
DecodedLists decodeStructure(QByteArrayView structure)
{
    const TQDecoder record(structure);
    TQDocumentImporter importer;
    importer.setHideErrors(true);
    TQDocumentImporter::StructureContext context;
    context.oriMat = record.decodeMatrixForKey("OMAT");
    DecodedLists lists;
    lists.sites = importer.decodeSitesWithData(record.dataForKey("SITS"));
    context.sites = lists.sites;
    importer.setStructureContext(context);
    lists.atoms = importer.decodeAtomsWithData(record.dataForKey("ATMS"));
    lists.rules = TQDocumentImporter::decodeBondSpecsWithData(record.dataForKey("BSPS"));
    context.atoms = lists.atoms;
    context.bondSpecs = lists.rules;
    importer.setStructureContext(context);
    lists.bonds = importer.decodeBondsWithData(record.dataForKey("BNDS"));
    return lists;
}

void BM_ImportCrystal(benchmark::State &state)
{
    const QByteArray &bytes = document();
    const int threads = int(state.range(0)) == 0 ? QThread::idealThreadCount() : int(state.range(0));
    const int previousThreads = TQConcurrent::maximumThreadCount();
    TQConcurrent::setMaximumThreadCount(threads);
    const QByteArrayView list = TQDecoder::dictionaryForData(bytes)->value(QStringLiteral("STRS"));
    const QByteArrayView structure = TQDocumentImporter::splitData(list)->front();

    std::int64_t heldBytes = 0;
    std::size_t atoms = 0;
    for (auto _ : state) {
        const std::int64_t before = residentBytes();
        DecodedLists lists = decodeStructure(structure);
        heldBytes = std::max(heldBytes, residentBytes() - before);
        atoms = lists.atoms ? lists.atoms->size() : 0;
        benchmark::DoNotOptimize(lists.bonds);
        state.PauseTiming();
        lists = DecodedLists();
        // Hands freed pages back, so the next run's growth is its own.
        malloc_trim(0);
        state.ResumeTiming();
    }
    TQConcurrent::setMaximumThreadCount(previousThreads);
    if (atoms != std::size_t(kEdge) * kEdge * kEdge)
        state.SkipWithError("not every atom was decoded");
    state.counters["threads"] = threads;
    state.counters["MB/s"] =
        benchmark::Counter(double(bytes.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["atoms/s"] = benchmark::Counter(double(atoms), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/atom"] = double(heldBytes) / double(atoms ? atoms : 1);
}

// 1 thread, then all cores (0).
BENCHMARK(BM_ImportCrystal)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
