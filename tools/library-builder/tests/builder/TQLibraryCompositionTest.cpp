// The compose files' lines and the folders' keyword files: what each line
// asks of a document, the lines refused with the reason, and the keywords of
// what a document shows.

#include "TQLibraryComposition.h"
#include "TQLibraryKeywords.h"
#include "TQLibraryStructure.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

// Returns the message of the exception that parse throws, or an empty string when the text is
// accepted. No expected reason can be found in an empty string, so the refusal test also fails for
// a line that parse wrongly lets through.
std::string compositionError(const std::string &text)
{
    try {
        TQLibraryComposition::parse(text, "/inputs/folder");
    } catch (const std::exception &error) {
        return error.what();
    }
    return {};
}

// The counterpart for keyword files: an accepted text gives an empty string, a refused one its
// reason.
std::string keywordsError(const std::string &text)
{
    try {
        TQLibraryKeywords::parse(text);
    } catch (const std::exception &error) {
        return error.what();
    }
    return {};
}

} // namespace

TEST(LibraryComposition, EveryLineSetsWhatItNames)
{
    // The order of the lines is free apart from repeated ones: structures and planes are collected
    // in the order they are written. The comment and the line of blanks must leave no trace in the
    // result.
    const TQLibraryComposition composition = TQLibraryComposition::parse(
        "# a comment\n"
        "structure ../Minerals/Halite.cif\n"
        "structure Caffeine.xyz\n"
        "  \n"
        "density 24\n"
        "density-display point-cloud\n"
        "compressed\n"
        "model wire-frame\n"
        "polyhedron-style translucent-with-atom\n"
        "pie-charts\n"
        "cells 3\n"
        "plane 1 1 1\n"
        "plane 2 0 0\n"
        "vector Fe1 -1 -1 -1 1.2\n"
        "cell-frame hidden\n"
        "radii covalent\n"
        "line-width 2.5\n",
        "/inputs/folder");
    // Relative paths start at the folder given to parse, and the ".." must be folded away:
    // fs::path compares element by element, so "/inputs/folder/../Minerals/Halite.cif" would not
    // equal the path expected here.
    EXPECT_EQ(composition.structures,
              (std::vector<fs::path>{"/inputs/Minerals/Halite.cif", "/inputs/folder/Caffeine.xyz"}));
    EXPECT_EQ(composition.densityPoints, 24);
    // The words become the numbers the document stores: point-cloud is 1, and below wire-frame is
    // 4 and translucent-with-atom is 9. The value 1 differs from the default of 4, so the check
    // shows that the line took effect.
    EXPECT_EQ(composition.densityDisplayMode, 1);
    EXPECT_TRUE(composition.compressed);
    EXPECT_EQ(composition.modelType, 4);
    EXPECT_EQ(composition.polyhedronStyle, 9);
    EXPECT_TRUE(composition.pieCharts);
    EXPECT_EQ(composition.cellsPerEdge, 3);
    // This has to be an ASSERT, because the checks after it index the second plane and would read
    // past the end of a shorter vector.
    ASSERT_EQ(composition.planes.size(), 2u);
    EXPECT_EQ(composition.planes[1].x, 2.0);
    EXPECT_EQ(composition.planes[1].z, 0.0);
    ASSERT_EQ(composition.atomVectors.size(), 1u);
    // A vector line holds the site label, three direction components and then the length, so 1.2
    // must not end up in the direction.
    EXPECT_EQ(composition.atomVectors[0].site, QStringLiteral("Fe1"));
    EXPECT_EQ(composition.atomVectors[0].direction.y, -1.0);
    EXPECT_EQ(composition.atomVectors[0].length, 1.2);
    EXPECT_EQ(composition.showCellFrame, false);
    EXPECT_TRUE(composition.covalentRadii);
    EXPECT_EQ(composition.lineWidth, 2.5);
}

TEST(LibraryComposition, ADocumentOfOneStructureKeepsTheDefaults)
{
    const TQLibraryComposition composition = TQLibraryComposition::parse("structure Halite.cif\n", "/in");
    EXPECT_EQ(composition.densityPoints, 0);
    // The display mode has a default of 4 even though no density is asked for, which the 0 points
    // above show.
    EXPECT_EQ(composition.densityDisplayMode, 4);
    EXPECT_FALSE(composition.compressed);
    // Used as a condition, the model type must be false without a model line, whereas the
    // wire-frame line above makes it equal 4.
    EXPECT_FALSE(composition.modelType);
    EXPECT_FALSE(composition.polyhedronStyle);
    EXPECT_FALSE(composition.pieCharts);
    EXPECT_EQ(composition.cellsPerEdge, 1);
    EXPECT_FALSE(composition.showCellFrame);
    EXPECT_FALSE(composition.covalentRadii);
    EXPECT_FALSE(composition.lineWidth);
}

