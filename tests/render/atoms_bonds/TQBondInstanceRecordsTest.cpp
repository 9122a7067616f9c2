// The bond, outline and dotted-bond records as the writers fill them from the
// model, without a context.
#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQSite.h"
#include "model/TQThermalEllipsoid.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "structure/TQCrystal.h"
#include "structure/TQMolecule.h"
#include "tests/render/TQRenderTestSupport.h"
#include "tests/support/TQTestLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Atoms are red or blue and bonds grey and yellow, so a colour in a record tells whether it came
// from an atom or from the bond, and from which end.
const ColorRec kRed(1.0, 0.0, 0.0, 1.0);
const ColorRec kBlue(0.0, 0.0, 1.0, 1.0);
const ColorRec kGrey(0.5, 0.5, 0.5, 1.0);
const ColorRec kYellow(1.0, 1.0, 0.0, 1.0);

template <typename T, typename Record>
T bondFieldAt(const Record &record, std::size_t offset)
{
    T value;
    // Copying the bytes reads the field by its place and not by its member name, without alignment
    // or aliasing trouble. The caller has to keep offset plus the size of T inside the record.
    std::memcpy(&value, reinterpret_cast<const unsigned char *>(&record) + offset, sizeof value);
    return value;
}

// The 3x3 column-major rotation applied to a vector.
std::array<float, 3> bondRotate(const float *m, std::array<float, 3> v)
{
    // The first column is m[0] to m[2], the second m[3] to m[5], the third m[6] to m[8]; turning
    // (0, 1, 0) therefore returns the second column.
    return {m[0] * v[0] + m[3] * v[1] + m[6] * v[2], m[1] * v[0] + m[4] * v[1] + m[7] * v[2],
            m[2] * v[0] + m[5] * v[1] + m[8] * v[2]};
}

// Holds a molecule with known settings and builds atoms and bonds for it. Tests change the
// molecule first and then call write or dotsOf, which read its settings at that moment.
class BondRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        molecule = TQMolecule::create();
        // With the identity as orientation, directions in the records can be compared with
        // differences of the atoms' coordinates.
        molecule->setOriMat(MatrixRec(1, 0, 0, 0, 1, 0, 0, 0, 1));
        // In model 1 an atom's own radius is its sphere radius at the bond end; a test that wants
        // no cut-back changes the model.
        molecule->setModelType(1);
        molecule->setThinBondRadiusFrac(0.3);
        molecule->setBondRadiusFrac(0.25);
        molecule->setMinBallRadius(0.5);
    }

    static std::shared_ptr<TQAtom> atomAt(VectorRec position, ColorRec color = kRed, double radius = 0.6)
    {
        auto atom = std::make_shared<TQAtom>();
        atom->setFracCoordinates(position);
        // Fractional and orthogonal coordinates are the same here, which suits the molecule's
        // identity matrix. The crystal test reads the fractions and applies its own matrix.
        atom->setOrthoCoordinates(position);
        atom->setVisible(true);
        atom->setColor(color);
        atom->setRadius(radius);
        atom->setPlotRadius(radius);
        return atom;
    }

    static std::shared_ptr<TQBond> bondBetween(const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b,
                                               int style)
    {
        auto bond = std::make_shared<TQBond>();
        // Either atom may be null: the missing-atom test passes a null second one.
        bond->setAtom1(a);
        bond->setAtom2(b);
        bond->setStyle(style);
        bond->setColor1(kGrey);
        bond->setColor2(kYellow);
        bond->setRadius(0.2);
        return bond;
    }

    struct Written {
        std::vector<BondInstanceRec> records;
        std::vector<BondOutlineInstanceRec> outlines;
    };

    // Sizes both vectors with the manager's counting functions before the writer fills them, so
    // counts and writer have to agree on the pieces of each style. A style 13 bond takes 8 records
    // here, but 1 in the wire-frame model.
    Written write(const std::vector<std::shared_ptr<TQBond>> &bonds, TQStructure &structure)
    {
        // Model 4 is the wire frame. It has a count of its own and no outlines, so the outline
        // vector stays empty.
        const bool wire = structure.modelType() == 4;
        Written out;
        out.records.resize(std::size_t(wire ? TQGraphicsBondsManager::numberOfWireBondsToDrawForBonds(bonds)
                                            : TQGraphicsBondsManager::numberOfBondsToDrawForBonds(bonds)));
        out.outlines.resize(
            std::size_t(wire ? 0 : TQGraphicsBondsManager::numberOfBondOutlinesToDrawForBonds(bonds)));
        TQGraphicsBondsManager::writeBondRecords(bonds, structure, out.records, out.outlines);
        return out;
    }
    Written write(const std::vector<std::shared_ptr<TQBond>> &bonds) { return write(bonds, *molecule); }

    std::vector<SphereBondInstanceRec> dotsOf(const std::vector<std::shared_ptr<TQBond>> &bonds, TQStructure &structure)
    {
        return TQGraphicsBondsManager::writeSphereBondRecords(bonds, structure);
    }

    // Declared before the molecule, so it is constructed first and destroyed last.
    ScopedUserDefaults defaults;
    std::shared_ptr<TQMolecule> molecule;
};

} // namespace

