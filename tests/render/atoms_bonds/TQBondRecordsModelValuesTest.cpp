// The bond records of whole documents against the model: every record holds
// the values its bond and end atoms answer one by one, and a bond written
// among thousands (on all cores, its atoms shared with other bonds) gets the
// same bytes as written alone.
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQSite.h"
#include "model/TQThermalEllipsoid.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/engine/cards/TQGraphicsBondCard.h"
#include "structure/TQCrystal.h"
#include "structure/TQMolecule.h"
#include "structure/TQStructureArrays.h"
#include "tests/render/TQRenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>

namespace {

// Byte equality of two runs; empty runs (whose data may be null) are equal.
bool modelValuesSameBytes(const void *a, const void *b, std::size_t bytes)
{
    // The zero check comes first because an empty vector's data() may be null, and memcmp must not
    // be given a null pointer even for a length of zero.
    return bytes == 0 || std::memcmp(a, b, bytes) == 0;
}


using Manager = TQGraphicsBondsManager;
using AtomList = std::vector<std::shared_ptr<TQAtom>>;
using BondList = std::vector<std::shared_ptr<TQBond>>;

// What a builder hands to a test. The structure answers model-wide questions, while the tests walk
// bonds in this order and match it against the order of the written records.
struct RecordsDocument {
    std::shared_ptr<TQStructure> structure;
    AtomList atoms; // every atom the bonds end, held here whether the structure lists it or not
    BondList bonds;
};

// One write's output. Records of consecutive bonds lie end to end, so a bond's place is the sum of
// the counts before it.
struct RecordsWritten {
    std::vector<BondInstanceRec> records;
    std::vector<BondOutlineInstanceRec> outlines;
};

// Sizes both buffers from the manager's own counts and then lets it fill them, since the writer
// receives the vectors already at their final length. The counts must therefore follow the same
// wire or solid choice as the writer; a bond of style 13 takes eight records as a solid and one as
// a wire.
RecordsWritten recordsWrite(std::span<const std::shared_ptr<TQBond>> bonds, TQStructure &structure)
{
    const bool wire = structure.modelType() == kWireFrameModel;
    RecordsWritten out;
    out.records.resize(std::size_t(wire ? Manager::numberOfWireBondsToDrawForBonds(bonds)
                                        : Manager::numberOfBondsToDrawForBonds(bonds)));
    // Wire frames get no outlines, so the writer is handed an empty run there, whatever the styles
    // would ask for otherwise.
    out.outlines.resize(std::size_t(wire ? 0 : Manager::numberOfBondOutlinesToDrawForBonds(bonds)));
    Manager::writeBondRecords(bonds, structure, out.records, out.outlines);
    return out;
}

// ---- The record the model asks for, value by value -----------------------------------------

VectorRec recordsFracOf(const std::shared_ptr<TQAtom> &atom)
{
    // A missing end takes the default position instead of failing, so a bond with one atom or none
    // still has a record to compare.
    return atom ? atom->fracCoordinates() : VectorRec{};
}

// Narrowing happens here, before any difference is taken. Subtracting in double and narrowing
// afterwards could round differently, and the records are compared byte for byte.
std::array<float, 3> recordsFloats(VectorRec v)
{
    return {float(v.x), float(v.y), float(v.z)};
}

// The prefab's +y turned onto the bond, from end A's and B's reference-frame
// positions in single precision.
std::array<float, 9> recordsRotationOf(VectorRec positionA, VectorRec positionB)
{
    // From here on the arithmetic stays in float, in a fixed order. With A at (0, 0, 0) and B at
    // (0, 0, 2), u is (0, 0, -2), the length is 2, and the direction handed on points along +z.
    const std::array<float, 3> a = recordsFloats(positionA), b = recordsFloats(positionB);
    std::array<float, 3> u{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    const float length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    // Written as a negated comparison so that a NaN length lands here along with zero; isfinite
    // catches an overflow to infinity. All of them fall back to one fixed axis, which avoids
    // dividing by zero.
    if (!(length > 0.0f) || !std::isfinite(length))
        u = {0.0f, 0.0f, 1.0f};
    else
        u = {u[0] / length, u[1] / length, u[2] / length};
    // u runs from B to A, so the negation turns it to run from A to B. The fallback is negated as
    // well: a bond of no length asks for the rotation towards -z.
    return Manager::rotationForBondDirection({-u[0], -u[1], -u[2]});
}

// Writes three floats and drops the alpha; target must have room for them.
void recordsStoreColor(float *target, ColorRec color)
{
    target[0] = float(color.red);
    target[1] = float(color.green);
    target[2] = float(color.blue);
}

// Builds the expected record from single questions to the bond, its atoms and the manager's
// per-atom helpers, without the bulk writer. The fields that place the several pieces of a bond
// stay zero, so the result is only comparable within kModelRanges.
BondInstanceRec recordsModelRecordOf(const TQBond &bond, const TQStructure &structure)
{
    const MatrixRec reference = Manager::referenceFrameMatrixForStructure(structure);
    std::shared_ptr<TQAtom> ends[2] = {bond.atom1(), bond.atom2()};
    VectorRec positions[2] = {matrixTimesVector(reference, recordsFracOf(ends[0])),
                              matrixTimesVector(reference, recordsFracOf(ends[1]))};
    // End A is the one with the lower z in the reference frame; on a tie atom1 stays first. With
    // atom1 at z 0.5 and atom2 at z -0.5 the ends trade places. Atoms and positions must be
    // swapped together, or the rotation would belong to the opposite direction.
    if (positions[0].z > positions[1].z) {
        std::swap(ends[0], ends[1]);
        std::swap(positions[0], positions[1]);
    }
    // Value-initialised, so that whatever is not set below, such as the radii at an end that is
    // not shown, compares as zero.
    BondInstanceRec record{};
    // The record stores fractional coordinates; the reference-frame positions serve just the
    // ordering above and the rotation below.
    const std::array<float, 3> fracA = recordsFloats(recordsFracOf(ends[0]));
    const std::array<float, 3> fracB = recordsFloats(recordsFracOf(ends[1]));
    std::copy(fracA.begin(), fracA.end(), record.endA);
    std::copy(fracB.begin(), fracB.end(), record.endB);
    const std::array<float, 9> rotation = recordsRotationOf(positions[0], positions[1]);
    std::copy(rotation.begin(), rotation.end(), record.rotation);
    const bool dualBand = Manager::isBondStyleDualBand(bond.style());
    // Dual-band styles take each half's colour from the atom at that end, so these colours follow
    // the swap. Other styles use the bond's own two colours in the bond's order, swapped or not.
    recordsStoreColor(record.color1, dualBand ? (ends[0] ? ends[0]->color() : ColorRec()) : bond.color1());
    recordsStoreColor(record.color2, dualBand ? (ends[1] ? ends[1]->color() : ColorRec()) : bond.color2());
    // Stands in as the partner when the other end has no atom, because the ellipsoid radius needs
    // some atom to be measured towards.
    const TQAtom origin;
    for (int k = 0; k < 2; ++k) {
        // Each end is judged on its own: a hidden or missing atom leaves its two radii at zero
        // while the other end still gets real ones.
        const bool shown = ends[k] && TQGraphicsAtomsManager::canShowAtom_forModelType_inStructure(
                                          *ends[k], structure.modelType(), structure);
        if (!shown)
            continue;
        const TQAtom &partner = ends[1 - k] ? *ends[1 - k] : origin;
        record.sphereRadii[k] = Manager::radiusForAtom_inStructure(*ends[k], structure);
        record.ellipsoidRadii[k] = Manager::calculateEllipsoidRadiusForAtom_bondedTo_withOrientationMatrix_structure(
            *ends[k], partner, reference, structure);
    }
    record.style = bond.style();
    record.selected = bond.selected() ? 1 : 0;
    record.radius = float(bond.radius());
    record.tfAlpha[0] = record.tfAlpha[1] = 1.0f;
    record.tfStyle[0] = record.tfStyle[1] = 100.0f;
    return record;
}

// The byte ranges of a record that come from the bond and its atoms (the
// others place the pieces of a bond along and across it).
struct RecordsByteRange {
    // Half-open: the byte at from is compared, the byte at to is not.
    std::size_t from, to;
    const char *name;
};
// The ranges lean on the order of the fields in BondInstanceRec. The stretches from bondOffset to
// rotation and from offsetAxis to radius are left out, as they differ between the pieces of one
// bond. A field moved or added in the struct silently changes what is compared, so check these
// bounds with it.
constexpr RecordsByteRange kModelRanges[] = {{offsetof(BondInstanceRec, endA), offsetof(BondInstanceRec, bondOffset),
                                              "ends, colours, radii, style, selection"},
                                             {offsetof(BondInstanceRec, rotation), offsetof(BondInstanceRec, offsetAxis),
                                              "rotation"},
                                             {offsetof(BondInstanceRec, radius), sizeof(BondInstanceRec),
                                              "radius and neutral capture fields"}};

// ---- The documents ---------------------------------------------------------------------------

std::shared_ptr<TQAtom> recordsAtom(VectorRec frac, ColorRec color, double radius)
{
    // Fractional and orthogonal coordinates get the same numbers, as do radius and plot radius.
    auto atom = std::make_shared<TQAtom>();
    atom->setFracCoordinates(frac);
    atom->setOrthoCoordinates(frac);
    atom->setVisible(true);
    atom->setColor(color);
    atom->setRadius(radius);
    atom->setPlotRadius(radius);
    return atom;
}

// The number n spreads the looks over the bonds with different periods, so neighbours seldom
// match. For n = 22 the first colour has red 0.1, the second has green 0.2, the radius is 0.14 and
// the bond is selected.
std::shared_ptr<TQBond> recordsBond(const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b, int style,
                                    std::size_t n)
{
    auto bond = std::make_shared<TQBond>();
    bond->setAtom1(a);
    bond->setAtom2(b);
    bond->setStyle(style);
    bond->setColor1(ColorRec(0.1 * double(n % 7), 0.5, 0.25, 1.0));
    bond->setColor2(ColorRec(0.9, 0.1 * double(n % 5), 0.75, 1.0));
    bond->setRadius(0.1 + 0.01 * double(n % 9));
    bond->setSelected(n % 11 == 0);
    return bond;
}

// A grid of atoms in a slab, each bonded to its neighbours along +x, +y and +z
// (some three bonds an atom), the coordinates a little off the grid points.
void recordsAddGrid(RecordsDocument &doc, int edge, const std::vector<int> &styles)
{
    // Must match the push order below, with x running fastest. For an edge of 3, the point (1, 2,
    // 0) is number 7.
    const auto index = [edge](int x, int y, int z) { return std::size_t((z * edge + y) * edge + x); };
    // Grid indices start from whatever the document already holds, so the grid can be added after
    // other atoms.
    const std::size_t first = doc.atoms.size();
    for (int z = 0; z < edge; ++z)
        for (int y = 0; y < edge; ++y)
            for (int x = 0; x < edge; ++x) {
                // For the point (1, 2, 0) the wobble is 0.03, which puts the atom at (0.13, 0.17,
                // 0.015). Without it the bonds would lie exactly along the axes.
                const double wobble = 0.01 * double((x * 7 + y * 3 + z) % 5);
                const ColorRec color(double(x) / edge, double(y) / edge, double(z) / edge, 1.0);
                doc.atoms.push_back(recordsAtom({0.1 * x + wobble, 0.1 * y - wobble, 0.1 * z + 0.5 * wobble},
                                                color, 0.3 + 0.05 * double((x + y + z) % 4)));
            }
    std::size_t n = 0;
    const auto bond = [&](std::size_t a, std::size_t b) {
        // Styles are dealt out in turn by the running bond number, so records of differing counts
        // sit next to each other.
        doc.bonds.push_back(recordsBond(doc.atoms[first + a], doc.atoms[first + b], styles[n % styles.size()], n));
        ++n;
    };
    // Looking forward only gives each neighbouring pair one bond. The total is 3 * edge * edge *
    // (edge - 1): 1344 bonds for an edge of 8, 1944 for 9 and 3630 for 11.
    for (int z = 0; z < edge; ++z)
        for (int y = 0; y < edge; ++y)
            for (int x = 0; x < edge; ++x) {
                if (x + 1 < edge)
                    bond(index(x, y, z), index(x + 1, y, z));
                if (y + 1 < edge)
                    bond(index(x, y, z), index(x, y + 1, z));
                if (z + 1 < edge)
                    bond(index(x, y, z), index(x, y, z + 1));
            }
}

// Runs last in a builder, when both lists are complete. The lists are passed as lvalues, so the
// document keeps its own for the tests to walk.
void recordsListAtoms(RecordsDocument &doc)
{
    doc.structure->setAtoms(makeObjectArray(TQObjectArray<TQAtom>(doc.atoms)));
    doc.structure->setBonds(makeObjectArray(TQObjectArray<TQBond>(doc.bonds)));
}

// The orientation is the identity, and the size limits are fixed here so that the radii do not
// hang on the defaults of a new molecule.
std::shared_ptr<TQMolecule> recordsMolecule(int model)
{
    auto molecule = TQMolecule::create();
    molecule->setOriMat(MatrixRec(1, 0, 0, 0, 1, 0, 0, 0, 1));
    molecule->setModelType(model);
    molecule->setThinBondRadiusFrac(0.3);
    molecule->setBsSphereRadiusFrac(0.25);
    molecule->setMinBSSphereRadius(0.2);
    molecule->setEllipsoidSphereRadius(0.15);
    return molecule;
}

// Mixes styles of one record with styles of two, three and eight, so an error in one bond's
// starting place shifts everything after it.
const std::vector<int> kRecordsSolidStyles{1, 3, 5, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 23, 24, 25, 26, 27, 29};

RecordsDocument recordsSpheres()
{
    RecordsDocument doc{recordsMolecule(kBallAndStickModel), {}, {}};
    recordsAddGrid(doc, 13, {9, 3}); // 6084 bonds: several chunks
    recordsListAtoms(doc);
    return doc;
}

RecordsDocument recordsMixedStyles()
{
    RecordsDocument doc{recordsMolecule(kBallAndStickModel), {}, {}};
    recordsAddGrid(doc, 9, kRecordsSolidStyles);
    recordsListAtoms(doc);
    return doc;
}

// A crystal of three sites: an ellipsoid drawn with its axes, one drawn as a
// sphere, and none; some atoms of no site at all.
RecordsDocument recordsEllipsoids(int model)
{
    auto crystal = TQCrystal::create();
    crystal->setModelType(model);
    // A diagonal metric tensor holds the squared cell edges: 4, 5 and 6 at right angles. Unequal
    // edges let a mix-up of axes show.
    crystal->setDirectMetricTensor(MatrixRec(16, 0, 0, 0, 25, 0, 0, 0, 36));
    crystal->setEllipsoidSphereRadius(0.15);
    crystal->setBsSphereRadiusFrac(0.25);
    crystal->setMinBSSphereRadius(0.2);
    RecordsDocument doc{crystal, {}, {}};
    recordsAddGrid(doc, 11, {9, 3, 13, 15});
    std::shared_ptr<TQSite> sites[3] = {std::make_shared<TQSite>(), std::make_shared<TQSite>(),
                                        std::make_shared<TQSite>()};
    sites[0]->setThermalEllipsoid(std::make_shared<TQThermalEllipsoid>());
    sites[1]->setThermalEllipsoid(std::make_shared<TQThermalEllipsoid>());
    sites[1]->setPlotEllipsoidAsSphere(true);
    crystal->setSites(makeObjectArray(TQObjectArray<TQSite>(std::vector(std::begin(sites), std::end(sites)))));
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        TQAtom &atom = *doc.atoms[i];
        // Atoms 0 to 7 get sites 0, 0, 1, none, 2, 2, 0, none, so neighbours in the list both
        // share a site and change it.
        if (i % 4 != 3)
            atom.setSite(sites[(i / 2) % 3]); // runs of two atoms of a site
        const VectorRec c = atom.fracCoordinates();
        // s cycles through 0.01, 0.02 and 0.03, so atoms that share a site still carry matrices of
        // their own.
        const double s = 0.01 * double(1 + i % 3);
        atom.setXpa(MatrixRec(c.x + 3 * s, c.y + s, c.z, c.x - s, c.y + 2 * s, c.z + s, c.x, c.y - s, c.z + s));
        atom.setPolyStyle(int(i % 13));
    }
    recordsListAtoms(doc);
    return doc;
}

// Two-colour bonds from a centre atom out along +-x, +-y and +-z, both ways
// round, and one of no length.
RecordsDocument recordsAlongTheAxes()
{
    RecordsDocument doc{recordsMolecule(kBallAndStickModel), {}, {}};
    auto centre = recordsAtom({0.5, 0.5, 0.5}, ColorRec(1, 0, 0, 1), 0.4);
    doc.atoms.push_back(centre);
    // The last step is zero and puts the outer atom on the centre, which leads to the fallback
    // direction. The two z steps and the reversed bonds reach both outcomes of the ordering by z.
    const VectorRec steps[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, 0, 0}};
    std::size_t n = 0;
    for (VectorRec step : steps) {
        auto outer = recordsAtom(vectorAdd({0.5, 0.5, 0.5}, step), ColorRec(0, 0, 1, 1), 0.3);
        doc.atoms.push_back(outer);
        // Seven steps, four styles and two directions make 56 bonds. The atoms are red and blue,
        // so colours taken from the wrong end cannot pass.
        for (int style : {3, 10, 18, 27}) {
            doc.bonds.push_back(recordsBond(centre, outer, style, n++));
            doc.bonds.push_back(recordsBond(outer, centre, style, n++));
        }
    }
    recordsListAtoms(doc);
    return doc;
}

