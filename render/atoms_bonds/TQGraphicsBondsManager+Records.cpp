// Writing the bond, outline and dotted-bond records from the model, without a
// context.
#include "render/atoms_bonds/TQGraphicsBondsManager.h"

#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQSite.h"
#include "platform/TQConcurrent.h"
#include "platform/TQLog.h"
#include "platform/TQMemoryPages.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/atoms_bonds/TQRecentBondEnds.h"
#include "render/engine/cards/TQGraphicsBondCard.h"
#include "structure/TQModelType.h"
#include "structure/TQStructure.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// Bonds per task: large enough that the loop's overhead vanishes, small
// enough that every core gets work on a large structure.
constexpr std::size_t kBondsPerChunk = 2048;
constexpr float kAlongYLimit = 0.999f;
constexpr float kNeutralTFStyle = 100.0f;
constexpr int kStriatedStyle = 12;
constexpr std::array<std::array<float, 2>, 4> kStriations{
    {{0.666f, -0.745f}, {-0.666f, -0.745f}, {0.25f, -0.943f}, {-0.25f, -0.943f}}};

struct BondVec3 {
    float x, y, z;
};

BondVec3 bondVec3(VectorRec v)
{
    return {float(v.x), float(v.y), float(v.z)};
}

BondVec3 bondCross(BondVec3 a, BondVec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The unit vector in single precision; a zero or broken one gives +z.
BondVec3 bondUnit(BondVec3 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.0f) || !std::isfinite(length))
        return {0.0f, 0.0f, 1.0f};
    return {v.x / length, v.y / length, v.z / length};
}

void bondStore(float *target, BondVec3 v)
{
    target[0] = v.x;
    target[1] = v.y;
    target[2] = v.z;
}

void bondStoreColor(float *target, ColorRec color)
{
    target[0] = float(color.red);
    target[1] = float(color.green);
    target[2] = float(color.blue);
}

// Rotation by angle about the unit axis (c, s, t = 1 - c), 3x3 column-major.
std::array<float, 9> bondAxisAngle(BondVec3 n, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    return {t * n.x * n.x + c,       t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y,
            t * n.x * n.y - s * n.z, t * n.y * n.y + c,       t * n.y * n.z + s * n.x,
            t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c};
}

// What one bond needs of the structure, worked out once per call.
struct BondFrame {
    MatrixRec reference;
    MatrixRec inverseStandardRotation;
    int modelType = 0;
    bool wireFrame = false;
    double bsSphereRadiusFrac = 0.0;
    double minBSSphereRadius = 0.0;
    float ellipsoidSphereRadius = 0.0f;
};

// An end of a bond: its atom (null when gone), stored and reference-frame
// coordinates.
struct BondEnd {
    std::shared_ptr<TQAtom> atom;
    VectorRec frac{};
    VectorRec position{};
};

// The sphere radius at which a bond ends at an atom of this radius and
// polyhedron style in the model.
float bondSphereRadiusFor(double radius, int polyStyle, int modelType, double fraction, double minimum)
{
    switch (modelType) {
    case kBallAndStickModel:
    case kThermalEllipsoidModel:
        return float(radius);
    case kPolyhedralModel: {
        if (polyStyle == 1 || polyStyle == 12)
            return 0.0f;
        if (polyStyle != 2 && polyStyle != 7 && polyStyle != 10)
            return float(radius);
        if (float(radius * fraction) >= float(minimum) || !(fraction > 0.0))
            return float(radius);
        return float(minimum / fraction);
    }
    default:
        return 0.0f;
    }
}

TQBondEndEllipsoid bondEllipsoidOfSite(const TQSite *site)
{
    if (!site || !site->thermalEllipsoid())
        return TQBondEndEllipsoid::None;
    return site->plotEllipsoidAsSphere() ? TQBondEndEllipsoid::Sphere : TQBondEndEllipsoid::Axes;
}

