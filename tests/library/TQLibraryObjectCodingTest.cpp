/*
 * Exercises how a TQLibraryObject tree is turned into a keyed archive, carried through the
 * pasteboard and read back. The helpers build one leaf with its fields filled in, archive it, or
 * assemble small archives by hand out of CBOR maps so that a test controls exactly which keys and
 * references they hold. Round trips check which fields survive and how an absent value differs
 * from an empty one. Damaged or malformed archives must either lose just the unreadable part or be
 * refused as a whole. In hand-made archives an object's reference number is its index in the list,
 * with a null at index 0 and the root at index 1.
 */
#include "library/TQLibraryObject.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "tests/library/LibraryFixtureDocuments.h"
#include "tests/support/ArchiveInspection.h"
#include "tests/support/TQTestLogCapture.h"

#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// The height is fixed at 8, so cards differ by colour and width only. A test can tell the second
// picture from the first by its width of 14 against the default 12.
QImage codingCard(Qt::GlobalColor color, int width = 12)
{
    QImage card(width, 8, QImage::Format_ARGB32);
    card.fill(color);
    return card;
}

// A leaf with every field set, and a folder above it.
TQLibraryObjectRef codingFixtureLeaf()
{
    // The title is never set here. The "Salt" that the tests expect comes from the file name in
    // the URL, so renaming the file changes their results.
    TQLibraryObjectRef leaf = TQLibraryObject::createWithFileURL(QUrl::fromLocalFile("/lib/Salt.tqdx"));
    leaf->setImage(codingCard(Qt::red));
    leaf->setImages(QList<QImage>{codingCard(Qt::red), codingCard(Qt::blue, 14)});
    leaf->setNotes(TQAttributedString(QStringLiteral("Rock salt")));
    leaf->setKeywords(QStringList{"halide", "salt:rock"});
    // The leaf has no children, so reading back 3 shows that the count is a stored value that
    // survives as it is, not one recounted after decoding.
    leaf->setCountOfDescendants(3);
    leaf->setFormulaString(QStringLiteral("NaCl"));
    leaf->setSpaceGroupString(QStringLiteral("F m -3 m"));
    leaf->setDensity(2.165);
    leaf->setVolume(179.4);
    leaf->setFormulaeDictionaries(QList<TQFormulaDictionary>{{{"Na", 4.0}, {"Cl", 4.0}}, {{"K", 1.0}}});
    leaf->setContainsCrystal(true);
    leaf->setContainsMolecule(true);
    leaf->setIsMultiStructure(true);
    leaf->setAnimationTimePerFrame(0.4);
    leaf->setAnimationLoopBackAndForth(false);
    leaf->setUseAnimation(true);
    leaf->setLocked(false);
    // The two index titles are filled in on purpose: a round trip must bring them back unset,
    // which would prove nothing if they were unset from the start.
    leaf->setTitleForFormulaIndex(QStringLiteral("cached"));
    leaf->setTitleForNameIndex(QStringLiteral("cached"));
    return leaf;
}

// A result that is not convertible to bytes becomes an empty array here, so a failure to archive
// shows up in the callers as an object that can't be read.
QByteArray archiveOf(const TQLibraryObjectRef &object)
{
    return object->pasteboardPropertyListForType(TQLibraryObject::libraryObjectPasteboardType).toByteArray();
}

// Writes the archive under the private type and reads it back as a paste would. Gives null unless
// exactly one object arrives, so callers assert on the result before using it.
TQLibraryObjectRef throughThePasteboard(const TQLibraryObjectRef &object)
{
    QMimeData pasteboard;
    pasteboard.setData(TQLibraryObject::libraryObjectPasteboardType, archiveOf(object));
    const TQLibraryObjectList read = TQLibraryObject::libraryObjectsFromPasteboard(&pasteboard);
    return read.size() == 1 ? read.front() : nullptr;
}

// Builds the bare map of one object, with its class name, a title and references to its children.
// Without child ids the "children" key is left out altogether, so this makes a leaf and not an
// empty folder.
QCborMap handMadeObject(const QString &title, const QCborArray &childIds = {})
{
    QCborMap object{{QStringLiteral("$class"), QStringLiteral("TQLibraryObject")}, {QStringLiteral("title"), title}};
    if (!childIds.isEmpty())
        object.insert(QStringLiteral("children"), childIds);
    return object;
}