// Hidden atoms, an atom gone and bonds to no atom.
RecordsDocument recordsHiddenEnds(int model)
{
    RecordsDocument doc{recordsMolecule(model), {}, {}};
    recordsAddGrid(doc, 8, {9, 3, 12, 16});
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        // Atoms 0, 3, 6 and so on are hidden. Grid neighbours along x are numbered one apart, so
        // such a bond has at most one hidden end.
        doc.atoms[i]->setVisible(i % 3 != 0);
        doc.atoms[i]->setPolyStyle(int(i % 13));
    }
    {
        // The atom is deliberately not added to doc.atoms: the local pointer ends with this block,
        // and the document holds nothing of it except through the bond.
        auto gone = recordsAtom({0.2, 0.3, 0.4}, ColorRec(0, 1, 0, 1), 0.5);
        doc.bonds.push_back(recordsBond(doc.atoms[5], gone, 3, 1));
    }
    // Atom 7 is visible and atom 9 is hidden, so a missing end is met with both kinds of partner.
    // With both ends missing, the two positions coincide and the bond has no direction.
    doc.bonds.push_back(recordsBond(nullptr, doc.atoms[7], 3, 2));
    doc.bonds.push_back(recordsBond(doc.atoms[9], nullptr, 15, 3));
    doc.bonds.push_back(recordsBond(nullptr, nullptr, 9, 4));
    recordsListAtoms(doc);
    return doc;
}