// The last few sites met and their ellipsoids: the atoms of a crystal's few
// sites come mixed (a rock-salt grid alternates two), and every thread would
// otherwise take the lock and count on the sites they all share. The memo
// holds the sites, so an atom that names one names a live site.
struct BondSiteMemo {
    static constexpr std::size_t kSites = 4;
    std::array<std::shared_ptr<TQSite>, kSites> sites;
    std::array<TQBondEndEllipsoid, kSites> ellipsoids{};
    std::size_t used = 0;
    std::size_t next = 0;

    TQBondEndEllipsoid ellipsoidOf(const TQAtom &atom)
    {
        for (std::size_t k = 0; k < used; ++k) {
            if (atom.hasSite(sites[k]))
                return ellipsoids[k];
        }
        const std::size_t slot = used < kSites ? used++ : std::exchange(next, (next + 1) % kSites);
        sites[slot] = atom.site();
        ellipsoids[slot] = bondEllipsoidOfSite(sites[slot].get());
        return ellipsoids[slot];
    }
};

// The radius of the ellipsoid with semi-axes |e_i| (the axis ends less the
// centre, all through the matrix) towards the partner. A direction or axis of
// no length has no part in it; without any, the radius is 0.
float bondEllipsoidAxesRadius(VectorRec atomFrac, const MatrixRec &axisEnds, VectorRec partnerFrac,
                              const MatrixRec &matrix)
{
    const VectorRec a = matrixTimesVector(matrix, atomFrac);
    const VectorRec w = vectorSubtract(matrixTimesVector(matrix, partnerFrac), a);
    const double wLength = vectorLength(w);
    if (!(wLength > 0.0) || !std::isfinite(wLength))
        return 0.0f;
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const VectorRec e = vectorSubtract(matrixTimesVector(matrix, axisEnds.row[i]), a);
        const double eLength = vectorLength(e);
        if (!(eLength > 0.0) || !std::isfinite(eLength))
            continue;
        const double c = vectorDot(e, w) / (wLength * eLength);
        sum += (c / eLength) * (c / eLength);
    }
    const double radius = std::sqrt(1.0 / sum);
    return sum > 0.0 && std::isfinite(radius) ? float(radius) : 0.0f;
}

float bondEllipsoidRadiusOfKind(TQBondEndEllipsoid kind, const TQAtom &atom, VectorRec partnerFrac,
                                const MatrixRec &matrix, float sphereRadius)
{
    switch (kind) {
    case TQBondEndEllipsoid::Sphere:
        return sphereRadius;
    case TQBondEndEllipsoid::Axes:
        return bondEllipsoidAxesRadius(atom.fracCoordinates(), atom.xpa(), partnerFrac, matrix);
    default:
        return 0.0f;
    }
}

// The ellipsoid radius of the atom towards a point, its site read now.
float bondEllipsoidRadiusTowardsPoint(const TQAtom &atom, VectorRec partnerFrac, const MatrixRec &matrix,
                                      const TQStructure &structure)
{
    const std::shared_ptr<TQSite> site = atom.site();
    return bondEllipsoidRadiusOfKind(bondEllipsoidOfSite(site.get()), atom, partnerFrac, matrix,
                                     float(structure.ellipsoidSphereRadius()));
}

BondEnd bondEndOf(std::shared_ptr<TQAtom> atom, const MatrixRec &reference)
{
    BondEnd end;
    if (atom) {
        end.frac = atom->fracCoordinates();
        end.position = matrixTimesVector(reference, end.frac);
    }
    end.atom = std::move(atom);
    return end;
}

// The ellipsoid radius of the end towards its partner (a gone partner stands
// at the origin).
float bondEllipsoidRadiusTowards(const BondEnd &end, const BondEnd &partner, const BondFrame &frame,
                                 const TQStructure &structure)
{
    if (!end.atom)
        return 0.0f;
    return bondEllipsoidRadiusTowardsPoint(*end.atom, partner.frac, frame.reference, structure);
}

// ---- Solid bonds: the atoms' values -------------------------------------------------------

