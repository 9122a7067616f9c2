/*
 * Checks what the atoms manager writes into the instance record of each atom: which byte each
 * field lands on, and how colour alpha, axis ends, handedness, polyhedron style and label corners
 * are derived from the atom, its site and the structure. The fixture's structure has a rotated and
 * stretched orientation matrix, and its helpers keep an atom's fractional and orthogonal values
 * consistent with it. Most tests write a few atoms through the array writer and read the records
 * back. The last one compares the array writer, run over many atoms, with the single-atom writer
 * byte by byte.
 */
#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQSite.h"
#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "structure/TQStructure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A rotation about z by 30 degrees with a stretch, so that fractional and
// orthogonal coordinates differ.
MatrixRec recordsTestOrientation()
{
    // The x column is stretched by 2 and z by 1.5. The determinant is 2 * 1.5 = 3, so the matrix
    // keeps handedness and a sign found in a record comes from the atom's own axes.
    const double c = std::cos(M_PI / 6.0), s = std::sin(M_PI / 6.0);
    return MatrixRec(2.0 * c, -s, 0.0, 2.0 * s, c, 0.0, 0.0, 0.0, 1.5);
}

class TQAtomInstanceRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        structure = TQStructure::create();
        structure->setOriMat(recordsTestOrientation());
        structure->setSphereTranslucency(0.35);
        structure->setEllipsoidSphereRadius(0.2);
    }

    std::shared_ptr<TQAtom> atomAt(VectorRec frac, int sphereStyle = 14)
    {
        auto atom = TQAtom::create();
        atom->setFracCoordinates(frac);
        atom->setOrthoCoordinates(matrixTimesVector(structure->oriMat(), frac));
        atom->setSphereStyle(sphereStyle);
        atom->setEllipsoidStyle(15);
        // The colour's own alpha of 0.25 differs from both alphas the tests expect, 1 and the
        // structure's 0.35, so a record that copied it would be noticed.
        atom->setColor(ColorRec(0.2, 0.4, 0.6, 0.25));
        atom->setRadius(0.7);
        return atom;
    }

    // Axis ends at the centre plus the given offsets, in both coordinate sets.
    void setAxes(TQAtom &atom, const MatrixRec &orthoOffsets)
    {
        MatrixRec inverse;
        ASSERT_TRUE(matrixInverse(structure->oriMat(), &inverse));
        MatrixRec ortho, frac;
        for (int k = 0; k < 3; ++k) {
            ortho.row[k] = vectorAdd(atom.orthoCoordinates(), orthoOffsets.row[k]);
            frac.row[k] = matrixTimesVector(inverse, ortho.row[k]);
        }
        atom.setOrthoAxes(ortho);
        atom.setXpa(frac);
    }

    std::vector<AtomInstanceRec> write(const std::vector<std::shared_ptr<TQAtom>> &atoms,
                                       const TQGraphicsAtomsManager::LabelCoordsLookup &labels = {})
    {
        std::vector<AtomInstanceRec> records(atoms.size());
        TQGraphicsAtomsManager::writeSingleColoredAtomRecords(atoms, *structure, labels, records);
        return records;
    }

    std::shared_ptr<TQStructure> structure;
};

template <typename T>
T fieldAt(const AtomInstanceRec &record, std::size_t offset)
{
    T value;
    // Copying the bytes reads any offset without alignment or aliasing trouble, and goes by the
    // layout rather than by the member names.
    std::memcpy(&value, reinterpret_cast<const unsigned char *>(&record) + offset, sizeof value);
    return value;
}

TEST_F(TQAtomInstanceRecordsTest, FieldsLandOnTheirBytesOfThe164ByteRecord)
{
    auto atom = atomAt({0.25, 0.5, 0.75}, 14);
    atom->setSelected(true);
    atom->setEllipsoidStyle(20);
    auto site = TQSite::create();
    site->setPolyStyle(9);
    atom->setSite(site);
    setAxes(*atom, MatrixRec(1, 0, 0, 0, 1, 0, 0, 0, 1));
    const auto labels = [](const TQAtom &) { return std::array<float, 4>{0.125f, 0.25f, 0.375f, 0.5f}; };
    const AtomInstanceRec record = write({atom}, labels).front();

    // The offsets below are literal on purpose: moving a member would go unnoticed if the checks
    // used names. The nine axis floats start at 12, so the z of the third axis sits at 12 + 8 * 4
    // = 44, and the colour follows at 48.
    static_assert(sizeof(AtomInstanceRec) == 164);
    EXPECT_FLOAT_EQ(fieldAt<float>(record, 0), 0.25f);
    EXPECT_FLOAT_EQ(fieldAt<float>(record, 8), 0.75f);
    EXPECT_NEAR(fieldAt<float>(record, 12), float(atom->xpa().row[0].x), 1e-6);
    EXPECT_NEAR(fieldAt<float>(record, 44), float(atom->xpa().row[2].z), 1e-6);
    EXPECT_FLOAT_EQ(fieldAt<float>(record, 48), 0.2f);
    EXPECT_FLOAT_EQ(fieldAt<float>(record, 56), 0.6f);
    EXPECT_FLOAT_EQ(fieldAt<float>(record, 60), 1.0f);
    EXPECT_FLOAT_EQ(fieldAt<float>(record, 64), 0.7f);
    EXPECT_FLOAT_EQ(fieldAt<float>(record, 68), 1.0f);
    EXPECT_EQ(fieldAt<int32_t>(record, 72), 14);
    EXPECT_EQ(fieldAt<int32_t>(record, 76), 1); // style 20 is translucent
    EXPECT_EQ(fieldAt<int32_t>(record, 80), 20);
    EXPECT_EQ(fieldAt<int32_t>(record, 84), 9);
    EXPECT_EQ(fieldAt<int32_t>(record, 88), 1);
    EXPECT_FLOAT_EQ(fieldAt<float>(record, 92), 0.125f);
    EXPECT_FLOAT_EQ(fieldAt<float>(record, 104), 0.5f);
    EXPECT_FLOAT_EQ(fieldAt<float>(record, 108), 1.0f);
    EXPECT_EQ(fieldAt<int32_t>(record, 124), 0);
}

