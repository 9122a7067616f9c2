/*
 * Converts library nodes to storable entries and back. Going in, a node tree is copied recursively
 * into titles, bookmarks and child lists; coming out, each entry becomes a folder, a file leaf or
 * a bare titled node, depending on which of these it holds. An absent child list means a leaf and
 * an empty one an empty folder, a difference that both conversions and the archive keep. Lists are
 * archived under one key and are handed back only after checks on size, decoding and nesting.
 */
#include "library/TQFileBookmarkObject.h"

#include "library/TQBookmarkData.h"
#include "platform/TQCodedTree.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQResources.h"

#include <QBuffer>
#include <QCborArray>
#include <QFileInfo>

namespace {

const QString kEntriesKey = QStringLiteral("entries");

// Gives the tree check a plain list to walk; a leaf counts as having no children.
std::vector<TQFileBookmarkObjectRef> childrenOfStoredEntry(const TQFileBookmarkObject &entry)
{
    return entry.children().value_or(TQFileBookmarkObjectList());
}

} // namespace

TQFileBookmarkObjectRef TQFileBookmarkObject::createWithFileBrowserObject(const TQLibraryObject &node)
{
    auto entry = std::make_shared<TQFileBookmarkObject>();
    entry->initWithFileBrowserObject(node);
    return entry;
}

// An unavailable entry keeps the bookmark it was loaded with while its file is
// still missing, so an unmounted disc does not cost the user the entry.
std::optional<QByteArray> TQFileBookmarkObject::bookmarkOfNode(const TQLibraryObject &node)
{
    const QUrl url = node.fileURL();
    const std::optional<QByteArray> kept = node.unresolvedBookmark();
    if (kept && (url.isEmpty() || !QFileInfo::exists(url.toLocalFile())))
        return kept;
    if (url.isEmpty())
        return std::nullopt;
    // Once the file exists again at its URL, a fresh bookmark takes the place of the kept one.
    return TQBookmarkData::bookmarkForURL(url);
}

// Copies the whole subtree. A folder node that has a file URL gets a bookmark as well as children,
// but fileBrowserObject() looks at the children first and rebuilds it as a folder.
void TQFileBookmarkObject::initWithFileBrowserObject(const TQLibraryObject &node)
{
    setTitle(node.title());
    setBookmark(bookmarkOfNode(node));
    const TQLibraryObjectArray nodeChildren = node.children();
    if (!nodeChildren) {
        setChildren(std::nullopt);
        return;
    }
    TQFileBookmarkObjectList entries;
    entries.reserve(nodeChildren->size());
    for (const TQLibraryObjectRef &child : *nodeChildren)
        entries.push_back(createWithFileBrowserObject(*child));
    setChildren(entries);
}

// A child that yields no node is left out and the others stay. The child list is set even when
// nothing remains, so the result is still a folder.
TQLibraryObjectRef TQFileBookmarkObject::folderObject(const TQFileBookmarkObjectList &children) const
{
    TQLibraryObjectRef node = TQLibraryObject::create();
    node->setTitle(title());
    node->setLocked(false);
    TQLibraryObjectList nodes;
    for (const TQFileBookmarkObjectRef &child : children) {
        if (TQLibraryObjectRef childNode = child->fileBrowserObject())
            nodes.push_back(std::move(childNode));
    }
    node->setChildren(nodes);
    node->setImage(TQResources::imageNamed(QStringLiteral("TQFavouriteFile")));
    return node;
}

// Tries the bookmark first, then the path recorded in it. When neither gives a location the result
// is null, and folderObject() drops the entry.
TQLibraryObjectRef TQFileBookmarkObject::fileObject(const QByteArray &bookmark) const
{
    TQLibraryObjectRef node = TQLibraryObject::create();
    node->setTitle(title());
    node->setLocked(false);
    const QUrl url = TQBookmarkData::URLForBookmark(bookmark);
    if (!url.isEmpty()) {
        node->setFileURL(url);
        return node;
    }
    const QString recordedPath = TQBookmarkData::recordedPathOfBookmark(bookmark);
    if (recordedPath.isEmpty())
        return nullptr;
    node->setFileURL(QUrl::fromLocalFile(recordedPath));
    // bookmarkOfNode() reads this back at the next save, so the original bookmark survives while
    // the file is missing.
    node->setUnresolvedBookmark(bookmark);
    return node;
}