TQBondEndValues bondNoEndValues()
{
    TQBondEndValues values;
    std::fill(std::begin(values.frac), std::end(values.frac), 0.0f);
    std::fill(std::begin(values.position), std::end(values.position), 0.0f);
    values.positionZ = 0.0;
    std::fill(std::begin(values.color), std::end(values.color), 0.0f);
    values.sphereRadius = 0.0f;
    values.ellipsoid = TQBondEndEllipsoid::None;
    values.shown = false;
    return values;
}

TQBondEndValues bondReadEnd(const TQAtom &atom, const BondFrame &frame, BondSiteMemo &sites)
{
    TQBondEndValues values;
    const VectorRec frac = atom.fracCoordinates();
    const VectorRec position = matrixTimesVector(frame.reference, frac);
    bondStore(values.frac, bondVec3(frac));
    bondStore(values.position, bondVec3(position));
    values.positionZ = position.z;
    // The styles, colour, radius and flags in one read of the atom.
    const TQAtomAppearance appearance = atom.appearance();
    bondStoreColor(values.color, appearance.color);
    values.shown = TQGraphicsAtomsManager::canShowAtomWithVisible_polyStyle_forModelType(
        appearance.visible, appearance.polyStyle, frame.modelType);
    values.sphereRadius = values.shown ? bondSphereRadiusFor(appearance.radius, appearance.polyStyle, frame.modelType,
                                                             frame.bsSphereRadiusFrac, frame.minBSSphereRadius)
                                       : 0.0f;
    values.ellipsoid = values.shown ? sites.ellipsoidOf(atom) : TQBondEndEllipsoid::None;
    return values;
}

// Both ends of a bond, A the lower in the reference frame.
struct BondEnds {
    const TQAtom *atom[2];
    TQBondEndValues values[2];
};

// What the writer takes of one bond: the bond itself (for what it asks of the
// structure), its shown values in one read and its two atoms (null when gone).
// Read from the model, the atoms are held here while the bond is written;
// read from a card, the card's atom cards hold them.
struct BondWritten {
    const TQBond *bond = nullptr;
    TQBondCardLook look;
    const TQAtom *atoms[2] = {nullptr, nullptr};
    std::shared_ptr<TQAtom> held[2];
};

// What one thread keeps between the bonds of a run.
struct BondRunMemory {
    BondSiteMemo sites;
    TQRecentBondEnds recent;
};

BondEnds bondEndsOf(const BondWritten &bond, const BondFrame &frame, BondRunMemory &memory)
{
    BondEnds ends{{bond.atoms[0], bond.atoms[1]}, {}};
    const auto read = [&](const TQAtom *atom) { return bondReadEnd(*atom, frame, memory.sites); };
    for (int k = 0; k < 2; ++k)
        ends.values[k] = ends.atom[k] ? memory.recent.valuesOf(ends.atom[k], read) : bondNoEndValues();
    if (ends.values[0].positionZ > ends.values[1].positionZ) {
        std::swap(ends.atom[0], ends.atom[1]);
        std::swap(ends.values[0], ends.values[1]);
    }
    return ends;
}

void bondWriteRadii(const BondEnds &ends, const BondFrame &frame, BondInstanceRec &record)
{
    for (int k = 0; k < 2; ++k) {
        const TQBondEndValues &end = ends.values[k];
        record.sphereRadii[k] = end.sphereRadius;
        if (end.ellipsoid == TQBondEndEllipsoid::None) {
            record.ellipsoidRadii[k] = 0.0f;
            continue;
        }
        // A gone partner stands at the origin.
        const TQAtom *partner = ends.atom[1 - k];
        const VectorRec partnerFrac = partner ? partner->fracCoordinates() : VectorRec{};
        record.ellipsoidRadii[k] = bondEllipsoidRadiusOfKind(end.ellipsoid, *ends.atom[k], partnerFrac,
                                                             frame.reference, frame.ellipsoidSphereRadius);
    }
}

// ---- Solid bonds: the records -----------------------------------------------------------

