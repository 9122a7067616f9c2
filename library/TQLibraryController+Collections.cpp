// The user's collections: Recents, Favourites and User Files, and their storage.
#include "library/TQLibraryController.h"

#include "library/TQFileBookmarkObject.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQResources.h"
#include "platform/TQUserDefaults.h"

#include <QCborArray>
#include <QFileInfo>

#include <algorithm>

namespace {

// Recents and Favourites are each stored under two keys: paths relative to the library folder for
// files that belong to the library, and bookmarks for files elsewhere. User Files has only
// bookmarks.
const QString kRecentPathsKey = QStringLiteral("RecentFilePaths");
const QString kRecentBookmarksKey = QStringLiteral("FileBrowserRecentFileBookmarks");
const QString kFavouritePathsKey = QStringLiteral("FavouriteFilePaths");
const QString kFavouriteBookmarksKey = QStringLiteral("FavouriteFileBookmarks");
const QString kUserFileBookmarksKey = QStringLiteral("UserFileBookmarks");
const QString kPathListKey = QStringLiteral("paths");
// 16 * 1024 * 1024 = 16,777,216 bytes. Stored data above this size is treated as no list at all
// and is not decoded.
constexpr qsizetype kMaximumStoredPathListSize = 16 * 1024 * 1024;

// The common form in which this code compares files: two URLs mean the same file if their local
// paths are equal. An empty URL gives an empty string, so callers test for an empty URL before
// they compare.
QString localPathOf(const QUrl &url)
{
    return url.isEmpty() ? QString() : url.toLocalFile();
}

// A collection entry made during a run for a file the library lists shows
// what the library's own node of that file shows, in the list's columns as in
// the grid: the background metadata load at start-up reads only the nodes
// the library had then.
void collectionEntryTakeMetadata(TQLibraryObject &entry, const TQLibraryObject &source)
{
    entry.setNotes(source.notes());
    entry.setKeywords(source.keywords());
    entry.setFormulaeDictionaries(source.formulaeDictionaries());
    entry.setContainsCrystal(source.containsCrystal());
    entry.setContainsMolecule(source.containsMolecule());
    entry.setIsMultiStructure(source.isMultiStructure());
    entry.setFormulaString(source.formulaString());
    entry.setSpaceGroupString(source.spaceGroupString());
    entry.setDensity(source.density());
    entry.setVolume(source.volume());
    // An entry that already has a picture keeps it. Otherwise the set of images and the single
    // image are taken together, so that both come from the same node.
    if (entry.image().isNull()) {
        entry.setImages(source.images());
        entry.setImage(source.image());
    }
}

// Stores the paths as a CBOR array under a key and passes no root object; pathListWithArchivedData
// reads that same key, so the two must change together.
QByteArray archivedPathList(const QStringList &paths)
{
    TQKeyedArchiver archiver;
    archiver.encodeValue(QCborArray::fromStringList(paths), kPathListKey);
    return archiver.encodedDataWithRootObject(nullptr);
}

// Reads what archivedPathList wrote. Missing, oversized or damaged data gives an empty list and no
// error, so a bad preference costs the user the stored entries but does not stop the start-up.
QStringList pathListWithArchivedData(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > kMaximumStoredPathListSize)
        return {};
    TQKeyedUnarchiver unarchiver(data, {});
    const QCborValue value = unarchiver.decodeValueForKey(kPathListKey);
    // The error state is asked for after the decoding, so that it covers the decoding call too.
    if (unarchiver.hasError() || !value.isArray())
        return {};
    QStringList paths;
    // Elements that are not strings are dropped one by one; the rest of the list is still used.
    for (const QCborValue &element : value.toArray()) {
        if (element.isString())
            paths << element.toString();
    }
    return paths;
}

// Returns a copy of the list, so callers can loop over it or edit it while they set new children
// on the folder. A null folder and a folder without a child list both give an empty list.
TQLibraryObjectList childrenOf(const TQLibraryObjectRef &folder)
{
    const TQLibraryObjectArray children = folder ? folder->children() : nullptr;
    return children ? *children : TQLibraryObjectList();
}

