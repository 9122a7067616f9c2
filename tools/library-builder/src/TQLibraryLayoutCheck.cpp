/*
 * Checks that a library folder tree has the expected shape, and returns its findings as messages
 * instead of throwing them. foldersBelow lists the tree once with numeric ordering prefixes
 * removed from the names, and the later steps of check work on those titles, going back to the
 * disk for notes and input files. The last step makes sure that each mineral folder holding inputs
 * can be merged into a folder below Materials, by the destination table or by an equal title. An
 * empty list means that nothing was found.
 */
#include "TQLibraryLayoutCheck.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A folder of the input tree by its display title path ("Reference/Minerals").
struct Folder {
    // The real location on disk, numeric prefixes included. Files must be opened through this,
    // because the title path need not exist as a directory.
    fs::path path;
    std::string titlePath;
    std::string title;
};

// Walks depth first and puts a parent before its children; the root itself is not in the list. A
// root that cannot be opened makes directory_iterator throw.
std::vector<Folder> foldersBelow(const fs::path &root)
{
    std::vector<Folder> folders;
    // A std::function rather than auto, because the lambda calls itself by name.
    std::function<void(const fs::path &, const std::string &)> visit = [&](const fs::path &directory, const std::string &prefix) {
        std::vector<fs::path> entries;
        for (const fs::directory_entry &entry : fs::directory_iterator(directory))
            if (entry.is_directory() && entry.path().filename().string()[0] != '.')
                entries.push_back(entry.path());
        // directory_iterator gives no fixed order, so sorting keeps the messages stable between
        // runs. The order is by text: "10 B" comes before "2 A", and prefixes need equal width to
        // sort by number.
        std::sort(entries.begin(), entries.end());
        for (const fs::path &entry : entries) {
            const std::string title = TQLibraryLayoutCheck::titleWithoutNumericPrefix(entry.filename().string());
            const std::string titlePath = prefix.empty() ? title : prefix + "/" + title;
            folders.push_back({entry, titlePath, title});
            visit(entry, titlePath);
        }
    };
    visit(root, "");
    return folders;
}

// Tests the byte pattern: each lead byte must be followed by the number of continuation bytes it
// announces. Empty text is valid.
bool isValidUtf8(const std::string &text)
{
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length, and 0 marks a byte that cannot start a
        // character. For C3 A9, C3 >> 5 is 6, so the length is 2, and A9 >> 6 is 2, which marks a
        // continuation byte.
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // The size test catches a character cut off at the end of the text and keeps the loop
        // below inside the string.
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2)
                return false;
        i += length;
    }
    return true;
}

// Returns the end of a sentence that check starts with "folder" and the title path; an empty
// string means the note is in order. Binary mode leaves the bytes unchanged for the UTF-8 test.
std::string noteProblem(const fs::path &folder)
{
    std::ifstream file(folder / "folder.txt", std::ios::binary);
    if (!file)
        return "has no folder.txt";
    std::stringstream text;
    text << file.rdbuf();
    if (text.str().find_first_not_of(" \t\r\n") == std::string::npos)
        return "has an empty folder.txt";
    if (!isValidUtf8(text.str()))
        return "has a folder.txt that is not UTF-8";
    return {};
}

// Looks at files directly in the folder, not in its subfolders, so a folder that merely groups
// others does not count. Extensions are compared with case: ".CIF" is not recognised.
bool holdsInput(const fs::path &folder)
{
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        // Inputs in the input tree, documents in the built library.
        if (entry.is_regular_file() && (extension == ".cif" || extension == ".xyz" || extension == ".compose" ||
                                        extension == ".tqdx" || extension == ".tqdz"))
            return true;
    }
    return false;
}

} // namespace

