/*
 * Exercises the user's own collections (recents, favourites and user files) and the archived
 * bookmark lists. Most tests start a controller on a small library written by the fixture, change
 * a collection, and several then destroy that controller and start another to see what the stored
 * settings bring back. Documents outside the library sit in a second temporary folder, because
 * entries inside it are matched to the library's nodes while outside ones have to be restored by
 * themselves. The last test goes below the controller and hands broken archives straight to the
 * decoders.
 */
#include "tests/library/LibraryControllerFixture.h"

#include "library/TQBookmarkData.h"
#include "library/TQFileBookmarkObject.h"
#include "platform/TQKeyedUnarchiver.h"

namespace {

class CollectionsTest : public LibraryControllerTest
{
protected:
    // Writes the library before a test makes its controller, so that loading finds the three
    // materials and the personal folders. The leading numbers in the folder names fix their order
    // on disc and are dropped from the titles.
    void SetUp() override
    {
        LibraryControllerTest::SetUp();
        const QString library = useFixtureResources();
        for (const QString name : {"Quartz", "Halite", "Calcite"})
            writeLibraryFixtureDocument(library + "/1 Reference/2 Materials/" + name + ".tqdx", simpleDocument());
        for (const QString name : {"1 Recents", "2 Favourites", "3 User Files"})
            QDir().mkpath(library + "/3 Personal/" + name);
        ASSERT_TRUE(m_outside.isValid());
    }

    static LibraryFixtureDocument simpleDocument()
    {
        return libraryFixtureDocumentWithFormula("Na Cl");
    }

    QUrl outsideDocument(const QString &relativePath)
    {
        return writeLibraryFixtureDocument(m_outside.filePath(relativePath), simpleDocument());
    }

    static TQLibraryObjectRef materialNamed(const TQLibraryController &controller, const QString &title)
    {
        return controller.materialsFiles()->childWithTitle(title);
    }

    // What a process killed now leaves behind: the settings file as it is on
    // disc, read by a fresh store, as the next start would.
    void useSettingsFileAsOnDisc()
    {
        const QString snapshot = m_settings.filePath(QStringLiteral("after-kill.ini"));
        // QFile::copy() refuses to overwrite, so a snapshot taken earlier in the same test has to
        // go first.
        QFile::remove(snapshot);
        ASSERT_TRUE(QFile::copy(m_defaultsPath, snapshot));
        useIsolatedLibraryDefaults(snapshot);
    }

    // Lives as long as the test, so stored entries that point into it still have their files when
    // a second controller starts.
    QTemporaryDir m_outside;
};

// Keeps the order of the children, so comparing two results checks order as well as content. The
// folder must have a list of children, as it is dereferenced unchecked.
QStringList pathsOf(const TQLibraryObjectRef &folder)
{
    QStringList paths;
    for (const TQLibraryObjectRef &child : *folder->children())
        paths << child->fileURL().toLocalFile();
    return paths;
}

} // namespace