QImage userFileImage()
{
    return TQResources::imageNamed(QStringLiteral("TQUserFile"));
}

// Sets the user file picture on the folder and on what subFolders returns; the files inside are
// not touched.
void markUserFolder(const TQLibraryObjectRef &folder)
{
    folder->setImage(userFileImage());
    if (const auto subFolders = folder->subFolders()) {
        for (const TQLibraryObjectRef &subFolder : *subFolders)
            subFolder->setImage(userFileImage());
    }
}

// The node of one file or folder the user adds; none when the listing of the
// folder was stopped.
TQLibraryObjectRef userNodeForURL(const QUrl &url, const std::shared_ptr<TQFolderListing::Control> &control)
{
    // A single file needs no more than this node, which keeps its file URL. Everything below the
    // next check applies to folders only.
    TQLibraryObjectRef node = TQLibraryObject::createWithFileURL(url);
    if (!QFileInfo(url.toLocalFile()).isDir())
        return node;
    TQFolderListing listing(url.toLocalFile(), control);
    std::optional<TQAttributedString> notes;
    node->setChildren(listing.objectsInRootFolder_notes(&notes));
    // Checked before the node is completed: a stopped listing may hold just part of the folder,
    // and a partial folder must not reach the library.
    if (listing.isStopped())
        return nullptr;
    node->setNotes(notes);
    // The folder's node gives up its URL once it is listed. Code that needs the URL later has to
    // carry it separately, as TQUserObjectList does by pairing it with the node.
    node->setFileURL(QUrl());
    markUserFolder(node);
    // The lock is lifted separately on the folder, its subfolders and its descendants, as each
    // call here changes just the one node.
    node->setLocked(false);
    if (const auto subFolders = node->subFolders()) {
        for (const TQLibraryObjectRef &subFolder : *subFolders)
            subFolder->setLocked(false);
    }
    for (const TQLibraryObjectRef &leaf : node->descendants())
        leaf->setLocked(false);
    return node;
}

// The new nodes in the parent's children at the index; none without any.
std::optional<TQLibraryObjectList> insertUserNodes(const TQUserObjectList &objects, const TQLibraryObjectRef &parent,
                                                   qsizetype index)
{
    // Skips null nodes and those whose URL the parent already includes. The check uses the URL
    // from the pair, because a folder's node no longer has one.
    TQLibraryObjectList added;
    for (const auto &[url, node] : objects) {
        if (node && !parent->childrenIncludesURL(url))
            added.push_back(node);
    }
    if (added.empty())
        return std::nullopt;
    const TQLibraryObjectList old = childrenOf(parent);
    // The index is forced into the valid range: with three children, 9 becomes 3 and appends, and
    // -1 becomes 0 and puts the nodes first. For children a, b, c, index 1 and new nodes x, y the
    // result is a, x, y, b, c.
    const qsizetype at = std::clamp<qsizetype>(index, 0, qsizetype(old.size()));
    TQLibraryObjectList combined(old.begin(), old.begin() + at);
    combined.insert(combined.end(), added.begin(), added.end());
    combined.insert(combined.end(), old.begin() + at, old.end());
    parent->setChildren(combined);
    return added;
}

// What an add of the user's does after the nodes are in: the files' metadata,
// and every new node unlocked.
void finishAddedUserNodes(const std::optional<TQLibraryObjectList> &added)
{
    if (!added)
        return;
    for (const TQLibraryObjectRef &node : *added) {
        // An image is taken as the sign that a node needs no loading. Folders have been given
        // theirs by markUserFolder, so this mainly concerns single files.
        if (node->image().isNull())
            node->loadMetadata();
        node->setLocked(false);
    }
}

} // namespace

// The closing slash matters: without it, a path in a neighbouring folder whose name merely begins
// with the library folder's name would count as part of the library.
QString TQLibraryController::libraryFolderPrefix() const
{
    return pathForStructures() + u'/';
}

// Gives null both when there is no personal root and when it has no folder of that title; the
// loading code accepts either.
TQLibraryObjectRef TQLibraryController::collectionFolderNamed(const QString &title) const
{
    const TQLibraryObjectRef personal = personalRootObject();
    return personal ? personal->childWithTitle(title) : nullptr;
}