// Reads the records by byte offset, so a member that is moved, resized or padded differently fails
// here even though code using its name still compiles.
TEST_F(BondRecords, BondRecordFieldsLandOnTheirBytes)
{
    // The first atom is the lower one, 0.75 against 1.75, and so becomes end A. Its three
    // coordinates differ, so exchanged axes would show.
    auto a = atomAt({0.25, 0.5, 0.75}, kRed, 0.6);
    auto b = atomAt({1.25, 0.5, 1.75}, kBlue, 0.4);
    auto bond = bondBetween(a, b, 9);
    bond->setSelected(true);
    const Written written = write({bond});
    ASSERT_EQ(written.records.size(), 1u);
    const BondInstanceRec &r = written.records[0];

    // Each end takes three floats: A fills bytes 0 to 11 and B bytes 12 to 23.
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 0), 0.25f);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 8), 0.75f);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 12), 1.25f);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 20), 1.75f);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 24), 0.5f); // bond colour 1, grey
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 36), 1.0f); // bond colour 2, yellow
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 44), 0.0f);
    // The two sphere radii follow the ends: 0.6 belongs to the first atom at A, 0.4 to the second
    // at B.
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 48), 0.6f);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 52), 0.4f);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 56), 0.0f); // no ellipsoids
    EXPECT_EQ(bondFieldAt<int32_t>(r, 64), 9);
    EXPECT_EQ(bondFieldAt<int32_t>(r, 68), 1);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 72), 0.0f);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 76), 0.5f);
    // The rotation's nine entries, then the offset axis.
    const std::array<float, 3> along = bondRotate(r.rotation, {0, 1, 0});
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 80 + 12 + 4 * std::size_t(k)), along[std::size_t(k)]) << k;
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 116), 0.0f);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 128), 1.0f);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 132), 0.2f);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 152), 1.0f);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 156), 1.0f);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 160), 100.0f);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(r, 164), 100.0f);

    ASSERT_EQ(written.outlines.size(), 1u);
    const BondOutlineInstanceRec &o = written.outlines[0];
    // Six floats, 24 bytes, have to match bit for bit, so that an outline starts and ends exactly
    // where its bond does.
    EXPECT_EQ(std::memcmp(&o, &r, 24), 0); // both ends
    EXPECT_FLOAT_EQ(bondFieldAt<float>(o, 24), 0.6f);
    EXPECT_EQ(bondFieldAt<int32_t>(o, 40), 1);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(o, 48), 0.5f);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(o, 64), 1.0f);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(o, 68), 0.2f);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(o, 72), 1.0f); // not thin
    EXPECT_FLOAT_EQ(bondFieldAt<float>(o, 76), 2.0f); // rings of style 9
    // The outline also carries the bond's rotation unchanged, again at byte 80.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const unsigned char *>(&o) + 80, &r.rotation, sizeof r.rotation), 0);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(o, 116), 1.0f);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(o, 120), 0.0f);
}