// Bonds between atoms the structure does not list: its list of two atoms
// leaves room for few.
RecordsDocument recordsUnlistedAtoms()
{
    RecordsDocument doc{recordsMolecule(kBallAndStickModel), {}, {}};
    recordsAddGrid(doc, 8, {9, 3, 24});
    // Of 512 atoms the structure lists two. The bonds still end at the others, which doc.atoms
    // keeps alive, so the writer has to cope with atoms it cannot find in that list.
    doc.structure->setAtoms(makeObjectArray(TQObjectArray<TQAtom>(AtomList{doc.atoms[0], doc.atoms[1]})));
    doc.structure->setBonds(makeObjectArray(TQObjectArray<TQBond>(doc.bonds)));
    return doc;
}

// Holds a builder and not a finished document, so each test gets a fresh one and nothing carries
// over between tests.
struct RecordsCase {
    const char *name;
    std::function<RecordsDocument()> make;
};

const RecordsCase kRecordsCases[] = {
    {"spheres", recordsSpheres},
    {"mixed styles", recordsMixedStyles},
    {"ellipsoids", [] { return recordsEllipsoids(kThermalEllipsoidModel); }},
    {"ellipsoids in polyhedra", [] { return recordsEllipsoids(kPolyhedralModel); }},
    {"ellipsoids in wire frame", [] { return recordsEllipsoids(kWireFrameModel); }},
    {"two colours along the axes", recordsAlongTheAxes},
    {"hidden ends", [] { return recordsHiddenEnds(kBallAndStickModel); }},
    {"hidden ends in polyhedra", [] { return recordsHiddenEnds(kPolyhedralModel); }},
    {"atoms the structure does not list", recordsUnlistedAtoms},
};

