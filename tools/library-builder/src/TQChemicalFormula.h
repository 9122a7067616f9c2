#pragma once

#include <map>
#include <string>

// A chemical formula as element symbol -> amount, read from the CIF style
// "Ca C O3" or "Mg1.8 Fe0.2 Si O4" (terms separated by blanks, an omitted
// amount meaning 1).
class TQChemicalFormula {
public:
    using Amounts = std::map<std::string, double>;

    // Throws std::invalid_argument on a term that is not a symbol with an amount.
    static Amounts parse(const std::string &text);

    // "Ca4 C4 O12": terms in alphabetical order, integral amounts without decimals.
    static std::string format(const Amounts &amounts);

    static Amounts scaled(const Amounts &amounts, double factor);

    // The largest absolute difference of any element's amount (missing counts as 0).
    static double largestDifference(const Amounts &first, const Amounts &second);
};