// Atom A's colour belongs at A's end: whatever the direction, the rotation
// turns the prefab's +y from end A towards end B.
TEST_F(BondRecords, TwoColourBondsAlongEveryAxisTurnYFromAToB)
{
    const VectorRec directions[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const VectorRec &d : directions) {
        SCOPED_TRACE(testing::Message() << d.x << " " << d.y << " " << d.z);
        auto first = atomAt({1, 1, 1}, kRed);
        // The second atom is 2 units away, which is why halving the difference of the ends further
        // down gives a unit direction.
        auto second = atomAt(vectorAdd({1, 1, 1}, vectorScale(d, 2.0)), kBlue);
        const BondInstanceRec r = write({bondBetween(first, second, 3)}).records.at(0);
        // All three coordinates are compared because the atoms of a horizontal bond have the same
        // height, and z alone could not tell them apart.
        const bool firstIsA = r.endA[2] == float(first->fracCoordinates().z) && r.endA[0] == 1.0f &&
                              r.endA[1] == 1.0f;
        // Style 3 takes its colours from the atoms, so the expected first colour depends on which
        // atom became end A.
        const ColorRec colourA = firstIsA ? kRed : kBlue;
        EXPECT_FLOAT_EQ(r.color1[0], float(colourA.red));
        EXPECT_FLOAT_EQ(r.color1[2], float(colourA.blue));
        // Equal heights keep atom 1 as A; otherwise A is the lower atom.
        EXPECT_EQ(firstIsA, d.z >= 0.0);
        const std::array<float, 3> along = bondRotate(r.rotation, {0, 1, 0});
        const std::array<float, 3> aToB = {(r.endB[0] - r.endA[0]) / 2, (r.endB[1] - r.endA[1]) / 2,
                                           (r.endB[2] - r.endA[2]) / 2};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(along[k], aToB[k], 1e-5) << k;
    }
}

TEST_F(BondRecords, RotationIsAProperRotationOntoTheBond)
{
    // The first three directions are well away from the y axis. The last three have |y| of at
    // least 0.999 and reach the branch for bonds that run almost along it, in both senses.
    const std::array<float, 3> directions[] = {
        {0.6f, 0.8f, 0.0f}, {0.0f, -0.6f, 0.8f}, {0.48f, 0.6f, 0.64f}, {-0.0447f, 0.999f, 0.0f},
        {0.0447f, -0.99899f, 0.0f}, {0.0f, 0.9995f, 0.0316f}};
    for (const std::array<float, 3> &raw : directions) {
        const float length = std::sqrt(raw[0] * raw[0] + raw[1] * raw[1] + raw[2] * raw[2]);
        // The rounded digits above are not quite unit length, and the rotation is asked for a unit
        // direction.
        const std::array<float, 3> d = {raw[0] / length, raw[1] / length, raw[2] / length};
        SCOPED_TRACE(testing::Message() << d[0] << " " << d[1] << " " << d[2]);
        const std::array<float, 9> m = TQGraphicsBondsManager::rotationForBondDirection(d);
        // At |y| = 0.999 the sideways part is about 0.0447, so a turn that stops at the axis
        // itself still stays within the 0.05 allowed below.
        const std::array<float, 3> along = bondRotate(m.data(), {0, 1, 0});
        // Near the y axis the turn is exact only up to the axis threshold.
        const double tolerance = std::abs(d[1]) >= 0.999f ? 0.05 : 1e-5;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(along[k], d[k], tolerance) << k;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Dot products of the columns have to give the identity: 1 for a column with
                // itself, 0 for two different ones. That rules out scaling and shear.
                float dot = 0.0f;
                for (int k = 0; k < 3; ++k)
                    dot += m[std::size_t(3 * i + k)] * m[std::size_t(3 * j + k)];
                EXPECT_NEAR(dot, i == j ? 1.0f : 0.0f, 1e-5) << i << j;
            }
        const std::array<float, 3> x = bondRotate(m.data(), {1, 0, 0}), y = bondRotate(m.data(), {0, 1, 0}),
                                   z = bondRotate(m.data(), {0, 0, 1});
        // For orthonormal columns z is either x cross y or its opposite, and the sign separates a
        // rotation from a reflection, which would turn the prefab inside out.
        EXPECT_NEAR(x[1] * y[2] - x[2] * y[1], z[0], 1e-5); // right-handed
    }
}