// Has to make the same wire or solid choice as recordsWrite, or the walk through the records loses
// step.
std::size_t recordsCountOf(const TQBond &bond, bool wire)
{
    return std::size_t(wire ? Manager::numberOfWireBondsForStyle(bond.style())
                            : Manager::numberOfBondsForStyle(bond.style()));
}

} // namespace

TEST(BondRecordsModelValues, EveryRecordHoldsTheValuesOfItsBondAndAtoms)
{
    ScopedUserDefaults defaults;
    for (const RecordsCase &c : kRecordsCases) {
        SCOPED_TRACE(c.name);
        const RecordsDocument doc = c.make();
        const RecordsWritten written = recordsWrite(doc.bonds, *doc.structure);
        const bool wire = doc.structure->modelType() == kWireFrameModel;
        // Runs over all records without resetting per bond, which is how bond i finds its first
        // record.
        std::size_t at = 0;
        int mismatches = 0;
        // Stops after a handful of mismatches, since a lost step would otherwise report thousands.
        // The limit is looked at between bonds, so the last one may push the number past five.
        for (std::size_t i = 0; i < doc.bonds.size() && mismatches < 5; ++i) {
            // One expected record serves all pieces of the bond: they share the model's values and
            // differ in the fields outside kModelRanges.
            const BondInstanceRec expected = recordsModelRecordOf(*doc.bonds[i], *doc.structure);
            for (std::size_t k = 0; k < recordsCountOf(*doc.bonds[i], wire); ++k, ++at) {
                // Fatal, because the next line would read past the end of the buffer.
                ASSERT_LT(at, written.records.size());
                const auto *got = reinterpret_cast<const unsigned char *>(&written.records[at]);
                const auto *want = reinterpret_cast<const unsigned char *>(&expected);
                // Bytes are stricter than float comparison: 0.0 and -0.0 count as different, while
                // NaNs of the same bits count as equal.
                for (const RecordsByteRange &range : kModelRanges) {
                    if (std::memcmp(got + range.from, want + range.from, range.to - range.from) == 0)
                        continue;
                    ADD_FAILURE() << "bond " << i << " record " << k << ": " << range.name;
                    ++mismatches;
                }
            }
        }
        // After an early stop the index is short of the end for a known reason, so the total is
        // checked for complete walks alone. It catches records left over after the last bond.
        if (mismatches == 0) {
            EXPECT_EQ(at, written.records.size());
        }
    }
}