// The first record of a bond, from which the others of the bond are copied.
void bondWriteFirstRecord(const BondWritten &bond, const BondEnds &ends, TQStructure &structure,
                          const BondFrame &frame, BondInstanceRec &record)
{
    const int style = bond.look.style;
    record = BondInstanceRec{};
    const TQBondEndValues &a = ends.values[0], &b = ends.values[1];
    std::copy(std::begin(a.frac), std::end(a.frac), record.endA);
    std::copy(std::begin(b.frac), std::end(b.frac), record.endB);

    const BondVec3 u = bondUnit({a.position[0] - b.position[0], a.position[1] - b.position[1],
                                 a.position[2] - b.position[2]});
    const std::array<float, 9> rotation = TQGraphicsBondsManager::rotationForBondDirection({-u.x, -u.y, -u.z});
    std::copy(rotation.begin(), rotation.end(), record.rotation);

    if (TQGraphicsBondsManager::isBondStyleDualBand(style)) {
        std::copy(std::begin(a.color), std::end(a.color), record.color1);
        std::copy(std::begin(b.color), std::end(b.color), record.color2);
    } else {
        bondStoreColor(record.color1, bond.look.color1);
        bondStoreColor(record.color2, bond.look.color2);
    }
    record.style = style;
    record.selected = bond.look.selected ? 1 : 0;
    bondWriteRadii(ends, frame, record);
    record.bondOffset = 0.0f;
    record.segmentCentre = 0.5f;
    record.segmentLength = 1.0f;
    record.radius = float(bond.look.radius);
    if (TQGraphicsBondsManager::isBondStyleMultiple(style)) {
        const VectorRec normal = matrixTimesVector(frame.inverseStandardRotation,
                                                   structure.vectorNormalToBondingPlaneAroundBond(bond.bond));
        bondStore(record.offsetAxis, bondUnit(bondCross(u, bondVec3(normal))));
    }
    record.tfAlpha[0] = record.tfAlpha[1] = 1.0f;
    record.tfStyle[0] = record.tfStyle[1] = kNeutralTFStyle;
}

// The pieces of a segmented bond, from its last record backwards.
template <typename Record>
void bondCutIntoSegments(std::span<Record> pieces)
{
    const std::size_t count = pieces.size();
    for (std::size_t j = 0; j < count; ++j) {
        Record &piece = pieces[count - 1 - j];
        piece.segmentCentre = float(3 + 10 * j) / 76.0f;
        piece.segmentLength = 6.0f / 76.0f;
    }
}

// The last line of a multiple bond is offset one way, the one before it the
// other (a triple bond's first stays on the axis).
template <typename Record>
void bondOffsetLines(std::span<Record> lines)
{
    if (lines.size() < 2)
        return;
    lines[lines.size() - 1].bondOffset = -1.0f;
    lines[lines.size() - 2].bondOffset = 1.0f;
}

void bondWriteAll(const BondWritten &bond, const BondEnds &ends, TQStructure &structure, const BondFrame &frame,
                  std::span<BondInstanceRec> records, std::span<BondOutlineInstanceRec> outlines)
{
    const int style = bond.look.style;
    BondInstanceRec first;
    bondWriteFirstRecord(bond, ends, structure, frame, first);
    std::fill(records.begin(), records.end(), first);
    if (!outlines.empty()) {
        TQGraphicsBondsManager::copyBond_toBondOutline_inStructure_displacement(first, outlines[0], structure,
                                                                                {1.0f, 0.0f});
        if (style == kStriatedStyle) {
            for (std::size_t k = 1; k < outlines.size() && k <= kStriations.size(); ++k) {
                outlines[k] = outlines[0];
                std::copy(kStriations[k - 1].begin(), kStriations[k - 1].end(), outlines[k].outlineOffset);
            }
        } else {
            std::fill(outlines.begin() + 1, outlines.end(), outlines[0]);
        }
    }
    if (TQGraphicsBondsManager::isBondStyleMultiple(style)) {
        bondOffsetLines(records);
        bondOffsetLines(outlines);
    }
    if (!frame.wireFrame && TQGraphicsBondsManager::isBondStyleSegmented(style)) {
        bondCutIntoSegments(records);
        bondCutIntoSegments(outlines);
    }
}

