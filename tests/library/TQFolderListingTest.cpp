#include "library/TQFolderListing.h"

#include "tests/support/TQTestLogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

void writeListingFile(const QString &path, const QByteArray &bytes = "document")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void linkListingEntry(const QString &target, const QString &link)
{
    ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
}

// The listed tree as text: a folder's title, then its children indented.
QString listedTree(const TQLibraryObjectList &nodes, int depth = 0)
{
    QString text;
    for (const TQLibraryObjectRef &node : nodes) {
        text += QString(depth * 2, u' ') + node->title() + u'\n';
        if (const TQLibraryObjectArray children = node->children())
            text += listedTree(*children, depth + 1);
    }
    return text;
}

int listedDepth(const TQLibraryObjectList &nodes)
{
    int deepest = 0;
    for (const TQLibraryObjectRef &node : nodes) {
        if (const TQLibraryObjectArray children = node->children())
            deepest = std::max(deepest, 1 + listedDepth(*children));
    }
    return deepest;
}

} // namespace

TEST(TQFolderListing, EachFolderIsListedOnceAndNoLinkLeadsOutOfIt)
{
    QTemporaryDir disc;
    const QString root = disc.filePath(QStringLiteral("Dropped"));
    writeListingFile(root + QStringLiteral("/Garnet.tqdx"));
    writeListingFile(root + QStringLiteral("/Shelf/Quartz.tqdx"));
    writeListingFile(root + QStringLiteral("/.hidden/Spinel.tqdx"));
    writeListingFile(disc.filePath(QStringLiteral("Elsewhere/Outside.tqdx")));
    // Two links to the folder itself, one back up, one to a folder listed
    // already, one out of it, one to the root of the file system.
    linkListingEntry(QStringLiteral("."), root + QStringLiteral("/Again"));
    linkListingEntry(root, root + QStringLiteral("/Once More"));
    linkListingEntry(QStringLiteral(".."), root + QStringLiteral("/Shelf/Up"));
    linkListingEntry(QStringLiteral("Shelf"), root + QStringLiteral("/Also Shelf"));
    linkListingEntry(disc.filePath(QStringLiteral("Elsewhere")), root + QStringLiteral("/Out"));
    linkListingEntry(QStringLiteral("/"), root + QStringLiteral("/Everything"));
    // A link inside to a folder not listed for itself is followed.
    linkListingEntry(QStringLiteral(".hidden"), root + QStringLiteral("/Hidden Shelf"));
    // A pipe would block whoever reads it: neither a document nor notes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/Pipe.tqdx")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/folder.txt")).constData(), 0600), 0);

    auto control = std::make_shared<TQFolderListing::Control>();
    TQFolderListing listing(root, control);
    std::optional<TQAttributedString> notes;
    const TQLibraryObjectList nodes = listing.objectsInRootFolder_notes(&notes);
    EXPECT_EQ(listedTree(nodes), QStringLiteral("Hidden Shelf\n  Spinel\nShelf\n  Quartz\nGarnet\n"));
    EXPECT_FALSE(notes.has_value());
    EXPECT_GT(control->entriesListed.load(), 0);
    EXPECT_FALSE(listing.isStopped());

    // The same folder dropped through a link to it lists the same.
    linkListingEntry(root, disc.filePath(QStringLiteral("Link to Dropped")));
    EXPECT_EQ(listedTree(TQFolderListing(disc.filePath(QStringLiteral("Link to Dropped"))).objectsInRootFolder_notes(nullptr)),
              listedTree(nodes));
}

TEST(TQFolderListing, FoldersDeeperThanTheLimitAreLeftOut)
{
    QTemporaryDir disc;
    QString path = disc.filePath(QStringLiteral("Deep"));
    for (int level = 0; level < TQFolderListing::maximumDepth + 8; ++level) {
        path += QStringLiteral("/Level");
        writeListingFile(path + QStringLiteral("/Leaf.tqdx"));
    }
    TQTestLogCapture log;
    const TQLibraryObjectList nodes = TQFolderListing(disc.filePath(QStringLiteral("Deep"))).objectsInRootFolder_notes(nullptr);
    EXPECT_EQ(listedDepth(nodes), TQFolderListing::maximumDepth);
    EXPECT_EQ(log.lines().size(), 1);
}

TEST(TQFolderListing, AStoppedListingGivesNothing)
{
    QTemporaryDir disc;
    for (const char *name : {"A/a.tqdx", "B/b.tqdx", "C/c.tqdx"})
        writeListingFile(disc.filePath(QString::fromLatin1(name)));
    auto control = std::make_shared<TQFolderListing::Control>();
    int listed = 0;
    // Stopped from "another thread" while the second folder is listed.
    control->willListDirectory = [&](const QString &) {
        if (++listed == 2)
            control->stopped = true;
    };
    TQFolderListing listing(disc.path(), control);
    EXPECT_TRUE(listing.objectsInRootFolder_notes(nullptr).empty());
    EXPECT_TRUE(listing.isStopped());
    EXPECT_EQ(listed, 2);

    // No folder at all gives nothing either.
    EXPECT_TRUE(TQFolderListing(disc.filePath(QStringLiteral("missing"))).objectsInRootFolder_notes(nullptr).empty());
}
