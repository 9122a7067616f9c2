// The oversampled mesh: the voxel values interpolated along x, then y, then
// z, each pass one slab per iteration on all cores.
#include "render/scene/TQGraphicsVolume.h"

#include "platform/TQConcurrent.h"
#include "render/scene/TQVolumeWorkingMemory.h"

#include <algorithm>

namespace {

using VolumeAxisInterpolator = std::vector<float> (*)(const std::vector<float> &nodes, int32_t factor);

// Straight lines between the nodes, by repeated single-precision addition.
std::vector<float> interpolateVolumeAxisLinearly(const std::vector<float> &nodes, int32_t factor)
{
    const std::size_t m = nodes.size();
    std::vector<float> out(m == 0 ? 0 : std::size_t(factor) * (m - 1) + 1);
    for (std::size_t j = 0; j + 1 < m; ++j) {
        const float step = (nodes[j + 1] - nodes[j]) / float(factor);
        float value = nodes[j];
        for (int32_t k = 0; k < factor; ++k, value += step)
            out[std::size_t(factor) * j + std::size_t(k)] = value;
    }
    if (m > 0)
        out.back() = nodes.back();
    return out;
}

} // namespace

double TQGraphicsVolume::bicubicInterpolateForFraction_nodalValues(double x, double w0, double w1, double w2,
                                                                   double w3)
{
    double p0 = w1;
    double p1 = w2;
    double m0 = (w2 - w0) / 2.0;
    double m1 = (w3 - w1) / 2.0;
    if (x < 0.0) {
        p0 = w0;
        p1 = w1;
        m0 = w1 - w0;
        m1 = (w2 - w0) / 2.0;
        x += 1.0;
    } else if (x > 1.0) {
        p0 = w2;
        p1 = w3;
        m0 = (w3 - w1) / 2.0;
        m1 = w3 - w2;
        x -= 1.0;
    }
    const double a = 1.0 - x;
    return (2.0 * x + 1.0) * a * a * p0 + x * a * a * m0 + x * x * (3.0 - 2.0 * x) * p1 + x * x * (x - 1.0) * m1;
}

std::vector<float> TQGraphicsVolume::interpolateAxis(const std::vector<float> &nodes, int32_t factor)
{
    const int64_t m = int64_t(nodes.size());
    // Two nodes have no third for a curve: the in-between points lie on the
    // straight line, which is what the cubic gives for linear data.
    if (m <= 2 || factor < 2)
        return interpolateVolumeAxisLinearly(nodes, std::max(factor, 1));
    // Every stencil index is clamped into the axis: the one-sided formulas
    // never use the clamped entry, but it is never read outside the nodes.
    const auto node = [&](int64_t index) { return double(nodes[std::size_t(std::clamp<int64_t>(index, 0, m - 1))]); };
    std::vector<float> out(std::size_t(factor) * std::size_t(m - 1) + 1);
    const double step = 1.0 / double(factor);
    for (int64_t j = 0; j + 1 < m; ++j) {
        int64_t first = j - 1;
        double offset = 0.0;
        if (j == 0) {
            first = 0;
            offset = -1.0;
        } else if (j == m - 2) {
            first = m - 4;
            offset = 1.0;
        }
        const double w0 = node(first), w1 = node(first + 1), w2 = node(first + 2), w3 = node(first + 3);
        out[std::size_t(factor * j)] = nodes[std::size_t(j)];
        double x = offset;
        for (int32_t k = 1; k < factor; ++k) {
            x += step;
            out[std::size_t(factor * j + k)] = float(bicubicInterpolateForFraction_nodalValues(x, w0, w1, w2, w3));
        }
    }
    out.back() = nodes.back();
    return out;
}

void TQGraphicsVolume::generateMeshValues()
{
    bicubicGenerateMeshValues();
}

void TQGraphicsVolume::discardMeshValues()
{
    m_meshValues.reset();
}

float TQGraphicsVolume::meshValueAt(int32_t x, int32_t y, int32_t z) const
{
    return (*m_meshValues)[meshIndex(x, y, z)];
}

