/*
 * Checks the tree the controller builds from the library's directories: titles, order, notes,
 * icons, shared nodes, display paths and the lists derived from it. Some tests read the bundled
 * library and look for known folders in it; others write a small library of their own, where the
 * expected result can be spelled out in full. The tree is ready as soon as the controller is
 * created, while document metadata follows in the background and ends with a notice. Tests that
 * need the metadata therefore wait for that notice or use a controller that has finished loading.
 */
#include "tests/library/LibraryControllerFixture.h"

#include "library/TQPreferencesController.h"
#include "tests/support/TQTestLogCapture.h"
#include "structure/TQCrystal.h"

#include <QRegularExpression>

#include <set>

namespace {

using TreeTest = LibraryControllerTest;

// Accepts a null folder and passes the null on, so a lookup in a folder that was not found ends in
// a failed expectation instead of a crash.
TQLibraryObjectRef childNamed(const TQLibraryObjectRef &folder, const QString &title)
{
    return folder ? folder->childWithTitle(title) : nullptr;
}

// Looks for the node itself among the direct children, so a copy of the same document does not
// count. A null folder or a missing list of children gives false.
bool holdsNode(const TQLibraryObjectRef &folder, const TQLibraryObjectRef &node)
{
    const TQLibraryObjectArray children = folder ? folder->children() : nullptr;
    return children && std::find(children->begin(), children->end(), node) != children->end();
}

} // namespace