BondFrame bondFrameOf(const TQStructure &structure)
{
    BondFrame frame;
    frame.reference = TQGraphicsBondsManager::referenceFrameMatrixForStructure(structure);
    if (!matrixInverse(structure.standardRotationMatrix(), &frame.inverseStandardRotation))
        frame.inverseStandardRotation = MatrixRec(1, 0, 0, 0, 1, 0, 0, 0, 1);
    frame.modelType = structure.modelType();
    frame.wireFrame = frame.modelType == kWireFrameModel;
    frame.bsSphereRadiusFrac = structure.bsSphereRadiusFrac();
    frame.minBSSphereRadius = structure.minBSSphereRadius();
    frame.ellipsoidSphereRadius = float(structure.ellipsoidSphereRadius());
    return frame;
}

// How many records and outlines a bond takes.
struct BondSlots {
    std::size_t records = 0;
    std::size_t outlines = 0;
};

BondSlots bondSlotsOf(int style, bool wireFrame)
{
    if (wireFrame)
        return {std::size_t(std::max(0, TQGraphicsBondsManager::numberOfWireBondsForStyle(style))), 0};
    return {std::size_t(std::max(0, TQGraphicsBondsManager::numberOfBondsForStyle(style))),
            std::size_t(std::max(0, TQGraphicsBondsManager::numberOfBondOutlinesForStyle(style)))};
}

// ---- Dotted bonds ------------------------------------------------------------------------

// One dotted bond after cutting back: its first and last point and how many
// spheres lie between them.
struct DottedBondRun {
    VectorRec from{};
    VectorRec to{};
    int count = 0;
};

double dottedCutBack(const BondEnd &end, const BondEnd &partner, const BondFrame &frame, const TQStructure &structure)
{
    if (!end.atom)
        return 0.0;
    switch (frame.modelType) {
    case kThermalEllipsoidModel:
        return bondEllipsoidRadiusTowards(end, partner, frame, structure);
    case kPolyhedralModel: {
        const int polyStyle = end.atom->polyStyle();
        if (polyStyle != 2 && polyStyle != 7 && polyStyle != 9 && polyStyle != 10)
            return 0.0;
        return structure.useEllipsoidsInPolyhedra() ? bondEllipsoidRadiusTowards(end, partner, frame, structure)
                                                    : end.atom->plotRadius();
    }
    case kBallAndStickModel:
        return end.atom->plotRadius();
    default:
        return 0.0;
    }
}

