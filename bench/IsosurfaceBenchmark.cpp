// The voxel-face isosurface of a sphere field (64^3, 99^3 and 256^3 grids),
// phase by phase from the oversampled mesh to the finished arrays (everything
// but the upload), on one thread and on all. Counters: seconds per phase, the
// process's CPU seconds (all threads), its peak resident memory and a
// fingerprint of the mesh (the same on one thread and on all).
//
//   build/bench/tq_bench_Isosurface --benchmark_counters_tabular=true
#include "bench/support/TQBenchApplication.h"
#include "bench/support/TQBenchThreads.h"
#include "display/TQVoxelFaceSurfaceBuilder.h"
#include "display/TQVolumetricDataset.h"
#include "render/scene/TQGraphicsVolume.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

std::vector<VoxelRec> sphereField(int n)
{
    std::vector<VoxelRec> voxels(size_t(n) * n * n);
    const double centre = 0.5 * (n - 1), radius = 0.4 * n;
    size_t index = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k, ++index) {
                const double d = std::sqrt((i - centre) * (i - centre) + (j - centre) * (j - centre) +
                                           (k - centre) * (k - centre));
                voxels[index] = VoxelRec{float(radius - d), 1, 0, {0, 0}};
            }
    return voxels;
}

// A short fingerprint of every array of the mesh (FNV-1a, folded to five
// digits): equal on 1 and all threads when the build does not depend on them.
double isosurfaceMeshHash(const TQVoxelFaceMesh &mesh)
{
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](const void *data, size_t bytes) {
        const auto *byte = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < bytes; ++i) {
            hash ^= byte[i];
            hash *= 1099511628211ull;
        }
    };
    mix(mesh.vertexPositions.data(), mesh.vertexPositions.size() * sizeof(float));
    mix(mesh.vertexNormals.data(), mesh.vertexNormals.size() * sizeof(float));
    mix(mesh.vertexValues.data(), mesh.vertexValues.size() * sizeof(float));
    mix(mesh.vertexFlags.data(), mesh.vertexFlags.size() * sizeof(int32_t));
    mix(mesh.elementIndices.data(), mesh.elementIndices.size() * sizeof(uint32_t));
    return double(hash % 99991);
}

void BM_Isosurface(benchmark::State &state)
{
    TQBenchApplication::start("tq_bench_Isosurface");
    const int n = int(state.range(0));
    const TQBenchThreads::Scope threads(int(state.range(1)));
    // The voxels through the dataset's own drawing side: oversampled as the
    // grid's size asks (64^3 by 3, 99^3 by 2, 256^3 not at all).
    const auto voxels = std::make_shared<const std::vector<VoxelRec>>(sphereField(n));
    TQGraphicsVolume volume;
    volume.initWithVoxels_counts_dataRange_size_plotRangeMin_max_periodic_absoluteValues_oversampling(
        voxels, IntVectorRec(n, n, n), RangeRec{-double(n), double(n)}, VectorRec(1.0 / n, 1.0 / n, 1.0 / n),
        VectorRec(0, 0, 0), VectorRec(1, 1, 1), false, false, true);
    volume.alignVolume();
    TQVoxelFaceSurfaceInput input;
    input.meshDimensions = volume.meshDimensions();
    input.oversampling = volume.oversampleAmount();
    input.voxels = *voxels;
    input.voxelCounts = IntVectorRec(n, n, n);
    input.voxelSize = volume.voxelSize();
    input.dataRange = volume.dataRange();
    using Clock = std::chrono::steady_clock;
    double phases[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    double cpu = 0.0;
    size_t triangles = 0;
    double meshHash = 0.0;
    for (auto _ : state) {
        const double cpuStart = TQBenchThreads::processCpuSeconds();
        auto mark = Clock::now();
        auto phase = [&](int p) {
            const auto now = Clock::now();
            phases[p] += std::chrono::duration<double>(now - mark).count();
            mark = now;
        };
        volume.bicubicGenerateMeshValues();
        input.meshValues = volume.meshValues();
        phase(0);
        TQVoxelFaceSurfaceBuilder builder(input);
        builder.prepareBuild(0.0f, 1e9f);
        phase(1);
        builder.generateSurfaceFaces();
        phase(2);
        builder.generateSurfaceVertices();
        phase(3);
        builder.generateSurfaceMesh();
        phase(4);
        builder.smoothSurfaceVertices();
        phase(5);
        builder.generateSurfaceNormals();
        phase(6);
        const TQVoxelFaceMesh mesh = builder.completeSurface();
        volume.discardMeshValues();
        phase(7);
        cpu += TQBenchThreads::processCpuSeconds() - cpuStart;
        triangles = mesh.numberOfTriangles() / 3;
        meshHash = isosurfaceMeshHash(mesh);
        benchmark::DoNotOptimize(mesh.vertexPositions.data());
    }
    const double iterations = double(state.iterations());
    const char *names[8] = {"mesh_s",      "prepare_s", "faces_s",  "vertices_s",
                            "positions_s", "smoothing_s", "normals_s", "complete_s"};
    for (int p = 0; p < 8; ++p)
        state.counters[names[p]] = phases[p] / iterations;
    state.counters["oversampling"] = double(volume.oversampleAmount());
    state.counters["cpu_s"] = cpu / iterations;
    state.counters["triangles"] = double(triangles);
    state.counters["meshHash"] = meshHash;
    state.counters["peakRSS_MB"] = double(TQBenchApplication::peakResidentBytes()) / (1 << 20);
}

} // namespace

BENCHMARK(BM_Isosurface)
    ->ArgsProduct({{64, 99, 256}, {1, 0}})
    ->ArgNames({"n", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
