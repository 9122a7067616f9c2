// The oversampled mesh: the voxel values interpolated along x, then y, then
// z, each pass one slab per iteration on all cores.
#include "render/scene/TQGraphicsVolume.h"

#include "platform/TQConcurrent.h"
#include "render/scene/TQVolumeWorkingMemory.h"

#include <algorithm>

namespace {

// Straight lines between the nodes, by repeated single-precision addition.
void interpolateVolumeAxisLinearly(const float *nodes, int64_t m, int32_t factor, float *out)
{
    for (int64_t j = 0; j + 1 < m; ++j) {
        const float step = (nodes[j + 1] - nodes[j]) / float(factor);
        float value = nodes[j];
        for (int32_t k = 0; k < factor; ++k, value += step)
            out[factor * j + k] = value;
    }
    if (m > 0)
        out[factor * (m - 1)] = nodes[m - 1];
}

// The cubic's four weights at each in-between point of an interval, for the
// first interval, a middle one and the last: the same for every row of a
// mesh, so a row costs four products a point. The fraction of each point is
// accumulated and the weights formed exactly as the single-point
// interpolation does, so the values agree with it to the bit.
class VolumeCubicWeights
{
public:
    explicit VolumeCubicWeights(int32_t factor) : m_factor(factor)
    {
        const double step = 1.0 / double(factor);
        for (int interval = 0; interval < 3; ++interval) {
            double x = double(interval - 1);
            for (int32_t k = 1; k < factor; ++k) {
                x += step;
                m_points[interval].push_back(pointAtFraction(x));
            }
        }
    }

    // The f*(m-1)+1 mesh values of m >= 3 nodes, nodes in place.
    void interpolate(const float *nodes, int64_t m, float *out) const
    {
        const int32_t f = m_factor;
        for (int64_t j = 0; j + 1 < m; ++j) {
            int64_t first = j - 1;
            int interval = 1;
            if (j == 0) {
                first = 0;
                interval = 0;
            } else if (j == m - 2) {
                first = m - 4;
                interval = 2;
            }
            // Every stencil index is clamped into the axis: the one-sided
            // formulas never use the clamped entry.
            const auto node = [&](int64_t index) { return double(nodes[std::clamp<int64_t>(index, 0, m - 1)]); };
            const double w0 = node(first), w1 = node(first + 1), w2 = node(first + 2), w3 = node(first + 3);
            out[f * j] = nodes[j];
            for (int32_t k = 1; k < f; ++k) {
                out[f * j + k] = valueOfPoint(m_points[interval][std::size_t(k - 1)], w0, w1, w2, w3);
            }
        }
        out[f * (m - 1)] = nodes[m - 1];
    }

    // Mesh value t of an axis of m >= 3 nodes, node(i) giving node i: the
    // same value interpolate writes there.
    template <class Node>
    float valueAt(int64_t t, int64_t m, Node &&node) const
    {
        const int32_t f = m_factor;
        const int64_t j = t / f;
        const int32_t k = int32_t(t % f);
        if (k == 0)
            return node(j);
        int64_t first = j - 1;
        int interval = 1;
        if (j == 0) {
            first = 0;
            interval = 0;
        } else if (j == m - 2) {
            first = m - 4;
            interval = 2;
        }
        const auto at = [&](int64_t index) { return double(node(std::clamp<int64_t>(index, 0, m - 1))); };
        const double w0 = at(first), w1 = at(first + 1), w2 = at(first + 2), w3 = at(first + 3);
        return valueOfPoint(m_points[interval][std::size_t(k - 1)], w0, w1, w2, w3);
    }

private:
    struct Point {
        int branch; // 0 first interval's formula, 1 middle, 2 last
        double c[4];
    };

    // The cubic Hermite value at a mesh point from the four nodes around its
    // interval: the outer intervals use one-sided end tangents.
    static float valueOfPoint(const Point &point, double w0, double w1, double w2, double w3)
    {
        double p0 = w1, p1 = w2, m0 = (w2 - w0) / 2.0, m1 = (w3 - w1) / 2.0;
        if (point.branch == 0) {
            p0 = w0;
            p1 = w1;
            m0 = w1 - w0;
            m1 = (w2 - w0) / 2.0;
        } else if (point.branch == 2) {
            p0 = w2;
            p1 = w3;
            m0 = (w3 - w1) / 2.0;
            m1 = w3 - w2;
        }
        return float(point.c[0] * p0 + point.c[1] * m0 + point.c[2] * p1 + point.c[3] * m1);
    }

    static Point pointAtFraction(double x)
    {
        Point point{1, {0, 0, 0, 0}};
        if (x < 0.0) {
            point.branch = 0;
            x += 1.0;
        } else if (x > 1.0) {
            point.branch = 2;
            x -= 1.0;
        }
        const double a = 1.0 - x;
        point.c[0] = (2.0 * x + 1.0) * a * a;
        point.c[1] = x * a * a;
        point.c[2] = x * x * (3.0 - 2.0 * x);
        point.c[3] = x * x * (x - 1.0);
        return point;
    }

