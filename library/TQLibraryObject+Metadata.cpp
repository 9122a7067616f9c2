// Reading a leaf's metadata and previews through the document importer.
#include "library/TQLibraryObject.h"

#include "document/TQFileImporter.h"
#include "platform/TQLog.h"
#include "platform/TQMemoryGuard.h"
#include "platform/TQNotificationCenter.h"
#include "structure/TQStructure.h"

#include <stdexcept>

// Reads a structure document through its importer and copies its previews and metadata into the
// library object. loadMetadata and createPreview both lead to
// loadMetadata_andPreview_withGraphView, which turns away unsuitable objects and contains
// failures, and from there to loadFromFile. That method gathers each group in a local struct
// first, and storePreviews or storeMetadata writes the fields only when the group is complete, so
// an exception during reading leaves that group's old values in place. Previews come first and
// stay stored if reading the metadata then fails. The bounded functions trim incoming values and
// also serve the decoding of archives.
struct TQLibraryObject::LoadedPreviews {
    std::optional<QList<QImage>> images;
    bool useAnimation = false;
    double animationTimePerFrame = 0.1;
    bool animationLoopBackAndForth = true;
};

// The space group, density and volume are filled in only for crystals, and storeMetadata copies
// them only then; for other documents the defaults here never reach the object.
struct TQLibraryObject::LoadedMetadata {
    std::optional<TQAttributedString> notes;
    std::optional<QStringList> keywords;
    QList<TQFormulaDictionary> formulaeDictionaries;
    bool containsCrystal = false;
    bool containsMolecule = false;
    bool isMultiStructure = false;
    QString formulaString;
    std::optional<QString> spaceGroupString;
    double density = 0.0;
    double volume = 0.0;
};

// Removes the tail from the limit to the end. The length test is needed because the count passed
// on would otherwise be negative for shorter notes.
std::optional<TQAttributedString> TQLibraryObject::boundedNotes(std::optional<TQAttributedString> notes)
{
    if (notes && notes->length() > kMaximumNotesLength)
        notes->deleteCharacters(kMaximumNotesLength, notes->length() - kMaximumNotesLength);
    return notes;
}

// Limits the number first and then each keyword's length. Two long keywords that differ only
// beyond the limit become equal, and both are kept.
std::optional<QStringList> TQLibraryObject::boundedKeywords(const std::optional<QStringList> &keywords)
{
    if (!keywords)
        return std::nullopt;
    QStringList bounded = keywords->mid(0, kMaximumKeywordCount);
    for (QString &keyword : bounded)
        keyword.truncate(kMaximumKeywordLength);
    return bounded;
}

std::optional<QString> TQLibraryObject::boundedSpaceGroup(std::optional<QString> symbol)
{
    if (symbol)
        symbol->truncate(kMaximumSpaceGroupLength);
    return symbol;
}

// An absent list stays absent and an empty one stays empty; loadFromFile treats only the first as
// having no previews.
std::optional<QList<QImage>> TQLibraryObject::boundedPreviews(const std::optional<QList<QImage>> &previews)
{
    if (!previews)
        return std::nullopt;
    return previews->mid(0, kMaximumPreviewCount);
}

// A single preview is used unchanged, without the stack. An empty list gives a null image.
QImage TQLibraryObject::thumbnailOfPreviews(const QList<QImage> &previews)
{
    return previews.size() == 1 ? previews.front() : documentThumbnailWithImageArray(previews);
}

void TQLibraryObject::loadMetadata()
{
    loadMetadata_andPreview_withGraphView(true, false, nullptr);
}

void TQLibraryObject::createPreview()
{
    loadMetadata_andPreview_withGraphView(false, true, nullptr);
}

void TQLibraryObject::loadMetadata_andPreview_withGraphView(bool loadMetadata, bool loadPreview,
                                                            const TQGraphView *graphView)
{
    const QUrl url = fileURL();
    if (!isLeaf() || url.isEmpty() || !isStructure())
        return;
    // The loader runs on background threads, where nothing may escape it: a
    // document that cannot be read keeps the fields it had, as an unreadable
    // file does.
    try {
        // The graph view is only tested for null here: passing one makes the metadata be read even
        // if loadMetadata is false.
        if (!TQMemoryGuard::attempt([&] { loadFromFile(url, loadMetadata || graphView != nullptr, loadPreview); }))
            TQLog::processLog(QStringLiteral("TQLibraryObject: not enough memory to read %1").arg(url.fileName()));
    } catch (const std::exception &exception) {
        TQLog::processLog(QStringLiteral("TQLibraryObject cannot read %1: %2")
                              .arg(url.fileName(), QString::fromLocal8Bit(exception.what())));
    }
}

