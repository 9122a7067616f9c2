/*
 * Turns the text of an XYZ file into a TQMoleculeInput, or throws std::runtime_error at the first
 * fault. Text flows from readFile to readText, which takes the atom count, splits the title line
 * into fields and then reads atoms until the text ends. The count is compared with the atoms only
 * after the last line, so a caller does not receive a partly read molecule.
 */
#include "TQMoleculeInput.h"

#include <gemmi/elem.hpp>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace {

// Finds a pair by its =" mark and walks back to the blank before the key. In name="Water"
// formula="H2 O" the second mark is at 20 and the blank at 12, so the key starts at 13. The search
// resumes behind the closing quote, which keeps blanks inside values. A repeated key keeps its
// last value.
std::map<std::string, std::string> fieldsOfLine(const std::string &line)
{
    std::map<std::string, std::string> fields;
    size_t position = 0;
    while (true) {
        const size_t equals = line.find("=\"", position);
        if (equals == std::string::npos)
            break;
        size_t keyStart = line.find_last_of(' ', equals);
        keyStart = keyStart == std::string::npos ? 0 : keyStart + 1;
        const size_t valueEnd = line.find('"', equals + 2);
        if (valueEnd == std::string::npos)
            throw std::runtime_error("unterminated value in the title line");
        fields[line.substr(keyStart, equals - keyStart)] = line.substr(equals + 2, valueEnd - equals - 2);
        position = valueEnd + 1;
    }
    return fields;
}

// An empty value is refused just like a missing key.
std::string requiredField(const std::map<std::string, std::string> &fields, const std::string &key)
{
    const auto found = fields.find(key);
    if (found == fields.end() || found->second.empty())
        throw std::runtime_error("title line has no " + key + "=\"...\"");
    return found->second;
}

} // namespace

TQMoleculeInput TQMoleculeInput::readFile(const std::string &path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << file.rdbuf();
    return readText(text.str());
}

TQMoleculeInput TQMoleculeInput::readText(const std::string &text)
{
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line))
        throw std::runtime_error("empty file");
    long count = 0;
    try {
        count = std::stol(line);
    } catch (const std::exception &) {
        throw std::runtime_error("first line is not an atom count");
    }
    if (count <= 0)
        throw std::runtime_error("atom count must be positive");
    if (!std::getline(lines, line))
        throw std::runtime_error("missing title line");
    const std::map<std::string, std::string> fields = fieldsOfLine(line);
    TQMoleculeInput input;
    input.name = requiredField(fields, "name");
    input.formula = requiredField(fields, "formula");
    input.reference = requiredField(fields, "reference");
    while (std::getline(lines, line)) {
        std::istringstream values(line);
        TQMoleculeInputAtom atom;
        // Blank lines hold no element, so they are skipped and do not count as atoms.
        if (!(values >> atom.element))
            continue;
        if (!(values >> atom.position.x >> atom.position.y >> atom.position.z))
            throw std::runtime_error("atom line '" + line + "' lacks three coordinates");
        // gemmi answers El::X for a symbol it does not know; the length test refuses longer words
        // whatever gemmi makes of them.
        if (gemmi::find_element(atom.element.c_str()) == gemmi::El::X || atom.element.size() > 2)
            throw std::runtime_error("unknown element '" + atom.element + "'");
        input.atoms.push_back(atom);
    }
    if (static_cast<long>(input.atoms.size()) != count)
        throw std::runtime_error("counted " + std::to_string(count) + " atoms, found " + std::to_string(input.atoms.size()));
    return input;
}
