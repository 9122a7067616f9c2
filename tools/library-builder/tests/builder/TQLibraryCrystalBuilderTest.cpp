#include "TQLibraryBuilderTestSettings.h"
#include "TQLibraryCrystalBuilder.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

namespace {

// A cubic crystal of a = 5.6402 (rock salt's cell) with the given space
// group and sites; "distances" adds a _geom_bond loop.
std::string cubicCrystal(const std::string &spaceGroup, const std::string &number, const std::string &sites,
                         const std::string &distances = "", const std::string &aniso = "")
{
    return "data_test\n_chemical_name_mineral Test\n_chemical_formula_sum 'Cl Na'\n_cell_formula_units_Z 4\n"
           "loop_\n_publ_author_name 'A. Author'\n_journal_name_full 'J. Test'\n_journal_volume 1\n_journal_year 2000\n"
           "_cell_length_a 5.6402\n_cell_length_b 5.6402\n_cell_length_c 5.6402\n"
           "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
           "_cell_volume 179.425\n_exptl_crystal_density_diffrn 2.1634\n"
           "_space_group_name_H-M_alt '" + spaceGroup + "'\n_space_group_IT_number " + number + "\n"
           "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
           "_atom_site_fract_z\n_atom_site_occupancy\n" + sites +
           (distances.empty() ? "" : "loop_\n_geom_bond_atom_site_label_1\n_geom_bond_atom_site_label_2\n"
                                     "_geom_bond_distance\n" + distances) +
           (aniso.empty() ? "" : "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
                                 "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n"
                                 "_atom_site_aniso_U_23\n" + aniso);
}

const std::string kRockSaltSites = "Na1 Na 0 0 0 1\nCl1 Cl 0.5 0.5 0.5 1\n";

class LibraryCrystalBuilder : public TQLibraryBuilderTestSettings
{
protected:
    static TQLibraryStructure build(const std::string &cif)
    {
        return TQLibraryCrystalBuilder::structureFromInput(TQCrystalInput::readText(cif, "test"), appearance());
    }
};

double bondLength(const TQLibraryStructure &structure, const TQLibraryBond &bond)
{
    return vectorDistance(matrixTimesVector(structure.orientation, structure.atoms[size_t(bond.atom1)].coordinates),
                          matrixTimesVector(structure.orientation, structure.atoms[size_t(bond.atom2)].coordinates));
}

} // namespace

TEST_F(LibraryCrystalBuilder, RockSaltCarriesTheWholeGroupAndOctahedra)
{
    const TQLibraryStructure salt = build(cubicCrystal("F m -3 m", "225", kRockSaltSites, "Na1 Cl1 2.8201\n"));
    // 48 point operations times 4 centring translations, the identity first.
    ASSERT_EQ(salt.operators.size(), 192u);
    EXPECT_TRUE(intMatrixIsIdentity(salt.operators.front().rot));
    EXPECT_TRUE(vectorIsZero(salt.operators.front().trans));
    EXPECT_TRUE(salt.isCentrosymmetric);
    EXPECT_TRUE(salt.hasInversionOperator);
    EXPECT_EQ(salt.latticeType, 'F');
    EXPECT_EQ(salt.numAtomsInCell, 8);
    ASSERT_EQ(salt.sites.size(), 2u);
    EXPECT_EQ(salt.sites[0].multiplicity, 4);
    EXPECT_EQ(salt.sites[0].coordNum, 6);
    EXPECT_NEAR(salt.volume, 179.425, 0.01);
    EXPECT_NEAR(salt.density, 2.1634, 0.003 * 2.1634);

    // Every Na inside the range keeps its six Cl neighbours, so each has a
    // whole octahedron: eight triangles.
    std::map<QString, int> inRange;
    for (const TQLibraryAtom &atom : salt.atoms)
        if (pointInBox(atom.coordinates, salt.rangeMin, salt.rangeMax))
            ++inRange[atom.symbol];
    EXPECT_EQ(inRange[QStringLiteral("Na")], 14);
    EXPECT_EQ(inRange[QStringLiteral("Cl")], 13);
    EXPECT_EQ(salt.polyhedra.size(), 14u);
    for (const TQLibraryPolyhedron &octahedron : salt.polyhedra) {
        EXPECT_EQ(salt.atoms[size_t(octahedron.host)].symbol, QStringLiteral("Na"));
        EXPECT_EQ(octahedron.faces.size(), 8u);
    }
    for (const TQLibraryBond &bond : salt.bonds)
        EXPECT_NEAR(bondLength(salt, bond), 2.8201, 1e-6);
    EXPECT_EQ(salt.modelType, 3);

    // Beyond the range only the chlorine that completes those shells: five
    // on each face's far side, each bonded to a sodium of the range. Every
    // sodium has its six bonds, and no atom is bonded twice to another.
    EXPECT_EQ(salt.atoms.size(), 14u + 13u + 30u);
    std::set<std::pair<int, int>> pairs;
    for (const TQLibraryBond &bond : salt.bonds)
        pairs.insert({std::min(bond.atom1, bond.atom2), std::max(bond.atom1, bond.atom2)});
    EXPECT_EQ(pairs.size(), salt.bonds.size());
    EXPECT_EQ(salt.bonds.size(), 14u * 6u);
    for (size_t index = 0; index < salt.atoms.size(); ++index) {
        const TQLibraryAtom &atom = salt.atoms[index];
        if (pointInBox(atom.coordinates, salt.rangeMin, salt.rangeMax))
            continue;
        EXPECT_EQ(atom.symbol, QStringLiteral("Cl"));
        const bool bondedToRange = std::any_of(salt.bonds.begin(), salt.bonds.end(), [&](const TQLibraryBond &bond) {
            const int other = bond.atom1 == int(index) ? bond.atom2 : bond.atom2 == int(index) ? bond.atom1 : -1;
            return other >= 0 && pointInBox(salt.atoms[size_t(other)].coordinates, salt.rangeMin, salt.rangeMax);
        });
        EXPECT_TRUE(bondedToRange) << index;
    }
}

