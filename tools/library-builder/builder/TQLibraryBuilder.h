#pragma once

#include "TQLibraryAppearance.h"
#include "TQLibraryStructure.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <vector>

// Builds the structure library from its inputs: the output mirrors the
// input tree folder for folder, with each folder's note ("folder.txt")
// copied byte for byte, and each input turned into a document of the same
// name:
//   - "Name.cif": a crystal, "Name.tqdx";
//   - "Name.xyz": a molecule, "Name.tqdx";
//   - "Name.compose": a document of several structures or with a dataset,
//     "Name.tqdx" or "Name.tqdz", from lines
//         structure <input path relative to the compose file>   (one or more)
//         density <points per cell edge>   (a density grid on the first crystal)
//         compressed                       (write the compressed form)
//     ("#" starts a comment line).
// Documents and notes in the output that no input gives any more are removed.
class TQLibraryBuilder
{
public:
    explicit TQLibraryBuilder(TQLibraryAppearance appearance) : m_appearance(std::move(appearance)) {}

    // Throws std::runtime_error naming the input that failed.
    void build(const std::filesystem::path &inputs, const std::filesystem::path &output) const;

    // The structures of one input file (one for a crystal or molecule, those
    // of its lines for a compose file), and whether to compress it.
    std::vector<TQLibraryStructure> structuresForInput(const std::filesystem::path &input, bool *compressed) const;

    // Extension of the document an input becomes; empty for files that are not inputs.
    static QString documentExtensionForInput(const std::filesystem::path &input);

private:
    TQLibraryStructure structureForFile(const std::filesystem::path &file) const;
    std::vector<TQLibraryStructure> composedStructures(const std::filesystem::path &file, bool *compressed) const;

    TQLibraryAppearance m_appearance;
};