TEST(BondRecordsModelValues, ABondWrittenAmongManyGetsTheBytesItGetsAlone)
{
    ScopedUserDefaults defaults;
    for (const RecordsCase &c : kRecordsCases) {
        SCOPED_TRACE(c.name);
        const RecordsDocument doc = c.make();
        const RecordsWritten all = recordsWrite(doc.bonds, *doc.structure);
        std::size_t record = 0, outline = 0;
        int mismatches = 0;
        for (std::size_t i = 0; i < doc.bonds.size() && mismatches < 5; ++i) {
            // A span of one bond with the same structure, so the document's atoms and settings are
            // unchanged and just the company the bond is written in differs.
            const RecordsWritten alone = recordsWrite(std::span(doc.bonds).subspan(i, 1), *doc.structure);
            // Both bounds are checked first, since the comparison reads that far into the buffers.
            ASSERT_LE(record + alone.records.size(), all.records.size());
            ASSERT_LE(outline + alone.outlines.size(), all.outlines.size());
            // Whole records are compared here, including the placement fields that the test
            // against the model passes over.
            const bool same =
                modelValuesSameBytes(alone.records.data(), all.records.data() + record,
                                     alone.records.size() * sizeof(BondInstanceRec)) &&
                modelValuesSameBytes(alone.outlines.data(), all.outlines.data() + outline,
                                     alone.outlines.size() * sizeof(BondOutlineInstanceRec));
            if (!same) {
                ADD_FAILURE() << "bond " << i << " of style " << doc.bonds[i]->style();
                ++mismatches;
            }
            record += alone.records.size();
            outline += alone.outlines.size();
        }
        if (mismatches == 0) {
            EXPECT_EQ(record, all.records.size());
            EXPECT_EQ(outline, all.outlines.size());
        }
    }
}

