#pragma once

#include "foundation/TQAttributedString.h"
#include "foundation/TQLockedProperties.h"
#include "foundation/TQPasteboardTypes.h"
#include "platform/TQCodingClass.h"
#include "platform/TQCodingObject.h"
#include "platform/TQNotificationCenter.h"
#include "structure/TQFormulaDictionary.h"

#include <QByteArray>
#include <QVariant>

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;
class TQGraphView;
class TQLibraryObject;

using TQLibraryObjectRef = std::shared_ptr<TQLibraryObject>;
using TQLibraryObjectList = std::vector<TQLibraryObjectRef>;
// An immutable list of nodes; null is no list, which is not an empty one.
using TQLibraryObjectArray = std::shared_ptr<const TQLibraryObjectList>;

// The one node of the structure library: a folder (it has a children list,
// possibly empty) or a leaf standing for one file (no children list). A leaf
// caches what the browser shows and searches without opening the document:
// notes, keywords, formulae, the first crystal's space group, density and
// volume, and the file's previews.
//
// The metadata and previews are loaded on background threads while the
// interface reads them; every field is read and written whole under the
// object's own lock, and no operation calls out while holding it.
class TQLibraryObject : public TQCodingObject,
                        public TQLockedProperties,
                        public std::enable_shared_from_this<TQLibraryObject>
{
public:
    TQ_CODING_CLASS(TQLibraryObject)

    static const QString previewGeneratedNotification;
    // Calls `respond` on the main thread, while `context` lives, for every
    // object whose previews were made (on a worker thread). Queued rather than
    // waited for: a main thread that waits for that worker must not be waited
    // for in turn. The observation lasts as long as the returned value.
    static TQNotificationObservation observePreviewsOnMainThread(QObject *context,
                                                                 std::function<void(const TQLibraryObject *)> respond);
    static const QString libraryObjectPasteboardType;
    // Another program can put any bytes under the private type; larger data
    // is not decoded.
    static constexpr qsizetype kMaximumArchiveSize = 64 * 1024 * 1024;

    // Text read from documents is cut to these bounds: the library holds the
    // metadata of every file at once, and a damaged or hostile document could
    // otherwise make one entry hold megabytes.
    static constexpr int kMaximumNotesLength = 64 * 1024;
    static constexpr int kMaximumKeywordCount = 256;
    static constexpr int kMaximumKeywordLength = 256;
    static constexpr int kMaximumSpaceGroupLength = 64;
    static constexpr int kMaximumPreviewCount = 20;

    TQLibraryObject() = default;

    // ---- Creation and copying (TQLibraryObject.cpp) -----------------------------

    static TQLibraryObjectRef create();
    static TQLibraryObjectRef createWithFileURL(const QUrl &url);
    static TQLibraryObjectRef createFolder(const QString &title, const TQLibraryObjectList &children = {});
    void init();
    // Resets every field to the value of a new object.
    void setup();
    void initWithFileURL(const QUrl &url);
    // A deep copy of the subtree; formula text, space group, density, volume,
    // the multi-structure and animation flags and the title caches are not
    // carried over.
    TQLibraryObjectRef copyWithZone() const;
    void initWithFileBrowserObject(const TQLibraryObject &source);

    // ---- Kinds of file ---------------------------------------------------------

    bool isNativeObject() const;
    bool isPDF() const;
    bool isHTML() const;
    bool isHelp() const;
    bool isImage() const;
    bool isStructure() const;
    bool isLeaf() const { return children() == nullptr; }
    bool hasSubfolders() const;
    qint64 numStructures() const;

    // ---- Children ----------------------------------------------------------------

    void addChildObjects(const TQLibraryObjectList &objects);
    void removeChildObjects(const TQLibraryObjectList &objects);
    TQLibraryObjectArray directories() const;
    void setDirectories(const TQLibraryObjectList &folders);
    void addImagesForSubfolders();

    // ---- Metadata and previews (TQLibraryObject+Metadata.cpp) --------------------

    void loadMetadata();
    void createPreview();
    // The graph view only asks for the metadata as a second way (present means load).
    // Nothing is thrown out of it: a file that cannot be read, for want of
    // memory too, leaves the object as it was, with a log line.
    void loadMetadata_andPreview_withGraphView(bool loadMetadata, bool loadPreview, const TQGraphView *graphView);
    void updatePreview();

    // ---- Images (TQLibraryObject+Images.cpp) -----------------------------------

    QImage iconImage() const;
    QImage folderImage() const;
    QImage documentThumbnailWithFrameIndex(qint64 index) const;
    static QImage documentThumbnailWithImageArray(const QList<QImage> &images);

    // ---- Derived values --------------------------------------------------------

    QString subscriptedFormulaString();
    QString generateSubscriptedFormulaString() const;
    QString keywordString() const;
    // The ASCII letters of the formula, lower-cased, in order.
    QByteArray elementsChars() const;
    QString elementsString() const;
    QString adjustedTitle() const;

    // ---- Tree queries (TQLibraryObject+Tree.cpp) -------------------------------

    TQLibraryObjectList descendants() const;
    std::optional<TQLibraryObjectList> leaves() const;
    std::optional<TQLibraryObjectList> subFolders() const;
    TQLibraryObjectRef parentOfChild(const TQLibraryObjectRef &object);
    bool descendantsIncludeChild(const TQLibraryObjectRef &object);
    TQLibraryObjectRef childWithTitle(const QString &title) const;
    TQLibraryObjectRef descendantWithTitle(const QString &title) const;
    TQLibraryObjectRef descendantFolderWithTitle(const QString &title) const;
    TQLibraryObjectRef descendantWithPath(const QString &path);
    bool childrenIncludesURL(const QUrl &url) const;
    void createChildrenFromTitlePath();
    void mergeChildDirectoriesWithSameName();
    // Whether the object is somewhere below this node.
    bool subtreeIncludes(const TQLibraryObjectRef &object) const;

    // ---- Searches (TQLibraryObject+Searches.cpp) --------------------------------

    std::optional<TQLibraryObjectList> flatDescendantsWithTitlesContainingString(const QString &query);
    TQLibraryObjectList descendantsWithTitlesContainingString(const QString &query);
    std::optional<TQLibraryObjectList> descendantsWithNotesContainingString(const QString &query);
    std::optional<TQLibraryObjectList> descendantsWithNotesContainingWordsInString(const QString &query);
    static QStringList wordsInString(const QString &text);
    std::optional<TQLibraryObjectList> descendantsWithKeywordsContainingString(const QString &query);
    std::optional<TQLibraryObjectList> descendantsWithKeywords(const QStringList &keywords);
    std::optional<TQLibraryObjectList> descendantsWithFormulaContainingElements(const QStringList &elements);
    std::optional<TQLibraryObjectList> descendantsWithFormulaMatchingElements(const QStringList &elements);
    std::optional<TQLibraryObjectList> descendantsWithFormulaMatchingFormula(const TQFormulaDictionary &formula);
    bool formulaContainsElements(const QStringList &elements) const;
    bool formulaMatchesElements(const QStringList &elements) const;
    bool formulaMatchesFormula(const TQFormulaDictionary &formula) const;

    // ---- Comparisons (-1 receiver first, 0 same, +1 receiver last) ----------

    int compareByTitle(const TQLibraryObjectRef &other) const;
    int compareByChildrenAndTitle(const TQLibraryObjectRef &other) const;
    int compareByChildrenAndIndexTitle(const TQLibraryObjectRef &other);
    QString generateTitleForNameIndex() const;
    int compareByFormula(const TQLibraryObjectRef &other) const;

    // ---- Archive and pasteboard (TQLibraryObject+Coding.cpp) -------------------

    static TQCodingClassList codingClasses();
    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    // Starts from an empty object and takes exactly what the archive holds;
    // a value of another kind than its key names leaves that field empty.
    void initWithCoder(TQKeyedUnarchiver &coder) override;
    // Drops the children list of an object whose decode is refused.
    void releaseDecodedReferences() override;
    QByteArray dataForFormulaeDictionaries() const;
    // A block that cannot be read is skipped; none for no data, an unreadable
    // outer archive or an empty list.
    static std::optional<QList<TQFormulaDictionary>>
    formulaeDictionariesWithData(const std::optional<QByteArray> &data);

    QStringList writableTypesForPasteboard(const QMimeData *pasteboard) const;
    TQPasteboardWritingOptions writingOptionsForType_pasteboard(const QString &type, const QMimeData *pasteboard) const;
    QVariant pasteboardPropertyListForType(const QString &type) const;
    // The drag data of the objects: the first one's record (a drop takes one
    // object) and each object's description as text. The caller owns it.
    static QMimeData *dragDataForObjects(const TQLibraryObjectList &objects);
    static QStringList readableTypesForPasteboard(const QMimeData *pasteboard);
    static TQPasteboardReadingOptions readingOptionsForType_pasteboard(const QString &type,
                                                                       const QMimeData *pasteboard);
    // The object an archive of the private type holds, decoded with the
    // library's coding classes only; none for data that is too large, not
    // such an archive, or whose tree reaches a node twice (a cycle or a
    // shared node, which no library holds).
    static TQLibraryObjectRef libraryObjectWithArchivedData(const QByteArray &data);
    // The objects on the pasteboard under the private type (none or one).
    static TQLibraryObjectList libraryObjectsFromPasteboard(const QMimeData *pasteboard);
    // A leaf's title; a folder's "+ " and title, then each child's own text
    // after a line break and a tab.
    QString description() const;

    // ---- Fields --------------------------------------------------------------

    bool locked() const { return TQLockedProperties::locked(m_locked); }
    void setLocked(bool value) { lockedSet(m_locked, value); }
    bool containsCrystal() const { return TQLockedProperties::locked(m_containsCrystal); }
    void setContainsCrystal(bool value) { lockedSet(m_containsCrystal, value); }
    bool containsMolecule() const { return TQLockedProperties::locked(m_containsMolecule); }
    void setContainsMolecule(bool value) { lockedSet(m_containsMolecule, value); }
    bool isMultiStructure() const { return TQLockedProperties::locked(m_isMultiStructure); }
    void setIsMultiStructure(bool value) { lockedSet(m_isMultiStructure, value); }
    bool animationLoopBackAndForth() const { return TQLockedProperties::locked(m_animationLoopBackAndForth); }
    void setAnimationLoopBackAndForth(bool value) { lockedSet(m_animationLoopBackAndForth, value); }
    bool useAnimation() const { return TQLockedProperties::locked(m_useAnimation); }
    void setUseAnimation(bool value) { lockedSet(m_useAnimation, value); }
    QString title() const { return TQLockedProperties::locked(m_title); }
    void setTitle(const QString &value) { lockedSet(m_title, value); }
    std::optional<QString> titleForFormulaIndex() const { return TQLockedProperties::locked(m_titleForFormulaIndex); }
    void setTitleForFormulaIndex(const std::optional<QString> &value) { lockedSet(m_titleForFormulaIndex, value); }
    std::optional<QString> titleForNameIndex() const { return TQLockedProperties::locked(m_titleForNameIndex); }
    void setTitleForNameIndex(const std::optional<QString> &value) { lockedSet(m_titleForNameIndex, value); }
    // An empty URL is no URL.
    QUrl fileURL() const { return TQLockedProperties::locked(m_fileURL); }
    void setFileURL(const QUrl &value) { lockedSet(m_fileURL, value); }
    // A null image is no image.
    QImage image() const { return TQLockedProperties::locked(m_image); }
    void setImage(const QImage &value) { lockedSet(m_image, value); }
    std::optional<QList<QImage>> images() const { return TQLockedProperties::locked(m_images); }
    void setImages(const std::optional<QList<QImage>> &value) { lockedSet(m_images, value); }
    TQLibraryObjectArray children() const { return TQLockedProperties::locked(m_children); }
    void setChildren(TQLibraryObjectArray value) { lockedSet(m_children, std::move(value)); }
    void setChildren(const std::optional<TQLibraryObjectList> &value);
    qint64 countOfDescendants() const { return TQLockedProperties::locked(m_countOfDescendants); }
    void setCountOfDescendants(qint64 value) { lockedSet(m_countOfDescendants, value); }
    std::optional<QString> formulaString() const { return TQLockedProperties::locked(m_formulaString); }
    void setFormulaString(const std::optional<QString> &value) { lockedSet(m_formulaString, value); }
    std::optional<QString> spaceGroupString() const { return TQLockedProperties::locked(m_spaceGroupString); }
    void setSpaceGroupString(const std::optional<QString> &value) { lockedSet(m_spaceGroupString, value); }
    double density() const { return TQLockedProperties::locked(m_density); }
    void setDensity(double value) { lockedSet(m_density, value); }
    double volume() const { return TQLockedProperties::locked(m_volume); }
    void setVolume(double value) { lockedSet(m_volume, value); }
    std::optional<TQAttributedString> notes() const { return TQLockedProperties::locked(m_notes); }
    void setNotes(const std::optional<TQAttributedString> &value) { lockedSet(m_notes, value); }
    std::optional<QStringList> keywords() const { return TQLockedProperties::locked(m_keywords); }
    void setKeywords(const std::optional<QStringList> &value) { lockedSet(m_keywords, value); }
    std::optional<QList<TQFormulaDictionary>> formulaeDictionaries() const
    {
        return TQLockedProperties::locked(m_formulaeDictionaries);
    }
    void setFormulaeDictionaries(const std::optional<QList<TQFormulaDictionary>> &value)
    {
        lockedSet(m_formulaeDictionaries, value);
    }
    double animationTimePerFrame() const { return TQLockedProperties::locked(m_animationTimePerFrame); }
    void setAnimationTimePerFrame(double value) { lockedSet(m_animationTimePerFrame, value); }
    // The stored bookmark of a user's file that could not be found (an
    // unmounted disc, a renamed folder): the entry is kept, shown as
    // unavailable, and stored again as it was until the user removes it.
    std::optional<QByteArray> unresolvedBookmark() const { return TQLockedProperties::locked(m_unresolvedBookmark); }
    void setUnresolvedBookmark(const std::optional<QByteArray> &value) { lockedSet(m_unresolvedBookmark, value); }
    bool isUnavailable() const { return unresolvedBookmark().has_value(); }

private:
    static bool canMergeFolder_into(const TQLibraryObjectRef &later, const TQLibraryObjectRef &earlier);
    void mergeChildDirectoriesOfChildren();
    // The lower-cased extension of the file URL; empty without one.
    QString fileExtension() const;
    static QImage thumbnailOfPreviews(const QList<QImage> &previews);
    // Text and previews from outside (documents, the pasteboard) cut to the bounds.
    static std::optional<TQAttributedString> boundedNotes(std::optional<TQAttributedString> notes);
    static std::optional<QStringList> boundedKeywords(const std::optional<QStringList> &keywords);
    static std::optional<QString> boundedSpaceGroup(std::optional<QString> symbol);
    static std::optional<QList<QImage>> boundedPreviews(const std::optional<QList<QImage>> &previews);
    struct LoadedPreviews;
    struct LoadedMetadata;
    void loadFromFile(const QUrl &url, bool loadMetadata, bool loadPreview);
    void storePreviews(const LoadedPreviews &previews);
    void storeMetadata(const LoadedMetadata &metadata);

    bool m_locked = false;
    bool m_containsCrystal = false;
    bool m_containsMolecule = false;
    bool m_isMultiStructure = false;
    bool m_animationLoopBackAndForth = false;
    bool m_useAnimation = false;
    QString m_title;
    std::optional<QString> m_titleForFormulaIndex;
    std::optional<QString> m_titleForNameIndex;
    QUrl m_fileURL;
    QImage m_image;
    std::optional<QList<QImage>> m_images;
    TQLibraryObjectArray m_children;
    qint64 m_countOfDescendants = 0;
    std::optional<QString> m_formulaString;
    std::optional<QString> m_spaceGroupString;
    double m_density = 0.0;
    double m_volume = 0.0;
    std::optional<TQAttributedString> m_notes;
    std::optional<QStringList> m_keywords;
    std::optional<QList<TQFormulaDictionary>> m_formulaeDictionaries;
    double m_animationTimePerFrame = 0.0;
    std::optional<QByteArray> m_unresolvedBookmark;
};
