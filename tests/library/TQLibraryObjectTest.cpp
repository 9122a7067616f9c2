/*
 * Checks the library object itself: its defaults, the title and kind it takes from its URL, its
 * children, its copies and the texts derived from its data. An object without a children array is
 * a leaf; one with an array, even an empty one, is a folder. Changes to the children put a new
 * array in place of the old one, so an array obtained earlier keeps its contents. The paths used
 * here need not exist, since these tests load no documents.
 */
#include "library/TQLibraryObject.h"

#include "tests/library/LibraryFixtureDocuments.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TQLibraryObjectRef leafAt(const QString &path)
{
    return TQLibraryObject::createWithFileURL(QUrl::fromLocalFile(path));
}

// A leaf's missing array and an empty folder both give an empty list, so tests that need the
// difference ask isLeaf() or the pointer.
QStringList titlesOf(const TQLibraryObjectArray &objects)
{
    QStringList titles;
    if (objects) {
        for (const TQLibraryObjectRef &object : *objects)
            titles << object->title();
    }
    return titles;
}

TEST(TQLibraryObject, ANewObjectIsALockedUntitledLeafThatLoopsItsAnimation)
{
    const TQLibraryObjectRef object = TQLibraryObject::create();
    EXPECT_EQ(object->title(), QStringLiteral("Untitled"));
    EXPECT_TRUE(object->locked());
    EXPECT_TRUE(object->isLeaf());
    EXPECT_DOUBLE_EQ(object->animationTimePerFrame(), 0.1);
    EXPECT_TRUE(object->animationLoopBackAndForth());
    EXPECT_FALSE(object->useAnimation());
    EXPECT_FALSE(object->isMultiStructure());
    EXPECT_TRUE(object->fileURL().isEmpty());

    object->setTitle(QStringLiteral("Changed"));
    object->setChildren(TQLibraryObjectList());
    // Puts the title and the children back to the state of a new object, which undoes both changes
    // above.
    object->setup();
    EXPECT_EQ(object->title(), QStringLiteral("Untitled"));
    EXPECT_TRUE(object->isLeaf()) << "setup resets the children as well";
}

TEST(TQLibraryObject, AFileURLGivesTheTitleWithoutItsExtension)
{
    EXPECT_EQ(leafAt("/lib/Rock Salt.tqdx")->title(), QStringLiteral("Rock Salt"));
    // Only the last extension is removed, so the dot inside the name survives.
    EXPECT_EQ(leafAt("/lib/Quartz.low.tqdz")->title(), QStringLiteral("Quartz.low"));
    // With a slash at the end, the title comes from the last directory name instead of being
    // empty.
    EXPECT_EQ(TQLibraryObject::createWithFileURL(QUrl::fromLocalFile("/lib/Minerals/"))->title(),
              QStringLiteral("Minerals"));
}

// One row of the table below, filled by position, so the fields must stay in the order of the
// columns. The folder field is also an instruction: it makes the test give the object children
// before asking for its kind.
struct KindCase {
    const char *path;
    bool folder;
    bool native;
    bool structure;
    bool pdf;
    bool html;
    bool help;
    bool image;
};

TEST(TQLibraryObject, TheKindOfFileFollowsTheLowerCasedExtension)
{
    // A text file counts as a structure but not as a native object, and the mixed capitals check
    // that the extension is lower-cased first.
    const KindCase cases[] = {
        {"/a/Salt.tqdx", false, true, true, false, false, false, false},
        {"/a/Salt.TQDZ", false, true, true, false, false, false, false},
        {"/a/Notes.txt", false, false, true, false, false, false, false},
        {"/a/Guide.help", false, false, false, false, false, true, false},
        {"/a/Paper.PDF", false, false, false, true, false, false, false},
        {"/a/Page.html", false, false, false, false, true, false, false},
        {"/a/Photo.JPG", false, false, false, false, false, false, true},
        {"/a/Scan.pct", false, false, false, false, false, false, true},
        {"/a/Folder", true, false, false, false, false, false, false},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.path);
        const TQLibraryObjectRef object = leafAt(QString::fromLatin1(c.path));
        if (c.folder)
            object->setChildren(TQLibraryObjectList());
        // A row sets more than one of these flags only for the native documents, which are
        // structures too.
        EXPECT_EQ(object->isNativeObject(), c.native);
        EXPECT_EQ(object->isStructure(), c.structure);
        EXPECT_EQ(object->isPDF(), c.pdf);
        EXPECT_EQ(object->isHTML(), c.html);
        EXPECT_EQ(object->isHelp(), c.help);
        EXPECT_EQ(object->isImage(), c.image);
    }
    EXPECT_TRUE(TQLibraryObject::create()->isStructure()) << "a leaf without a URL counts as a structure";
}