TEST_F(BondRecords, TheLowerAtomIsEndAAndOnlyDualBandColoursFollowIt)
{
    auto high = atomAt({0, 0, 2}, kRed);
    auto low = atomAt({0, 0, 0}, kBlue);
    // The higher atom is passed as atom 1, so both bonds have to exchange their ends. Style 10 is
    // the dual band, style 9 uses the bond's own colours.
    const Written written = write({bondBetween(high, low, 10), bondBetween(high, low, 9)});
    ASSERT_EQ(written.records.size(), 2u);
    for (const BondInstanceRec &r : written.records) {
        EXPECT_FLOAT_EQ(r.endA[2], 0.0f);
        EXPECT_FLOAT_EQ(r.endB[2], 2.0f);
    }
    // Dual band: A's colour first.
    EXPECT_FLOAT_EQ(written.records[0].color1[2], 1.0f);
    // The red atom is the higher one, hence end B and the second colour.
    EXPECT_FLOAT_EQ(written.records[0].color2[0], 1.0f);
    // Others: the bond's colours whatever the ends.
    EXPECT_FLOAT_EQ(written.records[1].color1[0], 0.5f);
    // Green is 1 in yellow and 0.5 in grey, so this shows that the bond's second colour stayed
    // second.
    EXPECT_FLOAT_EQ(written.records[1].color2[1], 1.0f);
}