TEST_F(LibraryCrystalBuilder, SitesSharingAPositionBecomeOneSiteWithTwoOccupants)
{
    const TQLibraryStructure mixed =
        build(cubicCrystal("F m -3 m", "225", "Na1 Na 0 0 0 0.75\nK1 K 0 0 0 0.25\nCl1 Cl 0.5 0.5 0.5 1\n"));
    ASSERT_EQ(mixed.sites.size(), 2u);
    const TQLibrarySite &shared = mixed.sites.front();
    EXPECT_EQ(shared.label, QStringLiteral("Na1/K1"));
    EXPECT_EQ(shared.symbol, QStringLiteral("Na"));
    ASSERT_EQ(shared.occupants.size(), 2u);
    EXPECT_EQ(shared.occupants[1].symbol, QStringLiteral("K"));
    EXPECT_DOUBLE_EQ(shared.occupants[1].occupancy, 0.25);
    // One atom per position, not one per occupant.
    EXPECT_EQ(mixed.numAtomsInCell, 8);
}

TEST_F(LibraryCrystalBuilder, RulesComeFromPublishedDistancesOrTheNearestShell)
{
    // With a published Na-Cl distance the rule is 8 % above it.
    const TQLibraryStructure published =
        build(cubicCrystal("F m -3 m", "225", kRockSaltSites, "Na1 Cl1 2.8201\n"));
    ASSERT_EQ(published.bondRules.size(), 1u);
    EXPECT_NEAR(published.bondRules.front().maxDistance, 2.8201 * TQLibraryCrystalBuilder::kPublishedDistanceMargin,
                1e-9);
    // Without one, cation and anion bond within 15 % of their nearest distance;
    // Na-Na and Cl-Cl, 3.99 A apart, do not.
    const TQLibraryStructure nearest = build(cubicCrystal("F m -3 m", "225", kRockSaltSites));
    ASSERT_EQ(nearest.bondRules.size(), 1u);
    EXPECT_EQ((std::set<QString>{nearest.bondRules.front().fromSymbol, nearest.bondRules.front().toSymbol}),
              (std::set<QString>{QStringLiteral("Na"), QStringLiteral("Cl")}));
    EXPECT_NEAR(nearest.bondRules.front().maxDistance, 2.8201 * TQLibraryCrystalBuilder::kNearestDistanceMargin, 1e-9);
    // A metal bonds to its nearest neighbours: copper's twelve.
    const TQLibraryStructure copper = build(cubicCrystal("F m -3 m", "225", "Cu1 Cu 0 0 0 1\n"));
    ASSERT_EQ(copper.bondRules.size(), 1u);
    EXPECT_EQ(copper.sites.front().coordNum, 12);
    EXPECT_TRUE(copper.polyhedra.empty());
}

