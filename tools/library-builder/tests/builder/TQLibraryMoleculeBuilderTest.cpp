#include "TQLibraryBuilderTestSettings.h"
#include "TQLibraryMoleculeBuilder.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class LibraryMoleculeBuilder : public TQLibraryBuilderTestSettings
{
protected:
    static TQLibraryStructure build(const std::string &text)
    {
        return TQLibraryMoleculeBuilder::structureFromInput(TQMoleculeInput::readText(text), appearance());
    }
};

// Hydrogen peroxide: O-O 1.475 A, each O-H 0.95 A; the two hydrogens 2.37 A
// apart and each 1.88 A from the far oxygen.
const std::string kPeroxide = "4\nname=\"Hydrogen Peroxide\" formula=\"H2 O2\" reference=\"A. Author (2000). J. Test 1, 1.\"\n"
                              "O 0 0.7375 -0.1\nO 0 -0.7375 -0.1\nH 0.7765 0.8925 0.4253\nH -0.7765 -0.8925 0.4253\n";

} // namespace

TEST_F(LibraryMoleculeBuilder, BondsComeFromTheCovalentRadiiOfEachPairOfElements)
{
    const TQLibraryStructure peroxide = build(kPeroxide);
    ASSERT_EQ(peroxide.atoms.size(), 4u);
    EXPECT_EQ(peroxide.atoms[2].label, QStringLiteral("H1"));
    // O-O and two O-H, each pair once; no H-H rule, and the far O-H pairs lie beyond their rule.
    ASSERT_EQ(peroxide.bonds.size(), 3u);
    std::set<std::pair<int, int>> pairs;
    for (const TQLibraryBond &bond : peroxide.bonds) {
        pairs.insert({std::min(bond.atom1, bond.atom2), std::max(bond.atom1, bond.atom2)});
        ASSERT_GE(bond.rule, 0);
        ASSERT_LT(size_t(bond.rule), peroxide.bondRules.size());
        const TQLibraryBondRule &rule = peroxide.bondRules[size_t(bond.rule)];
        EXPECT_EQ((std::set<QString>{rule.fromSymbol, rule.toSymbol}),
                  (std::set<QString>{peroxide.atoms[size_t(bond.atom1)].symbol, peroxide.atoms[size_t(bond.atom2)].symbol}));
        const double length = vectorDistance(peroxide.atoms[size_t(bond.atom1)].coordinates,
                                             peroxide.atoms[size_t(bond.atom2)].coordinates);
        EXPECT_LE(length, rule.maxDistance);
    }
    EXPECT_EQ(pairs, (std::set<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 3}}));
    // Only the rules that bond are kept: O-O and O-H.
    EXPECT_EQ(peroxide.bondRules.size(), 2u);
    EXPECT_TRUE(peroxide.polyhedra.empty());
}