// Returns the first leaf whose local path equals the given one, or null. Folders and nodes without
// a URL are passed over, so an empty path does not match a node that has no file.
TQLibraryObjectRef TQLibraryController::libraryObjectWithPath_inArray(const QString &path,
                                                                      const TQLibraryObjectList &objects)
{
    const auto found = std::find_if(objects.begin(), objects.end(), [&](const TQLibraryObjectRef &object) {
        const QUrl url = object->fileURL();
        return object->isLeaf() && !url.isEmpty() && localPathOf(url) == path;
    });
    return found == objects.end() ? nullptr : *found;
}

// ---- Loading ---------------------------------------------------------------------------

void TQLibraryController::loadPathCollection(TQAtomicProperty<TQLibraryObjectRef> &field, const QString &title,
                                             const QString &pathsKey, const QString &bookmarksKey,
                                             bool skipMissingFiles)
{
    // Restores one collection from its two stored lists, library files first and bookmarked files
    // after them. Entries that were mixed come back grouped: library file A, outside file B,
    // library file C returns as A, C, B. The library tree must be loaded beforehand, since stored
    // paths are looked up in it.
    const TQLibraryObjectRef folder = collectionFolderNamed(title);
    // Stored even if null, so the controller does not go on using a folder from an earlier load.
    field.store(folder);
    if (!folder)
        return;
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    const TQLibraryObjectList all = rootObject()->descendants();
    const QString prefix = libraryFolderPrefix();
    TQLibraryObjectList entries;
    for (const QString &relativePath : pathListWithArchivedData(defaults.dataForKey(pathsKey))) {
        // The stored path is relative to the library folder, so the entry is still found after the
        // resources have moved to another place.
        const QString fullPath = prefix + relativePath;
        if (skipMissingFiles && !QFileInfo::exists(fullPath))
            continue;
        // The entry is the library's own node and not a copy, so metadata loaded into that node
        // later shows in the collection as well. A path the library does not list is dropped.
        if (TQLibraryObjectRef node = libraryObjectWithPath_inArray(fullPath, all))
            entries.push_back(std::move(node));
    }
    for (const TQFileBookmarkObjectRef &entry :
         TQFileBookmarkObject::entriesWithArchivedData(defaults.dataForKey(bookmarksKey))) {
        if (TQLibraryObjectRef node = entry->fileBrowserObject())
            entries.push_back(std::move(node));
    }
    folder->setChildren(entries);
}

void TQLibraryController::loadRecents()
{
    // The last argument also drops files that the library lists but that are no longer on disk.
    loadPathCollection(m_recentFiles, QStringLiteral("Recents"), kRecentPathsKey, kRecentBookmarksKey, true);
}

void TQLibraryController::loadFavourites()
{
    // Passing false leaves out the check on disk only; a path that the library does not list is
    // still dropped.
    loadPathCollection(m_favouriteFiles, QStringLiteral("Favourites"), kFavouritePathsKey, kFavouriteBookmarksKey,
                       false);
}

// Entries whose files cannot be found are kept, unavailable, with their
// bookmarks: the save that follows renews the bookmarks of the others and
// writes the unavailable ones back as they were.
void TQLibraryController::loadUserFiles()
{
    const TQLibraryObjectRef folder = collectionFolderNamed(QStringLiteral("User Files"));
    setUserFiles(folder);
    if (!folder)
        return;
    TQLibraryObjectList entries;
    for (const TQFileBookmarkObjectRef &entry : TQFileBookmarkObject::entriesWithArchivedData(
             TQUserDefaults::standardUserDefaults().dataForKey(kUserFileBookmarksKey))) {
        TQLibraryObjectRef node = entry->fileBrowserObject();
        if (!node)
            continue;
        // A restored folder gets the same pictures as one that was just added.
        if (!node->isLeaf())
            markUserFolder(node);
        entries.push_back(std::move(node));
    }
    folder->setChildren(entries);
    // Comes after setChildren because the save reads the folder's children; done earlier, it would
    // overwrite the stored bookmarks with the list from before the load.
    saveUserFileBookmarks();
}

