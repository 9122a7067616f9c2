#pragma once

#include <string>
#include <vector>

// What the check of one library input found: the figures it prints and the
// problems that make the input unfit for the library.
struct TQInputCheckResult {
    std::string file;       // path relative to the inputs folder
    std::string name;
    std::string reference;
    std::vector<std::string> figures;
    std::vector<std::string> problems;

    bool passed() const { return problems.empty(); }
};