void TQLibraryObject::loadFromFile(const QUrl &url, bool loadMetadata, bool loadPreview)
{
    // Files are read directly here: there is no sandbox access to ask for.
    const std::shared_ptr<TQFileImporter> importer = TQFileImporter::importerForURL(url);
    if (!importer)
        return;
    importer->setHideErrors(true);

    if (loadPreview) {
        LoadedPreviews previews;
        // Starts from the object's present values because storePreviews writes both back in every
        // case. Without this, a document that yields no previews would reset them to the struct's
        // defaults, 0.1 and true.
        previews.animationTimePerFrame = animationTimePerFrame();
        previews.animationLoopBackAndForth = animationLoopBackAndForth();
        // The importer does not apply the count; a document with more
        // previews still gives the library no more than it shows.
        previews.images = boundedPreviews(importer->previewImagesWithMaxCount(kMaximumPreviewCount));
        if (previews.images) {
            importer->loadAnimationTimePerFrame_loopBack(previews.animationTimePerFrame,
                                                         previews.animationLoopBackAndForth);
            // Several previews mean an animation unless the document has a preview of its own.
            // Three previews become one without animation in the first case, and stay three with
            // animation in the second.
            if (previews.images->size() >= 2) {
                if (importer->hasDocumentPreview())
                    previews.images = QList<QImage>{previews.images->front()};
                else
                    previews.useAnimation = true;
            }
        }
        storePreviews(previews);
        // Posted after the store, so that an observer reading the object finds the new images.
        if (previews.images)
            TQNotificationCenter::defaultCenter().postNotification(previewGeneratedNotification, this);
    }

    if (loadMetadata) {
        LoadedMetadata metadata;
        metadata.notes = boundedNotes(importer->notes());
        metadata.keywords = boundedKeywords(importer->keywords());
        metadata.formulaeDictionaries = importer->formulaeDictionaries();
        metadata.containsCrystal = importer->containsCrystal();
        metadata.containsMolecule = importer->containsMolecule();
        // Several formulae alone are not enough: a document with its own preview is shown as one
        // item, in line with the preview branch above.
        metadata.isMultiStructure = metadata.formulaeDictionaries.size() > 1 && !importer->hasDocumentPreview();
        // The formula text describes only the first structure, even when the document has several.
        metadata.formulaString = metadata.formulaeDictionaries.isEmpty()
                                     ? QString()
                                     : TQStructure::formulaStringWithDictionary_useRelativeAmounts(
                                           metadata.formulaeDictionaries.front(), metadata.containsCrystal);
        if (metadata.containsCrystal) {
            metadata.spaceGroupString = boundedSpaceGroup(importer->spaceGroupString());
            metadata.density = importer->density();
            metadata.volume = importer->volume();
        }
        storeMetadata(metadata);
    }
}

void TQLibraryObject::storePreviews(const LoadedPreviews &previews)
{
    // The thumbnail is composed before any of the group is stored.
    std::optional<QImage> thumbnail;
    if (previews.images && isLeaf())
        thumbnail = thumbnailOfPreviews(*previews.images);
    m_useAnimation.store(previews.useAnimation);
    m_images.store(previews.images);
    m_animationTimePerFrame.store(previews.animationTimePerFrame);
    m_animationLoopBackAndForth.store(previews.animationLoopBackAndForth);
    // Without new previews the thumbnail stays, although the preview list and the animation flag
    // have just been overwritten.
    if (thumbnail)
        m_image.store(*thumbnail);
}

void TQLibraryObject::storeMetadata(const LoadedMetadata &metadata)
{
    m_notes.store(metadata.notes);
    m_keywords.store(metadata.keywords);
    m_formulaeDictionaries.store(metadata.formulaeDictionaries);
    m_containsCrystal.store(metadata.containsCrystal);
    m_containsMolecule.store(metadata.containsMolecule);
    // The flag is only raised here, so reading a single structure does not clear a value set
    // earlier.
    if (metadata.isMultiStructure)
        m_isMultiStructure.store(true);
    m_formulaString.store(metadata.formulaString);
    if (metadata.containsCrystal) {
        m_spaceGroupString.store(metadata.spaceGroupString);
        m_density.store(metadata.density);
        m_volume.store(metadata.volume);
    }
}

// Rebuilds the thumbnail from the previews already held, without opening the document. Use it
// after the preview list has changed.
void TQLibraryObject::updatePreview()
{
    if (!isLeaf())
        return;
    const std::optional<QList<QImage>> previews = images();
    if (!previews)
        return;
    setImage(thumbnailOfPreviews(*previews));
}
