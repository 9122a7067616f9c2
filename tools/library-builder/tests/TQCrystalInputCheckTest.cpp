/*
 * Checks crystal inputs by varying one sound rock salt CIF, a single fault or extra at a time. The
 * text from rockSalt goes through TQCrystalInput::readText, then through expansion or
 * TQCrystalInputCheck::check, and the tests look at atom counts or at the wording of the problems.
 * Faults in the space group are expected to throw while reading; the others must come back as
 * problems in the result.
 */
#include "TQCrystalInputCheck.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Rock salt with the source's figures; `sites` and the figures vary per case.
std::string rockSalt(const std::string &sites, const std::string &volume = "179.425", const std::string &density = "2.1634",
                     const std::string &spaceGroup = "'F m -3 m'", const std::string &number = "225")
{
    // The default figures agree with each other: 5.6402 cubed is 179.425, and four Na and four Cl
    // in that volume give about 2.163 g/cm3. The site loop stands last so that a test can append
    // further sites, tags or loops; rows in `sites` must therefore end with a line break.
    return "data_test\n_chemical_name_mineral Halite\n_chemical_formula_sum 'Cl Na'\n_cell_formula_units_Z 4\n"
           "loop_\n_publ_author_name 'A. Author'\n_journal_name_full 'J. Test'\n_journal_volume 1\n_journal_year 2000\n"
           "_journal_page_first 1\n"
           "_cell_length_a 5.6402\n_cell_length_b 5.6402\n_cell_length_c 5.6402\n"
           "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
           "_cell_volume " + volume + "\n_exptl_crystal_density_diffrn " + density + "\n"
           "_space_group_name_H-M_alt " + spaceGroup + "\n_space_group_IT_number " + number + "\n"
           "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_symmetry_multiplicity\n"
           "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n" + sites;
}

// Columns follow the loop in rockSalt: label, element, multiplicity, three fractions, occupancy.
const std::string kRockSaltSites = "Na1 Na 4 0 0 0 1\nCl1 Cl 4 0.5 0.5 0.5 1\n";

// Accepts the text in any problem, so a case may raise other problems besides the expected one.
bool mentions(const TQInputCheckResult &result, const std::string &text)
{
    return std::any_of(result.problems.begin(), result.problems.end(),
                       [&](const std::string &problem) { return problem.find(text) != std::string::npos; });
}

} // namespace

TEST(TQCrystalInputCheck, RockSaltCellHoldsFourOfEachAtomAndPasses)
{
    const TQCrystalInput input = TQCrystalInput::readText(rockSalt(kRockSaltSites), "test");
    const TQUnitCellContents contents = TQUnitCellContents::expand(input);
    EXPECT_EQ(contents.atomsPerSite, (std::vector<int>{4, 4}));
    const TQInputCheckResult result = TQCrystalInputCheck::check(input, "test");
    EXPECT_TRUE(result.passed()) << (result.problems.empty() ? "" : result.problems.front());
}

TEST(TQCrystalInputCheck, ImagesOnTheCellBoundaryAreOneAtom)
{
    // Written at 0.999999 instead of 0, the images of each corner atom land
    // on the cell's far faces and must merge with those at 0.
    const TQCrystalInput input = TQCrystalInput::readText(rockSalt("Na1 Na 4 0.999999 0 1.0 1\nCl1 Cl 4 0.5 0.5 0.499999 1\n"), "test");
    // Chlorine tests the merge by distance: 0.499999 and its mirror image 0.500001 are not
    // snapped, but lie only about 0.00001 A apart, far below the tolerance of 0.01 A.
    const TQUnitCellContents contents = TQUnitCellContents::expand(input);
    EXPECT_EQ(contents.atomsPerSite, (std::vector<int>{4, 4}));
    for (const TQCellAtom &atom : contents.atoms)
        for (double coordinate : {atom.fract.x, atom.fract.y, atom.fract.z}) {
            EXPECT_GE(coordinate, 0.0);
            // Strictly below 1, since a coordinate of exactly 1 would be the same point as 0.
            EXPECT_LT(coordinate, 1.0);
        }
}

