/*
 * Pins how formula sums are parsed, written back and refused.
 */
#include "TQChemicalFormula.h"

#include <gtest/gtest.h>

TEST(TQChemicalFormula, ReadsCifFormulaSums)
{
    EXPECT_EQ(TQChemicalFormula::parse("Ca C O3"), (TQChemicalFormula::Amounts{{"C", 1}, {"Ca", 1}, {"O", 3}}));
    EXPECT_EQ(TQChemicalFormula::parse("Mg1.8 Fe0.2 Si O4"),
              (TQChemicalFormula::Amounts{{"Fe", 0.2}, {"Mg", 1.8}, {"O", 4}, {"Si", 1}}));
    // Symbols come back in alphabetical order with the count 1 written out.
    EXPECT_EQ(TQChemicalFormula::format(TQChemicalFormula::parse("Ca C O3")), "C1 Ca1 O3");
    // Lower-case symbols, negative amounts and trailing letters must throw.
    for (const char *bad : {"", "ca O", "Ca-1", "Ca2x"})
        EXPECT_THROW(TQChemicalFormula::parse(bad), std::invalid_argument) << bad;
}
