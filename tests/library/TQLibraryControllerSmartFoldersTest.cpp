/*
 * Checks the folders that the controller builds from document contents and not from directories:
 * the Keywords tree and the space group systems. A helper writes documents with chosen titles and
 * keywords and then loads a controller on them, so a test can state its input in one table. A
 * keyword such as "Minerals: Garnets" stands for a folder Garnets inside a folder Minerals, and
 * the documents placed there are the same nodes as in Materials.
 */
#include "tests/library/LibraryControllerFixture.h"

namespace {

class SmartFoldersTest : public LibraryControllerTest
{
protected:
    // A Materials folder of documents with the given titles and keywords.
    std::shared_ptr<TQLibraryController> controllerWithKeywordedMaterials(
        const QList<std::pair<QString, QStringList>> &documents)
    {
        const QString library = useFixtureResources();
        for (const auto &[title, keywords] : documents) {
            writeLibraryFixtureDocument(library + "/1 Reference/2 Materials/" + title + ".tqdx",
                                        libraryFixtureDocumentWithFormula("Si O2", keywords));
        }
        // Gives the controller a User Files folder, which the preferences test adds a document to.
        QDir().mkpath(library + "/3 Personal/3 User Files");
        return loadedLibraryController();
    }

    static TQLibraryObjectRef keywordsFolder(const TQLibraryController &controller)
    {
        return controller.rootObject()->childWithTitle("Keywords");
    }
};

// Searches at any depth and returns the first match, so a title that occurs more than once gives
// the earliest in the order of descendants(). No match gives null.
TQLibraryObjectRef leafTitled(const TQLibraryObjectRef &folder, const QString &title)
{
    for (const TQLibraryObjectRef &leaf : folder->descendants()) {
        if (leaf->title() == title)
            return leaf;
    }
    return nullptr;
}

} // namespace

TEST_F(SmartFoldersTest, KeywordLevelsNestAndSameNamedLevelsMerge)
{
    const auto controller = controllerWithKeywordedMaterials({
        {"Pyrope", {"Minerals: Garnets"}},
        {"Muscovite", {"Minerals: Micas", "Sheet"}},
        {"Twice", {"Sheet", "Sheet"}},
    });
    const TQLibraryObjectRef keywords = keywordsFolder(*controller);
    ASSERT_TRUE(keywords);
    // Both "Minerals: ..." keywords share one Minerals folder, and Space Groups follows the
    // folders made from keywords.
    EXPECT_EQ(libraryChildTitles(keywords), QStringList({"Minerals", "Sheet", "Space Groups"}));
    const TQLibraryObjectRef minerals = keywords->childWithTitle("Minerals");
    EXPECT_EQ(libraryChildTitles(minerals), QStringList({"Garnets", "Micas"}));
    EXPECT_EQ(libraryChildTitles(minerals->childWithTitle("Garnets")), QStringList({"Pyrope"}));
    EXPECT_EQ(libraryChildTitles(minerals->childWithTitle("Micas")), QStringList({"Muscovite"}));
    // Counts documents and not the folders between: Pyrope and Muscovite make 2, Garnets and Micas
    // add nothing.
    EXPECT_EQ(minerals->countOfDescendants(), 2);
    // A document with a keyword twice sits twice; the leaves are the library's own nodes.
    EXPECT_EQ(libraryChildTitles(keywords->childWithTitle("Sheet")), QStringList({"Muscovite", "Twice", "Twice"}));
    // Compares pointers, as a copy with the same title would not do.
    EXPECT_EQ(leafTitled(keywords, "Pyrope"), leafTitled(controller->materialsFiles(), "Pyrope"));
}

// A document titled like a keyword level, carrying the keyword and its
// deeper level, once turned into a folder that held itself.
TEST_F(SmartFoldersTest, ADocumentTitledLikeAKeywordLevelStaysADocument)
{
    const auto controller = controllerWithKeywordedMaterials({
        {"Garnets", {"Minerals", "Minerals: Garnets"}},
        {"Pyrope", {"Minerals: Garnets"}},
    });
    const TQLibraryObjectRef document = leafTitled(controller->materialsFiles(), "Garnets");
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->isLeaf());
    QList<const TQLibraryObject *> path;
    EXPECT_TRUE(libraryTreeIsAcyclic(controller->rootObject(), path));

    const TQLibraryObjectRef minerals = keywordsFolder(*controller)->childWithTitle("Minerals");
    ASSERT_TRUE(minerals);
    // "Minerals" places the document itself here and "Minerals: Garnets" adds a folder of the same
    // title beside it. Both children are called Garnets, so they are told apart by position and
    // not by childWithTitle().
    ASSERT_EQ(minerals->children()->size(), 2u);
    EXPECT_EQ(minerals->children()->front(), document);
    const TQLibraryObjectRef garnets = minerals->children()->back();
    EXPECT_FALSE(garnets->isLeaf());
    EXPECT_EQ(libraryChildTitles(garnets), QStringList({"Garnets", "Pyrope"}));
    EXPECT_EQ(controller->materialsFiles()->children()->size(), 2u) << "the library's own folder is untouched";
}

TEST_F(SmartFoldersTest, PreferencesChooseTheSourcesAndTheSpaceGroups)
{
    // Set before the controller exists, because its first load already builds the Keywords folder
    // from these preferences.
    TQUserDefaults::standardUserDefaults().setBool(false, "AddSymmetryKeywords");
    TQUserDefaults::standardUserDefaults().setBool(false, "ShowReferenceKeywords");
    const auto controller = controllerWithKeywordedMaterials({{"Pyrope", {"Garnet"}}});
    EXPECT_TRUE(libraryChildTitles(keywordsFolder(*controller)).isEmpty());

    // User files join when asked for.
    QTemporaryDir outside;
    const QUrl user =
        writeLibraryFixtureDocument(outside.filePath("salt.tqdx"), libraryFixtureDocumentWithFormula("Na Cl", QStringList{"Salt"}));
    controller->addUserURLs_toParent_atIndex({user}, controller->userFiles(), 0);
    TQUserDefaults::standardUserDefaults().setBool(true, "ShowUserKeywords");
    TQUserDefaults::standardUserDefaults().setBool(true, "ShowReferenceKeywords");
    // Created before the reload starts, so the notice cannot pass unseen.
    LibraryLoadingObserver observer;
    controller->reloadKeywords();
    ASSERT_TRUE(observer.waitForNotice());
    // Space Groups is still absent, since AddSymmetryKeywords remains off.
    EXPECT_EQ(libraryChildTitles(keywordsFolder(*controller)), QStringList({"Garnet", "Salt"}));
}

TEST_F(SmartFoldersTest, WithoutStructuresTheSevenSystemsAreEmpty)
{
    const auto controller = controllerWithKeywordedMaterials({});
    const TQLibraryObjectRef spaceGroups = controller->loadCrystalSystemsSmartFolder();
    // The systems are made whether or not any document belongs to them.
    ASSERT_EQ(spaceGroups->children()->size(), 7u);
    for (const TQLibraryObjectRef &system : *spaceGroups->children())
        EXPECT_TRUE(system->children()->empty()) << system->title().toStdString();
}
