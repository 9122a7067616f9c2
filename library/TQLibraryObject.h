#pragma once

#include "foundation/TQAttributedString.h"
#include "foundation/TQAtomicProperty.h"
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
// interface reads them; every field is read and written whole
// (TQAtomicProperty), and no operation calls out while holding its lock.
class TQLibraryObject : public TQCodingObject,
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

    bool locked() const { return m_locked.load(); }
    void setLocked(bool value) { m_locked.store(value); }
    bool containsCrystal() const { return m_containsCrystal.load(); }
    void setContainsCrystal(bool value) { m_containsCrystal.store(value); }
    bool containsMolecule() const { return m_containsMolecule.load(); }
    void setContainsMolecule(bool value) { m_containsMolecule.store(value); }
    bool isMultiStructure() const { return m_isMultiStructure.load(); }
    void setIsMultiStructure(bool value) { m_isMultiStructure.store(value); }
    bool animationLoopBackAndForth() const { return m_animationLoopBackAndForth.load(); }
    void setAnimationLoopBackAndForth(bool value) { m_animationLoopBackAndForth.store(value); }
    bool useAnimation() const { return m_useAnimation.load(); }
    void setUseAnimation(bool value) { m_useAnimation.store(value); }
    QString title() const { return m_title.load(); }
    void setTitle(const QString &value) { m_title.store(value); }
    std::optional<QString> titleForFormulaIndex() const { return m_titleForFormulaIndex.load(); }
    void setTitleForFormulaIndex(const std::optional<QString> &value) { m_titleForFormulaIndex.store(value); }
    std::optional<QString> titleForNameIndex() const { return m_titleForNameIndex.load(); }
    void setTitleForNameIndex(const std::optional<QString> &value) { m_titleForNameIndex.store(value); }
    // An empty URL is no URL.
    QUrl fileURL() const { return m_fileURL.load(); }
    void setFileURL(const QUrl &value) { m_fileURL.store(value); }
    // A null image is no image.
    QImage image() const { return m_image.load(); }
    void setImage(const QImage &value) { m_image.store(value); }
    std::optional<QList<QImage>> images() const { return m_images.load(); }
    void setImages(const std::optional<QList<QImage>> &value) { m_images.store(value); }
    TQLibraryObjectArray children() const { return m_children.load(); }
    void setChildren(TQLibraryObjectArray value) { m_children.store(std::move(value)); }
    void setChildren(const std::optional<TQLibraryObjectList> &value);
    qint64 countOfDescendants() const { return m_countOfDescendants.load(); }
    void setCountOfDescendants(qint64 value) { m_countOfDescendants.store(value); }
    std::optional<QString> formulaString() const { return m_formulaString.load(); }
    void setFormulaString(const std::optional<QString> &value) { m_formulaString.store(value); }
    std::optional<QString> spaceGroupString() const { return m_spaceGroupString.load(); }
    void setSpaceGroupString(const std::optional<QString> &value) { m_spaceGroupString.store(value); }
    double density() const { return m_density.load(); }
    void setDensity(double value) { m_density.store(value); }
    double volume() const { return m_volume.load(); }
    void setVolume(double value) { m_volume.store(value); }
    std::optional<TQAttributedString> notes() const { return m_notes.load(); }
    void setNotes(const std::optional<TQAttributedString> &value) { m_notes.store(value); }
    std::optional<QStringList> keywords() const { return m_keywords.load(); }
    void setKeywords(const std::optional<QStringList> &value) { m_keywords.store(value); }
    std::optional<QList<TQFormulaDictionary>> formulaeDictionaries() const
    {
        return m_formulaeDictionaries.load();
    }
    void setFormulaeDictionaries(const std::optional<QList<TQFormulaDictionary>> &value)
    {
        m_formulaeDictionaries.store(value);
    }
    double animationTimePerFrame() const { return m_animationTimePerFrame.load(); }
    void setAnimationTimePerFrame(double value) { m_animationTimePerFrame.store(value); }
    // The stored bookmark of a user's file that could not be found (an
    // unmounted disc, a renamed folder): the entry is kept, shown as
    // unavailable, and stored again as it was until the user removes it.
    std::optional<QByteArray> unresolvedBookmark() const { return m_unresolvedBookmark.load(); }
    void setUnresolvedBookmark(const std::optional<QByteArray> &value) { m_unresolvedBookmark.store(value); }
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

    TQAtomicProperty<bool> m_locked{false};
    TQAtomicProperty<bool> m_containsCrystal{false};
    TQAtomicProperty<bool> m_containsMolecule{false};
    TQAtomicProperty<bool> m_isMultiStructure{false};
    TQAtomicProperty<bool> m_animationLoopBackAndForth{false};
    TQAtomicProperty<bool> m_useAnimation{false};
    TQAtomicProperty<QString> m_title;
    TQAtomicProperty<std::optional<QString>> m_titleForFormulaIndex;
    TQAtomicProperty<std::optional<QString>> m_titleForNameIndex;
    TQAtomicProperty<QUrl> m_fileURL;
    TQAtomicProperty<QImage> m_image;
    TQAtomicProperty<std::optional<QList<QImage>>> m_images;
    TQAtomicProperty<TQLibraryObjectArray> m_children;
    TQAtomicProperty<qint64> m_countOfDescendants{0};
    TQAtomicProperty<std::optional<QString>> m_formulaString;
    TQAtomicProperty<std::optional<QString>> m_spaceGroupString;
    TQAtomicProperty<double> m_density{0.0};
    TQAtomicProperty<double> m_volume{0.0};
    TQAtomicProperty<std::optional<TQAttributedString>> m_notes;
    TQAtomicProperty<std::optional<QStringList>> m_keywords;
    TQAtomicProperty<std::optional<QList<TQFormulaDictionary>>> m_formulaeDictionaries;
    TQAtomicProperty<double> m_animationTimePerFrame{0.0};
    TQAtomicProperty<std::optional<QByteArray>> m_unresolvedBookmark;
};
