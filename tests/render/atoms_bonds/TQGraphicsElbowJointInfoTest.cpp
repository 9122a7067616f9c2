// Which bond sizes, colours and shades an elbow joint, without a context.
#include "render/atoms_bonds/TQGraphicsElbowJointInfo.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"

#include <gtest/gtest.h>

namespace {

// The radius fraction handed to the joints; the thin styles are expected to report exactly this
// value and the others 1.0.
constexpr float kThin = 0.4f;

std::shared_ptr<TQBond> bondOfStyle(int style, ColorRec color1 = ColorRec(0.2, 0.4, 0.6, 1.0))
{
    auto bond = std::make_shared<TQBond>();
    bond->setStyle(style);
    bond->setColor1(color1);
    return bond;
}

// A bond style and what its joint should report. In the table plain goes with sphere style 6 and
// shaded with 14, while thinness varies independently of both.
struct JointCase {
    int bondStyle;
    float radius;
    bool plain;
    int sphereStyle;
};

TEST(ElbowJointInfo, RadiusAndShadingFollowTheBondStyle)
{
    const JointCase cases[] = {
        {1, 1.0f, false, 14},  // rendered, normal width
        {9, 1.0f, true, 6},    // plain, normal width
        {15, kThin, true, 6},  // plain and thin
        {24, kThin, false, 14} // thin, not plain
    };
    auto atom = std::make_shared<TQAtom>();
    for (const JointCase &c : cases) {
        SCOPED_TRACE(c.bondStyle);
        const auto joint = TQGraphicsElbowJointInfo::createWithAtom_bond_thinRadiusFrac(atom, bondOfStyle(c.bondStyle),
                                                                                         kThin);
        EXPECT_EQ(joint->atom(), atom);
        EXPECT_FLOAT_EQ(joint->radius(), c.radius);
        EXPECT_EQ(joint->isPlain(), c.plain);
        EXPECT_EQ(joint->jointSphereStyle(), c.sphereStyle);
    }
}

TEST(ElbowJointInfo, ADualBandBondGivesTheAtomsColourAndOthersTheBondsFirstColour)
{
    auto atom = std::make_shared<TQAtom>();
    // Alpha 0.5 and red 1.0 both differ from the bond's 1.0 and 0.2, so either channel shows which
    // of the two the colour came from.
    atom->setColor(ColorRec(1.0, 0.0, 0.0, 0.5));
    const ColorRec bondColour(0.2, 0.4, 0.6, 1.0);
    for (int dual : {3, 10, 18, 27}) {
        const auto joint = TQGraphicsElbowJointInfo::createWithAtom_bond_thinRadiusFrac(atom, bondOfStyle(dual), kThin);
        EXPECT_DOUBLE_EQ(joint->jointColor().red, 1.0) << dual;
        EXPECT_DOUBLE_EQ(joint->jointColor().alpha, 0.5) << dual;
    }
    const auto single = TQGraphicsElbowJointInfo::createWithAtom_bond_thinRadiusFrac(atom, bondOfStyle(1), kThin);
    // Blue is 0.6 in the bond and 0 in the atom, so this cannot pass with the atom's colour.
    EXPECT_DOUBLE_EQ(single->jointColor().blue, bondColour.blue);
    // A joint may be made without a bond. Its colour is then empty: channels are not negative, so
    // a sum of 0 means that red and alpha are both 0.
    const auto none = TQGraphicsElbowJointInfo::createWithAtom_bond_thinRadiusFrac(atom, nullptr, kThin);
    EXPECT_DOUBLE_EQ(none->jointColor().red + none->jointColor().alpha, 0.0);
}

TEST(ElbowJointInfo, TakingAWiderBondResetsRadiusAndShading)
{
    auto joint = TQGraphicsElbowJointInfo::createWithAtom_bond_thinRadiusFrac(std::make_shared<TQAtom>(),
                                                                              bondOfStyle(15), kThin);
    // Makes sure the joint starts out thin, so that the values checked below come from the change
    // of bond.
    ASSERT_FLOAT_EQ(joint->radius(), kThin);
    const auto wide = bondOfStyle(1);
    // Radius and shading are derived from the bond's style, so replacing the bond on an existing
    // joint must derive them anew as well as store the pointer.
    joint->setBond_thinRadiusFrac(wide, kThin);
    EXPECT_EQ(joint->bond(), wide);
    EXPECT_FLOAT_EQ(joint->radius(), 1.0f);
    EXPECT_FALSE(joint->isPlain());
}

} // namespace
