/*
 * Checks which elements of a crystal count as ligands when nothing but the set of its element
 * symbols is given. Each case builds a fresh TQLibraryLigands from its elements, asks it about
 * each of them and compares the accepted ones with the expected list. Both sides are compared as
 * sets, so the order within a list does not matter.
 */
#include "TQLibraryLigands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::set<QString> symbols(const std::vector<const char *> &names)
{
    std::set<QString> result;
    for (const char *name : names)
        result.insert(QString::fromLatin1(name));
    return result;
}

std::set<std::string> ligandsAmong(const TQLibraryLigands &ligands, const std::vector<const char *> &elements)
{
    std::set<std::string> found;
    for (const char *element : elements)
        if (ligands.isLigand(QString::fromLatin1(element)))
            found.insert(element);
    return found;
}

} // namespace

TEST(LibraryLigands, OxygenAndHalogensFirstThenChalcogenidesAndPnictidesAndNeverAllElements)
{
    struct Case {
        const char *crystal;
        std::vector<const char *> elements;
        std::vector<const char *> ligands;
    };
    const std::vector<Case> cases = {
        {"rock salt", {"Na", "Cl"}, {"Cl"}},
        {"sodalite", {"Na", "Cl", "Si", "Al", "O"}, {"Cl", "O"}},
        {"pyrite", {"Fe", "S"}, {"S"}},
        {"nickel arsenide", {"Ni", "As"}, {"As"}},
        // In a sulfate or a phosphate, sulfur and phosphorus are centres.
        {"a sulfate", {"Ba", "S", "O"}, {"O"}},
        {"olivine phosphate", {"Li", "Fe", "P", "O"}, {"O"}},
        // Alloys, borides and elements have none: every atom gets its shell.
        {"Cu3Au", {"Cu", "Au"}, {}},
        {"MgB2", {"Mg", "B"}, {}},
        {"sulfur", {"S"}, {}},
        {"solid chlorine", {"Cl"}, {}},
    };
    for (const Case &crystal : cases) {
        SCOPED_TRACE(crystal.crystal);
        const TQLibraryLigands ligands(symbols(crystal.elements));
        EXPECT_EQ(ligandsAmong(ligands, crystal.elements),
                  std::set<std::string>(crystal.ligands.begin(), crystal.ligands.end()));
        // empty() is checked apart from isLigand(), since the helper asks only about the crystal's
        // own elements: it must be true for Cu and Au, false for Na and Cl.
        EXPECT_EQ(ligands.empty(), crystal.ligands.empty());
    }
}
