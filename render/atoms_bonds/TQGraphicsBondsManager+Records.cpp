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
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "structure/TQModelType.h"
#include "structure/TQStructure.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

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

// Rotation by angle about the unit axis (c, s, t = 1 - c), column-major.
std::array<float, 16> bondAxisAngle(BondVec3 n, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    return {t * n.x * n.x + c,       t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0.0f,
            t * n.x * n.y - s * n.z, t * n.y * n.y + c,       t * n.y * n.z + s * n.x, 0.0f,
            t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c,       0.0f,
            0.0f,                    0.0f,                    0.0f,                    1.0f};
}

// What one bond needs of the structure, worked out once per call.
struct BondFrame {
    MatrixRec reference;
    MatrixRec inverseStandardRotation;
    int modelType = 0;
    bool wireFrame = false;
};

// An end of a bond: its atom (null when gone), stored and reference-frame
// coordinates.
struct BondEnd {
    std::shared_ptr<TQAtom> atom;
    VectorRec frac{};
    VectorRec position{};
};

// The radius of the ellipsoid with semi-axes |e_i| towards w. A direction or
// axis of no length has no part in it; without any, the radius is 0.
float bondEllipsoidRadiusTowardsPoint(const TQAtom &atom, VectorRec partnerFrac, const MatrixRec &matrix,
                                      const TQStructure &structure)
{
    const std::shared_ptr<TQSite> site = atom.site();
    if (!site || !site->thermalEllipsoid())
        return 0.0f;
    if (site->plotEllipsoidAsSphere())
        return float(structure.ellipsoidSphereRadius());
    const VectorRec a = matrixTimesVector(matrix, atom.fracCoordinates());
    const VectorRec w = vectorSubtract(matrixTimesVector(matrix, partnerFrac), a);
    const double wLength = vectorLength(w);
    if (!(wLength > 0.0) || !std::isfinite(wLength))
        return 0.0f;
    const MatrixRec ends = atom.xpa();
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const VectorRec e = vectorSubtract(matrixTimesVector(matrix, ends.row[i]), a);
        const double eLength = vectorLength(e);
        if (!(eLength > 0.0) || !std::isfinite(eLength))
            continue;
        const double c = vectorDot(e, w) / (wLength * eLength);
        sum += (c / eLength) * (c / eLength);
    }
    const double radius = std::sqrt(1.0 / sum);
    return sum > 0.0 && std::isfinite(radius) ? float(radius) : 0.0f;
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

void bondWriteRadii(const BondEnd &a, const BondEnd &b, const BondFrame &frame, const TQStructure &structure,
                    BondInstanceRec &record)
{
    const BondEnd *ends[2] = {&a, &b};
    for (int k = 0; k < 2; ++k) {
        const BondEnd &end = *ends[k];
        const bool shown = end.atom && TQGraphicsAtomsManager::canShowAtom_forModelType_inStructure(
                                           *end.atom, frame.modelType, structure);
        record.sphereRadii[k] = shown ? TQGraphicsBondsManager::radiusForAtom_inStructure(*end.atom, structure) : 0.0f;
        record.ellipsoidRadii[k] = shown ? bondEllipsoidRadiusTowards(end, *ends[1 - k], frame, structure) : 0.0f;
    }
}