    int32_t m_factor;
    std::vector<Point> m_points[3];
};

// One axis of nodes into its mesh values: the cubic, or straight lines for
// axes of two nodes or fewer (two nodes have no third for a curve, and the
// cubic gives the straight line for linear data).
struct VolumeAxisInterpolation {
    int32_t factor;
    bool cubic;
    VolumeCubicWeights weights;

    VolumeAxisInterpolation(int32_t f, bool useCubic) : factor(f), cubic(useCubic), weights(std::max(f, 1)) {}

    void operator()(const float *nodes, int64_t m, float *out) const
    {
        if (cubic && m > 2 && factor >= 2)
            weights.interpolate(nodes, m, out);
        else
            interpolateVolumeAxisLinearly(nodes, m, std::max(factor, 1), out);
    }

    // Mesh value t of an axis of m nodes, node(i) giving node i: the value
    // the whole-axis interpolation writes there.
    template <class Node>
    float valueAt(int64_t t, int64_t m, Node &&node) const
    {
        if (cubic && m > 2 && factor >= 2)
            return weights.valueAt(t, m, node);
        const int32_t f = std::max(factor, 1);
        const int64_t j = t / f;
        const int32_t k = int32_t(t % f);
        if (k == 0 || j + 1 >= m)
            return node(j);
        const float start = node(j);
        const float step = (node(j + 1) - start) / float(f);
        float value = start;
        for (int32_t n = 0; n < k; ++n)
            value += step;
        return value;
    }
};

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
    const int32_t f = std::max(factor, 1);
    std::vector<float> out(m == 0 ? 0 : std::size_t(f) * std::size_t(m - 1) + 1);
    if (m > 0)
        VolumeAxisInterpolation(f, true)(nodes.data(), m, out.data());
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

// Runs the three passes with one axis interpolation into the mesh. Each
// iteration gathers its nodes into a buffer of its own and scatters the
// values it makes into its own slab.
struct VolumeMeshPasses {
    IntVectorRec voxels;
    IntVectorRec mesh;
    int32_t f;
    const VolumeAxisInterpolation &interpolate;
    const TQGraphicsVolume &volume;
    std::vector<float> &values;

    std::size_t at(int32_t x, int32_t y, int32_t z) const
    {
        return (std::size_t(x) * std::size_t(mesh.y) + std::size_t(y)) * std::size_t(mesh.z) + std::size_t(z);
    }

    void run() const
    {
        // x: one iteration per voxel y index b, filling the mesh rows
        // (x, f*b, f*c) a whole z row of nodes at a time.
        TQConcurrent::concurrentFor(std::size_t(voxels.y), [this](std::size_t slab) {
            const int32_t b = int32_t(slab);
            for (int32_t x = 0; x < mesh.x; ++x) {
                for (int32_t c = 0; c < voxels.z; ++c)
                    values[at(x, f * b, f * c)] = interpolate.valueAt(
                        x, voxels.x, [&](int64_t a) { return volume.voxelAt(int32_t(a), b, c).value; });
            }
        });
        // y: one iteration per mesh x, within its own plane.
        if (voxels.y >= 2) {
            TQConcurrent::concurrentFor(std::size_t(mesh.x), [this](std::size_t plane) {
                const int32_t x = int32_t(plane);
                for (int32_t y = 0; y < mesh.y; ++y) {
                    if (y % f == 0)
                        continue; // a node, already in place
                    for (int32_t c = 0; c < voxels.z; ++c)
                        values[at(x, y, f * c)] = interpolate.valueAt(
                            y, voxels.y, [&](int64_t b) { return values[at(x, f * int32_t(b), f * c)]; });
                }
            });
        }
        if (voxels.z >= 2) {
            TQConcurrent::concurrentFor(std::size_t(mesh.x), [this](std::size_t x) {
                std::vector<float> nodes(std::size_t(voxels.z));
                for (int32_t y = 0; y < mesh.y; ++y) {
                    float *line = &values[at(int32_t(x), y, 0)];
                    for (int32_t c = 0; c < voxels.z; ++c)
                        nodes[std::size_t(c)] = line[f * c];
                    interpolate(nodes.data(), voxels.z, line);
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
    const VolumeAxisInterpolation cubic(m_oversampleAmount, true);
    VolumeMeshPasses{m_dimensions, m_meshDimensions, m_oversampleAmount, cubic, *this, *values}.run();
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
    const VolumeAxisInterpolation linear(m_oversampleAmount, false);
    VolumeMeshPasses{m_dimensions, m_meshDimensions, m_oversampleAmount, linear, *this, *values}.run();
    m_meshValues = std::move(values);
}
