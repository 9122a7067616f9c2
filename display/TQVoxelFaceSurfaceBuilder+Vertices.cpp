// The vertices of the faces: one per cell corner and face flag, shared where
// the rules allow, numbered in the order the faces (slab by slab) first reach
// them. The corners of one plane x = p are reached only by the faces of slabs
// p - 1 and p, so each plane is worked out on its own, all planes at once,
// in a small table of that plane; the numbers then follow from counts per
// slab. The result is the same whatever the number of threads.
#include "display/TQVoxelFaceSurfaceBuilder+WorkingData.h"

#include "platform/TQConcurrent.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

// A face corner's slot until the vertex numbers are known: the vertex's
// number within its plane, whether this corner made it, and whether the
// corner lies on the plane after the face's slab.
constexpr uint32_t kVoxelSlotCreated = 0x80000000u;
constexpr uint32_t kVoxelSlotOnNextPlane = 0x40000000u;
constexpr uint32_t kVoxelSlotLocalMask = 0x3fffffffu;

// A vertex of one corner plane with what its faces give it.
struct VoxelPlaneVertex {
    int32_t j = 0;
    int32_t k = 0;
    // The last entry (0, 1, 2 for flags -1, 0, +1) of its corner that holds it.
    uint8_t entry = 0;
    float valueSum = 0.0f;
    int32_t faceCount = 0;
    int32_t flag = 0;
};

// A corner of a plane that holds vertices: j * (MZ + 1) + k and its entries.
struct VoxelPlaneCorner {
    uint32_t key = 0;
    uint32_t entries[3] = {0, 0, 0};
};

struct VoxelCornerPlane {
    std::vector<VoxelPlaneVertex> vertices;
    std::vector<VoxelPlaneCorner> corners;
    // The vertex number of each vertex of the plane, in the plane's order.
    std::vector<uint32_t> numbers;
};

// Three entries per corner of one plane, zeroed. Made with calloc: the pages
// of corners no face reaches are never touched.
class VoxelCornerPlaneTable
{
public:
    explicit VoxelCornerPlaneTable(std::size_t corners)
        : m_entries(static_cast<uint32_t *>(std::calloc(corners * 3, sizeof(uint32_t))))
    {
        if (!m_entries)
            throw std::bad_alloc();
    }
    ~VoxelCornerPlaneTable() { std::free(m_entries); }
    VoxelCornerPlaneTable(const VoxelCornerPlaneTable &) = delete;
    VoxelCornerPlaneTable &operator=(const VoxelCornerPlaneTable &) = delete;

    uint32_t *at(uint32_t key) const { return m_entries + 3 * std::size_t(key); }

    // Writes the plane's corners with their vertex numbers.
    void fill(const VoxelCornerPlane &plane)
    {
        for (const VoxelPlaneCorner &corner : plane.corners) {
            uint32_t *entries = at(corner.key);
            for (int e = 0; e < 3; ++e)
                entries[e] = corner.entries[e] != 0 ? plane.numbers[corner.entries[e] - 1] : 0;
        }
    }
    void clear(const VoxelCornerPlane &plane)
    {
        for (const VoxelPlaneCorner &corner : plane.corners)
            std::fill_n(at(corner.key), 3, 0u);
    }

private:
    uint32_t *m_entries;
};

// Planes per iteration: each iteration keeps its own tables for its run.
std::size_t voxelCornerPlaneRuns(std::size_t planes)
{
    const std::size_t threads = std::size_t(std::max(1, TQConcurrent::maximumThreadCount())) + 1;
    return std::max<std::size_t>(1, std::min(planes, 4 * threads));
}

} // namespace

// The vertex step over the faces the slabs found, from the value and the
// vertex flag of each face (in slab order).
class TQVoxelFaceSurfaceBuilder::VertexNumbering
{
public:
    VertexNumbering(const TQVoxelFaceSurfaceBuilder &builder, const std::vector<float> &faceValues,
                    const std::vector<int8_t> &faceFlags)
        : m_builder(builder)
        , m_faces(builder.m_slabFaces)
        , m_faceValues(faceValues)
        , m_faceFlags(faceFlags)
        , m_mesh(builder.m_input.meshDimensions)
        , m_cornersPerPlane(std::size_t(m_mesh.y + 1) * std::size_t(m_mesh.z + 1))
    {
        m_faceBase.assign(m_faces.size() + 1, 0);
        for (std::size_t s = 0; s < m_faces.size(); ++s)
            m_faceBase[s + 1] = m_faceBase[s] + m_faces[s].size();
    }

