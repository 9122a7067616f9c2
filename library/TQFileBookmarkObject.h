#pragma once

#include "library/TQLibraryObject.h"
#include "platform/TQCodingClass.h"
#include "platform/TQCodingObject.h"
#include "foundation/TQAtomicProperty.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class TQFileBookmarkObject;
using TQFileBookmarkObjectRef = std::shared_ptr<TQFileBookmarkObject>;
using TQFileBookmarkObjectList = std::vector<TQFileBookmarkObjectRef>;

// The stored form of a library entry outside the library folder: its title,
// the bookmark of its file, and for a folder the stored forms of its children.
class TQFileBookmarkObject : public TQCodingObject
{
public:
    TQ_CODING_CLASS(TQFileBookmarkObject)

    TQFileBookmarkObject() = default;

    static TQFileBookmarkObjectRef createWithFileBrowserObject(const TQLibraryObject &node);
    void initWithFileBrowserObject(const TQLibraryObject &node);
    // A new library node for the entry; none when its bookmark is not one.
    // An entry whose file cannot be found comes back as an unavailable leaf
    // that keeps its bookmark.
    TQLibraryObjectRef fileBrowserObject() const;

    static TQCodingClassList codingClasses();
    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;
    // Drops the children of an entry whose stored list is refused.
    void releaseDecodedReferences() override;

    // The archive of a list of entries, and the list back; an archive that
    // cannot be read, or whose entries reach one another in a loop, gives an
    // empty list.
    static QByteArray archivedDataWithEntries(const TQFileBookmarkObjectList &entries);
    static TQFileBookmarkObjectList entriesWithArchivedData(const QByteArray &data);

    QString description() const;
    static QByteArray dataForImage(const QImage &image);
    static std::optional<QDateTime> modificationDateWithURL(const QUrl &url);

    QString title() const { return m_title.load(); }
    void setTitle(const QString &value) { m_title.store(value); }
    std::optional<TQFileBookmarkObjectList> children() const { return m_children.load(); }
    void setChildren(const std::optional<TQFileBookmarkObjectList> &value) { m_children.store(value); }
    std::optional<QByteArray> bookmark() const { return m_bookmark.load(); }
    void setBookmark(const std::optional<QByteArray> &value) { m_bookmark.store(value); }

    // Deep stored lists are refused: no user folder is nested this far.
    static constexpr int kMaximumDepth = 64;
    static constexpr qsizetype kMaximumArchiveSize = 16 * 1024 * 1024;

private:
    static std::optional<QByteArray> bookmarkOfNode(const TQLibraryObject &node);
    TQLibraryObjectRef folderObject(const TQFileBookmarkObjectList &children) const;
    TQLibraryObjectRef fileObject(const QByteArray &bookmark) const;

    TQAtomicProperty<QString> m_title;
    TQAtomicProperty<std::optional<TQFileBookmarkObjectList>> m_children;
    TQAtomicProperty<std::optional<QByteArray>> m_bookmark;
};