TEST(TQCrystalInputCheck, FaultsOfAnInputAreReported)
{
    struct Case {
        const char *what;
        std::string cif;
        const char *expected;
    };
    // Each case departs from rock salt in one respect. Sodium moved to x = 0.02 leaves its special
    // position and gets 24 images where 4 are listed. Chlorine at 0.25 really has the 8 images it
    // lists, but then the cell holds Na4 Cl8, which is not four times Cl Na.
    const std::vector<Case> cases = {
        {"site listed twice", rockSalt(kRockSaltSites + "Na2 Na 4 0 0 0 1\n"), "duplicated"},
        {"site off its special position", rockSalt("Na1 Na 4 0.02 0 0 1\nCl1 Cl 4 0.5 0.5 0.5 1\n"), "lists 4"},
        {"wrong multiplicity", rockSalt("Na1 Na 8 0 0 0 1\nCl1 Cl 4 0.5 0.5 0.5 1\n"), "lists 8"},
        {"cell contents against formula", rockSalt("Na1 Na 4 0 0 0 1\nCl1 Cl 8 0.25 0.25 0.25 1\n"), "Z x formula"},
        {"volume", rockSalt(kRockSaltSites, "180.2"), "cell volume"},
        {"density", rockSalt(kRockSaltSites, "179.425", "2.18"), "density"},
    };
    for (const Case &testCase : cases) {
        const TQInputCheckResult result = TQCrystalInputCheck::check(TQCrystalInput::readText(testCase.cif, "test"), "test");
        EXPECT_TRUE(mentions(result, testCase.expected)) << testCase.what;
    }
}

TEST(TQCrystalInputCheck, SpaceGroupMustBeKnownUnambiguousAndMatchItsNumber)
{
    // F m -3 m is number 225, so 221 contradicts the symbol.
    EXPECT_THROW(TQCrystalInput::readText(rockSalt(kRockSaltSites, "179.425", "2.1634", "'F m -3 m'", "221"), "test"),
                 std::runtime_error);
    // F d -3 m has two origin choices, and the symbol alone does not say which one the coordinates
    // use.
    EXPECT_THROW(TQCrystalInput::readText(rockSalt(kRockSaltSites, "179.425", "2.1634", "'F d -3 m'", "227"), "test"),
                 std::runtime_error);
    // The appended tag ends the site loop and settles the origin choice.
    const std::string originTwo = rockSalt(kRockSaltSites, "179.425", "2.1634", "'F d -3 m'", "227") +
                                  "_space_group_IT_coordinate_system_code 2\n";
    EXPECT_EQ(TQCrystalInput::readText(originTwo, "test").spaceGroup->ext, '2');
}

TEST(TQCrystalInputCheck, MixedSiteSharesItsPositionWithoutDuplication)
{
    // K1 is given the element Na, so the two half-occupied sites add up to the sodium of the plain
    // cell, and formula and density still hold. Only the shared position is under test.
    const TQInputCheckResult result = TQCrystalInputCheck::check(
        TQCrystalInput::readText(rockSalt("Na1 Na 4 0 0 0 0.5\nK1 Na 4 0 0 0 0.5\nCl1 Cl 4 0.5 0.5 0.5 1\n"), "test"), "test");
    EXPECT_TRUE(result.passed()) << (result.problems.empty() ? "" : result.problems.front());
}

TEST(TQCrystalInputCheck, PublishedDistanceMustOccur)
{
    const std::string distances = "loop_\n_geom_bond_atom_site_label_1\n_geom_bond_atom_site_label_2\n_geom_bond_distance\n";
    const auto check = [&](const std::string &distance) {
        return TQCrystalInputCheck::check(
            TQCrystalInput::readText(rockSalt(kRockSaltSites) + distances + "Na1 Cl1 " + distance + "\n", "test"), "test");
    };
    // Half the cell edge, 5.6402 / 2 = 2.8201, is the Na-Cl distance along an axis.
    EXPECT_TRUE(check("2.8201").passed());
    EXPECT_TRUE(mentions(check("2.90"), "no Na1-Cl1 distance"));
}

TEST(TQCrystalInputCheck, DisplacementTensorMustObeySiteSymmetry)
{
    const std::string aniso = "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
                              "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n";
    const auto check = [&](const std::string &tensor) {
        return TQCrystalInputCheck::check(TQCrystalInput::readText(rockSalt(kRockSaltSites) + aniso + "Na1 " + tensor + "\n", "test"),
                                          "test");
    };
    // Sodium sits on a site of full cubic symmetry, which allows only equal diagonal terms and
    // zero off-diagonal ones. The second tensor breaks that equality; the third has a negative
    // diagonal term, so it cannot be positive definite.
    EXPECT_TRUE(check("0.015 0.015 0.015 0 0 0").passed());
    EXPECT_TRUE(mentions(check("0.015 0.020 0.015 0 0 0"), "site symmetry"));
    EXPECT_TRUE(mentions(check("0.015 0.015 -0.015 0 0 0"), "positive definite"));
}
