#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Checks the folder tree of the library's inputs against what the program's
// library controller looks up by title: the fixed folders of the reference
// and learning collections, a note ("folder.txt") in every folder, and a
// destination among the Materials folders for every mineral folder that the
// controller merges into them.
class TQLibraryLayoutCheck {
public:
    // Display title of a folder or file name: a leading run of digits and
    // the blank after it are dropped ("02 Oxides" shows as "Oxides").
    static std::string titleWithoutNumericPrefix(const std::string &name);

    // Mineral folder title -> Materials folder title, as the controller merges them.
    static const std::map<std::string, std::string> &mineralDestinations();

    // Folder paths (titles joined by "/") that must exist below the inputs folder.
    static const std::vector<std::string> &requiredFolders();

    static std::vector<std::string> check(const std::filesystem::path &root);
};