TEST_F(TQAtomInstanceRecordsTest, OnlyRenderedTranslucentAtomsTakeTheStructuresTranslucency)
{
    // Of these styles only 13 takes the structure's 0.35, in both the colour alpha and depthAlpha.
    // Style 28 keeps 1 even though the draw order sorts it as transparent, so the two rules must
    // not be merged.
    const auto records = write({atomAt({0, 0, 0}, 13), atomAt({0, 0, 0}, 14), atomAt({0, 0, 0}, 28)});
    EXPECT_FLOAT_EQ(records[0].atomColor[3], 0.35f);
    EXPECT_FLOAT_EQ(records[0].depthAlpha, 0.35f);
    for (int i : {1, 2}) {
        EXPECT_FLOAT_EQ(records[i].atomColor[3], 1.0f) << i;
        EXPECT_FLOAT_EQ(records[i].depthAlpha, 1.0f) << i;
    }
}

TEST_F(TQAtomInstanceRecordsTest, AnAtomDrawnAsASphereGetsAxisEndsAtTheSphereRadiusWhateverItsEllipsoid)
{
    auto atom = atomAt({0.1, 0.2, 0.3});
    // Axes of lengths 3, 0.5 and 0 would give neither a sphere nor a handedness, so the expected
    // result can only come from the structure's ellipsoid sphere radius of 0.2.
    setAxes(*atom, MatrixRec(3, 0, 0, 0, 0.5, 0, 0, 0, 0));  // a degenerate third axis
    atom->setPlotEllipsoidAsSphere(true);
    const AtomInstanceRec record = write({atom}).front();

    const VectorRec expectedDirections[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 3; ++k) {
        // Records hold the axis ends in fractional coordinates. The orientation matrix brings them
        // back to orthogonal space, where they should lie 0.2 from the centre along x, y and z.
        const VectorRec end = matrixTimesVector(
            structure->oriMat(), {record.axes[3 * k], record.axes[3 * k + 1], record.axes[3 * k + 2]});
        const VectorRec offset = vectorSubtract(end, atom->orthoCoordinates());
        EXPECT_NEAR(vectorLength(offset), 0.2, 1e-5) << k;
        EXPECT_NEAR(offset.x / 0.2, expectedDirections[k].x, 1e-4) << k;
        EXPECT_NEAR(offset.y / 0.2, expectedDirections[k].y, 1e-4) << k;
        EXPECT_NEAR(offset.z / 0.2, expectedDirections[k].z, 1e-4) << k;
    }
    EXPECT_FLOAT_EQ(record.zScale, 1.0f);
}

TEST_F(TQAtomInstanceRecordsTest, ZScaleTellsRightHandedFromLeftHandedAxes)
{
    auto right = atomAt({0, 0, 0});
    setAxes(*right, MatrixRec(0.5, 0, 0, 0, 0.4, 0, 0, 0, 0.3));
    auto left = atomAt({0.5, 0.5, 0.5});
    // Negating the third axis alone mirrors the set: the product of the diagonal goes from 0.06 to
    // -0.06, and zScale follows its sign. This atom is off the origin, so the sign has to come
    // from the offsets and not from the absolute ends.
    setAxes(*left, MatrixRec(0.5, 0, 0, 0, 0.4, 0, 0, 0, -0.3));
    const auto records = write({right, left});
    EXPECT_FLOAT_EQ(records[0].zScale, 1.0f);
    EXPECT_FLOAT_EQ(records[1].zScale, -1.0f);
}

TEST_F(TQAtomInstanceRecordsTest, AnAtomWithoutASiteOrLabelImageGetsZeroPolyStyleAndLabelCorners)
{
    const AtomInstanceRec record = write({atomAt({0, 0, 0})}).front();
    EXPECT_EQ(record.polyStyle, 0);
    EXPECT_EQ(record.selected, 0);
    // The helper gives ellipsoid style 15, which is written as 2, where the translucent style 20
    // is written as 1.
    EXPECT_EQ(record.ellipsoidTransparency, 2);
    for (float corner : record.atomLabelCoords)
        EXPECT_EQ(corner, 0.0f);
}