    void run(WorkingData &work)
    {
        m_slots.assign(4 * m_faceBase.back(), 0);
        m_planes.assign(std::size_t(m_mesh.x) + 1, {});
        forEachPlaneRun([this](VoxelCornerPlaneTable &table, VoxelCornerPlaneTable &, VoxelCornerPlaneTable &,
                               std::size_t p) { replayPlane(int32_t(p), table); },
                        1);
        numberVertices();
        fillVertices(work);
        fillIndices(work);
        findNeighbours(work);
    }

private:
    // body(tables..., plane) for every corner plane, in runs of consecutive
    // planes; each run has its own tables.
    template <class Body>
    void forEachPlaneRun(Body &&body, int tablesPerRun)
    {
        const std::size_t planes = m_planes.size();
        const std::size_t runs = voxelCornerPlaneRuns(planes);
        TQConcurrent::concurrentFor(runs, [&](std::size_t run) {
            VoxelCornerPlaneTable first(m_cornersPerPlane);
            std::unique_ptr<VoxelCornerPlaneTable> second, third;
            if (tablesPerRun > 1) {
                second = std::make_unique<VoxelCornerPlaneTable>(m_cornersPerPlane);
                third = std::make_unique<VoxelCornerPlaneTable>(m_cornersPerPlane);
            }
            for (std::size_t p = run * planes / runs; p < (run + 1) * planes / runs; ++p)
                body(first, second ? *second : first, third ? *third : first, p);
        });
    }

    // What the faces do at the corners of plane p, in the order the faces
    // come: those of slab p - 1 first, then those of slab p.
    void replayPlane(int32_t p, VoxelCornerPlaneTable &table)
    {
        VoxelCornerPlane &plane = m_planes[std::size_t(p)];
        std::vector<uint32_t> cornerKeys;
        for (int32_t slab : {p - 1, p}) {
            if (slab < 0 || slab >= m_mesh.x)
                continue;
            const std::vector<VoxelFaceRec> &faces = m_faces[std::size_t(slab)];
            for (std::size_t f = 0; f < faces.size(); ++f) {
                const VoxelFaceRec &face = faces[f];
                const std::size_t global = m_faceBase[std::size_t(slab)] + f;
                IntVectorRec corners[4];
                generateFaceVertices_betweenVoxel1_andVoxel2(corners, IntVectorRec(face.x, face.y, face.z),
                                                             IntVectorRec(face.nx, face.ny, face.nz));
                for (int c = 0; c < 4; ++c) {
                    if (corners[c].x != p)
                        continue;
                    bool created = false;
                    const uint32_t local =
                        addVertexWithXIndex_yIndex_zIndex_flag(table, plane, cornerKeys, corners[c], face.flag, created);
                    VoxelPlaneVertex &vertex = plane.vertices[local - 1];
                    vertex.valueSum += m_faceValues[global];
                    vertex.faceCount += 1;
                    vertex.flag = m_faceFlags[global];
                    m_slots[4 * global + std::size_t(c)] =
                        local | (created ? kVoxelSlotCreated : 0) | (slab != p ? kVoxelSlotOnNextPlane : 0);
                }
            }
        }
        if (plane.vertices.size() > kVoxelSlotLocalMask)
            throw std::bad_alloc(); // more vertices in one plane than a slot can name
        plane.corners.reserve(cornerKeys.size());
        for (uint32_t key : cornerKeys) {
            VoxelPlaneCorner corner;
            corner.key = key;
            std::copy_n(table.at(key), 3, corner.entries);
            plane.corners.push_back(corner);
            std::fill_n(table.at(key), 3, 0u);
        }
        plane.numbers.assign(plane.vertices.size(), 0);
    }

    // The vertex of a corner for a face flag, made when the corner has none
    // that the flag may share: a face of flag 0 shares a vertex of either
    // band, a banded face shares only a flag-0 vertex.
    uint32_t addVertexWithXIndex_yIndex_zIndex_flag(VoxelCornerPlaneTable &table, VoxelCornerPlane &plane,
                                                    std::vector<uint32_t> &cornerKeys, IntVectorRec corner,
                                                    int32_t flag, bool &created) const
    {
        const uint32_t key = uint32_t(corner.y) * uint32_t(m_mesh.z + 1) + uint32_t(corner.z);
        uint32_t *entries = table.at(key);
        const int entry = flag + 1;
        if (entries[entry] != 0)
            return entries[entry];
        if (entries[0] == 0 && entries[1] == 0 && entries[2] == 0)
            cornerKeys.push_back(key);
        uint32_t vertex = flag != 0 ? entries[1] : (entries[0] != 0 ? entries[0] : entries[2]);
        if (vertex == 0) {
            VoxelPlaneVertex fresh;
            fresh.j = corner.y;
            fresh.k = corner.z;
            plane.vertices.push_back(fresh);
            vertex = uint32_t(plane.vertices.size());
            created = true;
        }
        entries[entry] = vertex;
        uint8_t &last = plane.vertices[vertex - 1].entry;
        last = std::max<uint8_t>(last, uint8_t(entry));
        return vertex;
    }