TEST(TQLibraryObjectCoding, ThePasteboardKeepsEveryFieldButTheTitleCaches)
{
    // The leaf is wrapped in a folder so that the trip also covers the child list and a second
    // object with settings of its own: the folder comes back locked, as createFolder made it,
    // while the leaf comes back unlocked.
    const TQLibraryObjectRef leaf = codingFixtureLeaf();
    const TQLibraryObjectRef folder = TQLibraryObject::createFolder("Halides", {leaf});
    const TQLibraryObjectRef copy = throughThePasteboard(folder);
    ASSERT_NE(copy, nullptr);
    // Must stop the test on failure, since front() on an empty child list is undefined.
    ASSERT_EQ(copy->children()->size(), 1u);
    EXPECT_TRUE(copy->locked());
    const TQLibraryObjectRef read = copy->children()->front();
    EXPECT_EQ(read->title(), QStringLiteral("Salt"));
    EXPECT_EQ(read->fileURL(), leaf->fileURL());
    EXPECT_EQ(read->image().pixelColor(0, 0), QColor(Qt::red));
    ASSERT_TRUE(read->images().has_value());
    ASSERT_EQ(read->images()->size(), 2);
    EXPECT_EQ(read->images()->at(1).width(), 14);
    EXPECT_EQ(read->notes()->string(), QStringLiteral("Rock salt"));
    EXPECT_EQ(read->keywords(), leaf->keywords());
    EXPECT_EQ(read->countOfDescendants(), 3);
    EXPECT_EQ(read->formulaString(), QStringLiteral("NaCl"));
    EXPECT_EQ(read->spaceGroupString(), QStringLiteral("F m -3 m"));
    EXPECT_DOUBLE_EQ(read->density(), 2.165);
    EXPECT_DOUBLE_EQ(read->volume(), 179.4);
    EXPECT_EQ(read->formulaeDictionaries(), leaf->formulaeDictionaries());
    EXPECT_TRUE(read->containsCrystal());
    EXPECT_TRUE(read->containsMolecule());
    EXPECT_TRUE(read->isMultiStructure());
    EXPECT_DOUBLE_EQ(read->animationTimePerFrame(), 0.4);
    EXPECT_FALSE(read->animationLoopBackAndForth());
    EXPECT_TRUE(read->useAnimation());
    EXPECT_FALSE(read->locked());
    EXPECT_FALSE(read->titleForFormulaIndex().has_value());
    EXPECT_FALSE(read->titleForNameIndex().has_value());
    // The subscripted string is not among the archived keys, so it has to be derived from the
    // decoded formula string.
    EXPECT_EQ(read->subscriptedFormulaString(), QStringLiteral("NaCl")) << "rebuilt on first use";
}

TEST(TQLibraryObjectCoding, TheArchiveWritesItsKeysInOrderAndAbsentFieldsStayAbsent)
{
    const QByteArray archive = archiveOf(codingFixtureLeaf());
    // Comparing string lists is sensitive to order, so moving, adding or dropping a key in the
    // encoder fails here. "children" is written even for this leaf, which has none, and the two
    // index titles do not appear.
    EXPECT_EQ(archivedKeysOfClass(archive, "TQLibraryObject"), QStringList({"title",
                                                                            "fileURL",
                                                                            "image",
                                                                            "images",
                                                                            "children",
                                                                            "notes",
                                                                            "keywords",
                                                                            "countOfDescendants",
                                                                            "formulaString",
                                                                            "spaceGroupString",
                                                                            "density",
                                                                            "volume",
                                                                            "formulaeDictionaries",
                                                                            "containsCrystal",
                                                                            "containsMolecule",
                                                                            "isMultiStructure",
                                                                            "animationTimePerFrame",
                                                                            "animationLoopBackAndForth",
                                                                            "useAnimation",
                                                                            "locked"}));

    // An object with nothing set must come back with its optional fields still unset, not holding
    // empty strings or lists.
    const TQLibraryObjectRef bare = TQLibraryObject::create();
    const TQLibraryObjectRef read = throughThePasteboard(bare);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->isLeaf());
    EXPECT_TRUE(read->fileURL().isEmpty());
    EXPECT_TRUE(read->image().isNull());
    EXPECT_FALSE(read->images().has_value());
    EXPECT_FALSE(read->notes().has_value());
    EXPECT_FALSE(read->keywords().has_value());
    EXPECT_FALSE(read->formulaString().has_value());
    EXPECT_FALSE(read->formulaeDictionaries().has_value()) << "an absent list is archived as an empty one";
    EXPECT_EQ(TQLibraryObject::formulaeDictionariesWithData(bare->dataForFormulaeDictionaries()), std::nullopt);

    // What separates a folder from a leaf is whether a child list exists, not whether it has
    // entries. An empty folder must therefore decode with a non-null, empty list, while the bare
    // object above stays a leaf.
    const TQLibraryObjectRef empty = TQLibraryObject::createFolder("Empty");
    const TQLibraryObjectRef emptyRead = throughThePasteboard(empty);
    ASSERT_NE(emptyRead, nullptr);
    ASSERT_NE(emptyRead->children(), nullptr);
    EXPECT_TRUE(emptyRead->children()->empty()) << "an empty folder stays a folder";
}