// The first record of a bond, from which the others of the bond are copied.
void bondWriteFirstRecord(TQBond &bond, TQStructure &structure, const BondFrame &frame, BondInstanceRec &record)
{
    record = BondInstanceRec{};
    BondEnd a = bondEndOf(bond.atom1(), frame.reference);
    BondEnd b = bondEndOf(bond.atom2(), frame.reference);
    // End A is the lower end in the reference frame.
    if (a.position.z > b.position.z)
        std::swap(a, b);
    bondStore(record.endA, bondVec3(a.frac));
    bondStore(record.endB, bondVec3(b.frac));

    const BondVec3 pA = bondVec3(a.position), pB = bondVec3(b.position);
    const BondVec3 u = bondUnit({pA.x - pB.x, pA.y - pB.y, pA.z - pB.z});
    const std::array<float, 16> rotation = TQGraphicsBondsManager::rotationForBondDirection({-u.x, -u.y, -u.z});
    std::copy(rotation.begin(), rotation.end(), record.rotation);

    const int style = bond.style();
    if (TQGraphicsBondsManager::isBondStyleDualBand(style)) {
        bondStoreColor(record.color1, a.atom ? a.atom->color() : ColorRec());
        bondStoreColor(record.color2, b.atom ? b.atom->color() : ColorRec());
    } else {
        bondStoreColor(record.color1, bond.color1());
        bondStoreColor(record.color2, bond.color2());
    }
    record.style = style;
    record.selected = bond.selected() ? 1 : 0;
    bondWriteRadii(a, b, frame, structure, record);
    record.bondOffset = 0.0f;
    record.segmentCentre = 0.5f;
    record.segmentLength = 1.0f;
    record.radius = float(bond.radius());
    if (TQGraphicsBondsManager::isBondStyleMultiple(style)) {
        const VectorRec normal =
            matrixTimesVector(frame.inverseStandardRotation, structure.vectorNormalToBondingPlaneAroundBond(&bond));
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

struct BondSlots {
    std::size_t records = 0;
    std::size_t outlines = 0;
};

void bondWriteAll(TQBond &bond, TQStructure &structure, const BondFrame &frame, std::span<BondInstanceRec> records,
                  std::span<BondOutlineInstanceRec> outlines)
{
    const int style = bond.style();
    bondWriteFirstRecord(bond, structure, frame, records[0]);
    std::fill(records.begin() + 1, records.end(), records[0]);
    if (!outlines.empty()) {
        TQGraphicsBondsManager::copyBond_toBondOutline_inStructure_displacement(records[0], outlines[0], structure,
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
    return frame;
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
    const std::size_t chunks = (count + kBondsPerChunk - 1) / kBondsPerChunk;
    TQConcurrent::concurrentFor(chunks, [&](std::size_t chunk) {
        const std::size_t end = std::min(count, (chunk + 1) * kBondsPerChunk);
        for (std::size_t i = chunk * kBondsPerChunk; i < end; ++i)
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
std::array<float, 16> TQGraphicsBondsManager::rotationForBondDirection(std::array<float, 3> direction)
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
    const double radius = atom.radius();
    switch (structure.modelType()) {
    case kBallAndStickModel:
    case kThermalEllipsoidModel:
        return float(radius);
    case kPolyhedralModel: {
        const int polyStyle = atom.polyStyle();
        if (polyStyle == 1 || polyStyle == 12)
            return 0.0f;
        if (polyStyle != 2 && polyStyle != 7 && polyStyle != 10)
            return float(radius);
        const double fraction = structure.bsSphereRadiusFrac();
        const double minimum = structure.minBSSphereRadius();
        if (float(radius * fraction) >= float(minimum) || !(fraction > 0.0))
            return float(radius);
        return float(minimum / fraction);
    }
    default:
        return 0.0f;
    }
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

void TQGraphicsBondsManager::writeBondRecords(std::span<const std::shared_ptr<TQBond>> bonds, TQStructure &structure,
                                              std::span<BondInstanceRec> records,
                                              std::span<BondOutlineInstanceRec> outlines)
{
    const BondFrame frame = bondFrameOf(structure);
    // Where each bond's records start: one pass, then the bonds in parallel.
    std::vector<BondSlots> starts(bonds.size() + 1);
    for (std::size_t i = 0; i < bonds.size(); ++i) {
        const int style = bonds[i] ? bonds[i]->style() : 0;
        const int perBond = bonds[i] ? (frame.wireFrame ? numberOfWireBondsForStyle(style) : numberOfBondsForStyle(style))
                                     : 0;
        const int outlinesPerBond = bonds[i] && !frame.wireFrame ? numberOfBondOutlinesForStyle(style) : 0;
        starts[i + 1] = {starts[i].records + std::size_t(perBond), starts[i].outlines + std::size_t(outlinesPerBond)};
    }
    const bool withOutlines = !outlines.empty();
    bondsConcurrently(bonds.size(), [&](std::size_t i) {
        const std::size_t first = starts[i].records, end = starts[i + 1].records;
        if (!bonds[i] || end > records.size())
            return;
        std::span<BondOutlineInstanceRec> own;
        if (withOutlines && starts[i + 1].outlines <= outlines.size())
            own = outlines.subspan(starts[i].outlines, starts[i + 1].outlines - starts[i].outlines);
        bondWriteAll(*bonds[i], structure, frame, records.subspan(first, end - first), own);
    });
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
