/*
 * Checks the searches a folder runs over its descendants: by formula, by elements, by title, by
 * notes and by keywords. Most tests share a small library that SetUp writes to disc and loads, and
 * they compare the titles found, in order, with a fixed list. The results follow the tree, folder
 * by folder and child by child, so moving a fixture changes the expected lists. The last test runs
 * the formula and element searches on the bundled documents and asks only whether certain titles
 * are present.
 */
#include "library/TQLibraryObject.h"

#include "model/TQElementsController.h"
#include "platform/TQResources.h"
#include "structure/TQStructure.h"
#include "tests/library/LibraryFixtureDocuments.h"

#include <QDirIterator>

#include <gtest/gtest.h>

namespace {

LibraryFixtureStructure searchFixtureStructure(const char *type, const char *formula)
{
    LibraryFixtureStructure structure;
    structure.type = QString::fromLatin1(type);
    structure.formula = QString::fromLatin1(formula);
    return structure;
}

// Notes and keywords are put on the first structure only, so the list of structures must not be
// empty.
LibraryFixtureDocument searchFixtureDocument(std::initializer_list<LibraryFixtureStructure> structures,
                                             const std::optional<QString> &notes = std::nullopt,
                                             const std::optional<QStringList> &keywords = std::nullopt)
{
    LibraryFixtureDocument document;
    document.structures = structures;
    document.structures.front().notes = notes;
    document.structures.front().keywords = keywords;
    return document;
}

// The fixture library, read from documents written to a temporary folder:
//   Minerals: Halite, Sylvite, Quartz, Pérovskite
//   Molecules: Benzene, Salt Pair, Water, Mixed
//   Salts: Trona
class TQLibraryObjectSearch : public ::testing::Test
{
protected:
    // The documents are chosen to differ in one respect at a time. The order of the children here
    // is the order in which the tests expect their results.
    void SetUp() override
    {
        const auto leaf = [this](const QString &name, const LibraryFixtureDocument &document) {
            return loadedLibraryFixtureLeaf(m_folder.filePath(name + ".tqdx"), document);
        };
        const auto minerals = TQLibraryObject::createFolder(
            "Minerals", {leaf("Halite", searchFixtureDocument({searchFixtureStructure("Crystal", "Na4 Cl4")},
                                                              "A rock-forming mineral",
                                                              QStringList{"halide", "Evaporite: Marine", "salt:rock"})),
                         leaf("Sylvite", searchFixtureDocument({searchFixtureStructure("Crystal", "K1 Cl1")},
                                                               "Potassium\nchloride", QStringList{"HALIDE"})),
                         leaf("Quartz", searchFixtureDocument({searchFixtureStructure("Crystal", "Si1 O2")},
                                                              "Rock-forming mineral of granite",
                                                              QStringList{"silicate", "framework"})),
                         leaf(QStringLiteral("P\u00e9rovskite"),
                              searchFixtureDocument({searchFixtureStructure("Crystal", "Ca1 Ti1 O3")}))});
        // Salt Pair has sodium and chlorine together in each of its two structures, while Mixed
        // has them in separate structures. That difference separates the searches across a file
        // from those within one structure.
        const auto molecules = TQLibraryObject::createFolder(
            "Molecules", {leaf("Benzene", searchFixtureDocument({searchFixtureStructure("Molecule", "C6 H6")})),
                          leaf("Salt Pair", searchFixtureDocument({searchFixtureStructure("Molecule", "Na1 Cl1"),
                                                                   searchFixtureStructure("Molecule", "Na2 Cl2")})),
                          leaf("Water", searchFixtureDocument({searchFixtureStructure("Molecule", "H2 O1")})),
                          leaf("Mixed", searchFixtureDocument({searchFixtureStructure("Molecule", "Na1"),
                                                               searchFixtureStructure("Molecule", "Cl1")}))});
        // Trona does not have the word salt in its own title, only in that of its folder, which
        // the flattened title search relies on.
        const auto salts = TQLibraryObject::createFolder(
            "Salts", {leaf("Trona", searchFixtureDocument({searchFixtureStructure("Crystal", "Na3 H1 C2 O6")}))});
        m_library = TQLibraryObject::createFolder("Library", {minerals, molecules, salts});
    }

