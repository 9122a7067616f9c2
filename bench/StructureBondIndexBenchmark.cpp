// The sorted bond index of a structure: building it from `bonds`, and the
// neighbour queries the label and bond renderers make for every atom of a
// frame, against the plain scan of all bonds that the index replaces.
//
//   build/bench/tq_bench_StructureBondIndex --benchmark_counters_tabular=true

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "structure/TQStructure.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A simple cubic block of side³ atoms, each bonded to its neighbours along
// +x, +y and +z: about three bonds per atom, six neighbours inside.
struct Lattice {
    TQObjectArray<TQAtom> atoms;
    TQBondArrayRef bonds;
};

Lattice cubicLattice(int side)
{
    Lattice lattice;
    const auto at = [side](int x, int y, int z) { return static_cast<std::size_t>((x * side + y) * side + z); };
    for (int i = 0; i < side * side * side; ++i)
        lattice.atoms.push_back(std::make_shared<TQAtom>());
    TQObjectArray<TQBond> bonds;
    for (int x = 0; x < side; ++x) {
        for (int y = 0; y < side; ++y) {
            for (int z = 0; z < side; ++z) {
                const int next[3][3] = {{x + 1, y, z}, {x, y + 1, z}, {x, y, z + 1}};
                for (const auto &n : next) {
                    if (n[0] >= side || n[1] >= side || n[2] >= side)
                        continue;
                    auto bond = std::make_shared<TQBond>();
                    bond->setAtom1(lattice.atoms[at(x, y, z)]);
                    bond->setAtom2(lattice.atoms[at(n[0], n[1], n[2])]);
                    bond->setIsPrimaryBond(true);
                    bonds.push_back(std::move(bond));
                }
            }
        }
    }
    lattice.bonds = makeObjectArray(std::move(bonds));
    return lattice;
}

void BM_BuildIndex(benchmark::State &state)
{
    const Lattice lattice = cubicLattice(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TQStructure::sortedArrayForSearchingBonds(lattice.bonds));
    state.counters["bonds"] = static_cast<double>(lattice.bonds->size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lattice.bonds->size()));
}

void BM_NeighboursOfEveryAtom(benchmark::State &state)
{
    const Lattice lattice = cubicLattice(static_cast<int>(state.range(0)));
    TQStructure structure;
    structure.setBonds(lattice.bonds);
    benchmark::DoNotOptimize(structure.bondedNeighboursForAtom(lattice.atoms.front().get()));
    for (auto _ : state) {
        for (const std::shared_ptr<TQAtom> &atom : lattice.atoms)
            benchmark::DoNotOptimize(structure.primaryBondedNeighboursForAtom(atom.get()));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lattice.atoms.size()));
}

// The reference: the neighbours of every atom by a scan over all bonds.
void BM_NeighboursByScanningBonds(benchmark::State &state)
{
    const Lattice lattice = cubicLattice(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const std::shared_ptr<TQAtom> &atom : lattice.atoms) {
            TQObjectArray<TQAtom> neighbours;
            for (const std::shared_ptr<TQBond> &bond : *lattice.bonds) {
                if (bond->isPrimaryBond() && bond->containsAtom(atom.get()))
                    neighbours.push_back(bond->partnerForAtom(atom.get()));
            }
            benchmark::DoNotOptimize(neighbours);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lattice.atoms.size()));
}

BENCHMARK(BM_BuildIndex)->Arg(10)->Arg(40)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeighboursOfEveryAtom)->Arg(10)->Arg(40)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeighboursByScanningBonds)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