// The map holds a class name and no fields. Decoding must yield false, zero and an empty title for
// the missing keys, without falling back on the values a newly created object would have.
TEST(TQLibraryObjectCoding, MissingKeysDecodeAsEmptyNotAsANewObject)
{
    const TQLibraryObjectRef read = TQLibraryObject::libraryObjectWithArchivedData(handMadeArchive(
        {QCborValue(QCborValue::Null), QCborMap{{QStringLiteral("$class"), QStringLiteral("TQLibraryObject")}}}));
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->locked());
    EXPECT_EQ(read->animationTimePerFrame(), 0.0);
    EXPECT_FALSE(read->animationLoopBackAndForth());
    EXPECT_EQ(read->title(), QString());
}

// Each dictionary is archived as a block of its own inside the outer data, so one can be ruined
// while the outer archive stays readable.
TEST(TQLibraryObjectCoding, ANestedFormulaBlockThatCannotBeReadIsLeftOut)
{
    const TQLibraryObjectRef leaf = codingFixtureLeaf();
    const QByteArray good = leaf->dataForFormulaeDictionaries();
    const auto decoded = TQLibraryObject::formulaeDictionariesWithData(good);
    EXPECT_EQ(decoded, leaf->formulaeDictionaries());

    const QByteArray damaged = archiveWithObjectOfClassEdited(good, "TQCodedDataBlocks", [](QCborMap &object) {
        // toArray() returns a copy, so the changed array has to be inserted again for the edit to
        // reach the archive.
        QCborArray blocks = object.value(QStringLiteral("blocks")).toArray();
        blocks[0] = QByteArray("not an archive");
        object.insert(QStringLiteral("blocks"), blocks);
    });
    const auto partial = TQLibraryObject::formulaeDictionariesWithData(damaged);
    ASSERT_TRUE(partial.has_value());
    // The first block, with Na and Cl, is dropped and the second, {K: 1}, is kept. Unreadable
    // outer data, by contrast, gives no list at all, as the next check shows.
    EXPECT_EQ(*partial, QList<TQFormulaDictionary>({{{"K", 1.0}}}));
    EXPECT_FALSE(TQLibraryObject::formulaeDictionariesWithData(QByteArray("junk")).has_value());
    EXPECT_FALSE(TQLibraryObject::formulaeDictionariesWithData(std::nullopt).has_value());
}

