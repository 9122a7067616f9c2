#pragma once

#include <exception>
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

    // A result that names the input and carries no figures yet.
    template <typename Input>
    static TQInputCheckResult forInput(const Input &input, const std::string &file)
    {
        TQInputCheckResult result;
        result.file = file;
        result.name = input.name;
        result.reference = input.reference;
        return result;
    }

    // Reads an input and checks it; a file that cannot be read is one problem.
    template <typename Read, typename Check>
    static TQInputCheckResult readAndCheck(const std::string &file, Read read, Check check)
    {
        try {
            return check(read());
        } catch (const std::exception &error) {
            TQInputCheckResult result;
            result.file = file;
            result.problems.push_back(error.what());
            return result;
        }
    }
};
