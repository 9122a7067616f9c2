// Checks every input of the bundled structure library: each crystal's
// expanded unit cell against the volume, density, formula and multiplicities
// its source publishes, each molecule's atoms against its formula, and the
// folder tree against the titles the library controller looks up.
// Usage: check-library-inputs <inputs folder> [--neighbours <cif file>]
// Exits 1 when anything fails. With --neighbours it lists each site's
// neighbours within 3.2 A in the given crystal instead.

#include "TQCrystalInputCheck.h"
#include "TQLibraryLayoutCheck.h"
#include "TQMoleculeInputCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputFiles(const fs::path &root)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".cif" || extension == ".xyz"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void print(const TQInputCheckResult &result)
{
    std::printf("%s %s\n", result.passed() ? "[ok]  " : "[FAIL]", result.file.c_str());
    if (!result.name.empty())
        std::printf("       %s - %s\n", result.name.c_str(), result.reference.c_str());
    std::string figures;
    for (const std::string &figure : result.figures)
        figures += (figures.empty() ? "" : " | ") + figure;
    if (!figures.empty())
        std::printf("       %s\n", figures.c_str());
    for (const std::string &problem : result.problems)
        std::printf("       problem: %s\n", problem.c_str());
}

} // namespace

int printNeighbours(const std::string &path)
{
    const TQCrystalInput input = TQCrystalInput::readFile(path);
    const TQUnitCellContents contents = TQUnitCellContents::expand(input);
    for (size_t site = 0; site < input.sites.size(); ++site) {
        std::printf("%s:", input.sites[site].label.c_str());
        for (const auto &[distance, label] : TQCrystalInputCheck::neighbours(input, contents, static_cast<int>(site), 3.2))
            std::printf(" %s %.4f", label.c_str(), distance);
        std::printf("\n");
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 4 && std::string(argv[2]) == "--neighbours")
        return printNeighbours(argv[3]);
    if (argc != 2 || !fs::is_directory(argv[1])) {
        std::fprintf(stderr, "usage: check-library-inputs <inputs folder>\n");
        return 2;
    }
    const fs::path root = argv[1];
    int crystals = 0, molecules = 0, failures = 0;
    for (const fs::path &file : inputFiles(root)) {
        const std::string displayPath = fs::relative(file, root).string();
        const bool isCrystal = file.extension() == ".cif";
        const TQInputCheckResult result = isCrystal ? TQCrystalInputCheck::checkFile(file.string(), displayPath)
                                                    : TQMoleculeInputCheck::checkFile(file.string(), displayPath);
        print(result);
        (isCrystal ? crystals : molecules) += 1;
        failures += result.passed() ? 0 : 1;
    }
    const std::vector<std::string> layoutProblems = TQLibraryLayoutCheck::check(root);
    for (const std::string &problem : layoutProblems)
        std::printf("[FAIL] layout: %s\n", problem.c_str());
    std::printf("%d crystals, %d molecules, %d failing inputs, %zu layout problems\n", crystals, molecules, failures,
                layoutProblems.size());
    return failures == 0 && layoutProblems.empty() ? 0 : 1;
}
