// The atom label records and their automatic placement, built in memory
// without a context.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/atoms_bonds/TQGraphicsLabel.h"
#include "render/engine/cards/TQGraphicsAtomLabelCard.h"
#include "tests/structure/TQStructureTestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Stands for a damaged number in a document, used for both radii and bearings.
constexpr double kLabelNaN = std::numeric_limits<double>::quiet_NaN();

class TQAtomLabelRecordsTest : public TQStructureTestEnvironment
{
protected:
    void SetUp() override
    {
        TQStructureTestEnvironment::SetUp();
        structure = TQStructure::create();
        // The fractions and minimum radii set here are what the expected label clearances are
        // worked out from. Label position 4 is the fallback direction (1, 1), used when automatic
        // placement is off or finds nothing to turn away from.
        structure->setBsSphereRadiusFrac(0.4);
        structure->setMinBSSphereRadius(0.2);
        structure->setBondRadiusFrac(0.25);
        structure->setStickRadiusFrac(0.4);
        structure->setEllipsoidSphereRadius(0.2);
        structure->setModelType(1);
        structure->setAtomLabelPosition(4);
        structure->setAtomLabelAutoPosition(true);
    }

    std::shared_ptr<TQAtom> atom(double x, double y, double z, double radius = 1.0)
    {
        auto made = atomAt(QStringLiteral("C"), x, y, z);
        made->setRadius(radius);
        made->setVisible(true);
        return made;
    }

    // Cards keep the order of the atoms, so records[k] in the tests belongs to the k-th atom
    // passed in.
    TQGraphicsAtomsManager::LabelCards cardsFor(const std::vector<std::shared_ptr<TQAtom>> &atoms)
    {
        TQGraphicsAtomsManager::LabelCards cards;
        for (const auto &labelled : atoms)
            cards.push_back(TQGraphicsAtomLabelCard::createWithAtom_structure(labelled, *structure));
        return cards;
    }

    // Besides being finite, the offset may not be negative, since that would pull the label back
    // through the atom centre. The context names the model and atom in a failure.
    static void expectFinite(const AtomLabelInstanceRec &record, const std::string &context)
    {
        const float fields[] = {record.position[0],       record.position[1],       record.position[2],
                                record.atomRadius,        record.labelCoords[0],    record.labelCoords[1],
                                record.labelCoords[2],    record.labelCoords[3],    record.labelDirection[0],
                                record.labelDirection[1], record.labelOffset,       record.depthAlpha,
                                record.labelOrigin[0],    record.labelOrigin[1],    record.labelOrigin[2]};
        for (float field : fields)
            EXPECT_TRUE(std::isfinite(field)) << context;
        EXPECT_GE(record.labelOffset, 0.0f) << context;
    }

    std::shared_ptr<TQStructure> structure;
};

} // namespace

TEST(TQAtomLabelPositionTest, NinePositionsFormAGrid)
{
    // Positions 1 to 3 have x 0, 4 to 6 have x 1 and 7 to 9 have x -1, with y going 1, 0, -1
    // inside each group. Position 2 is the centre, and 0 and 10, outside the grid, give the same
    // zero vector.
    const std::array<std::array<float, 2>, 11> expected{{
        {0, 0}, {0, 1}, {0, 0}, {0, -1}, {1, 1}, {1, 0}, {1, -1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, 0}}};
    for (int position = 0; position <= 10; ++position)
        EXPECT_EQ(TQGraphicsAtomsManager::positionVectorForAtomLabelPosition(position), expected[std::size_t(position)])
            << position;
}