TEST_F(LibraryCrystalBuilder, EllipsoidAxesFollowTheSymmetryImage)
{
    // An ellipsoid elongated along a on a site of P 4 2 2 off the fourfold
    // axis: the axis turns it along b at two of the images, and at every
    // image its longest half-axis keeps its length.
    const TQLibraryStructure crystal =
        build(cubicCrystal("P 4 2 2", "89", "Na1 Na 0.3 0 0 1\nCl1 Cl 0.5 0.5 0.5 1\n", "",
                           "Na1 0.04 0.01 0.01 0 0 0\nCl1 0.01 0.01 0.01 0 0 0\n"));
    ASSERT_TRUE(crystal.hasEllipsoids);
    EXPECT_EQ(crystal.modelType, 6);
    ASSERT_TRUE(crystal.sites.front().betas.has_value());
    const double aStar = 1.0 / 5.6402;
    EXPECT_NEAR((*crystal.sites.front().betas)[0], 2 * M_PI * M_PI * aStar * aStar * 0.04, 1e-12);
    for (const TQLibraryAtom &atom : crystal.atoms) {
        if (atom.symbol != QLatin1String("Na"))
            continue;
        const VectorRec centre = matrixTimesVector(crystal.orientation, atom.coordinates);
        double longest = 0.0;
        for (int axis = 0; axis < 3; ++axis)
            longest = std::max(longest, vectorDistance(centre, atom.ellipsoidAxesOriented.row[axis]));
        EXPECT_NEAR(longest, 1.5382 * std::sqrt(0.04), 1e-6);
        // The fractional end points are the oriented ones taken back through the orientation.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_TRUE(vectorsEqualWithin(matrixTimesVector(crystal.orientation, atom.ellipsoidAxesFractional.row[axis]),
                                           atom.ellipsoidAxesOriented.row[axis], 1e-9));
    }
}

namespace {

// Atom index -> the atoms its bonds lead to.
std::map<int, std::vector<int>> bondedAtoms(const TQLibraryStructure &structure)
{
    std::map<int, std::vector<int>> neighbours;
    for (const TQLibraryBond &bond : structure.bonds) {
        neighbours[bond.atom1].push_back(bond.atom2);
        neighbours[bond.atom2].push_back(bond.atom1);
    }
    return neighbours;
}

// Element -> the bond counts of its atoms inside the displayed range.
std::map<std::string, std::set<size_t>> bondCountsInRange(const TQLibraryStructure &structure)
{
    const std::map<int, std::vector<int>> neighbours = bondedAtoms(structure);
    std::map<std::string, std::set<size_t>> counts;
    for (size_t index = 0; index < structure.atoms.size(); ++index) {
        const TQLibraryAtom &atom = structure.atoms[index];
        if (!pointInBox(atom.coordinates, structure.rangeMin, structure.rangeMax))
            continue;
        const auto found = neighbours.find(int(index));
        counts[atom.symbol.toStdString()].insert(found == neighbours.end() ? 0 : found->second.size());
    }
    return counts;
}

// Whether every atom beyond the range is bonded to one inside it.
bool everyAtomBeyondTheRangeIsBondedIntoIt(const TQLibraryStructure &structure)
{
    const std::map<int, std::vector<int>> neighbours = bondedAtoms(structure);
    for (size_t index = 0; index < structure.atoms.size(); ++index) {
        if (pointInBox(structure.atoms[index].coordinates, structure.rangeMin, structure.rangeMax))
            continue;
        const auto found = neighbours.find(int(index));
        if (found == neighbours.end() ||
            std::none_of(found->second.begin(), found->second.end(), [&](int other) {
                return pointInBox(structure.atoms[size_t(other)].coordinates, structure.rangeMin, structure.rangeMax);
            }))
            return false;
    }
    return true;
}

std::set<std::set<std::string>> rulePairs(const TQLibraryStructure &structure)
{
    std::set<std::set<std::string>> pairs;
    for (const TQLibraryBondRule &rule : structure.bondRules)
        pairs.insert({rule.fromSymbol.toStdString(), rule.toSymbol.toStdString()});
    return pairs;
}

} // namespace

