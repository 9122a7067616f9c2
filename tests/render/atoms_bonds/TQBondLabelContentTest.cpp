// The bond distance labels' texts and per-label arrays, without GL.
#include "render/atoms_bonds/TQBondLabelContent.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/atoms_bonds/TQGraphicsLabel.h"
#include "structure/TQCrystal.h"
#include "structure/TQModelType.h"

#include <gtest/gtest.h>

namespace {

// Compares the key, text and array values that TQBondLabelContent makes for bonds, and the label
// radius factors of TQGraphicsBondsManager, with values worked out by hand. The helpers place
// atoms on a line along x and join them with bonds, so a bond's length is the difference of its
// atoms' x. The tests pass such bonds in and read the results by index, in the order the bonds
// were listed.
std::shared_ptr<TQAtom> labelAtomAt(double x, bool visible = true)
{
    auto atom = TQAtom::create();
    // The two positions differ on purpose: the length comes from the ortho coordinates, while the
    // records carry the frac ones. For x = 1.0 the record must hold 0.1, not 1.0.
    atom->setFracCoordinates(VectorRec(x / 10.0, 0.25, 0.5));
    atom->setOrthoCoordinates(VectorRec(x, 0.0, 0.0));
    atom->setRadius(0.7);
    atom->setVisible(visible);
    return atom;
}

std::shared_ptr<TQBond> labelBond(const std::shared_ptr<TQAtom> &one, const std::shared_ptr<TQAtom> &two, int style)
{
    auto bond = TQBond::create();
    bond->setAtom1(one);
    bond->setAtom2(two);
    bond->setStyle(style);
    bond->setRadius(0.2);
    return bond;
}

TEST(BondLabelContent, LengthsThatPrintAlikeShareOneText)
{
    EXPECT_EQ(TQBondLabelContent::keyForLength(1.2344), QStringLiteral("1.234"));
    EXPECT_EQ(TQBondLabelContent::textForLength(1.2344), QStringLiteral("1.234 \u00c5"));
    // Bonds hold their atoms weakly: the test keeps them.
    const std::vector<std::shared_ptr<TQAtom>> atoms = {labelAtomAt(0.0), labelAtomAt(1.2344), labelAtomAt(1.2341),
                                                        labelAtomAt(1.2346)};
    const std::vector<std::shared_ptr<TQBond>> bonds = {
        labelBond(atoms[0], atoms[1], 1), labelBond(atoms[0], atoms[2], 1), labelBond(atoms[0], atoms[3], 1)};
    // 1.2344 and 1.2341 both round to 1.234 and give one key, while 1.2346 rounds up to 1.235, so
    // three bonds leave two keys.
    EXPECT_EQ(TQBondLabelContent::distinctKeysForBonds(bonds), QStringList({"1.234", "1.235"}));
}

TEST(BondLabelContent, RecordsCarryTheImageThePositionsAndTheRadii)
{
    auto crystal = TQCrystal::create();
    crystal->setModelType(kBallAndStickModel);
    const auto one = labelAtomAt(1.0);
    const auto two = labelAtomAt(3.0);
    const auto hidden = labelAtomAt(5.0, false);
    // The lengths are 2, 2 and 4, so the first two bonds share the key 2.000 and the third asks
    // for 4.000, which gets a null image.
    const std::vector<std::shared_ptr<TQBond>> bonds = {labelBond(one, two, 1), labelBond(two, hidden, 15),
                                                        labelBond(one, hidden, 4)};
    auto image = std::make_shared<TQGraphicsLabel>();
    image->setTexCoordTopLeft(QPointF(0.25, 0.5));
    image->setTexCoordBottomRight(QPointF(0.75, 0.625));
    // Only the 2 A length has an image.
    const BondLabelRecords records = TQBondLabelContent::recordsForBonds(
        bonds, *crystal, [&](const QString &key) { return key == QStringLiteral("2.000") ? image : nullptr; });
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records.texCoords[0], (std::array<float, 4>{0.25f, 0.5f, 0.75f, 0.625f}));
    // A bond without an image still takes its place in every array, with zero texture coordinates,
    // so that the indices of the other bonds stay the same.
    EXPECT_EQ(records.texCoords[2], (std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(records.atomOnePositions[0], (std::array<float, 3>{0.1f, 0.25f, 0.5f}));
    EXPECT_EQ(records.atomTwoPositions[0], (std::array<float, 3>{0.3f, 0.25f, 0.5f}));
    // The radius of a shown atom; 0 at the end the model does not show.
    EXPECT_EQ(records.radii[0], (std::array<float, 2>{0.7f, 0.7f}));
    EXPECT_EQ(records.radii[1], (std::array<float, 2>{0.7f, 0.0f}));
    // Radius times the style's factor: 1, 3 for a double bond, 0 for a line.
    EXPECT_FLOAT_EQ(records.bondRadii[0], 0.2f);
    EXPECT_FLOAT_EQ(records.bondRadii[1], 0.6f);
    EXPECT_FLOAT_EQ(records.bondRadii[2], 0.0f);
}

TEST(BondLabelContent, StyleFactorsOfTheLabelsBondRadius)
{
    // The last four cases cover the plain factor 1, which numbers such as -3 and 99 get too.
    const std::pair<int, float> cases[] = {{2, 0.0f},  {4, 0.0f},  {6, 0.0f}, {7, 0.0f}, {8, 0.0f},  {15, 3.0f},
                                           {24, 3.0f}, {16, 3.5f}, {25, 3.5f}, {1, 1.0f}, {30, 1.0f}, {-3, 1.0f},
                                           {99, 1.0f}};
    for (const auto &[style, factor] : cases)
        EXPECT_FLOAT_EQ(TQGraphicsBondsManager::bondLabelRadiusForBondStyle(style), factor) << "style " << style;
}

} // namespace