TEST_F(TQAtomLabelRecordsTest, RecordsCarryPositionTextureRectangleAndClearanceByModelType)
{
    auto labelled = atom(0, 0, 0, 1.5);
    // The fractional position differs from the orthogonal one at the origin, so the 0.75 checked
    // below shows which of the two the record carries.
    labelled->setFracCoordinates(VectorRec(0.25, 0.5, 0.75));
    auto unlabelled = atom(1, 0, 0, 0.3);
    auto label = std::make_shared<TQGraphicsLabel>();
    label->setTexCoordTopLeft(QPointF(0.1, 0.2));
    label->setTexCoordBottomRight(QPointF(0.3, 0.4));
    // Only the first atom has an image, so the second must end up with zero label coordinates.
    const TQGraphicsAtomsManager::LabelImages images{{labelled.get(), label}};
    const std::vector<std::shared_ptr<TQAtom>> atoms{labelled, unlabelled};

    struct Case {
        int modelType;
        bool automatic;
        float labelled, unlabelled;
    };
    // For model type 1 the clearances are 1.5 * 0.4 = 0.6, and 0.3 * 0.4 = 0.12 raised to the
    // minimum of 0.2. Type 2 uses the full radius. Type 4 appears twice because its clearance
    // depends on the automatic setting: none when it is off, 0.6 and 0.2 when it is on.
    const Case cases[] = {
        {1, true, 0.6f, 0.2f},  {2, true, 1.5f, 0.3f},  {3, false, 0.6f, 0.2f}, {4, false, 0.0f, 0.0f},
        {5, false, 0.6f, 0.2f}, {7, false, 0.0f, 0.0f}, {4, true, 0.6f, 0.2f},
    };
    for (const Case &c : cases) {
        structure->setModelType(c.modelType);
        structure->setAtomLabelAutoPosition(c.automatic);
        std::vector<AtomLabelInstanceRec> records(2);
        TQGraphicsAtomsManager::writeLabelRecords(atoms, *structure, images, records);
        EXPECT_NEAR(records[0].labelOffset, c.labelled, 1e-6f) << c.modelType;
        EXPECT_NEAR(records[1].labelOffset, c.unlabelled, 1e-6f) << c.modelType;
        EXPECT_FLOAT_EQ(records[0].position[2], 0.75f);
        EXPECT_FLOAT_EQ(records[0].atomRadius, 1.5f);
        // The coordinates run left, top, right, bottom, so index 1 is the top edge and index 2 the
        // right edge of the image.
        EXPECT_FLOAT_EQ(records[0].labelCoords[1], 0.2f);
        EXPECT_FLOAT_EQ(records[0].labelCoords[2], 0.3f);
        EXPECT_FLOAT_EQ(records[1].labelCoords[2], 0.0f);
        // Without automatic placement the direction is that of position 4, whose x is 1, taken as
        // it stands and not scaled to unit length.
        if (!c.automatic) {
            EXPECT_FLOAT_EQ(records[0].labelDirection[0], 1.0f);
        }
    }
}

// Radii straight from a document: the records must stay finite and keep
// their labels outside the atom centre.
TEST_F(TQAtomLabelRecordsTest, HostileRadiiGiveFiniteRecordsInEveryModel)
{
    // Zero, negative and NaN radii in one set. The record's own atomRadius is among the fields
    // checked, so a NaN radius may not simply be copied through.
    const std::vector<std::shared_ptr<TQAtom>> atoms{atom(0, 0, 0, 0.0), atom(1, 0, 0, -2.0), atom(2, 0, 0, kLabelNaN)};
    atoms[1]->setLabelBearing(kLabelNaN);
    atoms[2]->setOrthoAxes(MatrixRec(2, 0, 0, 2, 0, 0, 2, 0, 0)); // every axis end at the centre: no ellipsoid
    atoms[2]->setOrthoCoordinates(VectorRec(2, 0, 0));
    // Both settings are run for each model because the clearance depends on the two together.
    for (int modelType = 1; modelType <= 6; ++modelType) {
        for (bool automatic : {true, false}) {
            structure->setModelType(modelType);
            structure->setAtomLabelAutoPosition(automatic);
            std::vector<AtomLabelInstanceRec> records(atoms.size());
            TQGraphicsAtomsManager::writeLabelRecords(atoms, *structure, {}, records);
            for (std::size_t k = 0; k < records.size(); ++k)
                expectFinite(records[k], "model " + std::to_string(modelType) + " atom " + std::to_string(k));
        }
    }
}

TEST_F(TQAtomLabelRecordsTest, PlacementTurnsLabelsAwayFromNeighboursAndSurvivesCoincidentAtoms)
{
    auto centre = atom(0, 0, 0, 1.0);
    auto right = atom(2, 0, 0, 1.0);
    auto coincident = atom(0, 0, 0, 1.0);
    auto zeroRadius = atom(0, 3, 0, 0.0);
    auto negative = atom(0, -3, 0, -1.0);
    structure->setAtoms(makeObjectArray<TQAtom>({centre, right, coincident, zeroRadius, negative}));
    // The coincident atom has two bonds: one of zero length to the centre atom, which gives no
    // direction to normalize, and one to the right-hand neighbour. Its label therefore has to
    // point towards negative x.
    structure->setBonds(makeObjectArray<TQBond>({bondBetween(centre, right), bondBetween(centre, coincident),
                                                 bondBetween(coincident, right), bondBetween(zeroRadius, centre),
                                                 bondBetween(negative, centre)}));
    const auto cards = cardsFor({centre, coincident, zeroRadius, negative});

    for (int modelType : {1, 2}) {
        structure->setModelType(modelType);
        std::vector<AtomLabelInstanceRec> records(cards.size());
        // The structure goes in as well as the cards because the neighbours a label turns away
        // from are found through it. The right-hand atom counts as a neighbour without having a
        // card.
        ASSERT_TRUE(TQGraphicsAtomsManager::placeLabels_inStructure_records(cards, structure.get(), records));
        for (std::size_t k = 0; k < records.size(); ++k) {
            expectFinite(records[k], "model " + std::to_string(modelType) + " card " + std::to_string(k));
            // Directions found by placement are unit vectors even for the zero and negative radii,
            // unlike the fixed grid directions, which can be as long as (1, 1).
            EXPECT_NEAR(std::hypot(records[k].labelDirection[0], records[k].labelDirection[1]), 1.0, 1e-5);
        }
        for (const auto &placed : {centre, coincident, zeroRadius, negative})
            EXPECT_TRUE(std::isfinite(placed->labelBearing()));
        // The coincident pair both have their right-hand neighbour as the only one with a screen direction.
        EXPECT_LT(records[1].labelDirection[0], -0.9f);
    }
}