    // Vertex numbers in the order the faces, slab by slab, made the vertices.
    void numberVertices()
    {
        const std::size_t slabs = m_faces.size();
        std::vector<uint64_t> made(slabs + 1, 0);
        TQConcurrent::concurrentFor(slabs, [&](std::size_t s) {
            uint64_t count = 0;
            for (std::size_t slot = 4 * m_faceBase[s]; slot < 4 * m_faceBase[s + 1]; ++slot)
                count += (m_slots[slot] & kVoxelSlotCreated) != 0;
            made[s + 1] = count;
        });
        for (std::size_t s = 0; s < slabs; ++s)
            made[s + 1] += made[s];
        if (made.back() >= std::numeric_limits<uint32_t>::max())
            throw std::bad_alloc(); // vertex numbers are 32-bit
        m_vertexCount = std::size_t(made.back());
        TQConcurrent::concurrentFor(slabs, [&](std::size_t s) {
            uint32_t number = uint32_t(made[s]);
            for (std::size_t slot = 4 * m_faceBase[s]; slot < 4 * m_faceBase[s + 1]; ++slot) {
                const uint32_t value = m_slots[slot];
                if ((value & kVoxelSlotCreated) == 0)
                    continue;
                m_planes[planeOfSlot(s, value)].numbers[(value & kVoxelSlotLocalMask) - 1] = ++number;
            }
        });
    }

    static std::size_t planeOfSlot(std::size_t slab, uint32_t slot)
    {
        return slab + ((slot & kVoxelSlotOnNextPlane) != 0 ? 1 : 0);
    }

    void fillVertices(WorkingData &work)
    {
        const std::size_t count = m_vertexCount;
        work.vertexCorners.resize(count);
        work.valueSums.resize(count);
        work.faceCounts.resize(count);
        work.vertexFlags.resize(count);
        work.originalVertexData.resize(3 * count);
        m_vertexEntries.resize(count);
        const double f = m_builder.m_input.oversampling;
        const VectorRec origin = m_builder.m_input.origin;
        const VectorRec size = m_builder.m_input.voxelSize;
        std::vector<IntVectorRec> lows(m_planes.size(), IntVectorRec(2147483647, 2147483647, 2147483647));
        std::vector<IntVectorRec> highs(m_planes.size(), IntVectorRec(-2147483647, -2147483647, -2147483647));
        TQConcurrent::concurrentFor(m_planes.size(), [&](std::size_t p) {
            const VoxelCornerPlane &plane = m_planes[p];
            const float x = float(origin.x + ((double(p) - 0.5) / f) * size.x);
            for (std::size_t l = 0; l < plane.vertices.size(); ++l) {
                const VoxelPlaneVertex &vertex = plane.vertices[l];
                const std::size_t v = plane.numbers[l] - 1;
                work.vertexCorners[v] = IntVectorRec(int32_t(p), vertex.j, vertex.k);
                work.valueSums[v] = vertex.valueSum;
                work.faceCounts[v] = vertex.faceCount;
                work.vertexFlags[v] = vertex.flag;
                m_vertexEntries[v] = vertex.entry;
                work.originalVertexData[3 * v] = x;
                work.originalVertexData[3 * v + 1] = float(origin.y + ((vertex.j - 0.5) / f) * size.y);
                work.originalVertexData[3 * v + 2] = float(origin.z + ((vertex.k - 0.5) / f) * size.z);
                lows[p] = IntVectorRec(int32_t(p), std::min(lows[p].y, vertex.j), std::min(lows[p].z, vertex.k));
                highs[p] = IntVectorRec(int32_t(p), std::max(highs[p].y, vertex.j), std::max(highs[p].z, vertex.k));
            }
        });
        work.meshRangeMin = IntVectorRec(2147483647, 2147483647, 2147483647);
        work.meshRangeMax = IntVectorRec(-2147483647, -2147483647, -2147483647);
        for (std::size_t p = 0; p < m_planes.size(); ++p) {
            if (m_planes[p].vertices.empty())
                continue;
            for (int axis = 0; axis < 3; ++axis) {
                work.meshRangeMin.xyz[axis] = std::min(work.meshRangeMin.xyz[axis], lows[p].xyz[axis]);
                work.meshRangeMax.xyz[axis] = std::max(work.meshRangeMax.xyz[axis], highs[p].xyz[axis]);
            }
        }
    }