    // Text that cannot be parsed becomes an empty formula, which finds nothing. An empty result
    // therefore does not tell a failed parse from a formula without matches.
    QStringList formulaMatches(const QString &typed) const
    {
        const auto formula = TQStructure::dictionaryWithArbitraryFormulaString(typed);
        return libraryFixtureTitles(
            m_library->descendantsWithFormulaMatchingFormula(formula.value_or(TQFormulaDictionary())));
    }

    QStringList elementsContained(const QString &typed) const
    {
        const auto elements = TQStructure::arrayOfElementsWithArbitraryFormulaString(typed);
        return libraryFixtureTitles(
            m_library->descendantsWithFormulaContainingElements(elements.value_or(QStringList())));
    }

    // Takes the symbols directly, without the parser, so that the search itself has to cope with
    // their case.
    QStringList elementsMatched(const QStringList &elements) const
    {
        return libraryFixtureTitles(m_library->descendantsWithFormulaMatchingElements(elements));
    }

    QTemporaryDir m_folder;
    TQLibraryObjectRef m_library;
};

TEST_F(TQLibraryObjectSearch, TypedFormulaeMatchCrystalsByProportionAndMoleculesByCount)
{
    // Halite holds Na4 Cl4, which is in the proportion 1:1 and matches as a crystal. Salt Pair
    // matches because its first structure has exactly one of each.
    EXPECT_EQ(formulaMatches("NaCl"), QStringList({"Halite", "Salt Pair"}));
    EXPECT_EQ(formulaMatches("Na Cl"), QStringList({"Halite", "Salt Pair"}));
    EXPECT_EQ(libraryFixtureTitles(m_library->descendantsWithFormulaMatchingFormula({{"na", 2.0}, {"CL", 2.0}})),
              QStringList({"Halite", "Salt Pair"}))
        << "symbols are capitalised before they are compared";
    EXPECT_EQ(formulaMatches("Na4Cl4"), QStringList({"Halite"})) << "no structure of the molecule file has four";
    EXPECT_EQ(formulaMatches("Na2Cl2"), QStringList({"Halite", "Salt Pair"})) << "the pair's second structure";
    // 3:6 is the same proportion as the 1:2 of Quartz, so the crystal matches although no count
    // agrees.
    EXPECT_EQ(formulaMatches("Si3O6"), QStringList({"Quartz"}));
    EXPECT_EQ(formulaMatches("C6H6"), QStringList({"Benzene"}));
    // Benzene has the same 1:1 proportion, but as a molecule it needs the exact counts of six and
    // six.
    EXPECT_EQ(formulaMatches("CH"), QStringList());
    EXPECT_EQ(formulaMatches("NaClO"), QStringList()) << "the number of elements must agree";
}

TEST_F(TQLibraryObjectSearch, ElementSetsAreContainedAcrossStructuresButMatchedWithinOne)
{
    // Mixed is found because the elements of its two structures are taken together. Trona has
    // sodium but no chlorine and stays out.
    EXPECT_EQ(elementsContained("NaCl"), QStringList({"Halite", "Salt Pair", "Mixed"}));
    EXPECT_EQ(elementsContained("Cl"), QStringList({"Halite", "Sylvite", "Salt Pair", "Mixed"}));
    EXPECT_EQ(elementsContained("O Ti"), QStringList({QStringLiteral("P\u00e9rovskite")}));
    // Mixed drops out here, since neither of its structures has both elements.
    EXPECT_EQ(elementsMatched({"na", "CL"}), QStringList({"Halite", "Salt Pair"}));
    EXPECT_EQ(elementsMatched({"Cl", "K"}), QStringList({"Sylvite"}));
    // Several structures contain oxygen, but none consists of oxygen alone, and a match needs the
    // whole set to agree.
    EXPECT_EQ(elementsMatched({"O"}), QStringList());
    // The first structure of Mixed is sodium alone; Halite and Trona have further elements.
    EXPECT_EQ(elementsMatched({"Na"}), QStringList({"Mixed"}));
}

TEST_F(TQLibraryObjectSearch, EmptyElementListsAndFormulaeFindNothing)
{
    const auto empty = TQLibraryObjectList();
    EXPECT_EQ(m_library->descendantsWithFormulaContainingElements({}), empty);
    EXPECT_EQ(m_library->descendantsWithFormulaMatchingElements({}), empty);
    EXPECT_EQ(m_library->descendantsWithFormulaMatchingFormula({}), empty);
    // The single-object tests pass everything for no list.
    const TQLibraryObjectRef bare = TQLibraryObject::create();
    // An empty formula passes for a single object, so the descendant searches have to turn empty
    // input away themselves, or they would list the whole library.
    EXPECT_TRUE(bare->formulaMatchesFormula({}));
    EXPECT_FALSE(bare->formulaMatchesFormula({{"Na", 1.0}})) << "no dictionaries";
    EXPECT_FALSE(bare->formulaContainsElements({"Na"}));
}

TEST_F(TQLibraryObjectSearch, TitleSearchesShowFoldersOrFlattenThem)
{
    EXPECT_EQ(libraryFixtureTitles(m_library->descendantsWithTitlesContainingString("SALT")),
              QStringList({"Salt Pair", "Salts"}));
    // The flattened search lists no folders. Trona appears because its folder Salts matches, and
    // Salt Pair because of its own title.
    EXPECT_EQ(libraryFixtureTitles(m_library->flatDescendantsWithTitlesContainingString("salt")),
              QStringList({"Salt Pair", "Trona"}));
    EXPECT_EQ(libraryFixtureTitles(m_library->descendantsWithTitlesContainingString("Minerals")).size(), 1)
        << "a matching folder is listed; its children follow only when they match";
    EXPECT_EQ(libraryFixtureTitles(m_library->descendantsWithTitlesContainingString("perovskite")),
              QStringList({QStringLiteral("P\u00e9rovskite")}));
    // The plain search above ignores accents, but the flattened one does not. It still ignores
    // case, so the capital accented letter in the next query matches the small one.
    EXPECT_EQ(libraryFixtureTitles(m_library->flatDescendantsWithTitlesContainingString("perovskite")), QStringList());
    EXPECT_EQ(libraryFixtureTitles(m_library->flatDescendantsWithTitlesContainingString(QStringLiteral("P\u00c9R"))),
              QStringList({QStringLiteral("P\u00e9rovskite")}));
}

TEST_F(TQLibraryObjectSearch, NotesAreSearchedAsTextOrByWholeWords)
{
    const auto words = [&](const char *query) {
        return libraryFixtureTitles(m_library->descendantsWithNotesContainingWordsInString(QString::fromLatin1(query)));
    };
    // The hyphen in the notes separates words, so "rock-forming" supplies the word "forming".
    EXPECT_EQ(words("forming mineral"), QStringList({"Halite", "Quartz"}));
    EXPECT_EQ(words("MINERAL"), QStringList({"Halite", "Quartz"}));
    EXPECT_EQ(words("rock forming"), QStringList({"Halite", "Quartz"}));
    EXPECT_EQ(words("granite"), QStringList({"Quartz"}));
    // Sylvite's notes have a line break between the two words, so they count as one long word, and
    // "chloride" is not a whole word there.
    EXPECT_EQ(words("chloride"), QStringList()) << "a line break does not split words";
    EXPECT_EQ(words("miner"), QStringList());
    // The text search looks for the characters anywhere, so it finds what the word search above
    // misses.
    EXPECT_EQ(libraryFixtureTitles(m_library->descendantsWithNotesContainingString("CHLORIDE")),
              QStringList({"Sylvite"}));
    // The comma and the two spaces are three separators in a row, with two empty words between
    // them. The tab separates as well, and the words come out in lower case.
    EXPECT_EQ(TQLibraryObject::wordsInString(QStringLiteral("Rock-forming,  x\ty")),
              QStringList({"rock", "forming", "", "", "x", "y"}));
}

TEST_F(TQLibraryObjectSearch, KeywordLevelsAreMatchedWholeIgnoringCase)
{
    const auto level = [&](const char *query) {
        return libraryFixtureTitles(m_library->descendantsWithKeywordsContainingString(QString::fromLatin1(query)));
    };
    // The keyword "Evaporite: Marine" is split at the colon into "Evaporite" and " Marine", and
    // the space stays with the second part.
    EXPECT_EQ(level(" marine"), QStringList({"Halite"}));
    EXPECT_EQ(level("marine"), QStringList()) << "the level keeps its leading space";
    // Found as the second level of "salt:rock"; a part of a level, as in the next query, is not
    // enough.
    EXPECT_EQ(level("ROCK"), QStringList({"Halite"}));
    EXPECT_EQ(level("roc"), QStringList());
    EXPECT_EQ(level("halide"), QStringList({"Halite", "Sylvite"}));

    const auto keywords = [&](const QStringList &wanted) {
        return libraryFixtureTitles(m_library->descendantsWithKeywords(wanted));
    };
    EXPECT_EQ(keywords({"Halide"}), QStringList({"Halite", "Sylvite"}));
    // Here a keyword is compared as a whole, colon included, and one object must have both.
    // Sylvite has only the first.
    EXPECT_EQ(keywords({"halide", "SALT:ROCK"}), QStringList({"Halite"}));
    // Halite and Sylvite have one of the keywords and Quartz the other, so no object has both.
    EXPECT_EQ(keywords({"halide", "framework"}), QStringList());
}

// Every document of the bundled library as a leaf of one folder, its metadata loaded.
TQLibraryObjectRef bundledLibrary()
{
    const QString root = TQResources::pathForResource(QStringLiteral("Base.lproj/Structures"));
    TQLibraryObjectList leaves;
    QDirIterator files(root, {"*.tqdx", "*.tqdz"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        TQLibraryObjectRef leaf = TQLibraryObject::createWithFileURL(QUrl::fromLocalFile(files.next()));
        // The formula searches work on the loaded formulae. A leaf that skipped this step would
        // have none and would match nothing.
        leaf->loadMetadata();
        leaves.push_back(leaf);
    }
    // The order in which the files are visited is not specified, so users of this folder should
    // test for titles and not compare whole lists.
    return TQLibraryObject::createFolder("Structures", leaves);
}

TEST(TQLibraryObjectBundledSearch, TheBundledLibraryIsSearchedByFormulaAndElements)
{
    const TQLibraryObjectRef library = bundledLibrary();
    // Stops the test if the resource folder was not found or is nearly empty, before the searches
    // fail for a less obvious reason.
    ASSERT_GT(library->descendants().size(), 10u);
    const auto halite = library->descendantWithTitle("Halite");
    ASSERT_NE(halite, nullptr);
    EXPECT_TRUE(halite->containsCrystal());

    const QStringList salt = libraryFixtureTitles(
        library->descendantsWithFormulaMatchingFormula(*TQStructure::dictionaryWithArbitraryFormulaString("NaCl")));
    EXPECT_TRUE(salt.contains("Halite")) << salt.join(", ").toStdString();
    const QStringList gold = libraryFixtureTitles(library->descendantsWithFormulaMatchingElements({"au"}));
    EXPECT_TRUE(gold.contains("Gold")) << gold.join(", ").toStdString();
    // The proportion 2:4 equals 1:2, so a crystal of silica matches whatever number of formula
    // units its cell holds.
    const QStringList silica =
        libraryFixtureTitles(library->descendantsWithFormulaMatchingFormula({{"Si", 2.0}, {"O", 4.0}}));
    EXPECT_TRUE(silica.contains("Alpha-Quartz")) << silica.join(", ").toStdString();
    // Shows that the salt search does select, since a search returning everything would pass the
    // checks for presence.
    EXPECT_FALSE(salt.contains("Gold"));
}

} // namespace