TEST_F(CollectionsTest, RecentsFavouritesAndUserFilesSurviveASaveAndAReload)
{
    const QUrl outsideFile = outsideDocument("desk/Salt.tqdx");
    const QUrl outsideFolder = QUrl::fromLocalFile(m_outside.filePath("project"));
    outsideDocument("project/Mine.tqdx");
    outsideDocument("project/sub/Deep.tqdx");
    QStringList recents;
    QStringList favourites;
    {
        auto controller = loadedLibraryController();
        controller->updateRecentsForLibraryObject(materialNamed(*controller, "Quartz"));
        controller->updateRecentsForLibraryObject(TQLibraryObject::createWithFileURL(outsideFile));
        controller->updateRecentsForLibraryObject(materialNamed(*controller, "Halite"));
        // The outside file goes in first and the library's Calcite second; the reload below is
        // expected to swap them.
        controller->addFavouriteURLs({outsideFile, materialNamed(*controller, "Calcite")->fileURL()});
        controller->addUserURLs_toParent_atIndex({outsideFile, outsideFolder}, controller->userFiles(), 0);
        controller->saveUserFileBookmarks();
        // The newest comes first, so this holds Halite, Salt, Quartz. After the reload the two
        // library documents lead and the order is Halite, Quartz, Salt, that is indices 0, 2, 1.
        recents = pathsOf(controller->recentFiles());
        favourites = pathsOf(controller->favouriteFiles());
        controller->saveCollections();
    }
    auto reloaded = loadedLibraryController();
    // Entries inside the library come back first and as the library's own nodes.
    EXPECT_EQ(pathsOf(reloaded->recentFiles()), QStringList({recents[0], recents[2], recents[1]}));
    // Compares node pointers: a restored entry inside the library is the very node of the
    // Materials folder, whereas a running controller puts a copy into the recents.
    EXPECT_EQ(reloaded->recentFiles()->children()->front(), materialNamed(*reloaded, "Halite"));
    EXPECT_EQ(pathsOf(reloaded->favouriteFiles()), QStringList({favourites[1], favourites[0]}));
    EXPECT_TRUE(reloaded->isFavouriteURL(outsideFile));
    EXPECT_TRUE(reloaded->isFavouriteLibraryObject(materialNamed(*reloaded, "Calcite")));
    EXPECT_FALSE(reloaded->isFavouriteLibraryObject(materialNamed(*reloaded, "Quartz")));

    const TQLibraryObjectRef userFiles = reloaded->userFiles();
    EXPECT_EQ(libraryChildTitles(userFiles), QStringList({"Salt", "project"}));
    const TQLibraryObjectRef project = userFiles->children()->back();
    // Folders come before documents, so "sub" precedes "Mine" although the alphabet says
    // otherwise. The lines below rely on this when they take the front for the folder and the back
    // for the document.
    EXPECT_EQ(libraryChildTitles(project), QStringList({"sub", "Mine"}));
    EXPECT_EQ(libraryChildTitles(project->children()->front()), QStringList({"Deep"}));
    EXPECT_TRUE(reloaded->isUserFileLibraryObject(project->children()->back()));
    EXPECT_FALSE(reloaded->isUserFileLibraryObject(materialNamed(*reloaded, "Quartz")));
}

TEST_F(CollectionsTest, ChangesToRecentsAndFavouritesSurviveAKill)
{
    const QUrl outsideFile = outsideDocument("Salt.tqdx");
    {
        auto controller = loadedLibraryController();
        controller->updateRecentsForLibraryObject(materialNamed(*controller, "Quartz"));
        controller->updateRecentsForLibraryObject(TQLibraryObject::createWithFileURL(outsideFile));
        controller->addFavouriteURLs({materialNamed(*controller, "Halite")->fileURL(), outsideFile});
        // Salt is added and then taken out again, so its return after the restart would show that
        // the removal had not reached the disc.
        controller->removeFavouriteURLs({outsideFile});
        useSettingsFileAsOnDisc();
        // No save at termination: the controller goes without one.
    }
    auto restarted = loadedLibraryController();
    // Salt was shown last, yet Quartz leads, because loading puts the library's own documents
    // before outside ones.
    EXPECT_EQ(libraryChildTitles(restarted->recentFiles()), QStringList({"Quartz", "Salt"}));
    EXPECT_EQ(libraryChildTitles(restarted->favouriteFiles()), QStringList({"Halite"}));
}