// A build writes from the cards of the collection: their captured looks and
// end atoms give the bytes the bonds and atoms themselves give.
TEST(BondRecordsModelValues, CardsOfTheBondsGiveTheBytesOfTheModel)
{
    ScopedUserDefaults defaults;
    for (const RecordsCase &c : kRecordsCases) {
        SCOPED_TRACE(c.name);
        const RecordsDocument doc = c.make();
        const RecordsWritten fromModel = recordsWrite(doc.bonds, *doc.structure);
        // The shared pointers keep the cards alive for the raw pointers taken beside them; the
        // vector may grow without moving the cards themselves.
        std::vector<std::shared_ptr<TQGraphicsBondCard>> cards;
        std::vector<const TQGraphicsBondCard *> cardPointers;
        for (const std::shared_ptr<TQBond> &bond : doc.bonds) {
            cards.push_back(TQGraphicsBondCard::createWithBond(bond));
            cardPointers.push_back(cards.back().get());
        }
        RecordsWritten fromCards;
        // The sizes come from the model's write, so both writers fill buffers of equal length and
        // the comparisons below stay in bounds.
        fromCards.records.resize(fromModel.records.size());
        fromCards.outlines.resize(fromModel.outlines.size());
        Manager::writeBondRecordsOfCards(cardPointers, *doc.structure, fromCards.records, fromCards.outlines);
        // Two empty runs count as equal, so without this the comparison could pass with nothing
        // written. Outlines get no such check because a wire frame has none.
        ASSERT_FALSE(fromModel.records.empty());
        EXPECT_TRUE(modelValuesSameBytes(fromCards.records.data(), fromModel.records.data(),
                                         fromModel.records.size() * sizeof(BondInstanceRec)));
        EXPECT_TRUE(modelValuesSameBytes(fromCards.outlines.data(), fromModel.outlines.data(),
                                         fromModel.outlines.size() * sizeof(BondOutlineInstanceRec)));
    }
}