    // Two triangles (c0, c2, c1) and (c2, c0, c3) per face, in face order.
    void fillIndices(WorkingData &work) const
    {
        work.allFaceIndices.resize(6 * m_faceBase.back());
        TQConcurrent::concurrentFor(m_faces.size(), [&](std::size_t s) {
            for (std::size_t global = m_faceBase[s]; global < m_faceBase[s + 1]; ++global) {
                uint32_t vertices[4];
                for (std::size_t c = 0; c < 4; ++c) {
                    const uint32_t slot = m_slots[4 * global + c];
                    vertices[c] = m_planes[planeOfSlot(s, slot)].numbers[(slot & kVoxelSlotLocalMask) - 1] - 1;
                }
                uint32_t *out = &work.allFaceIndices[6 * global];
                for (int c : {0, 2, 1, 2, 0, 3})
                    *out++ = vertices[c];
            }
        });
    }

    void findNeighbours(WorkingData &work)
    {
        work.neighbours.assign(6 * m_vertexCount, 0);
        const IntVectorRec mesh = m_mesh;
        const uint32_t rowStride = uint32_t(mesh.z + 1);
        forEachPlaneRun(
            [&](VoxelCornerPlaneTable &before, VoxelCornerPlaneTable &here, VoxelCornerPlaneTable &after,
                std::size_t p) {
                const VoxelCornerPlane &plane = m_planes[p];
                if (plane.vertices.empty())
                    return;
                const VoxelCornerPlane *previous = p > 0 ? &m_planes[p - 1] : nullptr;
                const VoxelCornerPlane *next = p + 1 < m_planes.size() ? &m_planes[p + 1] : nullptr;
                if (previous)
                    before.fill(*previous);
                here.fill(plane);
                if (next)
                    after.fill(*next);
                for (std::size_t l = 0; l < plane.vertices.size(); ++l) {
                    const VoxelPlaneVertex &vertex = plane.vertices[l];
                    const std::size_t v = plane.numbers[l] - 1;
                    const int e = m_vertexEntries[v];
                    const uint32_t key = uint32_t(vertex.j) * rowStride + uint32_t(vertex.k);
                    uint32_t *n = &work.neighbours[6 * v];
                    n[0] = previous ? before.at(key)[e] : 0;
                    n[1] = next ? after.at(key)[e] : 0;
                    n[2] = vertex.j > 0 ? here.at(key - rowStride)[e] : 0;
                    n[3] = vertex.j < mesh.y ? here.at(key + rowStride)[e] : 0;
                    n[4] = vertex.k > 0 ? here.at(key - 1)[e] : 0;
                    n[5] = vertex.k < mesh.z ? here.at(key + 1)[e] : 0;
                }
                if (previous)
                    before.clear(*previous);
                here.clear(plane);
                if (next)
                    after.clear(*next);
            },
            3);
    }

    const TQVoxelFaceSurfaceBuilder &m_builder;
    const std::vector<std::vector<VoxelFaceRec>> &m_faces;
    const std::vector<float> &m_faceValues;
    const std::vector<int8_t> &m_faceFlags;
    const IntVectorRec m_mesh;
    const std::size_t m_cornersPerPlane;
    std::vector<std::size_t> m_faceBase;
    std::vector<uint32_t> m_slots;
    std::vector<VoxelCornerPlane> m_planes;
    std::size_t m_vertexCount = 0;
    // The entry whose neighbours smooth each vertex.
    std::vector<uint8_t> m_vertexEntries;
};

void TQVoxelFaceSurfaceBuilder::generateSurfaceVertices()
{
    // The value and the vertex flag of every face, in slab order.
    std::vector<std::size_t> base(m_slabFaces.size() + 1, 0);
    for (std::size_t s = 0; s < m_slabFaces.size(); ++s)
        base[s + 1] = base[s] + m_slabFaces[s].size();
    std::vector<float> faceValues(base.back());
    std::vector<int8_t> faceFlags(base.back());
    TQConcurrent::concurrentFor(m_slabFaces.size(), [&](std::size_t s) {
        std::size_t global = base[s];
        for (const VoxelFaceRec &face : m_slabFaces[s]) {
            const float value = rawValueAt(meshIndex(face.x, face.y, face.z));
            const int32_t sign = (m_input.showAbsoluteValues && !(value >= 0.0f)) ? -1 : 1;
            faceValues[global] = value;
            faceFlags[global] = int8_t(sign * face.flag);
            ++global;
        }
    });
    VertexNumbering(*this, faceValues, faceFlags).run(*m_work);
}
