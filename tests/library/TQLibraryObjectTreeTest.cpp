/*
 * Checks how library objects behave as a tree: walking, lookup, splitting a title into nested
 * folders, merging folders of equal title, and ordering. Trees are built in memory from leaves and
 * folders held by reference, so one object can sit under several parents and checks can compare
 * identity. Results are mostly reduced to lists of titles, where order counts. The calls that
 * reshape a tree change the objects in place, so those tests build their own objects instead of
 * using the shared small tree.
 */
#include "library/TQLibraryObject.h"

#include "tests/library/LibraryFixtureDocuments.h"

#include <gtest/gtest.h>

namespace {

// The object takes its title from the file name, so treeLeaf("a1") points at /lib/a1.tqdx and is
// listed as "a1". The tests create no file there. Two calls with one title give two distinct
// objects, which the identity checks rely on.
TQLibraryObjectRef treeLeaf(const QString &title)
{
    TQLibraryObjectRef leaf = TQLibraryObject::createWithFileURL(QUrl::fromLocalFile("/lib/" + title + ".tqdx"));
    return leaf;
}

QStringList treeTitles(const TQLibraryObjectList &objects)
{
    return libraryFixtureTitles(objects);
}

// An object without a child array and one with an empty array both give an empty list, so tests
// that must tell a leaf from a folder ask isLeaf() as well.
QStringList treeChildTitles(const TQLibraryObjectRef &object)
{
    const TQLibraryObjectArray children = object->children();
    return children ? treeTitles(*children) : QStringList();
}

// root: A (a1, B (b1), Empty ()), r1, C (c1)
struct SmallTree {
    // Members are initialised in the order they are declared, so leaves must stay above the
    // folders that take them, and root must stay last.
    TQLibraryObjectRef a1 = treeLeaf("a1");
    TQLibraryObjectRef b1 = treeLeaf("b1");
    TQLibraryObjectRef r1 = treeLeaf("r1");
    TQLibraryObjectRef c1 = treeLeaf("c1");
    TQLibraryObjectRef empty = TQLibraryObject::createFolder("Empty");
    TQLibraryObjectRef b = TQLibraryObject::createFolder("B", {b1});
    TQLibraryObjectRef a = TQLibraryObject::createFolder("A", {a1, b, empty});
    TQLibraryObjectRef c = TQLibraryObject::createFolder("C", {c1});
    TQLibraryObjectRef root = TQLibraryObject::createFolder("root", {a, r1, c});
};

TEST(TQLibraryObjectTree, WalksCollectLeavesAndFoldersDepthFirst)
{
    const SmallTree tree;
    // Only leaves are listed. Taking A to its end before r1 gives a1, b1, r1, c1, whereas going
    // level by level would put r1 first.
    EXPECT_EQ(treeTitles(tree.root->descendants()), QStringList({"a1", "b1", "r1", "c1"}));
    EXPECT_TRUE(tree.a1->descendants().empty());
    // Unlike descendants(), this looks at direct children only, so a1 inside A is left out.
    EXPECT_EQ(libraryFixtureTitles(tree.root->leaves()), QStringList({"r1"}));
    // With no leaves to report the answer is an absent list, not an empty one, so has_value() has
    // to be checked before use.
    EXPECT_FALSE(tree.empty->leaves().has_value());
    EXPECT_FALSE(tree.a1->leaves().has_value());
    // This walk does go deeper: B is found inside A and follows its parent in the list.
    EXPECT_EQ(libraryFixtureTitles(tree.root->subFolders()), QStringList({"A", "B", "C"})) << "empty folders skipped";
    EXPECT_FALSE(tree.b->subFolders().has_value());
}

TEST(TQLibraryObjectTree, ParentsAndTitlesAreFoundByTheFirstMatchDepthFirst)
{
    const SmallTree tree;
    EXPECT_EQ(tree.root->parentOfChild(tree.b1), tree.b);
    EXPECT_EQ(tree.root->parentOfChild(tree.r1), tree.root);
    // The new leaf has the same URL as tree.b1 too, and still does not match.
    EXPECT_EQ(tree.root->parentOfChild(treeLeaf("b1")), nullptr) << "by identity, not by title";
    EXPECT_EQ(tree.root->parentOfChild(nullptr), nullptr);
    // An object is not its own parent, and asking a leaf finds nothing because it has no children
    // to search.
    EXPECT_EQ(tree.b1->parentOfChild(tree.b1), nullptr);
    EXPECT_TRUE(tree.root->descendantsIncludeChild(tree.c1));
    EXPECT_FALSE(tree.a->descendantsIncludeChild(tree.c1));

    EXPECT_EQ(tree.root->childWithTitle("r1"), tree.r1);
    EXPECT_EQ(tree.root->childWithTitle("R1"), nullptr) << "case matters";
    EXPECT_EQ(tree.root->descendantWithTitle("b1"), tree.b1);
    EXPECT_EQ(tree.root->descendantFolderWithTitle("B"), tree.b);
    EXPECT_EQ(tree.root->descendantFolderWithTitle("b1"), nullptr) << "leaves are not folders";
    // The path starts with a child of the receiver, so "root" itself is not part of it.
    EXPECT_EQ(tree.root->descendantWithPath("A/B/b1"), tree.b1);
    // C does exist, but under root. Each level has to be found among the children of the level
    // before it.
    EXPECT_EQ(tree.root->descendantWithPath("A/C"), nullptr);
}

TEST(TQLibraryObjectTree, ChildrenAreFoundByURLOrByPath)
{
    const SmallTree tree;
    EXPECT_TRUE(tree.root->childrenIncludesURL(QUrl::fromLocalFile("/lib/r1.tqdx")));
    // Both URLs name the same local file, yet a plain QUrl comparison would see two different
    // hosts, so the lookup has to treat localhost like an empty host.
    EXPECT_TRUE(tree.root->childrenIncludesURL(QUrl(QStringLiteral("file://localhost/lib/r1.tqdx"))));
    // b1 is in the tree but two levels further down, and only direct children count.
    EXPECT_FALSE(tree.root->childrenIncludesURL(QUrl::fromLocalFile("/lib/b1.tqdx")));
    EXPECT_FALSE(tree.r1->childrenIncludesURL(QUrl::fromLocalFile("/lib/r1.tqdx")));
}

TEST(TQLibraryObjectTree, AKeywordWithLevelsBecomesAChainOfFoldersAboveTheChildren)
{
    const TQLibraryObjectRef x = treeLeaf("X");
    // Splitting at the colons gives "Minerals ", " Oxides ", a blank level and " Spinels ". The
    // folder keeps the first, the blank one is dropped and the others are trimmed, leaving
    // Minerals, Oxides, Spinels with X moved to the bottom.
    const TQLibraryObjectRef folder = TQLibraryObject::createFolder("Minerals : Oxides :  : Spinels ", {x});
    QImage icon(4, 4, QImage::Format_RGB32);
    icon.fill(Qt::blue);
    // The image is set before the split because the test follows it down to the deepest folder.
    folder->setImage(icon);
    folder->createChildrenFromTitlePath();

    EXPECT_EQ(folder->title(), QStringLiteral("Minerals ")) << "the first level keeps its spaces";
    // A fatal check, since front() on an empty list would be undefined behaviour.
    ASSERT_EQ(treeChildTitles(folder), QStringList({"Oxides"}));
    const TQLibraryObjectRef oxides = folder->children()->front();
    ASSERT_EQ(treeChildTitles(oxides), QStringList({"Spinels"})) << "empty levels are skipped";
    const TQLibraryObjectRef spinels = oxides->children()->front();
    EXPECT_EQ(spinels->children()->front(), x);
    EXPECT_EQ(spinels->image(), icon);

    const TQLibraryObjectRef leaf = treeLeaf("plain");
    leaf->setTitle(QStringLiteral("gem:ruby"));
    leaf->createChildrenFromTitlePath();
    // The object that was a leaf now holds a child, and the leaf state passes to that new child.
    ASSERT_EQ(treeChildTitles(leaf), QStringList({"ruby"}));
    EXPECT_TRUE(leaf->children()->front()->isLeaf()) << "a leaf stays a leaf at the deepest level";

    const TQLibraryObjectRef single = TQLibraryObject::createFolder("NoLevels", {x});
    // Without a colon there is nothing to split, so title and children stay as they were.
    single->createChildrenFromTitlePath();
    EXPECT_EQ(single->title(), QStringLiteral("NoLevels"));
    EXPECT_EQ(treeChildTitles(single), QStringList({"X"}));
}

TEST(TQLibraryObjectTree, FoldersOfTheSameNameAreMergedIntoTheFirst)
{
    const TQLibraryObjectRef first = TQLibraryObject::createFolder("Oxides", {treeLeaf("a"), treeLeaf("b")});
    const TQLibraryObjectRef other = TQLibraryObject::createFolder("Halides", {treeLeaf("h")});
    const TQLibraryObjectRef second = TQLibraryObject::createFolder("Oxides", {treeLeaf("c")});
    const TQLibraryObjectRef third = treeLeaf("x");
    // This is still a document, now with the same title as the two folders, so a merge that looked
    // at titles alone would take it in.
    third->setTitle(QStringLiteral("Oxides"));
    // Deeper duplicates are merged as well.
    const TQLibraryObjectRef deep =
        TQLibraryObject::createFolder("Deep", {TQLibraryObject::createFolder("D", {treeLeaf("d1")}),
                                               TQLibraryObject::createFolder("D", {treeLeaf("d2")})});
    const TQLibraryObjectRef root = TQLibraryObject::createFolder("root", {first, other, second, third, deep});
    // The second Oxides folder gives c to the first and disappears, so five children become four.
    // Folders keep the place of their first namesake.
    root->mergeChildDirectoriesWithSameName();

    // The document titled like the folders is neither merged nor dropped.
    EXPECT_EQ(treeChildTitles(root), QStringList({"Oxides", "Halides", "Oxides", "Deep"}));
    EXPECT_EQ(root->children()->front(), first);
    EXPECT_EQ(root->children()->at(2), third);
    EXPECT_TRUE(third->isLeaf());
    EXPECT_EQ(treeChildTitles(first), QStringList({"a", "b", "c"}));
    ASSERT_EQ(treeChildTitles(deep), QStringList({"D"}));
    EXPECT_EQ(treeChildTitles(deep->children()->front()), QStringList({"d1", "d2"}));

    // A folder with a single child is not visited.
    const TQLibraryObjectRef inner = TQLibraryObject::createFolder("In", {treeLeaf("same"), treeLeaf("same")});
    const TQLibraryObjectRef lone = TQLibraryObject::createFolder("Lone", {inner});
    lone->mergeChildDirectoriesWithSameName();
    EXPECT_EQ(treeChildTitles(inner), QStringList({"same", "same"}));
}

// Keyword folders hold the library's own documents, which may carry titles
// like the keyword levels; before, a document earlier in the list took the
// namesake folder's children (becoming a folder), or took itself.
TEST(TQLibraryObjectTree, MergingNeverMakesAnObjectItsOwnAncestor)
{
    const TQLibraryObjectRef document = treeLeaf("Garnets");
    // A document earlier than a folder of its title keeps its place as a document.
    const TQLibraryObjectRef garnets = TQLibraryObject::createFolder("Garnets", {document});
    // The same document is a child of both Minerals and Garnets. Giving it the children of Garnets
    // would therefore put it beneath itself.
    const TQLibraryObjectRef minerals = TQLibraryObject::createFolder("Minerals", {document, garnets});
    // The extra leaf is needed because a folder with a single child is not visited, and the merge
    // would then never reach Minerals.
    const TQLibraryObjectRef holder = TQLibraryObject::createFolder("holder", {minerals, treeLeaf("other")});
    holder->mergeChildDirectoriesWithSameName();
    EXPECT_TRUE(document->isLeaf());
    EXPECT_EQ(treeChildTitles(minerals), QStringList({"Garnets", "Garnets"}));
    // The search starts below the object, so a true answer here would mean a cycle.
    EXPECT_FALSE(document->subtreeIncludes(document));

    // A folder is never merged into itself, nor into a folder it holds.
    const TQLibraryObjectRef inner = TQLibraryObject::createFolder("Same", {treeLeaf("a")});
    const TQLibraryObjectRef outer = TQLibraryObject::createFolder("Same", {inner});
    const TQLibraryObjectRef twice = TQLibraryObject::createFolder("Same", {treeLeaf("b")});
    const TQLibraryObjectRef parent = TQLibraryObject::createFolder("parent", {inner, outer, twice});
    // inner comes first and receives b from twice, which is removed. outer holds inner, so merging
    // it would make inner its own child; it stays, leaving two children.
    parent->mergeChildDirectoriesWithSameName();
    for (const TQLibraryObjectRef &folder : {inner, outer, twice})
        EXPECT_FALSE(folder->subtreeIncludes(folder)) << folder->title().toStdString();
    EXPECT_EQ(treeChildTitles(inner), QStringList({"a", "b"}));
    EXPECT_EQ(parent->children()->size(), 2u) << "the holder of its namesake is kept";
}

TEST(TQLibraryObjectTree, OrderingsPutFoldersFirstAndIgnoreCaseDigitsAndBrackets)
{
    const TQLibraryObjectRef apple = treeLeaf("apple");
    const TQLibraryObjectRef banana = treeLeaf("Banana");
    const TQLibraryObjectRef folder = TQLibraryObject::createFolder("zebra");
    EXPECT_EQ(apple->compareByTitle(banana), -1);
    EXPECT_EQ(banana->compareByTitle(apple), 1);
    EXPECT_EQ(apple->compareByTitle(treeLeaf("APPLE")), 0);
    // A missing object sorts before an existing one, so the receiver counts as the greater.
    EXPECT_EQ(apple->compareByTitle(nullptr), 1);
    // By title alone apple would come before zebra. The folder goes first even though it was
    // created without children.
    EXPECT_EQ(apple->compareByChildrenAndTitle(folder), 1);
    EXPECT_EQ(folder->compareByChildrenAndTitle(apple), -1);

    // The index title leaves out "()[]1234567890.,-+ ".
    const TQLibraryObjectRef quartz2 = treeLeaf("Quartz (2)");
    const TQLibraryObjectRef quartz10 = treeLeaf("Quartz (10)");
    const TQLibraryObjectRef quartzite = treeLeaf("Quartzb");
    EXPECT_EQ(quartz2->generateTitleForNameIndex(), QStringLiteral("Quartz"));
    EXPECT_EQ(treeLeaf("a[1].b,c+d e")->generateTitleForNameIndex(), QStringLiteral("abcde"));
    // Both reduce to "Quartz", so the full titles decide character by character: "1" sorts before
    // "2", which puts (10) ahead of (2).
    EXPECT_EQ(quartz10->compareByChildrenAndIndexTitle(quartz2), -1) << "equal index titles: by full title";
    // "Quartz" is a prefix of "Quartzb" and so comes first.
    EXPECT_EQ(quartz2->compareByChildrenAndIndexTitle(quartzite), -1);
    EXPECT_EQ(quartz2->titleForNameIndex(), QStringLiteral("Quartz")) << "kept once computed";
    EXPECT_EQ(quartz2->compareByChildrenAndIndexTitle(nullptr), 1);
}

TEST(TQLibraryObjectTree, FormulaeAreOrderedByTheirLetters)
{
    // All these leaves share one title, so a difference in the result can only come from the
    // formula.
    const auto withFormula = [](const char *formula) {
        TQLibraryObjectRef leaf = treeLeaf("f");
        leaf->setFormulaString(QString::fromLatin1(formula));
        return leaf;
    };
    EXPECT_EQ(withFormula("Al2 O3")->compareByFormula(withFormula("Fe2 O3")), -1);
    // Without digits and spaces these are "NaCl" and "NACL", which are equal once case is ignored.
    EXPECT_EQ(withFormula("Na Cl")->compareByFormula(withFormula("NA1 CL1")), 0);
    EXPECT_EQ(withFormula("Na")->compareByFormula(withFormula("Na Cl")), -1) << "a prefix comes first";
    EXPECT_EQ(withFormula("Si O2")->compareByFormula(nullptr), 1);
}

} // namespace
