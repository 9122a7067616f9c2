#pragma once

#include "foundation/TQAttributedString.h"
#include "library/TQLibraryObject.h"

#include <QPair>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Lists a folder on disc as library nodes: a node for every structure file
// and sub-folder, sorted folders first and by title, with the folder notes of
// "folder.txt" or "folder.rtf". The folder may be anything a user drops, so
// the walk keeps to what can end:
// - each directory is listed once, known by its device and inode, so links
//   that lead back to a folder already listed add nothing;
// - a link to a directory is followed only when it leads to a directory
//   inside the listed folder, never out of it (a link to "/", say);
// - nothing deeper than maximumDepth below the listed folder is listed;
// - only regular files become leaves (a pipe or a device would block whoever
//   reads it), and only a regular file is read as the notes.
// Runs on any thread; the shared control counts the entries listed and lets
// another thread stop the walk.
class TQFolderListing
{
public:
    static constexpr int maximumDepth = 32;

    // Progress and stop of one or more listings, read and set from other threads.
    struct Control {
        std::atomic<qint64> entriesListed{0};
        std::atomic<bool> stopped{false};
        // Called before each directory is listed (tests hold the walk there).
        std::function<void(const QString &path)> willListDirectory;
    };

    explicit TQFolderListing(const QString &rootPath, std::shared_ptr<Control> control = {});

    // The nodes of the root folder's entries; the root's notes into `notes`
    // when given. Empty when the root is no directory or the walk was stopped.
    TQLibraryObjectList objectsInRootFolder_notes(std::optional<TQAttributedString> *notes);
    bool isStopped() const { return m_control->stopped.load(); }

private:
    using DirectoryIdentity = QPair<quint64, quint64>;

    TQLibraryObjectList objectsInDirectory_depth_notes(const QString &path, int depth,
                                                       std::optional<TQAttributedString> *notes);
    TQLibraryObjectRef folderObjectForDirectory_depth(const QString &path, int depth);
    // Whether a directory entry that is a link leads inside the listed folder.
    bool linkLeadsInside(const QString &path) const;
    // Marks the directory as listed; false when it was already, or is none.
    bool claimDirectory(const QString &path);

    QString m_rootPath;
    QString m_rootPrefix;
    std::shared_ptr<Control> m_control;
    QSet<DirectoryIdentity> m_listed;
};
