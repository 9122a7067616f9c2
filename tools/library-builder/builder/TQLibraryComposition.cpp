/*
 * Parses the text of a composition, one setting per line, into the record the builder assembles a
 * document from. Each line is trimmed, split at its first blank into keyword and argument, and
 * handed to readLine, which checks the argument and stores it. Errors from the small value parsers
 * carry only the reason; parse adds the line they came from. Checks that need the structures
 * themselves, such as whether a crystal comes first, are left to the builder.
 */
#include "TQLibraryComposition.h"

#include <map>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

const std::map<std::string, int> kCompositionModelTypes = {
    {"ball-and-stick", 1}, {"space-filling", 2}, {"polyhedral", 3},
    {"wire-frame", 4},     {"stick", 5},         {"thermal-ellipsoids", 6},
};

// The polyhedron styles a document may ask for, by the program's numbers.
const std::map<std::string, int> kCompositionPolyhedronStyles = {
    {"translucent", 8},  {"translucent-with-atom", 9}, {"plain-fill", 13},
    {"pattern-shaded", 14}, {"rendered", 15},
};

const std::map<std::string, int> kCompositionCellFrames = {{"shown", 1}, {"hidden", 0}};
const std::map<std::string, int> kCompositionRadii = {{"covalent", 1}};

const std::map<std::string, int> kCompositionDensityDisplays = {{"point-cloud", 1}, {"isosurface", 4}};

// The carriage return is trimmed as well, so files with Windows line ends read the same. For " a b
// " the first kept character is at 1 and the last at 3, giving a length of 3 and "a b".
std::string compositionTrimmed(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

int namedValue(const std::map<std::string, int> &names, const std::string &name)
{
    const auto found = names.find(name);
    if (found == names.end())
        throw std::runtime_error("unknown value '" + name + "'");
    return found->second;
}

// The words of an argument, exactly count of them.
std::vector<std::string> words(const std::string &argument, size_t count)
{
    std::istringstream stream(argument);
    std::vector<std::string> result;
    for (std::string word; stream >> word;)
        result.push_back(word);
    if (result.size() != count)
        throw std::runtime_error("expected " + std::to_string(count) + " values");
    return result;
}

// std::stoi stops at the first character it cannot use, so the count it reports is compared with
// the full length: "12x" uses 2 of 3 characters and is refused. Text without a leading number
// makes std::stoi throw by itself, and parse catches that too.
int positiveInteger(const std::string &text)
{
    size_t used = 0;
    const int value = std::stoi(text, &used);
    if (used != text.size() || value < 1)
        throw std::runtime_error("not a positive whole number: " + text);
    return value;
}

double number(const std::string &text)
{
    size_t used = 0;
    const double value = std::stod(text, &used);
    if (used != text.size())
        throw std::runtime_error("not a number: " + text);
    return value;
}

// Structure, plane and vector lines add up in file order; for the other keywords with a value, a
// later line replaces an earlier one. Conditions on the argument are part of the match, so a bare
// "structure" or "compressed yes" falls through to the unknown line error.
void readLine(TQLibraryComposition &composition, const std::string &keyword, const std::string &argument,
              const fs::path &folder)
{
    if (keyword == "structure" && !argument.empty()) {
        // The path is taken relative to the composition's folder, and "..", if present, is
        // resolved by text alone without looking at the disk.
        composition.structures.push_back((folder / argument).lexically_normal());
    } else if (keyword == "density") {
        composition.densityPoints = positiveInteger(argument);
    } else if (keyword == "density-display") {
        composition.densityDisplayMode = namedValue(kCompositionDensityDisplays, argument);
    } else if (keyword == "compressed" && argument.empty()) {
        composition.compressed = true;
    } else if (keyword == "model") {
        composition.modelType = namedValue(kCompositionModelTypes, argument);
    } else if (keyword == "polyhedron-style") {
        composition.polyhedronStyle = namedValue(kCompositionPolyhedronStyles, argument);
    } else if (keyword == "pie-charts" && argument.empty()) {
        composition.pieCharts = true;
    } else if (keyword == "cells") {
        composition.cellsPerEdge = positiveInteger(argument);
    } else if (keyword == "plane") {
        const std::vector<std::string> hkl = words(argument, 3);
        const VectorRec indices = vectorRecMake(number(hkl[0]), number(hkl[1]), number(hkl[2]));
        if (indices.x == 0 && indices.y == 0 && indices.z == 0)
            throw std::runtime_error("a plane needs an index other than 0");
        composition.planes.push_back(indices);
    } else if (keyword == "vector") {
        // The order is site label, three direction components, length, as in "vector Fe1 0 0 1
        // 2.5". Splitting at white space means the label cannot contain a blank.
        const std::vector<std::string> values = words(argument, 5);
        composition.atomVectors.push_back({QString::fromStdString(values[0]),
                                           vectorRecMake(number(values[1]), number(values[2]), number(values[3])),
                                           number(values[4])});
    } else if (keyword == "cell-frame") {
        composition.showCellFrame = namedValue(kCompositionCellFrames, argument) != 0;
    } else if (keyword == "radii") {
        composition.covalentRadii = namedValue(kCompositionRadii, argument) != 0;
    } else if (keyword == "line-width") {
        const double width = number(argument);
        // Written as a negated range so that NaN, which std::stod accepts as text, fails the
        // comparison and is refused.
        if (!(width > 0.0 && width <= 10.0))
            throw std::runtime_error("a line width from above 0 to 10 points");
        composition.lineWidth = width;
    } else {
        throw std::runtime_error("unknown line");
    }
}

} // namespace

TQLibraryComposition TQLibraryComposition::parse(const std::string &text, const fs::path &folder)
{
    TQLibraryComposition composition;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = compositionTrimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        // Only the first blank separates, so an argument may contain more of them: "structure Rock
        // Salt.cif" gives the file name "Rock Salt.cif". Without a blank the whole line is the
        // keyword and the argument is empty.
        const size_t blank = line.find(' ');
        const std::string keyword = line.substr(0, blank);
        const std::string argument =
            blank == std::string::npos ? std::string() : compositionTrimmed(line.substr(blank + 1));
        try {
            readLine(composition, keyword, argument, folder);
        } catch (const std::exception &error) {
            throw std::runtime_error("cannot read '" + line + "': " + error.what());
        }
    }
    // The builder takes the first structure without checking for one, so an empty list must not
    // leave this method.
    if (composition.structures.empty())
        throw std::runtime_error("no structure line");
    return composition;
}