TEST_F(BondRecords, MultipleSegmentedAndStriatedBondsMakeTheirPieces)
{
    auto a = atomAt({0, 0, 0});
    auto b = atomAt({2, 0.5, 0.25});
    struct Case {
        int style;
        std::vector<float> offsets;
        std::vector<float> centres;
        int outlines;
    };
    // Styles 24, 25 and 29 make the same pieces as 15, 16 and 13 but no outlines. The eight
    // segments are 6/76 long with centres 10/76 apart, leaving gaps of 4/76: the first covers
    // 70/76 to 76/76, the last 0 to 6/76, and 8 x 6 + 7 x 4 = 76 fills the bond.
    const Case cases[] = {
        {15, {1, -1}, {0.5f, 0.5f}, 2},
        {24, {1, -1}, {0.5f, 0.5f}, 0},
        {16, {0, 1, -1}, {0.5f, 0.5f, 0.5f}, 3},
        {25, {0, 1, -1}, {0.5f, 0.5f, 0.5f}, 0},
        {13, std::vector<float>(8, 0.0f), {73 / 76.f, 63 / 76.f, 53 / 76.f, 43 / 76.f, 33 / 76.f, 23 / 76.f, 13 / 76.f, 3 / 76.f}, 8},
        {29, std::vector<float>(8, 0.0f), {73 / 76.f, 63 / 76.f, 53 / 76.f, 43 / 76.f, 33 / 76.f, 23 / 76.f, 13 / 76.f, 3 / 76.f}, 0},
        {12, {0}, {0.5f}, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        const Written written = write({bondBetween(a, b, c.style)});
        ASSERT_EQ(written.records.size(), c.offsets.size());
        ASSERT_EQ(written.outlines.size(), std::size_t(c.outlines));
        const bool segmented = c.offsets.size() == 8;
        for (std::size_t i = 0; i < written.records.size(); ++i) {
            EXPECT_FLOAT_EQ(written.records[i].bondOffset, c.offsets[i]) << i;
            EXPECT_FLOAT_EQ(written.records[i].segmentCentre, c.centres[i]) << i;
            EXPECT_FLOAT_EQ(written.records[i].segmentLength, segmented ? 6 / 76.f : 1.0f) << i;
            EXPECT_EQ(written.records[i].style, c.style);
            // Outlines are matched with records one to one just where their numbers agree. Style
            // 12 has five outlines around one record, and the styles without outlines have nothing
            // to index.
            if (c.outlines == int(c.offsets.size())) {
                EXPECT_FLOAT_EQ(written.outlines[i].bondOffset, c.offsets[i]) << i;
                EXPECT_FLOAT_EQ(written.outlines[i].segmentCentre, c.centres[i]) << i;
            }
        }
    }
    const Written striated = write({bondBetween(a, b, 12)});
    // The striations share one cylinder and differ by their offset: one at (1, 0), the other four
    // in two pairs mirrored in the first coordinate.
    const float expected[5][2] = {{1, 0}, {0.666f, -0.745f}, {-0.666f, -0.745f}, {0.25f, -0.943f}, {-0.25f, -0.943f}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_FLOAT_EQ(striated.outlines[std::size_t(k)].outlineOffset[0], expected[k][0]) << k;
        EXPECT_FLOAT_EQ(striated.outlines[std::size_t(k)].outlineOffset[1], expected[k][1]) << k;
    }
}

TEST_F(BondRecords, OutlineThicknessAndRingsFollowTheStyle)
{
    auto a = atomAt({0, 0, 0});
    auto b = atomAt({2, 0, 0});
    // Each entry is the style, then thickness and ring count. Style 15 has thickness 0.5 and style
    // 16 has 0.4; the 0.3 of styles 17 to 20 equals the thin bond fraction set in SetUp.
    const std::pair<int, std::pair<float, float>> cases[] = {
        {15, {0.5f, 2.0f}}, {16, {0.4f, 2.0f}}, {17, {0.3f, 2.0f}}, {18, {0.3f, 3.0f}},
        {19, {0.3f, 10.0f}}, {10, {1.0f, 3.0f}}, {11, {1.0f, 10.0f}}, {20, {0.3f, 2.0f}},
    };
    for (const auto &[style, expected] : cases) {
        SCOPED_TRACE(style);
        const Written written = write({bondBetween(a, b, style)});
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(written.outlines.empty());
        // A style with several outlines, such as 16 with three, repeats the same values in each.
        for (const BondOutlineInstanceRec &o : written.outlines) {
            EXPECT_FLOAT_EQ(o.thickness, expected.first);
            EXPECT_FLOAT_EQ(o.ringCount, expected.second);
        }
    }
}

TEST_F(BondRecords, WireFrameModelMakesWholeLinesWithoutOutlines)
{
    molecule->setModelType(4);
    auto a = atomAt({0, 0, 0});
    auto b = atomAt({2, 0, 0});
    const Written written = write({bondBetween(a, b, 13), bondBetween(a, b, 15), bondBetween(a, b, 9)});
    // Style 13 gives one record instead of eight, style 15 still gives two and style 9 one: 1 + 2
    // + 1 = 4, in the order of the bonds.
    ASSERT_EQ(written.records.size(), 4u);
    EXPECT_TRUE(written.outlines.empty());
    // The segmented bond becomes one line, centred at one half and as long as the bond.
    EXPECT_FLOAT_EQ(written.records[0].segmentCentre, 0.5f);
    EXPECT_FLOAT_EQ(written.records[0].segmentLength, 1.0f);
    // Records 1 and 2 are the two lines of style 15, kept apart by opposite offsets.
    EXPECT_FLOAT_EQ(written.records[1].bondOffset, 1.0f);
    EXPECT_FLOAT_EQ(written.records[2].bondOffset, -1.0f);
    // No atom is shown in the wire-frame model: the lines run centre to centre.
    for (const BondInstanceRec &r : written.records) {
        // The atoms have radius 0.6, so the zeros come from the model and not from the atoms.
        EXPECT_FLOAT_EQ(r.sphereRadii[0], 0.0f);
        EXPECT_FLOAT_EQ(r.sphereRadii[1], 0.0f);
    }
}

TEST_F(BondRecords, MultipleBondsAreOffsetAcrossTheBond)
{
    auto a = atomAt({0, 0, 0});
    auto b = atomAt({1.5, 0.5, 0.2});
    // Style 16 makes three records and style 9 the fourth, which is why the single bond is read
    // from the back.
    const Written written = write({bondBetween(a, b, 16), bondBetween(a, b, 9)});
    const float *axis = written.records[0].offsetAxis;
    const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    EXPECT_NEAR(length, 1.0f, 1e-5);
    // This is the dot product with the vector from a to b; zero means that the axis stands across
    // the bond, so pieces shifted along it stay parallel.
    const float along = axis[0] * 1.5f + axis[1] * 0.5f + axis[2] * 0.2f;
    EXPECT_NEAR(along, 0.0f, 1e-5);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(written.records.back().offsetAxis[k], 0.0f);
}

TEST_F(BondRecords, AMissingAtomSitsAtTheOriginWithNoColourOrRadius)
{
    auto a = atomAt({1, 1, 1}, kRed);
    auto bond = bondBetween(a, nullptr, 3);
    // Style 3 reads its colours from the atoms, so the missing atom shows as black instead of one
    // of the bond's colours.
    const BondInstanceRec r = write({bond}).records.at(0);
    // The origin is lower: the missing atom is end A.
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(r.endA[k], 0.0f);
        EXPECT_FLOAT_EQ(r.color1[k], 0.0f);
    }
    EXPECT_FLOAT_EQ(r.sphereRadii[0], 0.0f);
    // The atom that exists was passed first but lies higher, at z = 1, and so its radius stands at
    // end B.
    EXPECT_FLOAT_EQ(r.sphereRadii[1], 0.6f);
}