TEST_F(TQAtomLabelRecordsTest, AnAtomWithoutNeighboursTakesTheFixedDirectionAndKeepsItsBearing)
{
    auto alone = atom(0, 0, 0, 1.0);
    alone->setLabelBearing(123.0);
    structure->setAtoms(makeObjectArray<TQAtom>({alone}));
    // Position 8 maps to (-1, 0), which differs from the fixture's position 4, so the expected
    // direction can't come from the default.
    structure->setAtomLabelPosition(8);
    std::vector<AtomLabelInstanceRec> records(1);
    ASSERT_TRUE(TQGraphicsAtomsManager::placeLabels_inStructure_records(cardsFor({alone}), structure.get(), records));
    EXPECT_FLOAT_EQ(records[0].labelDirection[0], -1.0f);
    EXPECT_FLOAT_EQ(records[0].labelDirection[1], 0.0f);
    // The fixed direction is used for the record only. The bearing already stored on the atom must
    // not be overwritten when there was no neighbour to work from.
    EXPECT_DOUBLE_EQ(alone->labelBearing(), 123.0);
}

TEST_F(TQAtomLabelRecordsTest, FewerRecordsThanCardsLeavesEverythingAlone)
{
    auto a = atom(0, 0, 0);
    auto b = atom(2, 0, 0);
    structure->setAtoms(makeObjectArray<TQAtom>({a, b}));
    structure->setBonds(makeObjectArray<TQBond>({bondBetween(a, b)}));
    std::vector<AtomLabelInstanceRec> records(1);
    // A marker that placement would never produce, as its directions have unit length. If it is
    // still there, the refused call wrote nothing.
    records[0].labelDirection[0] = 7.0f;
    EXPECT_FALSE(TQGraphicsAtomsManager::placeLabels_inStructure_records(cardsFor({a, b}), structure.get(), records));
    EXPECT_FLOAT_EQ(records[0].labelDirection[0], 7.0f);
    // Without a structure there is nothing to place, and that counts as success even though the
    // records are still too few.
    EXPECT_TRUE(TQGraphicsAtomsManager::placeLabels_inStructure_records(cardsFor({a, b}), nullptr, records));
}

TEST_F(TQAtomLabelRecordsTest, PolyhedronCarryingAtomsLiftTheirLabelsToTheFrontmostNeighbour)
{
    auto host = atom(0, 0, 0);
    host->setPolyStyle(13);
    auto front = atom(1, 0, 3);
    auto back = atom(-1, 0, -2);
    auto lonely = atom(5, 5, 0);
    lonely->setPolyStyle(13);
    auto plain = atom(0, 2, 0);
    // Bonded to the front atom just like the host, but with poly style 1. It shows that the lift
    // depends on the style and not merely on having a neighbour nearer the viewer.
    plain->setPolyStyle(1);
    structure->setAtoms(makeObjectArray<TQAtom>({host, front, back, lonely, plain}));
    structure->setBonds(makeObjectArray<TQBond>({bondBetween(host, front), bondBetween(host, back),
                                                 bondBetween(plain, front)}));
    std::vector<AtomLabelInstanceRec> records(3);
    // A known starting radius, so a record that is left alone can be told from one that is lifted.
    for (auto &record : records)
        record.atomRadius = 1.0f;
    TQGraphicsAtomsManager::updateDepthRadiusForPolyhedralLabels_withStructure_records(cardsFor({host, lonely, plain}),
                                                                                       *structure, records);
    // The host at z 0 has neighbours at z 3 and z -2, and the larger z wins, giving 3. The lonely
    // atom has the same style but no bonds, so it keeps its 1.
    EXPECT_FLOAT_EQ(records[0].atomRadius, 3.0f);
    EXPECT_FLOAT_EQ(records[1].atomRadius, 1.0f);
    EXPECT_FLOAT_EQ(records[2].atomRadius, 1.0f);
}