// Renaming the parent folder stands for a disc that is not mounted: the stored path leads nowhere
// while the file itself is unharmed.
TEST_F(CollectionsTest, AUserFileThatCannotBeFoundIsKeptUntilTheUserRemovesIt)
{
    const QUrl file = outsideDocument("disc/Salt.tqdx");
    {
        auto controller = loadedLibraryController();
        controller->addUserURLs_toParent_atIndex({file}, controller->userFiles(), 0);
        // This call alone stores the user files; nothing else is saved before the controller goes.
        controller->saveUserFileBookmarks();
    }
    const QString unmounted = m_outside.filePath("unmounted");
    ASSERT_TRUE(QDir().rename(m_outside.filePath("disc"), unmounted));
    // Two starts, because the first could still show the entry and drop it from the store while
    // loading.
    for (int start = 0; start < 2; ++start) {
        auto controller = loadedLibraryController();
        ASSERT_EQ(libraryChildTitles(controller->userFiles()), QStringList({"Salt"})) << "start " << start;
        const TQLibraryObjectRef entry = controller->userFiles()->children()->front();
        EXPECT_TRUE(entry->isUnavailable());
        // The entry keeps the path it was added with and does not follow the file to its renamed
        // folder.
        EXPECT_EQ(entry->fileURL(), file);
    }
    // The disc is back: the same entry opens again.
    ASSERT_TRUE(QDir().rename(unmounted, m_outside.filePath("disc")));
    {
        auto controller = loadedLibraryController();
        const TQLibraryObjectRef entry = controller->userFiles()->children()->front();
        EXPECT_FALSE(entry->isUnavailable());
        EXPECT_EQ(entry->fileURL(), file);
        controller->removeUserURLs({file});
        // The removal has to be saved as well, or the next start would bring the entry back.
        controller->saveUserFileBookmarks();
    }
    auto afterRemoval = loadedLibraryController();
    EXPECT_TRUE(afterRemoval->userFiles()->children()->empty());
}

TEST_F(CollectionsTest, AFavouriteIsRemovedThroughAnyNodeOfItsFile)
{
    auto controller = loadedLibraryController();
    const TQLibraryObjectRef quartz = materialNamed(*controller, "Quartz");
    controller->addFavouriteURLs({quartz->fileURL()});
    ASSERT_TRUE(controller->isFavouriteLibraryObject(quartz));
    // A second node for the same file, distinct from the library's own, so the removal can succeed
    // only by comparing URLs and not node pointers.
    const TQLibraryObjectRef other = TQLibraryObject::createWithFileURL(quartz->fileURL());
    controller->removeFavouriteURLs({other->fileURL()});
    EXPECT_FALSE(controller->isFavouriteLibraryObject(quartz));
    EXPECT_TRUE(controller->favouriteFiles()->children()->empty());
}

TEST_F(CollectionsTest, RecentsKeepThirtyWithTheNewestFirst)
{
    auto controller = loadedLibraryController();
    TQLibraryObjectList old;
    for (int i = 0; i < 30; ++i)
        old.push_back(TQLibraryObject::createWithFileURL(QUrl::fromLocalFile(QString("/nowhere/%1.tqdx").arg(i))));
    // Fills the list to its limit directly. The paths need not exist, since nothing here opens
    // them.
    controller->recentFiles()->setChildren(old);
    const TQLibraryObjectRef quartz = materialNamed(*controller, "Quartz");
    controller->updateRecentsForLibraryObject(quartz);
    const TQLibraryObjectArray recents = controller->recentFiles()->children();
    ASSERT_EQ(recents->size(), 30u);
    EXPECT_EQ(recents->front()->fileURL(), quartz->fileURL());
    EXPECT_NE(recents->front(), quartz) << "Recents hold a copy";
    // The new entry pushes the others down by one: old[28] moves to the last place, index 29, and
    // old[29] falls out.
    EXPECT_EQ(recents->back(), old[28]);
    // Showing it again changes nothing, order included.
    controller->updateRecentsForLibraryObject(quartz);
    // Compares the nodes themselves, so replacing the front entry by a fresh copy of Quartz would
    // also fail.
    EXPECT_EQ(*controller->recentFiles()->children(), *recents);
}

TEST_F(CollectionsTest, AddingTakesEachPathOnceAndOnlyLockedUserFilesAcceptFiles)
{
    auto controller = loadedLibraryController();
    const QUrl salt = outsideDocument("Salt.tqdx");
    const TQLibraryObjectRef favourites = controller->favouriteFiles();
    ASSERT_TRUE(controller->addArrayOfURLs_toParent_atIndex({salt}, favourites, 0));
    // The path is in the folder already, so nothing is added and the result is false; a null
    // parent gives false too.
    EXPECT_FALSE(controller->addArrayOfURLs_toParent_atIndex({salt}, favourites, 0));
    EXPECT_FALSE(controller->addArrayOfURLs_toParent_atIndex({salt}, nullptr, 0));

    EXPECT_TRUE(controller->userFiles()->locked());
    // User Files takes new files although it is locked, while Materials is refused as long as its
    // lock is on, and a document such as Quartz is no place to add to.
    EXPECT_TRUE(controller->canAddFileToLibraryObject(controller->userFiles()));
    EXPECT_FALSE(controller->canAddFileToLibraryObject(controller->materialsFiles()));
    EXPECT_FALSE(controller->canAddFileToLibraryObject(materialNamed(*controller, "Quartz")));
    // Lifting the lock alone changes the answer for Materials, which shows that the lock was what
    // refused it.
    controller->materialsFiles()->setLocked(false);
    EXPECT_TRUE(controller->canAddFileToLibraryObject(controller->materialsFiles()));
}