TEST_F(TQAtomInstanceRecordsTest, ALargeArrayIsWrittenRecordForAtomInOrder)
{
    std::vector<std::shared_ptr<TQAtom>> atoms;
    const int count = 20000; // several chunks
    for (int i = 0; i < count; ++i)
        atoms.push_back(atomAt({double(i), 0.5, -double(i)}, 1 + i % 31));
    const auto records = write(atoms);
    // A step of 997 moves through the styles as well as the positions. The last sample is 19940,
    // which is why the final record gets a check of its own.
    for (int i = 0; i < count; i += 997) {
        EXPECT_FLOAT_EQ(records[i].position[0], float(i)) << i;
        EXPECT_FLOAT_EQ(records[i].position[2], -float(i)) << i;
        EXPECT_EQ(records[i].sphereStyle, 1 + i % 31) << i;
    }
    EXPECT_FLOAT_EQ(records.back().position[0], float(count - 1));
}

// Every byte of every record, the site's polyhedron style included, is what
// the atom's record written alone holds: atoms of three sites in runs and
// interleaved, atoms of no site, and no atom at all, over several chunks.
TEST_F(TQAtomInstanceRecordsTest, ALargeArrayOfManySitesHoldsWhatEachAtomsOwnRecordHolds)
{
    std::vector<std::shared_ptr<TQSite>> sites;
    for (int polyStyle : {2, 7, 12}) {
        sites.push_back(std::make_shared<TQSite>());
        sites.back()->setPolyStyle(polyStyle);
    }
    std::vector<std::shared_ptr<TQAtom>> atoms;
    const int count = 12000;
    for (int i = 0; i < count; ++i) {
        // Leaves 13 empty entries, at 5, 1002, 1999 and so on. Their records must still be
        // written, as all zeros.
        if (i % 997 == 5) {
            atoms.push_back(nullptr);
            continue;
        }
        auto atom = atomAt({0.01 * i, 0.5, -0.02 * i}, 1 + i % 31);
        atom->setPlotEllipsoidAsSphere(i % 5 == 0);
        setAxes(*atom, MatrixRec(0.3, 0.01 * (i % 7), 0, 0, 0.2, 0, 0, 0.05, 0.1));
        // The pattern repeats every 160 atoms. Runs 0 to 2 use one site each, with every eleventh
        // atom left without one, so a site remembered from the previous atom would show up as a
        // wrong polyStyle.
        const int run = (i / 40) % 4; // runs of forty atoms, then a stretch of alternating sites
        if (run < 3 && i % 11 != 0)
            atom->setSite(sites[std::size_t(run)]);
        else if (run == 3)
            atom->setSite(sites[std::size_t(i % 3)]);
        atoms.push_back(atom);
    }
    std::vector<AtomInstanceRec> records(atoms.size());
    // Filled with a nonzero pattern so that a byte the writer skips differs from the zeroed record
    // it is compared with.
    std::memset(records.data(), 0xAB, records.size() * sizeof(AtomInstanceRec));
    std::vector<std::int64_t> drawOrders(atoms.size(), -1);
    int callerWorkRuns = 0;
    TQGraphicsAtomsManager::writeSingleColoredAtomRecords(
        atoms, *structure, {}, records, [&] { ++callerWorkRuns; }, drawOrders);
    // The caller's work must run once for the whole array, however many chunks it is split into.
    EXPECT_EQ(callerWorkRuns, 1);
    // The order numbers written along with the records must equal those computed from the finished
    // records, the empty entries included.
    for (std::size_t i = 0; i < atoms.size(); ++i)
        ASSERT_EQ(drawOrders[i], TQGraphicsAtomBuffers::atomDrawOrderOf(records[i])) << "atom " << i;

    MatrixRec inverse;
    ASSERT_TRUE(matrixInverse(structure->oriMat(), &inverse));
    std::array<double, 9> inverseOriMat;
    // The single-atom writer takes the inverse from its caller, as nine values row by row.
    std::copy(&inverse.m[0][0], &inverse.m[0][0] + 9, inverseOriMat.begin());
    int mismatches = 0;
    for (std::size_t i = 0; i < atoms.size() && mismatches < 5; ++i) {
        // Stays zeroed for an empty entry, which makes zero the expected content of that record.
        // Reporting stops after five mismatches to keep a failure readable.
        AtomInstanceRec alone{};
        if (atoms[i])
            TQGraphicsAtomsManager::writeSingleColoredAtomRecord(*atoms[i], *structure, inverseOriMat, {}, alone);
        if (std::memcmp(&alone, &records[i], sizeof alone) != 0) {
            ADD_FAILURE() << "atom " << i << ": polyStyle " << records[i].polyStyle << ", alone " << alone.polyStyle;
            ++mismatches;
        }
    }
    // 40 / 40 = 1 picks the second site, and 40 isn't a multiple of 11, so the atom does have one.
    EXPECT_EQ(records[40].polyStyle, 7);
    EXPECT_EQ(records[123].polyStyle, 2); // 123 % 3 == 0, in the alternating stretch
}

} // namespace