bool dottedIsFinite(VectorRec v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The sphere count of a run of length L at sphere radius r: one sphere per
// 4 r and one more, bounded so that a tiny radius cannot exhaust memory.
int dottedSphereCount(double length, float radius, std::atomic<bool> &capped)
{
    if (!(radius > 0.0f) || !std::isfinite(radius) || !std::isfinite(length))
        return 0;
    const double spheres = std::floor(length / (4.0 * double(radius))) + 1.0;
    if (!(spheres > 0.0))
        return 0;
    if (spheres > double(TQGraphicsBondsManager::kMaximumSpheresPerBond)) {
        capped.store(true, std::memory_order_relaxed);
        return TQGraphicsBondsManager::kMaximumSpheresPerBond;
    }
    return int(spheres);
}

DottedBondRun dottedRunOf(const TQBond &bond, const BondFrame &frame, const TQStructure &structure, float radius,
                          std::atomic<bool> &capped)
{
    const BondEnd a = bondEndOf(bond.atom1(), frame.reference);
    const BondEnd b = bondEndOf(bond.atom2(), frame.reference);
    DottedBondRun run{a.position, b.position, 0};
    const VectorRec delta = vectorSubtract(b.position, a.position);
    const double distance = vectorLength(delta);
    const VectorRec unit = distance > 0.0 && std::isfinite(distance)
                               ? VectorRec{delta.x / distance, delta.y / distance, delta.z / distance}
                               : VectorRec{0.0, 0.0, 1.0};
    const double rA = dottedCutBack(a, b, frame, structure);
    const double rB = dottedCutBack(b, a, frame, structure);
    if (rA > 0.0)
        run.from = vectorAdd(run.from, vectorScale(unit, rA));
    if (rB > 0.0)
        run.to = vectorSubtract(run.to, vectorScale(unit, rB));
    if (!dottedIsFinite(run.from) || !dottedIsFinite(run.to))
        return run;
    run.count = dottedSphereCount(vectorLength(vectorSubtract(run.to, run.from)), radius, capped);
    return run;
}

void dottedWriteRun(const TQBond &bond, const DottedBondRun &run, SphereBondInstanceRec *records)
{
    SphereBondInstanceRec record{};
    bondStoreColor(record.color, bond.color1());
    record.style = bond.style();
    record.selected = bond.selected() ? 1 : 0;
    record.tfAlpha = 1.0f;
    record.tfStyle = 0;
    const VectorRec span = vectorSubtract(run.to, run.from);
    for (int i = 1; i <= run.count; ++i) {
        const double t = double(2 * i - 1) / double(2 * run.count);
        bondStore(record.centre, bondVec3(vectorAdd(run.from, vectorScale(span, t))));
        records[i - 1] = record;
    }
}

// The loop of a writer: bodies over chunks of bonds on all cores.
template <typename Body>
void bondsConcurrently(std::size_t count, Body body)
{
    TQConcurrent::concurrentForChunksOf(count, kBondsPerChunk, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            body(i);
    });
}

} // namespace

MatrixRec TQGraphicsBondsManager::referenceFrameMatrixForStructure(const TQStructure &structure)
{
    if (structure.isMolecule())
        return MatrixRec(1, 0, 0, 0, 1, 0, 0, 0, 1);
    return defaultViewMatrix(structure.directMetricTensor());
}

// Turns +y onto the direction d. Near +y and -y the general form has no
// axis; there it is a half turn about x onto -y, and no turn onto +y.
std::array<float, 9> TQGraphicsBondsManager::rotationForBondDirection(std::array<float, 3> direction)
{
    // u points the other way: the general form turns +y onto u, then half a
    // turn further onto d.
    const BondVec3 u{-direction[0], -direction[1], -direction[2]};
    if (u.y >= kAlongYLimit)
        return bondAxisAngle({1.0f, 0.0f, 0.0f}, std::numbers::pi_v<float>);
    if (u.y <= -kAlongYLimit)
        return bondAxisAngle({1.0f, 0.0f, 0.0f}, 0.0f);
    const BondVec3 axis = bondUnit({u.z, 0.0f, -u.x});
    return bondAxisAngle(axis, std::acos(u.y) + std::numbers::pi_v<float>);
}

float TQGraphicsBondsManager::radiusForAtom_inStructure(const TQAtom &atom, const TQStructure &structure)
{
    const int modelType = structure.modelType();
    return bondSphereRadiusFor(atom.radius(), modelType == kPolyhedralModel ? atom.polyStyle() : 0, modelType,
                               structure.bsSphereRadiusFrac(), structure.minBSSphereRadius());
}

float TQGraphicsBondsManager::calculateEllipsoidRadiusForAtom_bondedTo_withOrientationMatrix_structure(
    const TQAtom &atom, const TQAtom &partner, const MatrixRec &matrix, const TQStructure &structure)
{
    return bondEllipsoidRadiusTowardsPoint(atom, partner.fracCoordinates(), matrix, structure);
}

