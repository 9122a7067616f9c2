// The structure's bond search on a generated rock-salt crystal (Na and Cl
// alternating on a cubic grid 2.82 A apart, six neighbours each): the search
// of one rule, its concurrent variant, and the whole generation of bonds from
// the rules of a structure. Items are atoms, so the rate reads as atoms per
// second; compare the rates at 1e5 and 1e6 atoms for the scaling.
//
//   build/bench/tq_bench_BondSearch --benchmark_counters_tabular=true

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQSiteOccupant.h"
#include "structure/TQStructure.h"

#include <benchmark/benchmark.h>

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

std::shared_ptr<TQBondSpecification> sodiumChlorineRule()
{
    auto rule = TQBondSpecification::createWithFromSymbol_toSymbol_minDistance_maxDistance("Na", "Cl", 2.5, 3.0);
    rule->setIsPrimaryBond(false);
    return rule;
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
    const std::vector<TurboAtom> records = rockSaltRecords(gridSideForAtoms(state.range(0)));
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
    TQStructure structure;
    structure.setAtoms(makeObjectArray(std::move(atoms)));
    structure.setBondSpecs(makeObjectArray(TQObjectArray<TQBondSpecification>{sodiumChlorineRule()}));
    for (auto _ : state) {
        state.PauseTiming();
        structure.setBonds(nullptr);
        state.ResumeTiming();
        structure.generateBonds();
    }
    reportAtoms(state, records.size(), objectArrayCount(structure.bonds()));
}

BENCHMARK(BM_SearchOfOneRule)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConcurrentSearch)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GenerateBonds)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
