// The structure's bond search on a generated rock-salt crystal (Na and Cl
// alternating on a cubic grid 2.82 A apart, six neighbours each): the search
// of one rule, its concurrent variant, the whole generation of bonds from the
// rules of a structure, and the octahedra generated from those bonds. Items
// are atoms, so the rate reads as atoms per second; compare the rates at 1e5
// and 1e6 atoms for the scaling.
//
//   build/bench/tq_bench_BondSearch --benchmark_counters_tabular=true
//
// Every case runs one iteration a repetition: a search is a one-off, and its
// blocks (hundreds of megabytes at 1e6) are mapped afresh each time, whose
// first writes cost as much as the search on a virtual machine. Repeated
// iterations would reuse the blocks of a run at 1e5 warm but not those at
// 1e6, and the rates would not compare. The Warm cases, which run last, keep
// every freed block in the heap and iterate, which shows the search alone.

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQSiteOccupant.h"
#include "platform/TQUserDefaults.h"
#include "structure/TQMolecule.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQStructure.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <malloc.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kSpacing = 2.82;

int gridSideForAtoms(int64_t atoms)
{
    return static_cast<int>(std::lround(std::cbrt(static_cast<double>(atoms))));
}

// The records of a side^3 block, Na and Cl alternating.
std::vector<TurboAtom> rockSaltRecords(int side)
{
    std::vector<TurboAtom> records;
    records.reserve(static_cast<size_t>(side) * side * side);
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            for (int k = 0; k < side; ++k) {
                TurboAtom &record = records.emplace_back();
                record.index = static_cast<int64_t>(records.size() - 1);
                record.symbol = (i + j + k) % 2 ? "Cl" : "Na";
                const double position[3] = {i * kSpacing, j * kSpacing, k * kSpacing};
                for (int axis = 0; axis < 3; ++axis) {
                    record.fractional[axis] = position[axis] / (2 * kSpacing);
                    record.orthogonal[axis] = position[axis];
                }
            }
        }
    }
    return records;
}

std::shared_ptr<TQBondSpecification> sodiumChlorineRule(bool primary = false)
{
    auto rule = TQBondSpecification::createWithFromSymbol_toSymbol_minDistance_maxDistance("Na", "Cl", 2.5, 3.0);
    rule->setIsPrimaryBond(primary);
    return rule;
}

// The atoms of the records, with their element and coordinates.
TQAtomArrayRef atomsOfRecords(const std::vector<TurboAtom> &records)
{
    TQObjectArray<TQAtom> atoms;
    atoms.reserve(records.size());
    for (const TurboAtom &record : records) {
        auto atom = std::make_shared<TQAtom>();
        auto occupants = std::make_shared<TQOccupantList>();
        occupants->push_back(TQSiteOccupant::createWithSymbol_occupancy(QString::fromStdString(record.symbol), 1.0));
        atom->setOccupants(std::move(occupants));
        atom->setFracCoordinates(VectorRec(record.fractional[0], record.fractional[1], record.fractional[2]));
        atom->setOrthoCoordinates(VectorRec(record.orthogonal[0], record.orthogonal[1], record.orthogonal[2]));
        atoms.push_back(std::move(atom));
    }
    return makeObjectArray(std::move(atoms));
}

void keepFreedBlocks()
{
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

void reportAtoms(benchmark::State &state, size_t atoms, size_t pairs)
{
    state.counters["atoms"] = static_cast<double>(atoms);
    state.counters["pairs"] = static_cast<double>(pairs);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(atoms));
}