TEST_F(LibraryCrystalBuilder, AnAlloyBondsEveryAtomToItsWholeFirstShell)
{
    // Cu3Au: the source gives only Au-Cu, yet each copper has eight copper
    // at the same distance beside its four gold.
    const TQLibraryStructure alloy = build(cubicCrystal("P m -3 m", "221", "Au1 Au 0 0 0 1\nCu1 Cu 0 0.5 0.5 1\n",
                                                        "Au1 Cu1 3.98823\n"));
    EXPECT_EQ(rulePairs(alloy), (std::set<std::set<std::string>>{{"Au", "Cu"}, {"Cu"}}));
    ASSERT_EQ(alloy.sites.size(), 2u);
    EXPECT_EQ(alloy.sites[0].coordNum, 12);
    EXPECT_EQ(alloy.sites[1].coordNum, 12);
    // Every atom of the cell, corners and faces alike, shows its twelve; the
    // atoms beyond the cell show only their bonds into it.
    EXPECT_EQ(bondCountsInRange(alloy), (std::map<std::string, std::set<size_t>>{{"Au", {12}}, {"Cu", {12}}}));
    EXPECT_TRUE(everyAtomBeyondTheRangeIsBondedIntoIt(alloy));
    for (const TQLibraryBond &bond : alloy.bonds)
        EXPECT_TRUE(pointInBox(alloy.atoms[size_t(bond.atom1)].coordinates, alloy.rangeMin, alloy.rangeMax) ||
                    pointInBox(alloy.atoms[size_t(bond.atom2)].coordinates, alloy.rangeMin, alloy.rangeMax));
    EXPECT_TRUE(alloy.polyhedra.empty());
    EXPECT_EQ(alloy.modelType, 1);
}

TEST_F(LibraryCrystalBuilder, AFrameworkElementCompletesTheShellsOfTheCell)
{
    // Diamond's cell, as two sites of F -4 3 m: corners, faces and four
    // atoms inside, each with its four neighbours, those beyond the cell's
    // faces included.
    const TQLibraryStructure diamond =
        build(cubicCrystal("F -4 3 m", "216", "C1 C 0 0 0 1\nC2 C 0.25 0.25 0.25 1\n", "C1 C2 2.44230\n"));
    ASSERT_EQ(diamond.bondRules.size(), 1u);
    EXPECT_EQ(diamond.sites[0].coordNum, 4);
    EXPECT_EQ(diamond.sites[1].coordNum, 4);
    EXPECT_EQ(bondCountsInRange(diamond), (std::map<std::string, std::set<size_t>>{{"C", {4}}}));
    EXPECT_TRUE(everyAtomBeyondTheRangeIsBondedIntoIt(diamond));
    for (const TQLibraryBond &bond : diamond.bonds)
        EXPECT_NEAR(bondLength(diamond, bond), 2.44230, 1e-4);
}

TEST_F(LibraryCrystalBuilder, ASulfideShowsItsMetalsInSulfurPolyhedra)
{
    // Zinc blende without published distances: zinc bonds to its four
    // sulfur, and each zinc of the cell has its tetrahedron. Sulfur is the
    // ligand: only sulfur completes the shells, and no sulfur hosts a polyhedron.
    const TQLibraryStructure blende =
        build(cubicCrystal("F -4 3 m", "216", "Zn1 Zn 0 0 0 1\nS1 S 0.25 0.25 0.25 1\n"));
    EXPECT_EQ(rulePairs(blende), (std::set<std::set<std::string>>{{"S", "Zn"}}));
    EXPECT_EQ(bondCountsInRange(blende)["Zn"], (std::set<size_t>{4}));
    EXPECT_TRUE(everyAtomBeyondTheRangeIsBondedIntoIt(blende));
    for (const TQLibraryAtom &atom : blende.atoms) {
        if (!pointInBox(atom.coordinates, blende.rangeMin, blende.rangeMax)) {
            EXPECT_EQ(atom.symbol.toStdString(), "S");
        }
    }
    EXPECT_EQ(blende.polyhedra.size(), 14u);
    for (const TQLibraryPolyhedron &tetrahedron : blende.polyhedra) {
        EXPECT_EQ(blende.atoms[size_t(tetrahedron.host)].symbol.toStdString(), "Zn");
        EXPECT_EQ(tetrahedron.faces.size(), 4u);
    }
    EXPECT_EQ(blende.modelType, 3);
}
