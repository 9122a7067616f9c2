// Polyhedra built per second from coordination shells, as the reference
// library builder makes them around every cation: the inner-vertex test, the
// hull faces and the derived lists, on shells of 4, 6, 8 and 12 neighbours
// turned at random and pushed off their ideal places by a little, with one
// inner atom in every other shell.
#include "model/TQAtom.h"
#include "platform/TQUserDefaults.h"
#include "structure/TQPolyhedron.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cmath>
#include <random>

namespace {

constexpr double kTolerance = 0.025;

std::vector<VectorRec> idealShell(int neighbours)
{
    switch (neighbours) {
    case 4:
        return {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    case 6:
        return {{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, -2}};
    case 8: {
        std::vector<VectorRec> cube;
        for (int i = 0; i < 8; ++i)
            cube.push_back(VectorRec((i & 1) ? 1.2 : -1.2, (i & 2) ? 1.2 : -1.2, (i & 4) ? 1.2 : -1.2));
        return cube;
    }
    default: { // the icosahedron
        const double g = (1.0 + std::sqrt(5.0)) / 2.0;
        std::vector<VectorRec> icosahedron;
        for (const double a : {-1.0, 1.0}) {
            for (const double b : {-g, g}) {
                icosahedron.push_back(VectorRec(0, a, b));
                icosahedron.push_back(VectorRec(a, b, 0));
                icosahedron.push_back(VectorRec(b, 0, a));
            }
        }
        return icosahedron;
    }
    }
}

struct Shell {
    std::shared_ptr<TQAtom> host;
    TQAtomList neighbours;
};

std::vector<Shell> shells(int neighbours, int count)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<Shell> made;
    for (int i = 0; i < count; ++i) {
        Shell shell{TQAtom::create(), {}};
        const VectorRec axis = vectorRecMake(unit(random), unit(random), 1.0);
        const double angle = M_PI * unit(random);
        for (const VectorRec &ideal : idealShell(neighbours)) {
            // Turned about the axis (Rodrigues) and shaken by up to 0.05 A.
            const double n = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
            const VectorRec k(axis.x / n, axis.y / n, axis.z / n);
            const double kp = k.x * ideal.x + k.y * ideal.y + k.z * ideal.z;
            const VectorRec cross(k.y * ideal.z - k.z * ideal.y, k.z * ideal.x - k.x * ideal.z, k.x * ideal.y - k.y * ideal.x);
            VectorRec p;
            for (int a = 0; a < 3; ++a)
                p.xyz[a] = ideal.xyz[a] * std::cos(angle) + cross.xyz[a] * std::sin(angle) + k.xyz[a] * kp * (1 - std::cos(angle))
                    + 0.05 * unit(random);
            auto atom = TQAtom::create();
            atom->setOrthoCoordinates(p);
            shell.neighbours.push_back(atom);
        }
        if (i % 2) {
            auto inner = TQAtom::create();
            inner->setOrthoCoordinates(VectorRec(0.1, 0.2, -0.1));
            shell.neighbours.push_back(inner);
        }
        made.push_back(std::move(shell));
    }
    return made;
}

void BM_PolyhedronFromShell(benchmark::State &state)
{
    const std::vector<Shell> made = shells(int(state.range(0)), 512);
    size_t next = 0;
    int64_t built = 0;
    for (auto _ : state) {
        const Shell &shell = made[next++ % made.size()];
        auto polyhedron = TQPolyhedron::createEmptyWithHostAtom(shell.host);
        built += polyhedron->generateFacesWithVertices_concavity_tolerance(shell.neighbours, false, kTolerance);
        benchmark::DoNotOptimize(polyhedron);
    }
    if (built != state.iterations())
        state.SkipWithError("a shell built no polyhedron");
    state.counters["polyhedra/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_PolyhedronFromShell)->Arg(4)->Arg(6)->Arg(8)->Arg(12);

// Settings of the benchmark's own, so no user store is read.
const bool kIsolatedDefaults = [] {
    static QTemporaryDir folder;
    TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("defaults.ini")));
    TQUserDefaults::standardUserDefaults().registerDefaults(TQPolyhedron::factoryDefaults());
    return true;
}();

} // namespace