void TQGraphicsBondsManager::copyBond_toBondOutline_inStructure_displacement(const BondInstanceRec &bond,
                                                                             BondOutlineInstanceRec &outline,
                                                                             const TQStructure &structure,
                                                                             std::array<float, 2> displacement)
{
    outline = BondOutlineInstanceRec{};
    std::copy(std::begin(bond.endA), std::end(bond.endA), outline.endA);
    std::copy(std::begin(bond.endB), std::end(bond.endB), outline.endB);
    std::copy(std::begin(bond.sphereRadii), std::end(bond.sphereRadii), outline.sphereRadii);
    std::copy(std::begin(bond.ellipsoidRadii), std::end(bond.ellipsoidRadii), outline.ellipsoidRadii);
    outline.selected = bond.selected;
    outline.bondOffset = bond.bondOffset;
    outline.segmentCentre = bond.segmentCentre;
    std::copy(std::begin(bond.offsetAxis), std::end(bond.offsetAxis), outline.offsetAxis);
    outline.segmentLength = bond.segmentLength;
    outline.radius = bond.radius;
    std::copy(std::begin(bond.rotation), std::end(bond.rotation), outline.rotation);
    outline.outlineOffset[0] = displacement[0];
    outline.outlineOffset[1] = displacement[1];
    if (bond.style == 15)
        outline.thickness = 0.5f;
    else if (bond.style == 16)
        outline.thickness = 0.4f;
    else
        outline.thickness = isBondStyleThin(bond.style) ? float(structure.thinBondRadiusFrac()) : 1.0f;
    outline.ringCount = float(numberOfRingsForBondStyle(bond.style));
}

namespace {

// The bonds as the model holds them: each bond's values and atoms read now.
struct BondsOfModel {
    std::span<const std::shared_ptr<TQBond>> bonds;

    std::size_t size() const { return bonds.size(); }
    bool has(std::size_t i) const { return bonds[i] != nullptr; }
    int style(std::size_t i) const { return bonds[i]->style(); }
    BondWritten written(std::size_t i) const
    {
        const TQBond &bond = *bonds[i];
        BondWritten written;
        written.bond = &bond;
        written.look = TQGraphicsBondCard::lookOfBond(bond);
        written.held[0] = bond.atom1();
        written.held[1] = bond.atom2();
        written.atoms[0] = written.held[0].get();
        written.atoms[1] = written.held[1].get();
        return written;
    }
};

// The bonds as their cards captured them in this collection: the look read
// when carded and the atoms of the end cards, nothing asked of the bonds again.
struct BondsOfCards {
    std::span<const TQGraphicsBondCard *const> cards;

    std::size_t size() const { return cards.size(); }
    bool has(std::size_t i) const { return cards[i] != nullptr && cards[i]->bond() != nullptr; }
    int style(std::size_t i) const { return cards[i]->style(); }
    BondWritten written(std::size_t i) const
    {
        const TQGraphicsBondCard &card = *cards[i];
        BondWritten written;
        written.bond = card.bond().get();
        written.look = card.look();
        written.atoms[0] = card.atomCard1().atom();
        written.atoms[1] = card.atomCard2().atom();
        return written;
    }
};

// The pages of a chunk's records brought in at once before they are written
// (a store of our own memory is fresh).
template <typename Record>
void bondPopulateRun(std::span<Record> records, std::size_t begin, std::size_t end)
{
    if (begin < end)
        TQMemoryPages::populateForWriting(records.data() + begin, (end - begin) * sizeof(Record));
}

template <typename Source>
void bondWriteRecordsOf(const Source &bonds, TQStructure &structure, std::span<BondInstanceRec> records,
                        std::span<BondOutlineInstanceRec> outlines)
{
    const BondFrame frame = bondFrameOf(structure);
    const std::size_t chunks = TQConcurrent::chunkCount(bonds.size(), kBondsPerChunk);
    // Where each chunk's records start: the chunks' counts on all cores, then
    // their running sums.
    std::vector<BondSlots> chunkStarts(chunks + 1);
    TQConcurrent::concurrentForChunksOf(bonds.size(), kBondsPerChunk, [&](std::size_t chunk, std::size_t begin,
                                                                          std::size_t end) {
        BondSlots total;
        for (std::size_t i = begin; i < end; ++i) {
            if (!bonds.has(i))
                continue;
            const BondSlots taken = bondSlotsOf(bonds.style(i), frame.wireFrame);
            total.records += taken.records;
            total.outlines += taken.outlines;
        }
        chunkStarts[chunk + 1] = total;
    });
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        chunkStarts[chunk + 1].records += chunkStarts[chunk].records;
        chunkStarts[chunk + 1].outlines += chunkStarts[chunk].outlines;
    }