// ---- Saving -------------------------------------------------------------------------------

void TQLibraryController::synchronizeDefaults()
{
    TQUserDefaults::standardUserDefaults().synchronize();
}

void TQLibraryController::savePaths(const TQLibraryObjectRef &folder, const QString &key) const
{
    // A missing folder leaves the stored list alone, whereas an existing but empty folder removes
    // it below. This way a collection that could not be set up does not erase what was saved.
    if (!folder)
        return;
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    const TQLibraryObjectList children = childrenOf(folder);
    if (children.empty()) {
        defaults.removeObjectForKey(key);
        return;
    }
    const QString prefix = libraryFolderPrefix();
    QStringList paths;
    for (const TQLibraryObjectRef &child : children) {
        const QUrl url = child->fileURL();
        // A library file loses the prefix and becomes relative. A file elsewhere keeps its full
        // path; on loading, that path with the prefix put before it matches no library file, and
        // the entry comes back from its bookmark instead.
        if (!url.isEmpty())
            paths << localPathOf(url).replace(prefix, QString());
    }
    defaults.setData(archivedPathList(paths), key);
}

// The counterpart of savePaths: it takes the children that lie outside the library folder or have
// no URL, and leaves library files to the path list.
void TQLibraryController::saveBookmarks(const TQLibraryObjectRef &folder, const QString &key) const
{
    if (!folder)
        return;
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    const QString prefix = libraryFolderPrefix();
    TQFileBookmarkObjectList entries;
    for (const TQLibraryObjectRef &child : childrenOf(folder)) {
        const QUrl url = child->fileURL();
        if (url.isEmpty() || !localPathOf(url).startsWith(prefix))
            entries.push_back(TQFileBookmarkObject::createWithFileBrowserObject(*child));
    }
    // With nothing to store, the key is removed, so bookmarks from an earlier save do not come
    // back at the next start.
    if (entries.empty())
        defaults.removeObjectForKey(key);
    else
        defaults.setData(TQFileBookmarkObject::archivedDataWithEntries(entries), key);
}

void TQLibraryController::saveRecentFilePaths()
{
    savePaths(recentFiles(), kRecentPathsKey);
}

void TQLibraryController::saveRecentFileBookmarks()
{
    saveBookmarks(recentFiles(), kRecentBookmarksKey);
}

void TQLibraryController::saveFavouriteFilePaths()
{
    savePaths(favouriteFiles(), kFavouritePathsKey);
}

void TQLibraryController::saveFavouriteFileBookmarks()
{
    saveBookmarks(favouriteFiles(), kFavouriteBookmarksKey);
}

// Unlike the four saves above, this one also writes the defaults through.
void TQLibraryController::saveUserFileBookmarks()
{
    saveBookmarks(userFiles(), kUserFileBookmarksKey);
    synchronizeDefaults();
}

// User Files goes last because its save synchronizes the defaults, which covers the four saves
// before it too.
void TQLibraryController::saveCollections()
{
    saveRecentFilePaths();
    saveRecentFileBookmarks();
    saveFavouriteFilePaths();
    saveFavouriteFileBookmarks();
    saveUserFileBookmarks();
}

// Written through at once: a crash, a kill or a logout after a change must
// not lose it.
void TQLibraryController::storeRecents()
{
    saveRecentFilePaths();
    saveRecentFileBookmarks();
    synchronizeDefaults();
}

void TQLibraryController::storeFavourites()
{
    saveFavouriteFilePaths();
    saveFavouriteFileBookmarks();
    synchronizeDefaults();
}

// ---- Editing --------------------------------------------------------------------------------

