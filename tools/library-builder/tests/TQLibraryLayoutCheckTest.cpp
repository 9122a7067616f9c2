/*
 * Tests the title rule on plain strings and the layout check on a real folder tree in the
 * temporary directory. The tree starts complete and is then changed step by step, so each count of
 * problems depends on the folders made before it.
 */
#include "TQLibraryLayoutCheck.h"

#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

TEST(TQLibraryLayoutCheck, NumericPrefixIsDroppedFromTitles)
{
    // Digits go only together with a blank behind them: "3D Nets" and "2019" have none and stay
    // whole, and " Lead" keeps its blank because no digits precede it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"01 Silicates", "Silicates"}, {"3D Nets", "3D Nets"}, {"2019", "2019"}, {"Quartz", "Quartz"}, {" Lead", "Lead"}};
    for (const auto &[name, title] : cases)
        EXPECT_EQ(TQLibraryLayoutCheck::titleWithoutNumericPrefix(name), title) << name;
}

TEST(TQLibraryLayoutCheck, ReportsMissingFoldersNotesAndMergeDestinations)
{
    // The process id keeps parallel runs apart; leftovers under the same id are removed first.
    const fs::path root = fs::temp_directory_path() / ("tq-layout-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const std::string &folder : TQLibraryLayoutCheck::requiredFolders()) {
        fs::create_directories(root / folder);
        std::ofstream(root / folder / "folder.txt") << "Notes.\n";
    }
    EXPECT_TRUE(TQLibraryLayoutCheck::check(root).empty());

    fs::create_directories(root / "Reference/Minerals/Garnet Group");
    std::ofstream(root / "Reference/Minerals/Garnet Group/folder.txt") << "Garnets.\n";
    std::ofstream(root / "Reference/Minerals/Garnet Group/Pyrope.cif") << "data_x\n";
    std::vector<std::string> problems = TQLibraryLayoutCheck::check(root);
    // Garnet Group has its note, so the one problem is the absent Garnet folder among the
    // Materials.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("\"Garnet\""), std::string::npos);

    fs::create_directories(root / "Reference/Materials/Inorganics/Silicates/Garnet");
    std::ofstream(root / "Reference/Materials/Inorganics/Silicates/Garnet/folder.txt") << "Garnets.\n";
    problems = TQLibraryLayoutCheck::check(root);
    ASSERT_EQ(problems.size(), 1u);  // the new Silicates folder has no note
    EXPECT_NE(problems[0].find("Silicates has no folder.txt"), std::string::npos);
    fs::remove_all(root);
}
