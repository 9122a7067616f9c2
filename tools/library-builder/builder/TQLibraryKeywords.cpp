/*
 * Parses a folder's keywords file into a map from document name to keyword list, and derives
 * further keywords from what the structures themselves contain. Parsing is strict: a malformed
 * file ends in an exception that names the file. The two sources are not merged here; a caller
 * asks for each separately.
 */
#include "TQLibraryKeywords.h"

#include "TQLibraryStructure.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TQLibraryKeywords TQLibraryKeywords::readFolder(const fs::path &folder)
{
    std::ifstream stream(folder / kFileName, std::ios::binary);
    // A file that cannot be opened counts as no keywords at all, so the failure only shows when
    // keywordsForDocument is asked for a name.
    if (!stream)
        return {};
    std::stringstream text;
    text << stream.rdbuf();
    try {
        // The parser knows only the text, so its errors are thrown again with the path in front.
        return parse(text.str());
    } catch (const std::exception &error) {
        throw std::runtime_error((folder / kFileName).string() + ": " + error.what());
    }
}

TQLibraryKeywords TQLibraryKeywords::parse(const std::string &text)
{
    TQLibraryKeywords keywords;
    // The section being filled, null before the first header. It points into the map, whose
    // elements stay in place when further sections are inserted.
    QStringList *section = nullptr;
    for (const QString &rawLine : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return that Windows line ends leave, since the file
        // is read in binary mode.
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A section can only be judged empty once the next header arrives; the last one is
            // checked after the loop.
            if (section && section->isEmpty())
                throw std::runtime_error("a section without keywords before " + line.toStdString());
            // The brackets are two separate characters, so the length is never below zero; "[]"
            // and "[ ]" both give an empty name.
            const QString name = line.mid(1, line.size() - 2).trimmed();
            if (name.isEmpty() || keywords.m_keywords.count(name))
                throw std::runtime_error("an empty or repeated section " + line.toStdString());
            section = &keywords.m_keywords[name];
            continue;
        }
        if (!section)
            throw std::runtime_error("a keyword outside a section: " + line.toStdString());
        section->append(line);
    }
    if (section && section->isEmpty())
        throw std::runtime_error("the last section has no keywords");
    return keywords;
}

QStringList TQLibraryKeywords::keywordsForDocument(const QString &name) const
{
    const auto found = m_keywords.find(name);
    if (found == m_keywords.end())
        throw std::runtime_error("no keywords for " + name.toStdString());
    return found->second;
}

QStringList TQLibraryKeywords::sectionsNotIn(const QStringList &documentNames) const
{
    QStringList unknown;
    // The map is sorted by name, so the result is too, whatever the order in the file.
    for (const auto &[name, keywords] : m_keywords)
        if (!documentNames.contains(name))
            unknown.append(name);
    return unknown;
}

namespace {

constexpr int kPieChartSphereStyles[] = {30, 31};

// In the order of the model types, which count from 1: type 1 takes the first entry and type 6 the
// last.
const std::array<const char *, 6> kDisplayModelKeywords = {
    "Display: Ball and Stick", "Display: Space Filling", "Display: Polyhedral",
    "Display: Wire Frame",     "Display: Stick",         "Display: Thermal Ellipsoids",
};

bool anyStructure(const std::vector<TQLibraryStructure> &structures, auto &&test)
{
    return std::any_of(structures.begin(), structures.end(), test);
}

// One atom drawn in either of the two styles is enough.
bool drawsPieCharts(const TQLibraryStructure &structure)
{
    return std::any_of(structure.atoms.begin(), structure.atoms.end(), [](const TQLibraryAtom &atom) {
        return std::find(std::begin(kPieChartSphereStyles), std::end(kPieChartSphereStyles), atom.style.sphereStyle) !=
               std::end(kPieChartSphereStyles);
    });
}

} // namespace

QStringList TQLibraryKeywords::displayKeywordsForStructures(const std::vector<TQLibraryStructure> &structures)
{
    QStringList keywords;
    if (structures.empty())
        return keywords;
    const int model = structures.front().modelType;
    // A model type outside 1 to 6 adds no keyword and is no error.
    if (model >= 1 && model <= int(kDisplayModelKeywords.size()))
        keywords.append(QString::fromLatin1(kDisplayModelKeywords[size_t(model - 1)]));
    if (anyStructure(structures, [](const TQLibraryStructure &s) { return !s.latticePlanes.empty(); }))
        keywords.append(QStringLiteral("Display: Lattice Planes"));
    if (anyStructure(structures, [](const TQLibraryStructure &s) { return !s.atomVectors.empty(); }))
        keywords.append(QStringLiteral("Display: Atom Vectors"));
    if (anyStructure(structures, [](const TQLibraryStructure &s) { return !s.datasets.empty(); }))
        keywords.append(QStringLiteral("Display: Volumetric Data"));
    if (anyStructure(structures, drawsPieCharts))
        keywords.append(QStringLiteral("Display: Pie Charts"));
    if (structures.size() > 1)
        keywords.append(QStringLiteral("Display: Animations"));
    // The limit applies to each structure alone: two structures of 60000 atoms do not reach 100000
    // together.
    if (anyStructure(structures, [](const TQLibraryStructure &s) { return s.atoms.size() >= kLargeStructureAtoms; }))
        keywords.append(QStringLiteral("Display: Large Structures"));
    return keywords;
}
