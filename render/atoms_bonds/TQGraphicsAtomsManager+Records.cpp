// Writing the instance records of single-colour atoms and ellipsoids from
// the model, without a context.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQSite.h"
#include "platform/TQConcurrent.h"
#include "platform/TQMemoryPages.h"
#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"
#include "structure/TQStructure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace {

// Records per task: large enough that the loop's overhead vanishes, small
// enough that every core gets work on a large structure.
constexpr std::size_t kRecordsPerChunk = 4096;
constexpr int kRenderedTranslucentStyle = 13;

struct RecordsVec3 {
    float x, y, z;
};

RecordsVec3 recordsVec3(VectorRec v)
{
    return {float(v.x), float(v.y), float(v.z)};
}

RecordsVec3 recordsMinus(RecordsVec3 a, RecordsVec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

RecordsVec3 recordsCross(RecordsVec3 a, RecordsVec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The unit vector; the zero vector (or one that is not a number) gives +z.
RecordsVec3 recordsUnit(RecordsVec3 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.0f) || !std::isfinite(length))
        return {0.0f, 0.0f, 1.0f};
    return {v.x / length, v.y / length, v.z / length};
}

void recordsStore(float *target, VectorRec v)
{
    target[0] = float(v.x);
    target[1] = float(v.y);
    target[2] = float(v.z);
}

// The unit direction in double precision, +z for a zero direction.
VectorRec recordsUnitDirection(VectorRec v)
{
    const double length = vectorLength(v);
    if (!(length > 0.0) || !std::isfinite(length))
        return {0.0, 0.0, 1.0};
    return {v.x / length, v.y / length, v.z / length};
}

// +1 when the axis ends make a right-handed frame about the centre, -1 when
// the third axis points against the normal of the first two.
float recordsZScale(VectorRec centre, const MatrixRec &ends)
{
    const RecordsVec3 c = recordsVec3(centre);
    const RecordsVec3 a1 = recordsMinus(recordsVec3(ends.row[0]), c);
    const RecordsVec3 a2 = recordsMinus(recordsVec3(ends.row[1]), c);
    const RecordsVec3 a3 = recordsMinus(recordsVec3(ends.row[2]), c);
    const RecordsVec3 n = recordsUnit(recordsCross(a1, a2));
    const RecordsVec3 m = recordsUnit(a3);
    const RecordsVec3 d = recordsMinus(m, n);
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > 0.5f ? -1.0f : 1.0f;
}

// The sites met lately and their polyhedron styles, one memo per task: the
// atoms of a crystal share a few sites, in runs or taken by turns, and tasks
// taking a site on every atom would queue for its reference count. Only a
// site not in the memo is taken (and held, so an atom that names a site of
// the memo names a live site).
class RecordsSiteMemo
{
public:
    int32_t polyStyleOf(const TQAtom &atom)
    {
        for (std::size_t i = 0; i < m_count; ++i) {
            const std::size_t slot = (m_last + i) % m_count;
            if (atom.hasSite(m_entries[slot].site)) {
                m_last = slot;
                return m_entries[slot].polyStyle;
            }
        }
        std::shared_ptr<TQSite> site = atom.site();
        const int32_t polyStyle = site ? site->polyStyle() : 0;
        m_last = m_count < kRecordsMemoSites ? m_count++ : (m_last + 1) % kRecordsMemoSites;
        m_entries[m_last] = {std::move(site), polyStyle};
        return polyStyle;
    }

private:
    static constexpr std::size_t kRecordsMemoSites = 4;
    struct Entry {
        std::shared_ptr<TQSite> site;
        int32_t polyStyle = 0;
    };
    std::array<Entry, kRecordsMemoSites> m_entries;
    std::size_t m_count = 0;
    std::size_t m_last = 0;
};

