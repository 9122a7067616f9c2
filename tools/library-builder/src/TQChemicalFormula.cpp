/*
 * Converts between space-delimited formula text and a table of amounts by element symbol, and
 * scales and compares such tables. Parsing is strict and throws std::invalid_argument on malformed
 * text, while the other functions take their tables as given. Symbols are checked for shape only,
 * not against a list of elements.
 */
#include "TQChemicalFormula.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

// Each term is one capital, any lower-case letters, then an optional amount that defaults to 1:
// "Ca C O3" gives Ca 1, C 1, O 3.
TQChemicalFormula::Amounts TQChemicalFormula::parse(const std::string &text)
{
    Amounts amounts;
    std::istringstream terms(text);
    std::string term;
    while (terms >> term) {
        size_t symbolEnd = 0;
        // Extraction with >> yields no empty term, so the first character exists. The cast matters
        // because the character tests are undefined for negative values.
        if (!std::isupper(static_cast<unsigned char>(term[0])))
            throw std::invalid_argument("formula term '" + term + "' does not start with an element symbol");
        symbolEnd = 1;
        while (symbolEnd < term.size() && std::islower(static_cast<unsigned char>(term[symbolEnd])))
            ++symbolEnd;
        const std::string symbol = term.substr(0, symbolEnd);
        double amount = 1.0;
        if (symbolEnd < term.size()) {
            const std::string number = term.substr(symbolEnd);
            size_t used = 0;
            try {
                amount = std::stod(number, &used);
            } catch (const std::exception &) {
                // The number text is not empty here, so a count of zero fails the test below and
                // gives conversion failures the same message.
                used = 0;
            }
            // std::stod stops at the first character it cannot use; comparing lengths refuses
            // "O2x", where only one of two characters is read.
            if (used != number.size() || amount <= 0.0)
                throw std::invalid_argument("formula term '" + term + "' has no valid amount");
        }
        // Repeated symbols add up: "C H3 C" gives C 2 and H 3.
        amounts[symbol] += amount;
    }
    if (amounts.empty())
        throw std::invalid_argument("empty formula");
    return amounts;
}

std::string TQChemicalFormula::format(const Amounts &amounts)
{
    std::string text;
    for (const auto &[symbol, amount] : amounts) {
        if (!text.empty())
            text += ' ';
        text += symbol;
        char number[32];
        // Amounts within 0.0005 of a whole number print without decimals: 2.9998 becomes "3",
        // 0.3333 becomes "0.333". An amount of 1 is written out, as in "C1".
        if (std::fabs(amount - std::round(amount)) < 5e-4)
            std::snprintf(number, sizeof number, "%.0f", std::round(amount));
        else
            std::snprintf(number, sizeof number, "%.3f", amount);
        text += number;
    }
    return text;
}

TQChemicalFormula::Amounts TQChemicalFormula::scaled(const Amounts &amounts, double factor)
{
    Amounts result;
    for (const auto &[symbol, amount] : amounts)
        result[symbol] = amount * factor;
    return result;
}

double TQChemicalFormula::largestDifference(const Amounts &first, const Amounts &second)
{
    double largest = 0.0;
    auto amountOf = [](const Amounts &amounts, const std::string &symbol) {
        const auto found = amounts.find(symbol);
        return found == amounts.end() ? 0.0 : found->second;
    };
    for (const auto &[symbol, amount] : first)
        largest = std::max(largest, std::fabs(amount - amountOf(second, symbol)));
    // The second pass finds elements absent from the first table: C1 against C1 H4 differs by 4,
    // which the first pass alone would miss.
    for (const auto &[symbol, amount] : second)
        largest = std::max(largest, std::fabs(amount - amountOf(first, symbol)));
    return largest;
}
