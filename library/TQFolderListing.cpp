/*
 * Walks a folder on disc depth first and builds library nodes from it. The public call claims the
 * root; after that, listing a directory and building a folder node call each other, one level
 * deeper each time. The set of claimed directories spans the whole walk and is not cleared, so one
 * object lists its root once and a second call returns no nodes. The stop flag is read before each
 * entry and again at the end, so a stopped walk returns an empty list, not a partial one.
 */
#include "library/TQFolderListing.h"

#include "document/TQFileImporter.h"
#include "document/TQRTFReader.h"
#include "foundation/AttributedStringFromTaggedText.h"
#include "library/TQLibraryController.h"
#include "platform/TQLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

namespace {

// Folder notes are the program's own or the user's; anything larger than this
// is not a note, and is cut like the notes of documents.
constexpr qint64 kMaximumNotesFileSize = 4 * TQLibraryObject::kMaximumNotesLength;

// What the path names, links followed: `st_mode` and the directory's identity.
std::optional<struct stat> listingStatus(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

bool isRegularFile(const QString &path)
{
    const std::optional<struct stat> status = listingStatus(path);
    return status && S_ISREG(status->st_mode);
}

// Also keeps the notes files folder.txt and folder.rtf from showing up as leaves.
bool isSkippedExtension(const QString &extension)
{
    return extension == u"txt" || extension == u"rtf" || extension == u"text" || extension == u"dat";
}

// The type is tested before opening, since opening a pipe can block. A file over the limit is cut
// there, not refused, and an empty file gives an empty array, which notesOfFolder() treats as no
// notes.
std::optional<QByteArray> boundedNotesFile(const QString &path)
{
    if (!isRegularFile(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(kMaximumNotesFileSize);
}

// folder.txt wins by being listed at all: if it is empty or can't be read, the folder has no
// notes, even with a folder.rtf beside it.
std::optional<TQAttributedString> notesOfFolder(const QString &path, const QStringList &entries)
{
    if (entries.contains(QStringLiteral("folder.txt"))) {
        const std::optional<QByteArray> bytes = boundedNotesFile(path + QStringLiteral("/folder.txt"));
        if (!bytes || bytes->isEmpty())
            return std::nullopt;
        return AttributedStringFromTaggedText::mutableAttributedStringFromTagContent(QString::fromUtf8(*bytes));
    }
    if (!entries.contains(QStringLiteral("folder.rtf")))
        return std::nullopt;
    const std::optional<QByteArray> bytes = boundedNotesFile(path + QStringLiteral("/folder.rtf"));
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    std::optional<TQAttributedString> notes = TQRTFReader::attributedStringWithRTF(*bytes);
    if (notes && notes->length() == 0)
        return std::nullopt;
    return notes;
}

TQLibraryObjectRef leafObjectForFile(const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    // The tests on the name and type come first, then the one on the file itself. That one follows
    // links, so a link to a regular file can become a leaf.
    if (isSkippedExtension(QFileInfo(path).suffix()) || !TQFileImporter::fileTypeWithURL(url) || !isRegularFile(path))
        return nullptr;
    return TQLibraryObject::createWithFileURL(url);
}

// Folders first, then by title; the numeric prefixes decide the order and are
// not shown.
TQLibraryObjectList inLibraryOrder(TQLibraryObjectList nodes)
{
    // Sorting has to come before the prefixes are removed: "1 Waltz" belongs ahead of "2 Aria",
    // but the bare titles would sort the other way. Being stable, the sort leaves equal nodes in
    // the order they were listed.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const auto &a, const auto &b) { return a->compareByChildrenAndTitle(b) < 0; });
    for (const TQLibraryObjectRef &node : nodes)
        node->setTitle(TQLibraryController::stringByRemovingNumericPrefixFromString(node->title()));
    return nodes;
}

} // namespace

TQFolderListing::TQFolderListing(const QString &rootPath, std::shared_ptr<Control> control)
    : m_rootPath(rootPath)
    , m_control(control ? std::move(control) : std::make_shared<Control>())
{
    // Nodes keep the paths as given (the library's prefix tests rely on
    // them); where links lead is judged by the folder's real place.
    const QString canonical = QFileInfo(rootPath).canonicalFilePath();
    // The closing slash stops "/music/a" from matching "/music/ab"; the root "/" already has one.
    // A path that doesn't exist leaves the prefix empty, and linkLeadsInside() then refuses every
    // link.
    m_rootPrefix = canonical.isEmpty() || canonical.endsWith(u'/') ? canonical : canonical + u'/';
}

TQLibraryObjectList TQFolderListing::objectsInRootFolder_notes(std::optional<TQAttributedString> *notes)
{
    // Cleared first, so a root that can't be listed doesn't leave the caller with old notes.
    if (notes != nullptr)
        notes->reset();
    if (m_rootPath.isEmpty() || !claimDirectory(m_rootPath))
        return {};
    TQLibraryObjectList objects = objectsInDirectory_depth_notes(m_rootPath, 0, notes);
    return isStopped() ? TQLibraryObjectList() : objects;
}

bool TQFolderListing::claimDirectory(const QString &path)
{
    const std::optional<struct stat> status = listingStatus(path);
    if (!status || !S_ISDIR(status->st_mode))
        return false;
    // Both numbers are needed, as an inode is unique only within its device.
    const DirectoryIdentity identity(quint64(status->st_dev), quint64(status->st_ino));
    if (m_listed.contains(identity))
        return false;
    // Claimed before its entries are read, so a link further down that leads back here finds it
    // taken.
    m_listed.insert(identity);
    return true;
}

bool TQFolderListing::linkLeadsInside(const QString &path) const
{
    // With the slash added, a link to the root itself also matches the prefix; claimDirectory()
    // then turns it away as already listed.
    const QString target = QFileInfo(path).canonicalFilePath() + u'/';
    return !m_rootPrefix.isEmpty() && target.startsWith(m_rootPrefix);
}

TQLibraryObjectList TQFolderListing::objectsInDirectory_depth_notes(const QString &path, int depth,
                                                                   std::optional<TQAttributedString> *notes)
{
    if (m_control->willListDirectory)
        m_control->willListDirectory(path);
    // Hidden and system entries are requested too, and names starting with a dot are dropped
    // below. The order doesn't matter here because both lists are sorted later.
    const QStringList entries =
        QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    if (notes != nullptr)
        *notes = notesOfFolder(path, entries);
    // Entries in name order, links after the rest: a link inside the folder
    // to a directory is listed only when the directory itself was not.
    QStringList names;
    QStringList links;
    for (const QString &name : entries) {
        if (name.startsWith(u'.'))
            continue;
        (QFileInfo(path + u'/' + name).isSymLink() ? links : names) << name;
    }
    // A fixed order makes the walk repeatable: of two links in this folder to the same unlisted
    // directory, the first by name gets it.
    names.sort();
    links.sort();
    TQLibraryObjectList nodes;
    for (const QString &name : names + links) {
        if (isStopped())
            return {};
        // Counts entries that yield no node as well, but not names starting with a dot.
        ++m_control->entriesListed;
        const QString entryPath = path + u'/' + name;
        const QFileInfo entry(entryPath);
        TQLibraryObjectRef node;
        // isDir() follows links, so a linked directory arrives here and must also pass the test
        // below.
        if (entry.isDir()) {
            if (!entry.isSymLink() || linkLeadsInside(entryPath))
                node = folderObjectForDirectory_depth(entryPath, depth + 1);
        } else {
            node = leafObjectForFile(entryPath);
        }
        if (node)
            nodes.push_back(std::move(node));
    }
    return inLibraryOrder(std::move(nodes));
}

TQLibraryObjectRef TQFolderListing::folderObjectForDirectory_depth(const QString &path, int depth)
{
    // The root is depth 0, so folders at depths 1 to 32 are listed and one at 33 is left out. This
    // comes before the claim, so a folder refused here can still be listed through a link nearer
    // the root.
    if (depth > maximumDepth) {
        TQLog::processLog(QStringLiteral("TQFolderListing left out %1: folders nested deeper than %2 are not listed")
                              .arg(path)
                              .arg(maximumDepth));
        return nullptr;
    }
    if (!claimDirectory(path))
        return nullptr;
    std::optional<TQAttributedString> notes;
    // After a stop this list is empty and a node is still built from it, but
    // objectsInRootFolder_notes() discards the whole result.
    const TQLibraryObjectList children = objectsInDirectory_depth_notes(path, depth, &notes);
    return TQLibraryController::folderObjectWithTitle_children_notes(QFileInfo(path).completeBaseName(), children,
                                                                    notes);
}