void BM_SearchOfOneRule(benchmark::State &state)
{
    const std::vector<TurboAtom> records = rockSaltRecords(gridSideForAtoms(state.range(0)));
    const auto rule = sodiumChlorineRule();
    size_t pairs = 0;
    for (auto _ : state) {
        const std::vector<TurboBond> found = TQStructure::newBondsForSpecification_atoms_count_bondsFound(rule.get(), records);
        pairs = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    reportAtoms(state, records.size(), pairs);
}

void BM_ConcurrentSearch(benchmark::State &state)
{
    const std::vector<TurboAtom> records = rockSaltRecords(gridSideForAtoms(state.range(0)));
    const std::vector<int64_t> sodium = TQStructure::indicesForAtoms_withElementSymbol_count(records, "Na");
    const std::vector<int64_t> chlorine = TQStructure::indicesForAtoms_withElementSymbol_count(records, "Cl");
    size_t pairs = 0;
    for (auto _ : state) {
        const std::vector<TurboBond> found =
            TQStructure::turboBondsFromIndices_count_toIndices_count_turboAtoms_count_minDistance_maxDistance_numBondsFound(
                sodium, chlorine, records, 2.5, 3.0);
        pairs = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    reportAtoms(state, records.size(), pairs);
}

// Records, search and the merge into bond objects of a whole structure.
void BM_GenerateBonds(benchmark::State &state)
{
    TQStructure structure;
    structure.setAtoms(atomsOfRecords(rockSaltRecords(gridSideForAtoms(state.range(0)))));
    structure.setBondSpecs(makeObjectArray(TQObjectArray<TQBondSpecification>{sodiumChlorineRule()}));
    for (auto _ : state) {
        state.PauseTiming();
        structure.setBonds(nullptr);
        state.ResumeTiming();
        structure.generateBonds();
    }
    reportAtoms(state, objectArrayCount(structure.atoms()), objectArrayCount(structure.bonds()));
}

// Generation again over the bonds it made: every pair is found bonded
// already, through the structure's bond index, and nothing is added.
void BM_RegenerateBonds(benchmark::State &state)
{
    TQStructure structure;
    structure.setAtoms(atomsOfRecords(rockSaltRecords(gridSideForAtoms(state.range(0)))));
    structure.setBondSpecs(makeObjectArray(TQObjectArray<TQBondSpecification>{sodiumChlorineRule()}));
    structure.generateBonds();
    const size_t made = objectArrayCount(structure.bonds());
    for (auto _ : state)
        structure.generateBonds();
    if (objectArrayCount(structure.bonds()) != made)
        state.SkipWithError("generating again added bonds");
    reportAtoms(state, objectArrayCount(structure.atoms()), made);
}

// An octahedron around every atom of a molecule-kind block (where every atom
// takes part), from its primary bonds.
void BM_GeneratePolyhedra(benchmark::State &state)
{
    TQMolecule structure;
    structure.setAtoms(atomsOfRecords(rockSaltRecords(gridSideForAtoms(state.range(0)))));
    structure.setBondSpecs(makeObjectArray(TQObjectArray<TQBondSpecification>{sodiumChlorineRule(true)}));
    structure.generateBonds();
    for (auto _ : state) {
        state.PauseTiming();
        structure.setPolyhedra(nullptr);
        state.ResumeTiming();
        structure.generatePolyhedra();
    }
    state.counters["polyhedra"] = static_cast<double>(objectArrayCount(structure.polyhedra()));
    reportAtoms(state, objectArrayCount(structure.atoms()), objectArrayCount(structure.bonds()));
}

// One iteration a repetition (see above).
void oneOffRuns(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

// The same, as the median of three for the searches, which take a second or less.
void repeatedOneOffRuns(benchmark::internal::Benchmark *benchmark)
{
    oneOffRuns(benchmark);
    benchmark->Repetitions(3)->ReportAggregatesOnly(true);
}

// The searches again with warm memory: from here on, no freed block goes
// back to the system.
void BM_SearchOfOneRuleWarm(benchmark::State &state)
{
    keepFreedBlocks();
    BM_SearchOfOneRule(state);
}

void BM_ConcurrentSearchWarm(benchmark::State &state)
{
    keepFreedBlocks();
    BM_ConcurrentSearch(state);
}

void warmRuns(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
}

BENCHMARK(BM_SearchOfOneRule)->Apply(repeatedOneOffRuns);
BENCHMARK(BM_ConcurrentSearch)->Apply(repeatedOneOffRuns);
BENCHMARK(BM_GenerateBonds)->Apply(oneOffRuns);
BENCHMARK(BM_RegenerateBonds)->Apply(oneOffRuns);
BENCHMARK(BM_GeneratePolyhedra)->Apply(oneOffRuns);
BENCHMARK(BM_SearchOfOneRuleWarm)->Apply(warmRuns);
BENCHMARK(BM_ConcurrentSearchWarm)->Apply(warmRuns);

// Settings of the benchmark's own, so no user store is read.
const bool kIsolatedDefaults = [] {
    static QTemporaryDir folder;
    TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("defaults.ini")));
    TQUserDefaults::standardUserDefaults().registerDefaults(TQPolyhedron::factoryDefaults());
    return true;
}();

} // namespace