TEST(TQLibraryObjectCoding, HostileClipboardDataGivesNothing)
{
    const QByteArray valid = archiveOf(TQLibraryObject::createFolder("F", {codingFixtureLeaf()}));
    QCborArray deepObjects{QCborValue(QCborValue::Null)};
    // Builds a chain in which object 1 holds 2, 2 holds 3 and so on up to 2000, which has no
    // children. Every object has at most one parent and there is no cycle, so the depth is what
    // sets this archive apart.
    for (int id = 1; id <= 2000; ++id)
        deepObjects.append(
            handMadeObject(QStringLiteral("level"), id < 2000 ? QCborArray{archiveReference(id + 1)} : QCborArray{}));
    // Well formed, but larger than an archive of the private type may be.
    const QByteArray oversized = handMadeArchive(
        {QCborValue(QCborValue::Null), handMadeObject(QString(TQLibraryObject::kMaximumArchiveSize, u'x'))});

    // Each row pairs a label for the failure message with data that must be refused. The random
    // bytes are given with their length of 12 because they contain a zero byte, which would
    // otherwise end the string early. Sharing a child is refused even without a cycle: when A
    // holds B and C and both hold object 4, that object would have two parents.
    const struct {
        const char *what;
        QByteArray data;
    } cases[] = {
        {"no data", QByteArray()},
        {"random bytes", QByteArray("\x9f\xff\x00\x13 garbage", 12)},
        {"a truncated archive", valid.left(valid.size() / 2)},
        {"a class outside the library's",
         archiveWithObjectOfClassEdited(
             valid, "TQLibraryObject",
             [](QCborMap &object) { object.insert(QStringLiteral("$class"), QStringLiteral("TQStructure")); })},
        {"a child that is no object reference",
         handMadeArchive({QCborValue(QCborValue::Null), handMadeObject("F", {QStringLiteral("text")})})},
        {"a reference out of range",
         handMadeArchive({QCborValue(QCborValue::Null), handMadeObject("F", {archiveReference(99)})})},
        {"a folder that holds itself",
         handMadeArchive({QCborValue(QCborValue::Null), handMadeObject("F", {archiveReference(1)})})},
        {"a cycle through a child",
         handMadeArchive({QCborValue(QCborValue::Null), handMadeObject("A", {archiveReference(2)}),
                          handMadeObject("B", {archiveReference(1)})})},
        {"two folders sharing a child",
         handMadeArchive({QCborValue(QCborValue::Null), handMadeObject("A", {archiveReference(2), archiveReference(3)}),
                          handMadeObject("B", {archiveReference(4)}), handMadeObject("C", {archiveReference(4)}),
                          handMadeObject("leaf")})},
        // What freed objects and then read them as the refused tree was let go of.
        {"a child shared by a folder and its subfolder",
         handMadeArchive({QCborValue(QCborValue::Null), handMadeObject("A", {archiveReference(2), archiveReference(3)}),
                          handMadeObject("B", {archiveReference(3)}), handMadeObject("C")})},
        {"a cycle below a sound folder",
         handMadeArchive({QCborValue(QCborValue::Null), handMadeObject("A", {archiveReference(2)}),
                          handMadeObject("B", {archiveReference(3)}), handMadeObject("C", {archiveReference(2)})})},
        {"a child listed twice",
         handMadeArchive({QCborValue(QCborValue::Null), handMadeObject("A", {archiveReference(2), archiveReference(2)}),
                          handMadeObject("leaf")})},
        {"folders nested too deeply", handMadeArchive(deepObjects)},
        {"more data than an archive may hold", oversized},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both ways in are tried with the same data: direct decoding must return null, and the
        // pasteboard reader must return an empty list, not a list holding a null.
        EXPECT_EQ(TQLibraryObject::libraryObjectWithArchivedData(c.data), nullptr);
        QMimeData pasteboard;
        pasteboard.setData(TQLibraryObject::libraryObjectPasteboardType, c.data);
        EXPECT_TRUE(TQLibraryObject::libraryObjectsFromPasteboard(&pasteboard).empty());
    }
}

TEST(TQLibraryObjectCoding, TheObjectsOfARefusedArchiveLetGoOfEachOther)
{
    // A folder and its child that hold each other, decoded as the reader does.
    std::weak_ptr<TQLibraryObject> folder;
    std::weak_ptr<TQLibraryObject> child;
    {
        // The unarchiver is driven directly because libraryObjectWithArchivedData returns null for
        // a cycle, which would leave no object to watch. Here object 1 holds 2 and 2 holds 1, so
        // their strong references would keep both alive for good.
        TQKeyedUnarchiver unarchiver(handMadeArchive({QCborValue(QCborValue::Null), handMadeObject("A", {archiveReference(2)}),
                                                      handMadeObject("B", {archiveReference(1)})}),
                                     TQLibraryObject::codingClasses());
        const TQLibraryObjectRef root = unarchiver.decodeRootObject<TQLibraryObject>();
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->children(), nullptr);
        // The weak pointers have to be taken before the release, as the child can no longer be
        // reached through the root afterwards. They observe the objects without keeping them
        // alive.
        folder = root;
        child = root->children()->front();
        // Breaks the cycle by taking away the child lists, which is why the root, still held here,
        // turns into a leaf. Once root and the unarchiver leave this block, both objects must be
        // gone.
        unarchiver.releaseDecodedObjects();
        EXPECT_TRUE(root->isLeaf());
    }
    EXPECT_TRUE(folder.expired());
    EXPECT_TRUE(child.expired());
}