TEST(LibraryComposition, LinesItCannotReadAreRefusedWithTheLine)
{
    // Each message is only a part of the full error text. The rows cover the edges of what is
    // accepted: "2x" is refused although it starts with a digit, a count of 0 and a width of 0 lie
    // just outside their ranges, and "compressed" takes no value, so "compressed yes" counts as an
    // unknown line.
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"# only a comment\n", "no structure line"},
        {"structure A.cif\nmodel cartoon\n", "cannot read 'model cartoon': unknown value 'cartoon'"},
        {"structure A.cif\npolyhedron-style 15\n", "unknown value '15'"},
        {"structure A.cif\ndensity-display volume\n", "unknown value 'volume'"},
        {"structure A.cif\ncells 0\n", "not a positive whole number: 0"},
        {"structure A.cif\ncells 2x\n", "not a positive whole number: 2x"},
        {"structure A.cif\ndensity\n", "cannot read 'density'"},
        {"structure A.cif\nplane 1 1\n", "expected 3 values"},
        {"structure A.cif\nplane 0 0 0\n", "a plane needs an index other than 0"},
        {"structure A.cif\nvector Fe1 0 0 1\n", "expected 5 values"},
        {"structure A.cif\nvector Fe1 0 0 one 1.5\n", "cannot read 'vector Fe1 0 0 one 1.5'"},
        {"structure A.cif\ncompressed yes\n", "unknown line"},
        {"structure A.cif\nrotate 90\n", "unknown line"},
        {"structure A.cif\ncell-frame dashed\n", "unknown value 'dashed'"},
        {"structure A.cif\nradii ionic\n", "unknown value 'ionic'"},
        {"structure A.cif\nline-width 0\n", "a line width from above 0 to 10 points"},
        {"structure A.cif\nline-width thick\n", "cannot read 'line-width thick'"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.text);
        // The text is parsed a second time only when the check fails, to print the message that
        // came instead.
        EXPECT_NE(compositionError(row.text).find(row.message), std::string::npos) << compositionError(row.text);
    }
}

TEST(LibraryKeywords, SectionsGiveEachDocumentItsKeywordsInOrder)
{
    const TQLibraryKeywords keywords = TQLibraryKeywords::parse("# comment\n"
                                                                "[Halite]\n"
                                                                "Minerals: Halides\n"
                                                                "\n"
                                                                "  Structure Types: Rock Salt  \n"
                                                                "[Quartz Framework]\n"
                                                                "Minerals: Silicates: Tectosilicates\n");
    // Blanks around a keyword are trimmed, and the colons stay part of its text.
    EXPECT_EQ(keywords.keywordsForDocument("Halite"),
              QStringList({"Minerals: Halides", "Structure Types: Rock Salt"}));
    EXPECT_EQ(keywords.keywordsForDocument("Quartz Framework"), QStringList({"Minerals: Silicates: Tectosilicates"}));
    // A document without a section is an error, not an empty list.
    EXPECT_THROW(keywords.keywordsForDocument("Calcite"), std::runtime_error);
    // The check runs one way: it reports sections that match no document, while Calcite, a
    // document without a section, is not reported.
    EXPECT_EQ(keywords.sectionsNotIn({"Halite", "Calcite"}), QStringList({"Quartz Framework"}));
    EXPECT_EQ(keywords.sectionsNotIn({"Halite", "Quartz Framework"}), QStringList());
}

TEST(LibraryKeywords, BrokenFilesAreRefused)
{
    // A section must have keywords by the time the next header or the end of the file closes it.
    // In the second row Halite is the empty section, but the message names the header that follows
    // it, [Calcite].
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"Minerals: Halides\n", "a keyword outside a section"},
        {"[Halite]\n[Calcite]\nMinerals: Carbonates\n", "a section without keywords before [Calcite]"},
        {"[Halite]\nA\n[Halite]\nB\n", "repeated section"},
        {"[ ]\nA\n", "an empty or repeated section"},
        {"[Halite]\nA\n[Calcite]\n", "the last section has no keywords"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_NE(keywordsError(row.text).find(row.message), std::string::npos) << keywordsError(row.text);
    }
}

TEST(LibraryKeywords, DisplayKeywordsNameWhatTheDocumentShows)
{
    TQLibraryStructure plain;
    plain.modelType = 3;
    TQLibraryStructure rich;
    rich.modelType = 6;
    // Default elements are enough, since the keywords depend on whether planes, vectors and
    // datasets are present, not on their contents.
    rich.latticePlanes.push_back({});
    rich.atomVectors.push_back({});
    rich.datasets.push_back({});
    TQLibraryAtom pieChart;
    // One atom with this sphere style is enough for the pie chart keyword.
    pieChart.style.sphereStyle = 31;
    rich.atoms.push_back(pieChart);
    TQLibraryStructure large;
    large.modelType = 2;
    large.atoms.resize(TQLibraryKeywords::kLargeStructureAtoms);
    // One atom below the limit, to show that the limit itself already counts as large.
    TQLibraryStructure almostLarge;
    almostLarge.modelType = 5;
    almostLarge.atoms.resize(TQLibraryKeywords::kLargeStructureAtoms - 1);

    EXPECT_EQ(TQLibraryKeywords::displayKeywordsForStructures({}), QStringList());
    EXPECT_EQ(TQLibraryKeywords::displayKeywordsForStructures({plain}), QStringList({"Display: Polyhedral"}));
    // The keywords come in a fixed order with the model first. A single structure gets no
    // animation keyword; that takes a second one, as in the check after this.
    EXPECT_EQ(TQLibraryKeywords::displayKeywordsForStructures({rich}),
              QStringList({"Display: Thermal Ellipsoids", "Display: Lattice Planes", "Display: Atom Vectors",
                           "Display: Volumetric Data", "Display: Pie Charts"}));
    // The model is the first structure's; the frames after it add what they show.
    EXPECT_EQ(TQLibraryKeywords::displayKeywordsForStructures({plain, rich}),
              QStringList({"Display: Polyhedral", "Display: Lattice Planes", "Display: Atom Vectors",
                           "Display: Volumetric Data", "Display: Pie Charts", "Display: Animations"}));
    EXPECT_EQ(TQLibraryKeywords::displayKeywordsForStructures({large}),
              QStringList({"Display: Space Filling", "Display: Large Structures"}));
    EXPECT_EQ(TQLibraryKeywords::displayKeywordsForStructures({almostLarge}), QStringList({"Display: Stick"}));
}
