#include "TQLibraryBuilder.h"

#include "TQCrystalInput.h"
#include "TQLibraryCrystalBuilder.h"
#include "TQLibraryDensityGrid.h"
#include "TQLibraryDocumentWriter.h"
#include "TQLibraryMoleculeBuilder.h"
#include "TQMoleculeInput.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

const std::string kNoteName = "folder.txt";

std::string readBytes(const fs::path &file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw std::runtime_error("cannot read " + file.string());
    std::stringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// Writes only when the bytes differ, so an unchanged library keeps its files' times.
void writeBytes(const fs::path &file, const std::string &bytes)
{
    if (fs::exists(file) && readBytes(file) == bytes)
        return;
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), std::streamsize(bytes.size()));
    if (!stream)
        throw std::runtime_error("cannot write " + file.string());
}

std::vector<fs::path> sortedEntries(const fs::path &directory)
{
    std::vector<fs::path> entries;
    for (const fs::directory_entry &entry : fs::directory_iterator(directory))
        if (entry.path().filename().string()[0] != '.')
            entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string trimmed(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Removes the documents and notes below the output that this build did not
// write, then folders left empty that no input has.
void removeStale(const fs::path &output, const std::set<fs::path> &written, const std::set<fs::path> &folders)
{
    std::vector<fs::path> stale;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(output)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && !written.count(entry.path()) &&
            (extension == ".tqdx" || extension == ".tqdz" || entry.path().filename() == kNoteName))
            stale.push_back(entry.path());
    }
    for (const fs::path &file : stale)
        fs::remove(file);
    std::vector<fs::path> directories;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(output))
        if (entry.is_directory() && !folders.count(entry.path()))
            directories.push_back(entry.path());
    std::sort(directories.rbegin(), directories.rend());
    for (const fs::path &directory : directories)
        if (fs::is_empty(directory))
            fs::remove(directory);
}

} // namespace

QString TQLibraryBuilder::documentExtensionForInput(const fs::path &input)
{
    const std::string extension = input.extension().string();
    if (extension == ".cif" || extension == ".xyz" || extension == ".compose")
        return QStringLiteral("tqdx");
    return {};
}

TQLibraryStructure TQLibraryBuilder::structureForFile(const fs::path &file) const
{
    if (file.extension() == ".cif")
        return TQLibraryCrystalBuilder::structureFromInput(TQCrystalInput::readFile(file.string()), m_appearance);
    if (file.extension() == ".xyz")
        return TQLibraryMoleculeBuilder::structureFromInput(TQMoleculeInput::readFile(file.string()), m_appearance);
    throw std::runtime_error("not a structure input: " + file.string());
}

std::vector<TQLibraryStructure> TQLibraryBuilder::composedStructures(const fs::path &file, bool *compressed) const
{
    std::vector<TQLibraryStructure> structures;
    int densityPoints = 0;
    std::istringstream lines(readBytes(file));
    std::string line;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        const size_t blank = line.find(' ');
        const std::string keyword = line.substr(0, blank);
        const std::string argument = blank == std::string::npos ? std::string() : trimmed(line.substr(blank + 1));
        if (keyword == "structure" && !argument.empty()) {
            const fs::path source = (file.parent_path() / argument).lexically_normal();
            structures.push_back(structureForFile(source));
        } else if (keyword == "density" && !argument.empty()) {
            densityPoints = std::stoi(argument);
        } else if (keyword == "compressed" && argument.empty()) {
            *compressed = true;
        } else {
            throw std::runtime_error("unknown line '" + line + "' in " + file.string());
        }
    }
    if (structures.empty())
        throw std::runtime_error("no structure in " + file.string());
    if (densityPoints > 0) {
        const auto crystal = std::find_if(structures.begin(), structures.end(),
                                          [](const TQLibraryStructure &structure) { return structure.isCrystal; });
        if (crystal == structures.end() || densityPoints < 2)
            throw std::runtime_error("a density grid needs a crystal and at least 2 points per edge: " + file.string());
        crystal->datasets.push_back(TQLibraryDensityGrid::densityDataset(*crystal, densityPoints));
    }
    // The first structure shows; the others are the frames after it.
    for (size_t index = 1; index < structures.size(); ++index)
        structures[index].visible = false;
    return structures;
}

std::vector<TQLibraryStructure> TQLibraryBuilder::structuresForInput(const fs::path &input, bool *compressed) const
{
    *compressed = false;
    try {
        if (input.extension() == ".compose")
            return composedStructures(input, compressed);
        return {structureForFile(input)};
    } catch (const std::exception &error) {
        throw std::runtime_error(input.string() + ": " + error.what());
    }
}

void TQLibraryBuilder::build(const fs::path &inputs, const fs::path &output) const
{
    std::set<fs::path> written;
    std::set<fs::path> folders{output};
    fs::create_directories(output);
    std::vector<std::pair<fs::path, fs::path>> pending{{inputs, output}};
    while (!pending.empty()) {
        const auto [source, target] = pending.back();
        pending.pop_back();
        for (const fs::path &entry : sortedEntries(source)) {
            const fs::path destination = target / entry.filename();
            if (fs::is_directory(entry)) {
                fs::create_directories(destination);
                folders.insert(destination);
                pending.push_back({entry, destination});
            } else if (entry.filename() == kNoteName) {
                writeBytes(destination, readBytes(entry));
                written.insert(destination);
            } else if (!documentExtensionForInput(entry).isEmpty()) {
                bool compressed = false;
                const std::vector<TQLibraryStructure> structures = structuresForInput(entry, &compressed);
                const QByteArray bytes = TQLibraryDocumentWriter::documentBytes(structures, compressed);
                fs::path document = destination;
                document.replace_extension(compressed ? ".tqdz" : ".tqdx");
                writeBytes(document, bytes.toStdString());
                written.insert(document);
            }
        }
    }
    removeStale(output, written, folders);
}