TEST(TQFileBookmarkObject, DamagedStoredListsGiveNoEntries)
{
    QTemporaryDir folder;
    const QUrl file = writeLibraryFixtureFile(folder.filePath("a.tqdx"), "x");
    const TQLibraryObjectRef node = TQLibraryObject::createWithFileURL(file);
    const auto entry = TQFileBookmarkObject::createWithFileBrowserObject(*node);
    // An intact archive is decoded first, so the empty results further down come from the damage
    // and not from a decoder that gives nothing at all.
    const QByteArray good = TQFileBookmarkObject::archivedDataWithEntries({entry});
    ASSERT_EQ(TQFileBookmarkObject::entriesWithArchivedData(good).size(), 1u);
    EXPECT_EQ(TQFileBookmarkObject::entriesWithArchivedData(good).front()->fileBrowserObject()->fileURL(), file);

    // A folder entry that holds itself.
    const auto loop = std::make_shared<TQFileBookmarkObject>();
    loop->setTitle("loop");
    loop->setChildren(TQFileBookmarkObjectList{loop});
    const QByteArray cyclic = TQFileBookmarkObject::archivedDataWithEntries({loop});
    // The entry owns itself through its shared pointer. Dropping the children breaks that ring;
    // otherwise the object would outlive the test.
    loop->setChildren(std::nullopt);
    // Four kinds of damage: an entry containing itself, an archive cut in half, bytes that form no
    // archive, and no bytes.
    const QList<QByteArray> damaged{cyclic, good.left(good.size() / 2), QByteArray(100, '\xff'), QByteArray()};
    for (const QByteArray &data : damaged)
        EXPECT_TRUE(TQFileBookmarkObject::entriesWithArchivedData(data).empty());

    // The entries of the refused list let go of each other.
    std::weak_ptr<TQFileBookmarkObject> decodedLoop;
    {
        // Decodes the cyclic archive step by step, because entriesWithArchivedData() gives back an
        // empty list and so leaves no entry to watch.
        TQKeyedUnarchiver unarchiver(cyclic, TQFileBookmarkObject::codingClasses());
        const TQFileBookmarkObjectList entries =
            unarchiver.decodeArrayOfObjectsOfClass<TQFileBookmarkObject>(QStringLiteral("entries"));
        ASSERT_EQ(entries.size(), 1u);
        decodedLoop = entries.front();
        // Empties the children of the decoded entries, which cuts the self-reference. The
        // remaining owners are the local list and the unarchiver, and both end with this block, so
        // the weak pointer outside must then have expired.
        unarchiver.releaseDecodedObjects();
        EXPECT_FALSE(entries.front()->children().has_value());
    }
    EXPECT_TRUE(decodedLoop.expired());

    // A bookmark is not resolved for data that is not one.
    EXPECT_TRUE(TQBookmarkData::URLForBookmark(QByteArray("garbage")).isEmpty());
    // A map of four entries cut after its first key: read whole, it crashed.
    EXPECT_TRUE(TQBookmarkData::URLForBookmark(QByteArray("\xa4\x36", 2)).isEmpty());
    EXPECT_TRUE(TQBookmarkData::recordedPathOfBookmark(QByteArray("\xa4\x36", 2)).isEmpty());
    // No bookmark is made for a file that does not exist, and the result tests as false.
    EXPECT_FALSE(TQBookmarkData::bookmarkForURL(QUrl::fromLocalFile(folder.filePath("missing"))));
}