// A crystal's records keep fractions while the geometry is taken in its
// reference frame.
TEST_F(BondRecords, CrystalBondsKeepFractionsAndTurnInTheReferenceFrame)
{
    auto crystal = TQCrystal::create();
    crystal->setModelType(1);
    // The diagonal holds the squared cell edges: 16, 25 and 36 for 4, 5 and 6.
    const MatrixRec metric(16, 0, 0, 0, 25, 0, 0, 0, 36); // 4 x 5 x 6 A, right angles
    crystal->setDirectMetricTensor(metric);
    auto a = atomAt({0.5, 0.5, 0.5});
    auto b = atomAt({0.5, 0.75, 0.5});
    const Written written = write({bondBetween(a, b, 9)}, *crystal);
    const BondInstanceRec &r = written.records.at(0);
    // The fraction is stored as it is; as a length along the edge of 5 it would have been 3.75.
    EXPECT_FLOAT_EQ(r.endB[1], 0.75f);
    // The expected direction is worked out from the same metric: the difference of the fractions
    // goes through the reference matrix and is then normalized.
    const MatrixRec reference = defaultViewMatrix(metric);
    const VectorRec direction =
        vectorNormalize(matrixTimesVector(reference, vectorSubtract(b->fracCoordinates(), a->fracCoordinates())));
    const std::array<float, 3> along = bondRotate(r.rotation, {0, 1, 0});
    EXPECT_NEAR(along[0], direction.x, 1e-5);
    EXPECT_NEAR(along[1], direction.y, 1e-5);
    EXPECT_NEAR(along[2], direction.z, 1e-5);
}

// ---- Radii ---------------------------------------------------------------------------------

TEST_F(BondRecords, SphereRadiusAtABondEndFollowsTheModel)
{
    molecule->setBsSphereRadiusFrac(0.25);
    molecule->setMinBSSphereRadius(0.2);
    struct Case {
        int model;
        int polyStyle;
        double radius;
        float expected;
    };
    // Models 1 and 6 return the atom's radius, models 2, 4 and 5 return 0. In model 3 the
    // polyhedron style decides: 0 for 1 and 12, the full radius for 15, and for 2, 7 and 10 a
    // radius raised until its product with the fraction reaches the minimum, here 0.8 x 0.25 =
    // 0.2.
    const Case cases[] = {
        {1, 0, 0.6, 0.6f},  {6, 0, 0.6, 0.6f},  {2, 0, 0.6, 0.0f},  {4, 0, 0.6, 0.0f},
        {5, 0, 0.6, 0.0f},  {3, 1, 0.6, 0.0f},  {3, 12, 0.6, 0.0f}, {3, 15, 0.6, 0.6f},
        {3, 2, 1.0, 1.0f},  // 1.0 x 0.25 reaches the minimum 0.2
        {3, 7, 0.6, 0.8f},  // 0.6 x 0.25 < 0.2: 0.2 / 0.25
        {3, 10, 0.6, 0.8f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.polyStyle);
        molecule->setModelType(c.model);
        auto atom = atomAt({0, 0, 0}, kRed, c.radius);
        atom->setPolyStyle(c.polyStyle);
        EXPECT_FLOAT_EQ(TQGraphicsBondsManager::radiusForAtom_inStructure(*atom, *molecule), c.expected);
    }
}