    const bool withOutlines = !outlines.empty();
    TQConcurrent::concurrentForChunksOf(bonds.size(), kBondsPerChunk, [&](std::size_t chunk, std::size_t begin,
                                                                          std::size_t end) {
        // On the stack (some thirty kilobytes): a block taken from the heap
        // and given back for every chunk would have the allocator hand pages
        // back to the system, stopping every core to forget them.
        BondRunMemory memory;
        BondSlots at = chunkStarts[chunk];
        // A chunk writes only its own records, even should a style read now
        // differ from the count.
        const std::size_t recordsEnd = std::min(chunkStarts[chunk + 1].records, records.size());
        const std::size_t outlinesEnd = std::min(chunkStarts[chunk + 1].outlines, outlines.size());
        bondPopulateRun(records, at.records, recordsEnd);
        bondPopulateRun(outlines, at.outlines, outlinesEnd);
        for (std::size_t i = begin; i < end; ++i) {
            if (!bonds.has(i))
                continue;
            const BondWritten bond = bonds.written(i);
            const BondSlots taken = bondSlotsOf(bond.look.style, frame.wireFrame);
            const BondSlots first = at;
            at.records += taken.records;
            at.outlines += taken.outlines;
            if (at.records > recordsEnd)
                continue;
            std::span<BondOutlineInstanceRec> own;
            if (withOutlines && at.outlines <= outlinesEnd)
                own = outlines.subspan(first.outlines, taken.outlines);
            const BondEnds ends = bondEndsOf(bond, frame, memory);
            bondWriteAll(bond, ends, structure, frame, records.subspan(first.records, taken.records), own);
        }
    });
}

} // namespace

void TQGraphicsBondsManager::writeBondRecords(std::span<const std::shared_ptr<TQBond>> bonds, TQStructure &structure,
                                              std::span<BondInstanceRec> records,
                                              std::span<BondOutlineInstanceRec> outlines)
{
    bondWriteRecordsOf(BondsOfModel{bonds}, structure, records, outlines);
}

void TQGraphicsBondsManager::writeBondRecordsOfCards(std::span<const TQGraphicsBondCard *const> cards,
                                                     TQStructure &structure, std::span<BondInstanceRec> records,
                                                     std::span<BondOutlineInstanceRec> outlines)
{
    bondWriteRecordsOf(BondsOfCards{cards}, structure, records, outlines);
}

std::vector<SphereBondInstanceRec>
TQGraphicsBondsManager::writeSphereBondRecords(std::span<const std::shared_ptr<TQBond>> bonds,
                                               TQStructure &structure)
{
    const BondFrame frame = bondFrameOf(structure);
    const float radius =
        float(structure.bondRadiusFrac() * structure.minBallRadius() * structure.thinBondRadiusFrac());
    std::atomic<bool> capped{false};
    std::vector<DottedBondRun> runs(bonds.size());
    bondsConcurrently(bonds.size(), [&](std::size_t i) {
        if (bonds[i])
            runs[i] = dottedRunOf(*bonds[i], frame, structure, radius, capped);
    });
    if (capped.load())
        TQLog::processLog(QStringLiteral("TQGraphicsBondsManager - dotted bonds limited to %1 spheres each")
                              .arg(kMaximumSpheresPerBond));
    std::vector<std::size_t> starts(bonds.size() + 1, 0);
    for (std::size_t i = 0; i < bonds.size(); ++i)
        starts[i + 1] = starts[i] + std::size_t(runs[i].count);
    std::vector<SphereBondInstanceRec> records(starts.back());
    bondsConcurrently(bonds.size(), [&](std::size_t i) {
        if (bonds[i] && runs[i].count > 0)
            dottedWriteRun(*bonds[i], runs[i], records.data() + starts[i]);
    });
    return records;
}
