#pragma once

#include "TQLibraryAppearance.h"
#include "TQLibraryStructure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <set>
#include <vector>

// Builds the structure library from its inputs: the output mirrors the
// input tree folder for folder, with each folder's note ("folder.txt")
// copied byte for byte, and each input turned into a document of the same
// name:
//   - "Name.cif": a crystal, "Name.tqdx";
//   - "Name.xyz": a molecule, "Name.tqdx";
//   - "Name.compose": a document of several structures, or with a dataset or
//     display settings of its own (TQLibraryComposition), "Name.tqdx" or
//     "Name.tqdz".
// Every document carries the keywords its folder's "keywords.txt" gives it
// (TQLibraryKeywords) and, when a preview maker is given, a preview picture
// of each structure.
// Documents and notes in the output that no input gives any more are removed.
class TQLibraryBuilder
{
public:
    // The preview pictures of a document's structures, one per structure in
    // order, as image file data: given the document's path relative to the
    // library and its plain bytes without previews.
    using PreviewMaker =
        std::function<std::vector<QByteArray>(const std::filesystem::path &document, const QByteArray &plainBytes)>;

    explicit TQLibraryBuilder(TQLibraryAppearance appearance) : m_appearance(std::move(appearance)) {}

    // Throws std::runtime_error naming the input that failed. Without a
    // preview maker the documents carry no previews.
    void build(const std::filesystem::path &inputs, const std::filesystem::path &output,
               const PreviewMaker &previews = {}) const;

    // The bytes of the document one input becomes (its path relative to the
    // inputs' root given for the preview maker), and whether it is compressed.
    QByteArray documentForInput(const std::filesystem::path &input, const QStringList &keywords,
                                const std::filesystem::path &document, const PreviewMaker &previews,
                                bool *compressed) const;

    // The structures of one input file (one for a crystal or molecule, those
    // of its lines for a compose file), and whether to compress it.
    std::vector<TQLibraryStructure> structuresForInput(const std::filesystem::path &input, bool *compressed) const;

    // Extension of the document an input becomes; empty for files that are not inputs.
    static QString documentExtensionForInput(const std::filesystem::path &input);

private:
    TQLibraryStructure structureForFile(const std::filesystem::path &file) const;
    std::vector<TQLibraryStructure> composedStructures(const std::filesystem::path &file, bool *compressed) const;
    void buildFolder(const std::filesystem::path &source, const std::filesystem::path &target,
                     const std::filesystem::path &relative, const PreviewMaker &previews,
                     std::set<std::filesystem::path> &written) const;

    TQLibraryAppearance m_appearance;
};