void TQLibraryController::updateRecentsForLibraryObject(const TQLibraryObjectRef &object)
{
    // Puts a file at the front of Recents and stores the list at once. An object without a file
    // URL, such as a folder the user added, is not recorded.
    const TQLibraryObjectRef recents = recentFiles();
    if (!recents || !object || object->fileURL().isEmpty())
        return;
    const QString path = localPathOf(object->fileURL());
    const TQLibraryObjectList old = childrenOf(recents);
    // A file that is already listed keeps its place, so the list is ordered by when files were
    // first recorded and not by their latest use.
    if (std::any_of(old.begin(), old.end(), [&](const auto &entry) { return localPathOf(entry->fileURL()) == path; }))
        return;
    // A copy goes into Recents, so the entry is a node separate from the one in the library. Its
    // URL and metadata are then set explicitly from the original.
    TQLibraryObjectRef copy = object->copyWithZone();
    copy->setFileURL(object->fileURL());
    collectionEntryTakeMetadata(*copy, *object);
    TQLibraryObjectList updated{copy};
    // Makes room for the new entry by dropping the last one when the list is full. If the limit
    // were 10, then 10 old entries give keep = 9 and the list has 10 again, while 4 old entries
    // are all kept and the list grows to 5.
    const qsizetype keep = qsizetype(old.size()) >= kMaximumRecentCount ? qsizetype(old.size()) - 1 : qsizetype(old.size());
    updated.insert(updated.end(), old.begin(), old.begin() + keep);
    recents->setChildren(updated);
    storeRecents();
}

// Builds nodes for the URLs without touching the tree; addUserObjects_toParent_atIndex puts them
// in afterwards. It is all or nothing: if the listing of one folder is stopped, the nodes already
// built are discarded and the result is empty.
TQUserObjectList TQLibraryController::userObjectsForURLs_control(
    const QList<QUrl> &urls, const std::shared_ptr<TQFolderListing::Control> &control)
{
    TQUserObjectList objects;
    for (const QUrl &url : urls) {
        TQLibraryObjectRef node = userNodeForURL(url, control);
        if (!node)
            return {};
        // The URL travels beside the node because a folder's node has had its own cleared, and
        // insertUserNodes needs it to detect duplicates.
        objects.emplace_back(url, std::move(node));
    }
    return objects;
}

// Returns the nodes that were really inserted, or nullopt if there is no parent or nothing new, so
// callers can limit their further work to the new nodes.
std::optional<TQLibraryObjectList> TQLibraryController::addArrayOfURLs_toParent_atIndex(
    const QList<QUrl> &urls, const TQLibraryObjectRef &parent, qsizetype index)
{
    if (!parent)
        return std::nullopt;
    // A folder already in the parent is not listed again only to be left out.
    QList<QUrl> fresh;
    for (const QUrl &url : urls) {
        if (!parent->childrenIncludesURL(url))
            fresh << url;
    }
    // The control is made on the spot and not handed out, so a caller has no means of stopping
    // this listing; the separate pair of calls with a control serves that need.
    return insertUserNodes(userObjectsForURLs_control(fresh, std::make_shared<TQFolderListing::Control>()), parent,
                           index);
}

// Lists and inserts in one go, within the caller's thread. The changed list is not saved here.
void TQLibraryController::addUserURLs_toParent_atIndex(const QList<QUrl> &urls, const TQLibraryObjectRef &parent,
                                                       qsizetype index)
{
    finishAddedUserNodes(addArrayOfURLs_toParent_atIndex(urls, parent, index));
}

// The second half of an add whose nodes userObjectsForURLs_control has already built. It finishes
// them in the same way as addUserURLs_toParent_atIndex.
void TQLibraryController::addUserObjects_toParent_atIndex(const TQUserObjectList &objects,
                                                          const TQLibraryObjectRef &parent, qsizetype index)
{
    if (parent)
        finishAddedUserNodes(insertUserNodes(objects, parent, index));
}

// Removes at most one child for each URL, the first with the same local path. The work is done on
// a copy that is set on the parent at the end, so the parent changes once however many URLs there
// are.
void TQLibraryController::removeArrayOfURLs_fromParent(const QList<QUrl> &urls, const TQLibraryObjectRef &parent)
{
    if (!parent || urls.isEmpty())
        return;
    TQLibraryObjectList children = childrenOf(parent);
    for (const QUrl &url : urls) {
        const QString path = localPathOf(url);
        const auto found = std::find_if(children.begin(), children.end(), [&](const TQLibraryObjectRef &child) {
            // Children without a URL are ruled out first, since their empty path would otherwise
            // equal that of an empty URL.
            return !child->fileURL().isEmpty() && localPathOf(child->fileURL()) == path;
        });
        if (found != children.end())
            children.erase(found);
    }
    parent->setChildren(children);
}