TEST_F(BondRecords, EllipsoidRadiusIsTheSurfaceDistanceTowardsThePartner)
{
    auto atom = atomAt({1, 1, 1});
    auto site = std::make_shared<TQSite>();
    site->setThermalEllipsoid(std::make_shared<TQThermalEllipsoid>());
    atom->setSite(site);
    // Semi-axes 0.3, 0.2, 0.1 along x, y, z.
    atom->setXpa(MatrixRec(1.3, 1, 1, 1, 1.2, 1, 1, 1, 1.1));
    const MatrixRec identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    // Atom and molecule are captured by reference, so the changes to the site and the sphere
    // radius further down take effect in later calls.
    const auto towards = [&](VectorRec partner) {
        return TQGraphicsBondsManager::calculateEllipsoidRadiusForAtom_bondedTo_withOrientationMatrix_structure(
            *atom, *atomAt(partner), identity, *molecule);
    };
    EXPECT_NEAR(towards({3, 1, 1}), 0.3f, 1e-6);
    // The partner is 3 units away on the negative side; neither its distance nor the sign changes
    // the semi-axis of 0.2.
    EXPECT_NEAR(towards({1, -2, 1}), 0.2f, 1e-6);
    EXPECT_NEAR(towards({1, 1, 0}), 0.1f, 1e-6);
    // Along (1, 1, 0): 1 / sqrt((1/2)/0.09 + (1/2)/0.04).
    EXPECT_NEAR(towards({2, 2, 1}), float(1.0 / std::sqrt(0.5 / 0.09 + 0.5 / 0.04)), 1e-6);
    // A partner on the atom gives no direction: no cut-back, not a NaN.
    EXPECT_EQ(towards({1, 1, 1}), 0.0f);
    // Drawn as a sphere, the ellipsoid gives the molecule's 0.15 in place of the 0.3 found along x
    // above.
    site->setPlotEllipsoidAsSphere(true);
    molecule->setEllipsoidSphereRadius(0.15);
    EXPECT_FLOAT_EQ(towards({3, 1, 1}), 0.15f);
    // The site still asks for a sphere, but without an ellipsoid the result is 0.
    site->setThermalEllipsoid(nullptr);
    EXPECT_EQ(towards({3, 1, 1}), 0.0f);
}

// ---- Dotted bonds ----------------------------------------------------------------------------

TEST_F(BondRecords, DottedBondSpheresSitAtTheMiddlesOfEqualPieces)
{
    molecule->setModelType(5); // no cut-back
    molecule->setBondRadiusFrac(0.25);
    molecule->setMinBallRadius(1.0);
    // The sphere radius is the product of the three settings, 0.25 x 1.0 x 0.5.
    molecule->setThinBondRadiusFrac(0.5); // r = 0.125
    auto a = atomAt({0, 0, 0});
    auto b = atomAt({2, 0, 0});
    auto bond = bondBetween(a, b, 21);
    bond->setSelected(true);
    const std::vector<SphereBondInstanceRec> dots = dotsOf({bond}, *molecule);
    ASSERT_EQ(dots.size(), 5u);
    for (std::size_t i = 0; i < dots.size(); ++i) {
        // Five equal pieces of 2 units are 0.4 long, so the centres are 0.2, 0.6, 1.0, 1.4 and
        // 1.8, and half a piece stays free at each end.
        EXPECT_NEAR(dots[i].centre[0], 2.0 * (2.0 * double(i) + 1.0) / 10.0, 1e-6) << i;
        EXPECT_FLOAT_EQ(dots[i].color[0], 0.5f);
        EXPECT_EQ(dots[i].style, 21);
        EXPECT_EQ(dots[i].selected, 1);
        EXPECT_FLOAT_EQ(dots[i].tfAlpha, 1.0f);
        EXPECT_EQ(dots[i].tfStyle, 0);
    }
    // The second sphere is read because its centre, 0.6, is not zero and cannot be mistaken for an
    // empty field.
    EXPECT_FLOAT_EQ(bondFieldAt<float>(dots[1], 0), float(0.6));
    EXPECT_EQ(bondFieldAt<int32_t>(dots[1], 24), 21);
    EXPECT_FLOAT_EQ(bondFieldAt<float>(dots[1], 32), 1.0f);
}

