/*
 * Feeds short XYZ texts to the reader and its check: one sound water molecule, texts the reader
 * must refuse, and readable molecules that the check must fault.
 */
#include "TQMoleculeInputCheck.h"

#include <gtest/gtest.h>

namespace {

// Announces three atoms, so text appended to it must hold exactly three to be read.
const char *kWaterHeader = "3\nname=\"Water\" formula=\"H2 O\" reference=\"A. Author (2000). J. Test 1, 1.\"\n";

} // namespace

TEST(TQMoleculeInput, ReadsTitleFieldsAndAtoms)
{
    const TQMoleculeInput input = TQMoleculeInput::readText(std::string(kWaterHeader) +
                                                            "O 0 0 0.1173\nH 0 0.7572 -0.4692\nH 0 -0.7572 -0.4692\n");
    EXPECT_EQ(input.name, "Water");
    ASSERT_EQ(input.atoms.size(), 3u);
    EXPECT_DOUBLE_EQ(input.atoms[1].position.y, 0.7572);
    EXPECT_TRUE(TQMoleculeInputCheck::check(input, "test").passed());
}

TEST(TQMoleculeInput, MalformedFilesAreRefused)
{
    // In order: no atom count, one atom too few, a missing coordinate, missing title fields, and
    // an unknown element.
    for (const std::string &text : {std::string("x\n"), std::string(kWaterHeader) + "O 0 0 0\nH 0 0.75 -0.47\n",
                                     std::string(kWaterHeader) + "O 0 0 0\nH 0 0.75\nH 0 -0.75 -0.47\n",
                                     std::string("3\nname=\"Water\"\nO 0 0 0\nH 0 0.75 -0.47\nH 0 -0.75 -0.47\n"),
                                     std::string(kWaterHeader) + "O 0 0 0\nQq 0 0.75 -0.47\nH 0 -0.75 -0.47\n"})
        EXPECT_THROW(TQMoleculeInput::readText(text), std::runtime_error) << text;
}

TEST(TQMoleculeInput, ChecksFormulaContactsAndHydrogens)
{
    const auto problemsOf = [](const std::string &atoms) {
        return TQMoleculeInputCheck::check(TQMoleculeInput::readText(std::string(kWaterHeader) + atoms), "test").problems;
    };
    // Each molecule breaks one rule only, hence exactly one problem. The sound O-H distance is
    // about 0.89 A; the close pair is 0.3 A apart, and the stray hydrogen is about 1.81 A from
    // oxygen.
    EXPECT_EQ(problemsOf("O 0 0 0\nO 0 0.75 -0.47\nH 0 -0.75 -0.47\n").size(), 1u);  // formula
    EXPECT_EQ(problemsOf("O 0 0 0\nH 0 0.3 0\nH 0 -0.75 -0.47\n").size(), 1u);       // too close
    EXPECT_EQ(problemsOf("O 0 0 0\nH 0 0.75 -0.47\nH 0 -1.75 -0.47\n").size(), 1u);  // stray hydrogen
}