// A value of the wrong kind costs its own field, not the object. This differs from a child list
// that is an array with a bad entry, which makes the whole archive be refused.
TEST(TQLibraryObjectCoding, ValuesOfTheWrongKindLeaveTheirFieldsEmpty)
{
    QCborMap object = handMadeObject("Odd");
    // Replaces the title "Odd" that the helper put in, since inserting under an existing key
    // overwrites its value.
    object.insert(QStringLiteral("title"), 42);
    object.insert(QStringLiteral("keywords"), QCborArray{QStringLiteral("ok"), 7});
    object.insert(QStringLiteral("images"), QCborArray{QByteArray("not a picture")});
    object.insert(QStringLiteral("children"), QStringLiteral("not a list"));
    object.insert(QStringLiteral("formulaeDictionaries"), QStringLiteral("not data"));
    object.insert(QStringLiteral("notes"), QCborValue(QCborValue::Null));
    const TQLibraryObjectRef read =
        TQLibraryObject::libraryObjectWithArchivedData(handMadeArchive({QCborValue(QCborValue::Null), object}));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->title(), QString());
    // Lists are filtered entry by entry: the string "ok" stays and the number 7 is dropped. In the
    // same way the unreadable picture leaves an image list that is present but empty.
    EXPECT_EQ(read->keywords(), QStringList({"ok"}));
    EXPECT_EQ(read->images(), QList<QImage>());
    EXPECT_TRUE(read->isLeaf());
    EXPECT_FALSE(read->formulaeDictionaries().has_value());
}

TEST(TQLibraryObjectCoding, TheArchiveIsPromisedUnderThePrivateTypeOnly)
{
    const TQLibraryObjectRef leaf = codingFixtureLeaf();
    EXPECT_TRUE(TQLibraryObject::libraryObjectPasteboardType.endsWith(".libraryObject"));
    EXPECT_EQ(leaf->writableTypesForPasteboard(nullptr), QStringList({TQLibraryObject::libraryObjectPasteboardType}));
    EXPECT_EQ(leaf->writingOptionsForType_pasteboard(TQLibraryObject::libraryObjectPasteboardType, nullptr),
              TQPasteboardWritingOptions::Promised);
    // Plain text is not offered among the writable types and has no writing options, yet asking
    // for it directly still gives the title. A type the object doesn't know gives an invalid
    // value.
    EXPECT_EQ(leaf->writingOptionsForType_pasteboard(stringPasteboardType(), nullptr),
              TQPasteboardWritingOptions::None);
    EXPECT_EQ(leaf->pasteboardPropertyListForType(stringPasteboardType()).toString(), QStringLiteral("Salt"));
    EXPECT_FALSE(leaf->pasteboardPropertyListForType(QStringLiteral("image/png")).isValid());

    // Has to exist before the calls below, because the checks at the end look for the lines those
    // calls log.
    TQTestLogCapture log;
    EXPECT_EQ(TQLibraryObject::readableTypesForPasteboard(nullptr),
              QStringList({TQLibraryObject::libraryObjectPasteboardType}));
    EXPECT_EQ(TQLibraryObject::readingOptionsForType_pasteboard(TQLibraryObject::libraryObjectPasteboardType, nullptr),
              TQPasteboardReadingOptions::AsKeyedArchive);
    EXPECT_EQ(TQLibraryObject::readingOptionsForType_pasteboard(stringPasteboardType(), nullptr),
              TQPasteboardReadingOptions::AsString);
    EXPECT_EQ(TQLibraryObject::readingOptionsForType_pasteboard(QStringLiteral("image/png"), nullptr),
              TQPasteboardReadingOptions::AsData);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("readableTypesForPasteboard")));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("readingOptionsForType: image/png")));
}

TEST(TQLibraryObjectCoding, APlainTextDescriptionIndentsEachChildOnce)
{
    const TQLibraryObjectRef c = TQLibraryObject::create();
    c->setTitle(QStringLiteral("c"));
    const TQLibraryObjectRef d = TQLibraryObject::create();
    d->setTitle(QStringLiteral("d"));
    const TQLibraryObjectRef a = TQLibraryObject::createFolder("A", {TQLibraryObject::createFolder("B", {c}), d});
    // The tab goes in front of a child's whole text, not of each of its lines. B describes itself
    // as "+ B\n\tc"; A puts one tab before that, so c keeps a single tab although it lies two
    // levels down, level with d. Folders get a "+ " prefix, and no newline follows the last entry.
    EXPECT_EQ(a->description(), QStringLiteral("+ A\n\t+ B\n\tc\n\td"));
    EXPECT_EQ(d->description(), QStringLiteral("d"));
}

} // namespace