TEST_F(BondRecords, DottedBondsAreCutBackAtTheirAtoms)
{
    molecule->setModelType(1);
    molecule->setBondRadiusFrac(0.25);
    molecule->setMinBallRadius(1.0);
    molecule->setThinBondRadiusFrac(0.5);
    auto a = atomAt({0, 0, 0}, kRed, 0.5);
    auto b = atomAt({3, 0, 0}, kRed, 0.5);
    auto bond = bondBetween(a, b, 14);
    const std::vector<SphereBondInstanceRec> dots = dotsOf({bond}, *molecule);
    // 0.5 .. 2.5: two Angstrom, five spheres.
    ASSERT_EQ(dots.size(), 5u);
    // The cut-back line starts at 0.5 and its pieces are again 0.4 long: 0.5 + 0.2 = 0.7 for the
    // first centre and 2.5 - 0.2 = 2.3 for the last.
    EXPECT_NEAR(dots.front().centre[0], 0.7, 1e-6);
    EXPECT_NEAR(dots.back().centre[0], 2.3, 1e-6);
}

// A radius from the document near 0 would ask for billions of spheres; atoms
// on top of each other must not give numbers that are not numbers.
TEST_F(BondRecords, DottedSphereCountIsBoundedAndAlwaysFinite)
{
    // Has to exist before the spheres are written, or the message about the limit would be missed.
    TQTestLogCapture log;
    molecule->setModelType(5);
    molecule->setMinBallRadius(1.0);
    molecule->setBondRadiusFrac(1e-9);
    auto a = atomAt({0, 0, 0});
    auto far = atomAt({50, 0, 0});
    auto bond = bondBetween(a, far, 21);
    // The same bond is passed twice to show that the limit holds for each bond and not for the
    // whole list, while both share one log line.
    std::vector<SphereBondInstanceRec> dots = dotsOf({bond, bond}, *molecule);
    EXPECT_EQ(dots.size(), 2u * std::size_t(TQGraphicsBondsManager::kMaximumSpheresPerBond));
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();

    // A radius of 0 allows no count and gives no spheres; NaN, for which every ordered comparison
    // is false, has to end the same way.
    molecule->setBondRadiusFrac(0.0);
    EXPECT_TRUE(dotsOf({bond}, *molecule).empty());
    molecule->setBondRadiusFrac(std::nan(""));
    EXPECT_TRUE(dotsOf({bond}, *molecule).empty());

    // A usable fraction again, so that the radius no longer empties the list and the coinciding
    // atoms are what is tested.
    molecule->setBondRadiusFrac(0.25);
    // Model 5 leaves a bond of length 0, while models 1 and 6 also take 0.6 off each end. Either
    // way there is no direction to normalize, and a division by the length would give NaN.
    for (int model : {1, 5, 6}) {
        SCOPED_TRACE(model);
        molecule->setModelType(model);
        auto twin = atomAt({0, 0, 0});
        dots = dotsOf({bondBetween(a, twin, 21)}, *molecule);
        for (const SphereBondInstanceRec &dot : dots)
            for (float coordinate : dot.centre)
                EXPECT_TRUE(std::isfinite(coordinate));
    }
}