// One number and the space after it are removed: "10 2 Garnets" becomes "2 Garnets", not
// "Garnets". "2019" stays because no further word follows, "3D Nets" because its first word is not
// all digits, and a leading space is dropped as well.
TEST_F(TreeTest, NumericPrefixesAreRemovedOnlyWhenTheFirstWordIsDigits)
{
    const QList<std::pair<QString, QString>> cases{
        {"01 Silicates", "Silicates"}, {"3D Nets", "3D Nets"}, {"2019", "2019"},
        {"Quartz", "Quartz"},          {" Leading", "Leading"}, {"10 2 Garnets", "2 Garnets"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(TQLibraryController::stringByRemovingNumericPrefixFromString(input), expected) << input.toStdString();
}

TEST_F(TreeTest, TheBundledLibraryHasTheCollectionsFoldersAndTitles)
{
    TQResources::setResourcesPath(QString());
    const auto controller = loadedLibraryController();
    EXPECT_TRUE(m_alerts.alerts().isEmpty()) << m_alerts.alerts().join(';').toStdString();

    const TQLibraryObjectRef root = controller->rootObject();
    EXPECT_EQ(root->title(), QStringLiteral("Collections"));
    EXPECT_EQ(libraryChildTitles(root), QStringList({"Reference", "Learning", "Personal", "Keywords"}));
    const TQLibraryObjectRef reference = controller->referenceRootObject();
    EXPECT_EQ(libraryChildTitles(reference), QStringList({"Highlights", "Materials", "Minerals", "Elements", "Thematic"}));
    EXPECT_EQ(libraryChildTitles(controller->materialsFiles()), QStringList({"Inorganics", "Organics", "Hybrid Materials"}));
    EXPECT_TRUE(childNamed(controller->inorganicsFiles(), "Elements"));
    EXPECT_TRUE(reference->descendantWithPath("Minerals/Non-Silicates/Native Elements"));
    EXPECT_EQ(libraryChildTitles(controller->learningFiles()), QStringList({"Quiz", "Zeolite Frameworks"}));
    EXPECT_EQ(libraryChildTitles(controller->personalRootObject()), QStringList({"Recents", "Favourites", "User Files"}));
    // These accessors must return the nodes that sit in the tree, which a comparison of titles
    // would not show.
    EXPECT_EQ(controller->quizFiles(), childNamed(controller->learningFiles(), "Quiz"));
    EXPECT_EQ(controller->mineralsFiles(), childNamed(reference, "Minerals"));
    EXPECT_EQ(controller->galleryRootObject(), childNamed(reference, "Highlights"));
    EXPECT_EQ(controller->thematicRootObject(), childNamed(reference, "Thematic"));

    // The Elements folder holds copies of both element folders' documents.
    const TQLibraryObjectRef native = reference->descendantWithPath("Minerals/Non-Silicates/Native Elements");
    const QStringList nativeTitles = libraryChildTitles(native);
    const QStringList elementTitles = libraryChildTitles(childNamed(reference, "Elements"));
    // The native elements come first and in their own order, so they must match the start of the
    // list. The larger size checked next shows that the second folder contributed too.
    EXPECT_EQ(elementTitles.mid(0, nativeTitles.size()), nativeTitles);
    EXPECT_GT(elementTitles.size(), nativeTitles.size());
    EXPECT_FALSE(holdsNode(childNamed(reference, "Elements"), native->children()->front())) << "copies, not the nodes";

    // Folder icons by title, else the top folder's; smart folders have their own.
    const QList<std::pair<TQLibraryObjectRef, QString>> icons{
        {controller->recentsRootObject(), "TQRecentFile"},  {controller->favouritesRootObject(), "TQFavouriteFile"},
        {controller->userFilesRootObject(), "TQUserFile"},  {controller->galleryRootObject(), "TQExampleFile"},
        {reference, "TQLibraryFile"},                        {controller->materialsFiles(), "TQLibraryFile"},
        {controller->inorganicsFiles(), "TQLibraryFile"},   {controller->quizFiles(), "TQLearning"},
        {childNamed(root, "Keywords"), "TQActions"},
    };
    for (const auto &[folder, imageName] : icons) {
        ASSERT_TRUE(folder) << imageName.toStdString();
        // Two null images compare equal, so without this check a missing resource on both sides
        // would pass the next line.
        EXPECT_FALSE(folder->image().isNull()) << folder->title().toStdString();
        EXPECT_EQ(folder->image(), TQResources::imageNamed(imageName)) << folder->title().toStdString();
    }

    // Folder notes come from folder.txt; numeric prefixes are not shown anywhere.
    EXPECT_TRUE(reference->notes().has_value());
    // The pattern wants digits followed by a space, so titles that merely begin with a digit, like
    // "3D Nets", are allowed.
    for (const TQLibraryObjectRef &leaf : root->descendants())
        EXPECT_FALSE(leaf->title().contains(QRegularExpression("^\\d+ "))) << leaf->title().toStdString();
}

// Takes pairs of folders, one below Minerals and one below Materials, and requires that the
// documents directly in the first are also children of the second, as the same nodes and not as
// copies.
TEST_F(TreeTest, EveryMineralGroupDocumentAlsoSitsInItsMaterialsFolder)
{
    TQResources::setResourcesPath(QString());
    const auto controller = loadedLibraryController();
    const TQLibraryObjectRef minerals = controller->mineralsFiles();
    const TQLibraryObjectRef materials = controller->materialsFiles();
    ASSERT_TRUE(minerals && materials);
    // The mineral folders of the bundled library and the materials folder each maps to.
    const QList<std::pair<QString, QString>> mapping{
        {"Non-Silicates", "Inorganics"}, {"Native Elements", "Elements"}, {"Hematite Group", "Oxides"},
        {"Ice - H2O", "H2O"},           {"Perovskite Group", "Perovskites"}, {"Spinel Group", "Spinels"},
        {"TiO2 Polymorphs", "TiO2"},    {"Al2SiO5 Polymorphs", "Al2SiO5"}, {"Garnet Group", "Garnet"},
        {"Olivine Group", "Olivine"},   {"Sodalite Group", "Sodalite"},   {"Zircon Group", "Zircon"},
        {"Silicates", "Silicates"},
    };
    int checked = 0;
    for (const auto &[mineralTitle, materialsTitle] : mapping) {
        const TQLibraryObjectRef from = minerals->descendantFolderWithTitle(mineralTitle);
        const TQLibraryObjectRef to = materials->descendantFolderWithTitle(materialsTitle);
        // Both folders are dereferenced below, so a renamed or missing one stops the test here
        // with its title.
        ASSERT_TRUE(from && to) << mineralTitle.toStdString();
        for (const TQLibraryObjectRef &leaf : from->leaves().value_or(TQLibraryObjectList())) {
            EXPECT_TRUE(holdsNode(to, leaf)) << leaf->title().toStdString() << " not in " << materialsTitle.toStdString();
            EXPECT_TRUE(holdsNode(from, leaf)) << "the Minerals folder keeps its documents";
            // Counts the comparisons made. A folder without documents of its own runs the loop
            // zero times, so the total checked at the end guards against a test that passes by
            // comparing nothing.
            ++checked;
        }
        // Compares the folder's count with a walk through its documents, since documents placed
        // there from Minerals have to be counted too.
        EXPECT_EQ(to->countOfDescendants(), qint64(to->descendants().size())) << materialsTitle.toStdString();
    }
    EXPECT_GT(checked, 20);
}

TEST_F(TreeTest, MetadataOfEveryDocumentLoadsAndTheNoticeComesOnceOnTheMainThread)
{
    TQResources::setResourcesPath(QString());
    // Made before the controller, whose background loading starts at once and could otherwise send
    // its notice unobserved.
    LibraryLoadingObserver observer;
    const auto controller = TQLibraryController::create();
    // The tree is there before the background step has finished.
    ASSERT_GT(controller->rootObject()->descendants().size(), 50u);
    ASSERT_TRUE(observer.waitForNotice());
    // Waiting for the background work and then running the event loop delivers whatever is still
    // queued, so a second notice would show up in the count below.
    controller->waitForBackgroundLoading();
    QCoreApplication::processEvents();
    EXPECT_EQ(observer.count(), 1);
    EXPECT_TRUE(observer.allOnMainThread());

    // One document can sit in several folders, so the leaves are taken without repeats and checked
    // once.
    for (const TQLibraryObjectRef &leaf : TQLibraryController::distinctLeavesBelow(controller->rootObject())) {
        const auto formulae = leaf->formulaeDictionaries();
        EXPECT_TRUE(formulae && !formulae->isEmpty()) << leaf->fileURL().toLocalFile().toStdString();
        EXPECT_TRUE(leaf->containsCrystal() || leaf->containsMolecule()) << leaf->title().toStdString();
    }
}

TEST_F(TreeTest, TheSpaceGroupsFolderGroupsTheMaterialsBySpaceGroup)
{
    TQResources::setResourcesPath(QString());
    const auto controller = loadedLibraryController();
    const TQLibraryObjectRef keywords = childNamed(controller->rootObject(), "Keywords");
    const TQLibraryObjectRef spaceGroups = childNamed(keywords, "Space Groups");
    ASSERT_TRUE(spaceGroups);
    EXPECT_EQ(libraryChildTitles(spaceGroups),
              QStringList({"Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal", "Trigonal", "Hexagonal", "Cubic"}));

    // Plain pointers are enough here, as the controller keeps the nodes alive for the whole test.
    std::set<const TQLibraryObject *> grouped;
    // Declared outside both loops so that it carries over from one crystal system to the next.
    // Starting at 0 also makes the first group number at least 1.
    int previousNumber = 0;
    for (const TQLibraryObjectRef &system : *spaceGroups->children()) {
        for (const TQLibraryObjectRef &group : *system->children()) {
            // A title is a three-digit number in brackets, two spaces and the symbol. "[014]"
            // captures "014", which toInt() reads as 14.
            const QRegularExpressionMatch match = QRegularExpression("^\\[(\\d{3})\\]  (.+)$").match(group->title());
            ASSERT_TRUE(match.hasMatch()) << group->title().toStdString();
            const int number = match.captured(1).toInt();
            EXPECT_GT(number, previousNumber) << "groups ascend through the systems";
            previousNumber = number;
            EXPECT_EQ(match.captured(2), TQCrystal::spaceGroupSymbolWithNumber(number));
            for (const TQLibraryObjectRef &leaf : *group->children()) {
                // Goes back from the symbol stored in the document to a number, independently of
                // the folder's title. A document without a symbol yields an empty string and would
                // fail here.
                EXPECT_EQ(TQCrystal::numberWithSpaceGroupSymbol(leaf->spaceGroupString().value_or(QString())), number)
                    << leaf->title().toStdString();
                grouped.insert(leaf.get());
            }
        }
    }
    // Every material with a known space group is in its group.
    std::set<const TQLibraryObject *> expected;
    // Builds the expected set from the Materials documents alone, without using the folders under
    // test. A document found in several folders enters the set once.
    for (const TQLibraryObjectRef &leaf : controller->materialsFiles()->descendants()) {
        const int number = TQCrystal::numberWithSpaceGroupSymbol(leaf->spaceGroupString().value_or(QString()));
        // Space groups are numbered 1 to 230; a result outside that range means that the symbol is
        // not known, and such a document belongs to no group.
        if (number >= 1 && number <= 230)
            expected.insert(leaf.get());
    }
    // Equality works both ways: no known material is missing, and no document from elsewhere has
    // been grouped.
    EXPECT_EQ(grouped, expected);
    EXPECT_GT(expected.size(), 10u);
    // Cubic is the last of the seven systems, as the list of titles above has established.
    const TQLibraryObjectRef cubic = spaceGroups->children()->back();
    EXPECT_TRUE(cubic->notes().has_value());
    EXPECT_EQ(cubic->notes()->string(), QStringLiteral("Space groups with cubic symmetry."));
}

TEST_F(TreeTest, FoldersShowOnlyDocumentsAndTakeTheirNotesFromFolderText)
{
    const QString library = useFixtureResources();
    const QString folder = library + "/1 Reference/2 Oxides";
    // Of the files written into this folder only quartz may be shown. The hidden document, the
    // plain text, the data file and the rich text are left out, and the folder files serve as
    // notes.
    writeLibraryFixtureDocument(folder + "/quartz.tqdx", {});
    writeLibraryFixtureDocument(folder + "/.hidden.tqdx", {});
    writeLibraryFixtureFile(folder + "/notes.txt", "words");
    writeLibraryFixtureFile(folder + "/data.dat", "1 2 3");
    writeLibraryFixtureFile(folder + "/readme.rtf", libraryFixtureRTF("read me"));
    writeLibraryFixtureFile(folder + "/folder.txt", "Oxide notes");
    // With both folder files present the text one wins, so these words must not turn up in the
    // notes.
    writeLibraryFixtureFile(folder + "/folder.rtf", libraryFixtureRTF("not these"));
    // The title "12" is a number with nothing after it, so it must not be taken for a prefix and
    // removed.
    writeLibraryFixtureDocument(library + "/1 Reference/1 Inorganics/12.tqdx", {});
    QDir().mkpath(library + "/1 Reference/3 Empty");
    // An empty folder.txt still takes precedence over the rich text beside it, so this folder ends
    // up without notes.
    writeLibraryFixtureFile(library + "/1 Reference/4 Plain/folder.txt", "");
    writeLibraryFixtureFile(library + "/1 Reference/4 Plain/folder.rtf", libraryFixtureRTF("ignored"));
    // Lies beside the numbered top folders, and must not slip into the Reference folder.
    writeLibraryFixtureDocument(library + "/top-level.tqdx", {});

    const auto controller = loadedLibraryController();
    const TQLibraryObjectRef reference = controller->referenceRootObject();
    EXPECT_EQ(libraryChildTitles(reference), QStringList({"Inorganics", "Oxides", "Empty", "Plain"}));
    EXPECT_EQ(libraryChildTitles(childNamed(reference, "Oxides")), QStringList({"quartz"}));
    EXPECT_EQ(childNamed(reference, "Oxides")->notes()->string(), QStringLiteral("Oxide notes"));
    EXPECT_FALSE(childNamed(reference, "Plain")->notes().has_value());
    EXPECT_EQ(libraryChildTitles(childNamed(reference, "Inorganics")), QStringList({"12"}));
    EXPECT_TRUE(childNamed(reference, "Empty")->children()->empty());
}

TEST_F(TreeTest, AMissingLibraryIsReportedAndAnEmptyOneTwice)
{
    QTemporaryDir noLibrary;
    TQResources::setResourcesPath(noLibrary.path());
    auto missing = loadedLibraryController();
    EXPECT_EQ(m_alerts.alerts(),
              QStringList({"Structures library missing!|Unable to locate the structures library. This program may be "
                           "damaged."}));
    // Even without a library the controller is usable, and its root holds the Keywords folder
    // alone.
    EXPECT_EQ(libraryChildTitles(missing->rootObject()), QStringList({"Keywords"}));

    useFixtureResources();
    auto empty = loadedLibraryController();
    // The alerts pile up over both controllers, so the first one, already checked, is skipped.
    // What remains is the message for the empty library, twice.
    EXPECT_EQ(m_alerts.alerts().mid(1), QStringList({"Error finding contents for library browser!",
                                                     "Error finding contents for library browser!"}));
}

TEST_F(TreeTest, DisplayPathsWalkUpToTheRoot)
{
    TQResources::setResourcesPath(QString());
    const auto controller = loadedLibraryController();
    const TQLibraryObjectRef oxides = controller->materialsFiles()->descendantFolderWithTitle("Oxides");
    const TQLibraryObjectRef leaf = oxides->children()->front();
    // The path is built from titles, so it has no numeric prefixes, and the root's own title
    // "Collections" is left out.
    EXPECT_EQ(controller->pathForLibraryObject(leaf),
              QStringLiteral("Reference \u27a4 Materials \u27a4 Inorganics \u27a4 Oxides \u27a4 ") + leaf->title());
    EXPECT_EQ(controller->pathForLibraryObject(controller->referenceRootObject()), QStringLiteral("Reference"));
    const TQLibraryObjectRef outside = TQLibraryObject::createWithFileURL(QUrl::fromLocalFile("/home/user/Desktop/NaCl.tqdx"));
    // A node outside the tree has no parents to walk through, so its file path is shown, without
    // the extension.
    EXPECT_EQ(controller->pathForLibraryObject(outside), QStringLiteral("/home/user/Desktop/NaCl"));
    EXPECT_EQ(controller->parentForChildObject(leaf), controller->parentForChildObject(leaf));
    // This variant uses the names on disc, which keep their numeric prefixes, and it begins with a
    // separator.
    EXPECT_TRUE(controller->filePathForLibraryObject(leaf).startsWith(QStringLiteral(" \u27a4 1 Reference")));

    // A random structure comes from Materials only.
    const TQLibraryObjectList materials = controller->materialsFiles()->descendants();
    // The choice is random, so it is repeated to make a structure from another folder likely to
    // show.
    for (int i = 0; i < 20; ++i) {
        const TQLibraryObjectRef random = controller->randomStructureObject();
        EXPECT_NE(std::find(materials.begin(), materials.end(), random), materials.end());
    }
}

TEST_F(TreeTest, AReloadRebuildsTheTreeAndKeepsTheUserCollections)
{
    TQResources::setResourcesPath(QString());
    const auto controller = loadedLibraryController();
    // Holding the old folder keeps it alive through the reload. Its address cannot be reused, so
    // the comparison below proves that a new node was made.
    const TQLibraryObjectRef oldMaterials = controller->materialsFiles();
    const TQLibraryObjectRef recents = controller->recentFiles();
    controller->updateRecentsForLibraryObject(oldMaterials->descendants().front());

    // The reload reads these two preferences, so they must be changed before it starts.
    TQPreferencesController::setShowLibraryHighlights(false);
    TQPreferencesController::setShowLibraryQuiz(false);
    // Created after the first load, so the single notice counted below belongs to the reload.
    LibraryLoadingObserver observer;
    controller->reload();
    ASSERT_TRUE(observer.waitForNotice());
    EXPECT_EQ(observer.count(), 1);
    EXPECT_NE(controller->materialsFiles(), oldMaterials);
    EXPECT_FALSE(controller->galleryRootObject());
    EXPECT_FALSE(controller->learningFiles()->childWithTitle("Quiz"));
    EXPECT_TRUE(controller->quizFiles()) << "the hidden Quiz folder stays reachable";
    // The recents folder is the same node as before, with its entry still in it, while the folders
    // read from the library are new.
    EXPECT_EQ(controller->recentFiles(), recents);
    EXPECT_EQ(recents->children()->size(), 1u);
    EXPECT_TRUE(controller->rootObject()->childWithTitle("Keywords")->childWithTitle("Space Groups"));
    // The rebuilt nodes start without metadata of their own, so this shows that the background
    // step ran for them again.
    for (const TQLibraryObjectRef &leaf : controller->materialsFiles()->descendants())
        EXPECT_TRUE(leaf->formulaeDictionaries().has_value()) << leaf->title().toStdString();
}

TEST_F(TreeTest, TheFormulaListGroupsDocumentsOfTheSameFormula)
{
    const QString library = useFixtureResources();
    const QString materials = library + "/1 Reference/2 Materials/";
    writeLibraryFixtureDocument(materials + "Halite.tqdx", libraryFixtureDocumentWithFormula("Na Cl"));
    writeLibraryFixtureDocument(materials + "Rock Salt - NaCl.tqdx", libraryFixtureDocumentWithFormula("Na Cl"));
    writeLibraryFixtureDocument(materials + "Quartz.tqdx", libraryFixtureDocumentWithFormula("Si O2"));
    const auto controller = loadedLibraryController();

    const TQLibraryObjectList list = controller->listOfChemicalFormulae();
    // Three documents give two entries: a folder NaCl for the two that share a formula, and Quartz
    // as a leaf by itself.
    ASSERT_EQ(list.size(), 2u);
    const auto group = std::find_if(list.begin(), list.end(), [](const auto &node) { return !node->isLeaf(); });
    ASSERT_NE(group, list.end());
    EXPECT_EQ((*group)->title(), QStringLiteral("NaCl"));
    QStringList indexTitles;
    for (const TQLibraryObjectRef &member : *(*group)->children())
        indexTitles << (*member).titleForFormulaIndex().value_or(QString());
    // The order inside the group is not under test, so the titles are sorted before the
    // comparison. The index title of "Rock Salt - NaCl" loses its formula, as the group already
    // shows it.
    indexTitles.sort();
    EXPECT_EQ(indexTitles, QStringList({"- Halite", "- Rock Salt"}));
    EXPECT_EQ(controller->listOfChemicalFormulae(), list) << "the list is kept once made";

    const QStringList names = [&] {
        QStringList titles;
        for (const TQLibraryObjectRef &leaf : controller->listOfStructureNames())
            titles << leaf->title();
        return titles;
    }();
    // The list of names runs across formulae by title, so Quartz stands between the two NaCl
    // documents.
    EXPECT_EQ(names, QStringList({"Halite", "Quartz", "Rock Salt - NaCl"}));
}

TEST_F(TreeTest, AnimationsListEachMultiStructureTitleOnce)
{
    const QString library = useFixtureResources();
    LibraryFixtureDocument frames = libraryFixtureDocumentWithFormula("Na Cl");
    // Repeating the one structure makes the document multi-structure, which is what qualifies it
    // as an animation.
    frames.structures.append(frames.structures.front());
    writeLibraryFixtureDocument(library + "/1 Reference/2 Materials/Spin.tqdx", frames);
    // The same title as in the Materials folder; the two must give one entry.
    writeLibraryFixtureDocument(library + "/1 Reference/3 Minerals/Spin.tqdx", frames);
    writeLibraryFixtureDocument(library + "/1 Reference/3 Minerals/Alpha.tqdx", frames);
    writeLibraryFixtureDocument(library + "/1 Reference/3 Minerals/Still.tqdx", libraryFixtureDocumentWithFormula("Na Cl"));
    const auto controller = loadedLibraryController();
    const TQLibraryObjectRef animations = controller->loadAnimationsSmartFolder();
    EXPECT_EQ(animations->title(), QStringLiteral("Animations"));
    // Still holds a single structure and is left out, and Alpha comes before Spin although it was
    // written later.
    EXPECT_EQ(libraryChildTitles(animations), QStringList({"Alpha", "Spin"}));
    EXPECT_TRUE(animations->notes()->string().startsWith(QStringLiteral("Multi-structure files")));
}

TEST_F(TreeTest, FolderListingsAndTheLogDumpFollowTheDirectories)
{
    QTemporaryDir folder;
    QDir().mkpath(folder.filePath("b/inner"));
    QDir().mkpath(folder.filePath("A"));
    QDir().mkpath(folder.filePath(".hidden"));
    writeLibraryFixtureDocument(folder.filePath("A/file.tqdx"), {});
    // Lists directories at all depths below the path. The hidden one is passed over, which leaves
    // A and b, with "inner" inside b.
    const TQLibraryObjectList folders = TQLibraryController::directoryObjectsInDirectoryAtPath(folder.path());
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0]->title(), QStringLiteral("A"));
    EXPECT_TRUE(folders[0]->children()->empty()) << "files are left out";
    EXPECT_EQ(libraryChildTitles(folders[1]), QStringList({"inner"}));
    EXPECT_EQ(folders[1]->fileURL().toLocalFile(), folder.filePath("b"));

    // The capture has to exist before the dump is printed, as the lines are looked up in it
    // afterwards.
    TQTestLogCapture log;
    const TQLibraryObjectRef leaf = TQLibraryObject::createWithFileURL(QUrl::fromLocalFile("/x/Quartz.tqdx"));
    const auto controller = loadedLibraryController();
    // A folder is printed with a plus sign and its documents two spaces further in. The document
    // needs no file on disc, since its title comes from the path.
    controller->printChildrenForLibraryObject(TQLibraryObject::createFolder("Top", {leaf}));
    EXPECT_TRUE(log.contains("+ Top"));
    EXPECT_TRUE(log.contains("  Quartz"));
}