TEST(TQLibraryObject, NumberOfStructuresCountsTheFormulaeOfStructuresOnly)
{
    const TQLibraryObjectRef leaf = leafAt("/a/Two.tqdx");
    // The count is the number of dictionaries, here two, and not the number of elements in them.
    leaf->setFormulaeDictionaries(QList<TQFormulaDictionary>{{{"Na", 1.0}}, {{"Cl", 1.0}}});
    EXPECT_EQ(leaf->numStructures(), 2);
    const TQLibraryObjectRef picture = leafAt("/a/Two.png");
    // The same two dictionaries on a picture count as none, because the kind of file is asked
    // first.
    picture->setFormulaeDictionaries(leaf->formulaeDictionaries());
    EXPECT_EQ(picture->numStructures(), 0);
}

TEST(TQLibraryObject, ChildrenAreReplacedWholeByAddingAndRemoving)
{
    const TQLibraryObjectRef folder = TQLibraryObject::createFolder("F");
    const TQLibraryObjectRef a = leafAt("/a.tqdx");
    const TQLibraryObjectRef b = leafAt("/b.tqdx");
    const TQLibraryObjectRef c = leafAt("/c.tqdx");
    folder->addChildObjects({a, b});
    // Held across the changes below to show that they do not alter an array someone else is still
    // using.
    const TQLibraryObjectArray before = folder->children();
    folder->addChildObjects({});
    EXPECT_EQ(folder->children(), before) << "an empty list leaves the array untouched";
    folder->addChildObjects({c});
    EXPECT_EQ(titlesOf(folder->children()), QStringList({"a", "b", "c"}));
    EXPECT_EQ(titlesOf(before), QStringList({"a", "b"})) << "the earlier array is not changed";
    folder->removeChildObjects({a, c});
    EXPECT_EQ(titlesOf(folder->children()), QStringList({"b"}));

    const TQLibraryObjectRef leaf = leafAt("/leaf.tqdx");
    // Removing from a leaf must not create an empty array, since that would turn the leaf into a
    // folder.
    leaf->removeChildObjects({a});
    EXPECT_TRUE(leaf->isLeaf());
    // Adding to a leaf does create an array, so the leaf becomes a folder.
    leaf->addChildObjects({a});
    EXPECT_FALSE(leaf->isLeaf());
}

TEST(TQLibraryObject, ChildrenAddedFromTwoThreadsAtOnceAreAllKept)
{
    const TQLibraryObjectRef folder = TQLibraryObject::createFolder("F");
    constexpr int kPerThread = 500;
    // Each call reads the current array and puts a longer one in its place. If two threads could
    // do this at the same time, one child would be lost and the total would fall below 2 * 500 =
    // 1000.
    const auto addLeaves = [&] {
        for (int i = 0; i < kPerThread; ++i)
            folder->addChildObjects({TQLibraryObject::create()});
    };
    std::thread other(addLeaves);
    addLeaves();
    // The count is taken after both threads have finished; the join also has to come before the
    // thread object is destroyed.
    other.join();
    EXPECT_EQ(folder->children()->size(), size_t(2 * kPerThread));
}