// Everything of the record but its site's polyhedron style, left 0.
AtomInstanceRec recordsAtomValues(const TQAtom &atom, const TQStructure &structure,
                                  const std::array<double, 9> &inverseOriMat, const std::array<float, 4> &labelCoords)
{
    AtomInstanceRec record{};
    recordsStore(record.position, atom.fracCoordinates());

    // The styles, colour, radius and flags in one read of the atom.
    const TQAtomAppearance shown = atom.appearance();
    const int sphereStyle = shown.sphereStyle;
    const ColorRec color = shown.color;
    const float alpha = sphereStyle == kRenderedTranslucentStyle ? float(structure.sphereTranslucency()) : 1.0f;
    record.atomColor[0] = float(color.red);
    record.atomColor[1] = float(color.green);
    record.atomColor[2] = float(color.blue);
    record.atomColor[3] = alpha;
    record.depthAlpha = alpha;
    record.atomRadius = float(shown.radius);
    record.sphereStyle = sphereStyle;
    record.ellipsoidStyle = shown.ellipsoidStyle;
    record.ellipsoidTransparency = TQGraphicsAtomsManager::isEllipsoidStyleTransparent(record.ellipsoidStyle) ? 1 : 2;
    record.selected = shown.selected ? 1 : 0;
    std::copy(labelCoords.begin(), labelCoords.end(), record.atomLabelCoords);
    record.depthStyle = 0;

    const VectorRec centre = atom.orthoCoordinates();
    MatrixRec ends = atom.orthoAxes();
    if (shown.plotEllipsoidAsSphere) {
        const double radius = structure.ellipsoidSphereRadius();
        MatrixRec inverse;
        std::copy(inverseOriMat.begin(), inverseOriMat.end(), &inverse.m[0][0]);
        for (int k = 0; k < 3; ++k) {
            const VectorRec direction = recordsUnitDirection(vectorSubtract(ends.row[k], centre));
            ends.row[k] = {centre.x + radius * direction.x, centre.y + radius * direction.y,
                           centre.z + radius * direction.z};
            recordsStore(record.axes + 3 * k, matrixTimesVector(inverse, ends.row[k]));
        }
    } else {
        const MatrixRec xpa = atom.xpa();
        for (int k = 0; k < 3; ++k)
            recordsStore(record.axes + 3 * k, xpa.row[k]);
    }
    record.zScale = recordsZScale(centre, ends);
    return record;
}

} // namespace

void TQGraphicsAtomsManager::writeSingleColoredAtomRecord(const TQAtom &atom, const TQStructure &structure,
                                                          const std::array<double, 9> &inverseOriMat,
                                                          const std::array<float, 4> &labelCoords,
                                                          AtomInstanceRec &record)
{
    record = recordsAtomValues(atom, structure, inverseOriMat, labelCoords);
    RecordsSiteMemo sites;
    record.polyStyle = sites.polyStyleOf(atom);
}

void TQGraphicsAtomsManager::writeSingleColoredAtomRecords(std::span<const std::shared_ptr<TQAtom>> atoms,
                                                           const TQStructure &structure,
                                                           const LabelCoordsLookup &labelCoords,
                                                           std::span<AtomInstanceRec> records,
                                                           const std::function<void()> &callerWork,
                                                           std::span<std::int64_t> atomDrawOrders)
{
    MatrixRec inverse;
    // A singular orientation leaves no way back to fractional coordinates:
    // spheres of the ellipsoid model then collapse onto the origin.
    if (!matrixInverse(structure.oriMat(), &inverse))
        inverse = MatrixRec();
    std::array<double, 9> inverseOriMat;
    std::copy(&inverse.m[0][0], &inverse.m[0][0] + 9, inverseOriMat.begin());

    const std::size_t count = std::min(atoms.size(), records.size());
    const auto writeChunk = [&](std::size_t, std::size_t begin, std::size_t end) {
        // A store of our own memory is fresh: its pages come in at once.
        TQMemoryPages::populateForWriting(records.data() + begin, (end - begin) * sizeof(AtomInstanceRec));
        RecordsSiteMemo sites;
        for (std::size_t i = begin; i < end; ++i) {
            const TQAtom *atom = atoms[i].get();
            if (!atom) {
                records[i] = AtomInstanceRec{};
                continue;
            }
            const std::array<float, 4> coords = labelCoords ? labelCoords(*atom) : std::array<float, 4>{};
            records[i] = recordsAtomValues(*atom, structure, inverseOriMat, coords);
            records[i].polyStyle = sites.polyStyleOf(*atom);
        }
        if (atomDrawOrders.size() == records.size()) {
            for (std::size_t i = begin; i < end; ++i)
                atomDrawOrders[i] = TQGraphicsAtomBuffers::atomDrawOrderOf(records[i]);
        }
    };
    TQConcurrent::concurrentForChunksOf_afterCallerRuns(count, kRecordsPerChunk, writeChunk, callerWork);
}