namespace {

// Runs the three passes with one axis interpolator into the mesh.
struct VolumeMeshPasses {
    IntVectorRec voxels;
    IntVectorRec mesh;
    int32_t f;
    VolumeAxisInterpolator interpolate;
    const TQGraphicsVolume &volume;
    std::vector<float> &values;

    std::size_t at(int32_t x, int32_t y, int32_t z) const
    {
        return (std::size_t(x) * std::size_t(mesh.y) + std::size_t(y)) * std::size_t(mesh.z) + std::size_t(z);
    }

    void run() const
    {
        // x: one iteration per voxel z index, rows of voxels into mesh rows.
        TQConcurrent::concurrentFor(std::size_t(voxels.z), [this](std::size_t c) {
            std::vector<float> nodes(std::size_t(voxels.x));
            for (int32_t b = 0; b < voxels.y; ++b) {
                for (int32_t a = 0; a < voxels.x; ++a)
                    nodes[std::size_t(a)] = volume.voxelAt(a, b, int32_t(c)).value;
                const std::vector<float> row = interpolate(nodes, f);
                for (int32_t x = 0; x < mesh.x; ++x)
                    values[at(x, f * b, f * int32_t(c))] = row[std::size_t(x)];
            }
        });
        if (voxels.y >= 2) {
            TQConcurrent::concurrentFor(std::size_t(voxels.z), [this](std::size_t c) {
                std::vector<float> nodes(std::size_t(voxels.y));
                for (int32_t x = 0; x < mesh.x; ++x) {
                    for (int32_t b = 0; b < voxels.y; ++b)
                        nodes[std::size_t(b)] = values[at(x, f * b, f * int32_t(c))];
                    const std::vector<float> column = interpolate(nodes, f);
                    for (int32_t y = 0; y < mesh.y; ++y)
                        values[at(x, y, f * int32_t(c))] = column[std::size_t(y)];
                }
            });
        }
        if (voxels.z >= 2) {
            TQConcurrent::concurrentFor(std::size_t(mesh.x), [this](std::size_t x) {
                std::vector<float> nodes(std::size_t(voxels.z));
                for (int32_t y = 0; y < mesh.y; ++y) {
                    for (int32_t c = 0; c < voxels.z; ++c)
                        nodes[std::size_t(c)] = values[at(int32_t(x), y, f * c)];
                    const std::vector<float> line = interpolate(nodes, f);
                    for (int32_t z = 0; z < mesh.z; ++z)
                        values[at(int32_t(x), y, z)] = line[std::size_t(z)];
                }
            });
        }
    }
};

} // namespace

bool TQGraphicsVolume::bicubicGenerateMeshValues()
{
    if (m_oversampleAmount < 2 || !isAligned())
        return true;
    const std::size_t count =
        std::size_t(m_meshDimensions.x) * std::size_t(m_meshDimensions.y) * std::size_t(m_meshDimensions.z);
    std::optional<std::vector<float>> values = TQVolumeWorkingMemory::allocate<float>(count, "interpolated mesh");
    if (!values)
        return false;
    VolumeMeshPasses{m_dimensions, m_meshDimensions, m_oversampleAmount, &TQGraphicsVolume::interpolateAxis, *this,
                     *values}
        .run();
    m_meshValues = std::move(values);
    return true;
}

void TQGraphicsVolume::bilinearGenerateMeshValues()
{
    if (m_oversampleAmount < 2 || !isAligned())
        return;
    const std::size_t count =
        std::size_t(m_meshDimensions.x) * std::size_t(m_meshDimensions.y) * std::size_t(m_meshDimensions.z);
    std::optional<std::vector<float>> values = TQVolumeWorkingMemory::allocate<float>(count, "interpolated mesh");
    if (!values)
        return;
    VolumeMeshPasses{m_dimensions, m_meshDimensions, m_oversampleAmount, &interpolateVolumeAxisLinearly, *this,
                     *values}
        .run();
    m_meshValues = std::move(values);
}