TEST(TQLibraryObject, DirectoriesAreTheFolderChildrenOnceTheObjectHasAnImage)
{
    const TQLibraryObjectRef sub = TQLibraryObject::createFolder("sub");
    const TQLibraryObjectRef leaf = leafAt("/leaf.tqdx");
    const TQLibraryObjectRef folder = TQLibraryObject::createFolder("F", {leaf, sub});
    // Without an image on the folder, the plain child array is returned, leaves included.
    EXPECT_EQ(titlesOf(folder->directories()), QStringList({"leaf", "sub"}));
    folder->setImage(QImage(8, 8, QImage::Format_RGB32));
    EXPECT_EQ(titlesOf(folder->directories()), QStringList({"sub"}));
    // A leaf has no child array to choose from and gives null, not an empty list.
    EXPECT_EQ(leaf->directories(), nullptr);
    EXPECT_TRUE(folder->hasSubfolders());

    // The new directories replace the old ones and go to the front, while the leaves are kept. So
    // "sub" disappears and "leaf" follows "new".
    folder->setDirectories({TQLibraryObject::createFolder("new")});
    EXPECT_EQ(titlesOf(folder->children()), QStringList({"new", "leaf"}));
}

TEST(TQLibraryObject, SubfoldersInheritTheFolderImageButLeavesDoNot)
{
    const TQLibraryObjectRef leaf = leafAt("/leaf.tqdx");
    const TQLibraryObjectRef inner = TQLibraryObject::createFolder("inner", {leaf});
    const TQLibraryObjectRef outer = TQLibraryObject::createFolder("outer", {inner});
    QImage icon(6, 6, QImage::Format_RGB32);
    icon.fill(Qt::red);
    const TQLibraryObjectRef root = TQLibraryObject::createFolder("root", {outer});
    root->setImage(icon);
    // Starts at the root and passes its image down through two levels of folders, so the innermost
    // folder gets it as well.
    root->addImagesForSubfolders();
    EXPECT_EQ(outer->image(), icon);
    EXPECT_EQ(inner->image(), icon);
    EXPECT_TRUE(leaf->image().isNull());
}

TEST(TQLibraryObject, CopyingTakesTheSubtreeButNotTheDerivedMetadata)
{
    const TQLibraryObjectRef leaf = leafAt("/lib/Salt.tqdx");
    // Every field here is given a value other than its default, so a field that reads as default
    // in the copy was left out and not merely equal by chance.
    leaf->setFormulaString(QStringLiteral("NaCl"));
    leaf->setSpaceGroupString(QStringLiteral("F m -3 m"));
    leaf->setDensity(2.16);
    leaf->setVolume(179.4);
    leaf->setIsMultiStructure(true);
    leaf->setUseAnimation(true);
    leaf->setKeywords(QStringList{"halide"});
    leaf->setNotes(TQAttributedString(QStringLiteral("Rock salt")));
    leaf->setFormulaeDictionaries(QList<TQFormulaDictionary>{{{"Na", 1.0}, {"Cl", 1.0}}});
    leaf->setContainsCrystal(true);
    leaf->setLocked(false);
    leaf->setAnimationTimePerFrame(0.3);
    leaf->setTitleForFormulaIndex(QStringLiteral("cached"));
    const TQLibraryObjectRef folder = TQLibraryObject::createFolder("Halides", {leaf});
    folder->setFileURL(QUrl::fromLocalFile("/lib/Halides"));
    folder->setCountOfDescendants(1);

    const TQLibraryObjectRef copy = folder->copyWithZone();
    ASSERT_FALSE(copy->isLeaf());
    EXPECT_EQ(copy->fileURL().path(), QStringLiteral("/lib/Halides/")) << "a folder's URL names a directory";
    EXPECT_EQ(copy->countOfDescendants(), 1);
    ASSERT_EQ(copy->children()->size(), 1u);
    const TQLibraryObjectRef copiedLeaf = copy->children()->front();
    // Compares the references: the child is a new object, so later changes to the copied leaf do
    // not reach the source.
    EXPECT_NE(copiedLeaf, leaf);
    EXPECT_EQ(copiedLeaf->fileURL(), leaf->fileURL());
    EXPECT_EQ(copiedLeaf->keywords(), leaf->keywords());
    EXPECT_EQ(copiedLeaf->notes(), leaf->notes());
    EXPECT_EQ(copiedLeaf->formulaeDictionaries(), leaf->formulaeDictionaries());
    EXPECT_TRUE(copiedLeaf->containsCrystal());
    EXPECT_FALSE(copiedLeaf->locked());
    EXPECT_DOUBLE_EQ(copiedLeaf->animationTimePerFrame(), 0.3);
    // From here on come the values that can be worked out again or belong to the display. They
    // start afresh in the copy, although the formulae they rest on are carried over.
    EXPECT_FALSE(copiedLeaf->formulaString().has_value());
    EXPECT_FALSE(copiedLeaf->spaceGroupString().has_value());
    EXPECT_EQ(copiedLeaf->density(), 0.0);
    EXPECT_EQ(copiedLeaf->volume(), 0.0);
    EXPECT_FALSE(copiedLeaf->isMultiStructure());
    EXPECT_FALSE(copiedLeaf->useAnimation());
    EXPECT_FALSE(copiedLeaf->titleForFormulaIndex().has_value());

    // An empty folder is the delicate case: without an array the copy would become a leaf, and
    // with the same array the two folders would share their children.
    const TQLibraryObjectRef emptyFolder = TQLibraryObject::createFolder("Empty");
    const TQLibraryObjectRef emptyCopy = emptyFolder->copyWithZone();
    ASSERT_NE(emptyCopy->children(), nullptr);
    EXPECT_NE(emptyCopy->children(), emptyFolder->children());
    EXPECT_TRUE(TQLibraryObject::create()->copyWithZone()->isLeaf());
}