void TQLibraryController::addFavouriteURLs(const QList<QUrl> &urls)
{
    const TQLibraryObjectRef favourites = favouriteFiles();
    if (!favourites)
        return;
    // The current number of children as the index places new favourites at the end, in contrast to
    // Recents, where the newest comes first.
    const std::optional<TQLibraryObjectList> added =
        addArrayOfURLs_toParent_atIndex(urls, favourites, qsizetype(childrenOf(favourites).size()));
    if (added) {
        const TQLibraryObjectRef root = rootObject();
        const TQLibraryObjectList all = root ? root->descendants() : TQLibraryObjectList();
        for (const TQLibraryObjectRef &node : *added) {
            // The search runs after the insertion and may therefore meet the new entry itself. The
            // comparison with node below keeps an entry from being used as its own source.
            const TQLibraryObjectRef listed = libraryObjectWithPath_inArray(localPathOf(node->fileURL()), all);
            // The library's node once its metadata is in, else the file itself.
            if (listed && listed != node && listed->formulaeDictionaries())
                collectionEntryTakeMetadata(*node, *listed);
            else if (node->isLeaf())
                node->loadMetadata();
        }
    }
    // Runs even when nothing was added, so the stored form matches the folder after every call
    // that gets this far.
    storeFavourites();
}

void TQLibraryController::removeFavouriteURLs(const QList<QUrl> &urls)
{
    const TQLibraryObjectRef favourites = favouriteFiles();
    if (!favourites)
        return;
    // The removal has to come before the store, which writes whatever children the folder has at
    // that moment.
    removeArrayOfURLs_fromParent(urls, favourites);
    storeFavourites();
}

// Changes the tree only. The stored bookmarks follow with the next saveUserFileBookmarks, whereas
// removeFavouriteURLs stores its change itself.
void TQLibraryController::removeUserURLs(const QList<QUrl> &urls)
{
    removeArrayOfURLs_fromParent(urls, userFiles());
}

// ---- Questions --------------------------------------------------------------------------------

bool TQLibraryController::isFavouriteURL(const QUrl &url) const
{
    if (url.isEmpty())
        return false;
    const QString path = localPathOf(url);
    const TQLibraryObjectList children = childrenOf(favouriteFiles());
    return std::any_of(children.begin(), children.end(), [&](const TQLibraryObjectRef &child) {
        return !child->fileURL().isEmpty() && localPathOf(child->fileURL()) == path;
    });
}

bool TQLibraryController::isFavouriteLibraryObject(const TQLibraryObjectRef &object) const
{
    return object && isFavouriteURL(object->fileURL());
}

// Looks for this very node below User Files, at whatever depth descendants reaches. Another node
// for the same file, such as its copy in Recents, does not count.
bool TQLibraryController::isUserFileLibraryObject(const TQLibraryObjectRef &object) const
{
    const TQLibraryObjectRef folder = userFiles();
    if (!object || !folder)
        return false;
    const TQLibraryObjectList leaves = folder->descendants();
    return std::find(leaves.begin(), leaves.end(), object) != leaves.end();
}

bool TQLibraryController::canAddFileToLibraryObject(const TQLibraryObjectRef &object) const
{
    if (!object || object->isLeaf())
        return false;
    // A locked folder takes no files, with User Files itself as the exception: it accepts them
    // even while locked. Folders the user added were unlocked when they were made, so they accept
    // files as well.
    return !object->locked() || object == userFiles();
}

// Makes a new preview for every favourite with this path and does not stop at the first, so
// duplicates of a file stay alike.
void TQLibraryController::updateFavouriteFilesForURL(const QUrl &url)
{
    const QString path = localPathOf(url);
    for (const TQLibraryObjectRef &child : childrenOf(favouriteFiles())) {
        if (!child->fileURL().isEmpty() && localPathOf(child->fileURL()) == path)
            child->createPreview();
    }
}