TQLibraryObjectRef TQFileBookmarkObject::fileBrowserObject() const
{
    if (const auto list = children())
        return folderObject(*list);
    if (const auto data = bookmark())
        return fileObject(*data);
    // With neither children nor a bookmark, only the title is left to restore.
    TQLibraryObjectRef node = TQLibraryObject::create();
    node->setTitle(title());
    node->setLocked(false);
    return node;
}

// ---- Archive ---------------------------------------------------------------------

TQCodingClassList TQFileBookmarkObject::codingClasses()
{
    return {TQCodingClass::of<TQFileBookmarkObject>()};
}

// Absent fields are not written at all, so that decoding can tell a missing child list from an
// empty one.
void TQFileBookmarkObject::encodeWithCoder(TQKeyedArchiver &coder) const
{
    coder.encodeString(title(), QStringLiteral("title"));
    if (const auto list = children())
        coder.encodeObjectArray(*list, QStringLiteral("children"));
    if (const auto data = bookmark())
        coder.encodeData(*data, QStringLiteral("bookmark"));
}

void TQFileBookmarkObject::initWithCoder(TQKeyedUnarchiver &coder)
{
    setTitle(coder.decodeStringForKey(QStringLiteral("title")));
    // Decoding without this test could turn a leaf into an empty folder. The bookmark below is
    // likewise set only when a byte array was stored.
    if (coder.decodeValueForKey(QStringLiteral("children")).isArray())
        setChildren(coder.decodeArrayOfObjectsOfClass<TQFileBookmarkObject>(QStringLiteral("children")));
    const QCborValue data = coder.decodeValueForKey(QStringLiteral("bookmark"));
    if (data.isByteArray())
        setBookmark(data.toByteArray());
}

// Entries own their children through shared pointers, so entries in a loop would keep one another
// alive for good. Clearing the list breaks the loop and lets them be freed.
void TQFileBookmarkObject::releaseDecodedReferences()
{
    setChildren(std::nullopt);
}

QByteArray TQFileBookmarkObject::archivedDataWithEntries(const TQFileBookmarkObjectList &entries)
{
    TQKeyedArchiver archiver;
    archiver.encodeObjectArray(entries, kEntriesKey);
    // There is no root object, because the list is found by its own key.
    return archiver.encodedDataWithRootObject(nullptr);
}

TQFileBookmarkObjectList TQFileBookmarkObject::entriesWithArchivedData(const QByteArray &data)
{
    // The size is checked before any decoding starts. The limit is 16 * 1024 * 1024 = 16777216
    // bytes, and an archive of exactly that size is still read.
    if (data.isEmpty() || data.size() > kMaximumArchiveSize)
        return {};
    TQKeyedUnarchiver unarchiver(data, codingClasses());
    TQFileBookmarkObjectList entries = unarchiver.decodeArrayOfObjectsOfClass<TQFileBookmarkObject>(kEntriesKey);
    // After an error, entries that did decode are dropped too, so a caller doesn't mistake part of
    // a list for the whole.
    if (unarchiver.hasError())
        return {};
    // Stored lists come from disc and may be damaged: entries that reach one
    // another, or nest deeper than any user folder, refuse the whole list.
    if (!TQCodedTree::isTree(entries, childrenOfStoredEntry, kMaximumDepth)) {
        unarchiver.releaseDecodedObjects();
        return {};
    }
    return entries;
}

// ---- Text and helpers -----------------------------------------------------------

QString TQFileBookmarkObject::description() const
{
    // Deeper levels are not indented further: A holding B, which holds C, gives "A", "+  B" and "+
    // C" on three lines.
    QString text = title();
    if (const auto list = children()) {
        for (const TQFileBookmarkObjectRef &child : *list)
            text += QStringLiteral("\n+  ") + child->description();
    }
    return text;
}

QByteArray TQFileBookmarkObject::dataForImage(const QImage &image)
{
    if (image.isNull())
        return QByteArray();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

std::optional<QDateTime> TQFileBookmarkObject::modificationDateWithURL(const QUrl &url)
{
    const QFileInfo info(url.toLocalFile());
    if (!url.isLocalFile() || !info.exists())
        return std::nullopt;
    return info.lastModified();
}