// "01 Minerals" becomes "Minerals". "Native Elements" and "Al2SiO5 Polymorphs" stay whole because
// the part before the blank is not made of digits alone, and "2024" stays because it has no blank.
// A name that starts with a blank loses it, since an empty prefix passes the digit test.
std::string TQLibraryLayoutCheck::titleWithoutNumericPrefix(const std::string &name)
{
    const size_t blank = name.find(' ');
    if (blank == std::string::npos)
        return name;
    const std::string prefix = name.substr(0, blank);
    if (!std::all_of(prefix.begin(), prefix.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return name;
    return name.substr(blank + 1);
}

// Maps the title of a mineral folder to the title of a folder below Materials. Both are bare
// titles, matched exactly and at any depth, so renaming a folder on either side means changing its
// entry here. Titles without an entry are looked up under their own name.
const std::map<std::string, std::string> &TQLibraryLayoutCheck::mineralDestinations()
{
    static const std::map<std::string, std::string> destinations = {
        {"Non-Silicates", "Inorganics"},
        {"Native Elements", "Elements"},
        {"Alunite Group", "Alunite"},
        {"Perovskite Group", "Perovskites"},
        {"Hematite Group", "Oxides"},
        {"Pyrochlore Group", "Pyrochlores"},
        {"Spinel Group", "Spinels"},
        {"TiO2 Polymorphs", "TiO2"},
        {"Ice - H2O", "H2O"},
        {"Epidote Group", "Epidote"},
        {"Lawsonite Group", "Lawsonite"},
        {"Melilite Group", "Melilite"},
        {"Cancrinite Group", "Cancrinite"},
        {"Nepheline-Kalsilite Series", "Nepheline-Kalsilite"},
        {"Scapolite Group", "Scapolite"},
        {"Sodalite Group", "Sodalite"},
        {"Leucite Family", "Leucite"},
        {"Zeolite Group", "Zeolites"},
        {"Al2SiO5 Polymorphs", "Al2SiO5"},
        {"Garnet Group", "Garnet"},
        {"Humite Group", "Humite"},
        {"Olivine Group", "Olivine"},
        {"Phenacite Group", "Phenacite"},
        {"Titanite Group", "Titanite"},
        {"Zircon Group", "Zircon"},
        {"Tourmaline Group", "Tourmalines"},
        {"Apophyllite Group", "Apophyllite"},
        {"Chlorite Group", "Chlorites"},
        {"Clay Minerals", "Clays"},
        {"Gillespite Group", "Gillespite"},
        {"Mica Group", "Micas"},
    };
    return destinations;
}

// Title paths without numeric prefixes. Parents are listed as well as children, so a missing
// parent is reported along with each listed folder below it.
const std::vector<std::string> &TQLibraryLayoutCheck::requiredFolders()
{
    static const std::vector<std::string> folders = {
        "Reference",
        "Reference/Highlights",
        "Reference/Materials",
        "Reference/Materials/Inorganics",
        "Reference/Materials/Inorganics/Elements",
        "Reference/Materials/Organics",
        "Reference/Materials/Hybrid Materials",
        "Reference/Minerals",
        "Reference/Minerals/Non-Silicates",
        "Reference/Minerals/Non-Silicates/Native Elements",
        "Reference/Elements",
        "Reference/Thematic",
        "Learning",
        "Learning/Quiz",
        "Learning/Zeolite Frameworks",
        "Personal",
        "Personal/Recents",
        "Personal/Favourites",
        "Personal/User Files",
    };
    return folders;
}

std::vector<std::string> TQLibraryLayoutCheck::check(const fs::path &root)
{
    std::vector<std::string> problems;
    const std::vector<Folder> folders = foldersBelow(root);
    std::set<std::string> titlePaths;
    for (const Folder &folder : folders) {
        titlePaths.insert(folder.titlePath);
        if (const std::string problem = noteProblem(folder.path); !problem.empty())
            problems.push_back("folder " + folder.titlePath + " " + problem);
    }
    for (const std::string &required : requiredFolders())
        if (!titlePaths.count(required))
            problems.push_back("folder " + required + " is missing");

    // Titles of the folders below Materials, where merged mineral files land.
    const std::string materials = "Reference/Materials/";
    // The trailing slash restricts the prefix test to folders below Minerals: neither
    // "Reference/Minerals" itself nor a sibling whose name merely begins the same way matches.
    const std::string minerals = "Reference/Minerals/";
    std::set<std::string> materialsTitles;
    for (const Folder &folder : folders)
        if (folder.titlePath.rfind(materials, 0) == 0)
            materialsTitles.insert(folder.title);
    for (const Folder &folder : folders) {
        if (folder.titlePath.rfind(minerals, 0) != 0 || !holdsInput(folder.path))
            continue;
        // The folder's own title or mapped title, then its ancestors' up to Minerals.
        std::string remaining = folder.titlePath.substr(minerals.size());
        bool merged = false;
        // Climbs from the folder towards Minerals until a title has a destination. For
        // "Non-Silicates/Halides", with no Materials folder called Halides, the first pass finds
        // nothing and cuts the path to "Non-Silicates", which the table maps to "Inorganics".
        while (!remaining.empty() && !merged) {
            const size_t slash = remaining.rfind('/');
            const std::string title = slash == std::string::npos ? remaining : remaining.substr(slash + 1);
            const auto mapped = mineralDestinations().find(title);
            if (mapped != mineralDestinations().end()) {
                if (!materialsTitles.count(mapped->second))
                    problems.push_back("mineral folder " + folder.titlePath + " maps to Materials folder \"" +
                                       mapped->second + "\", which does not exist");
                // A table entry ends the climb even if its target is missing. The folder then gets
                // the message above, not a second one about having no destination.
                merged = true;
            } else {
                merged = materialsTitles.count(title) > 0;
            }
            // Drops the last title. Without a slash the topmost one has been tried, and the empty
            // string ends the loop.
            remaining = slash == std::string::npos ? std::string() : remaining.substr(0, slash);
        }
        if (!merged)
            problems.push_back("mineral folder " + folder.titlePath + " has no destination below Materials");
    }
    return problems;
}
