#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct TQLibraryStructure;

// The keywords of the documents of one input folder, from its
// "keywords.txt": a section per document, headed by the input's name without
// its extension in brackets, then one keyword a line (a keyword's levels are
// separated by ":", as the library's keyword folders nest them). Blank lines
// and lines starting with "#" are skipped.
//
//   [Halite]
//   Minerals: Halides
//   Structure Types: Rock Salt
class TQLibraryKeywords
{
public:
    static constexpr const char *kFileName = "keywords.txt";

    // The folder's keywords; none when it has no keywords file. Throws
    // std::runtime_error for a keyword outside a section, a section named
    // twice or one without keywords.
    static TQLibraryKeywords readFolder(const std::filesystem::path &folder);
    static TQLibraryKeywords parse(const std::string &text);

    // The keywords of a document by its name without extension; throws
    // std::runtime_error when it has none.
    QStringList keywordsForDocument(const QString &name) const;
    // The keywords of what a document shows, under "Display": the first
    // structure's model type, then lattice planes, atom vectors, volumetric
    // data, pie charts, animations (several structures) and large structures.
    static QStringList displayKeywordsForStructures(const std::vector<TQLibraryStructure> &structures);
    static constexpr size_t kLargeStructureAtoms = 100000;

    // The sections that name no document of the given names.
    QStringList sectionsNotIn(const QStringList &documentNames) const;

private:
    std::map<QString, QStringList> m_keywords;
};