TEST(TQLibraryObject, DerivedTextsComeFromTheFormulaKeywordsAndTitle)
{
    const TQLibraryObjectRef leaf = leafAt("/lib/Corundum.tqdx");
    // This call does not store its result. If it did, the title would still be returned below,
    // after the formula is set.
    EXPECT_EQ(leaf->generateSubscriptedFormulaString(), QStringLiteral("Corundum")) << "without a formula, the title";
    leaf->setFormulaString(QStringLiteral("Al2 O3"));
    // The first call computes the text and keeps it: the space between the elements goes and the
    // digits become subscripts.
    EXPECT_EQ(leaf->subscriptedFormulaString(), QStringLiteral("Al\u2082O\u2083"));
    leaf->setFormulaString(QStringLiteral("Fe2 O3"));
    EXPECT_EQ(leaf->subscriptedFormulaString(), QStringLiteral("Al\u2082O\u2083")) << "kept once computed";

    EXPECT_EQ(leaf->keywordString(), QString());
    leaf->setKeywords(QStringList{"oxide", "gem:ruby"});
    EXPECT_EQ(leaf->keywordString(), QStringLiteral("oxide, gem:ruby"));

    leaf->setFormulaString(QStringLiteral("Ca(OH)2 \u00b7 H2O"));
    // Only the letters are kept, in lower case and in order: Ca, O, H, then H and O from the
    // water. Digits, brackets, spaces and the dot are dropped, and repeated elements stay.
    EXPECT_EQ(leaf->elementsChars(), QByteArray("caohho"));
    EXPECT_EQ(leaf->elementsString(), QStringLiteral("caohho"));
    leaf->setFormulaString(std::nullopt);
    EXPECT_EQ(leaf->elementsChars(), QByteArray());

    leaf->setTitle(QStringLiteral("C9"));
    const TQLibraryObjectRef other = leafAt("/lib/C10.tqdx");
    // Compared as plain text, "C10" would come before "C9" because 1 sorts before 9. The adjusted
    // title has to put the smaller number first.
    EXPECT_LT(leaf->adjustedTitle(), other->adjustedTitle());
}

} // namespace
