/*
 * Creates, copies and classifies library nodes, edits their child lists and derives the texts used
 * for display and search. The factories allocate a node through a shared_ptr and then initialise
 * it, because the constructor alone leaves different defaults. Whether a node has a children list
 * decides much of the rest: a null list makes it a leaf, an empty one still a folder. Lists are
 * never altered once stored; each change builds a new one and swaps it in, so a reader keeps the
 * list it fetched.
 */
#include "library/TQLibraryObject.h"

#include "model/TQAtomDescriptor.h"
#include "platform/TQMainThread.h"
#include "structure/TQStructure.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>

const QString TQLibraryObject::previewGeneratedNotification = QStringLiteral("LibraryObjectPreviewGenerated");

// The observer runs on the posting thread and only queues the call. The context is tested when the
// queued block runs on the main thread, so a context destroyed in the meantime gets no call.
TQNotificationObservation
TQLibraryObject::observePreviewsOnMainThread(QObject *context, std::function<void(const TQLibraryObject *)> respond)
{
    TQNotificationCenter &center = TQNotificationCenter::defaultCenter();
    QPointer<QObject> receiver(context);
    return TQNotificationObservation(
        center, center.addObserver(previewGeneratedNotification, nullptr,
                                   [receiver, respond = std::move(respond)](const TQNotification &notice) {
                                       const auto *object = static_cast<const TQLibraryObject *>(notice.object);
                                       TQMainThread::runBlockOnMainThreadLater([receiver, respond, object] {
                                           if (receiver)
                                               respond(object);
                                       });
                                   }));
}

namespace {

// Entries must be lower case, because fileExtension() lower-cases its result and contains()
// compares exactly.
const QStringList &imageExtensions()
{
    static const QStringList extensions{"jpeg", "jpg", "tiff", "tif", "png", "bmp", "gif", "pict", "pct"};
    return extensions;
}

// The last path component without its extension; a folder's URL may end in "/".
QString titleOfURL(const QUrl &url)
{
    // QFileInfo finds no file name after a trailing slash, which would make a folder's title
    // empty. "/lib/Oxides/" becomes "Oxides"; the size test keeps the root "/" from being cut to
    // nothing.
    QString path = url.path();
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return QFileInfo(path).completeBaseName();
}

// Only the path survives: the result is a local file URL, whatever scheme, query or fragment the
// source had.
QUrl copiedURL(const QUrl &url, bool isFolder)
{
    QString path = url.path();
    if (isFolder && !path.endsWith(u'/'))
        path += u'/';
    return QUrl::fromLocalFile(path);
}

TQLibraryObjectArray immutableList(TQLibraryObjectList list)
{
    return std::make_shared<const TQLibraryObjectList>(std::move(list));
}

} // namespace

TQLibraryObjectRef TQLibraryObject::create()
{
    auto object = std::make_shared<TQLibraryObject>();
    object->init();
    return object;
}

// The result is a leaf, since setup() leaves the children list null.
TQLibraryObjectRef TQLibraryObject::createWithFileURL(const QUrl &url)
{
    auto object = std::make_shared<TQLibraryObject>();
    object->initWithFileURL(url);
    return object;
}

// An empty list is stored as a list, so the result is a folder even when no children are given.
TQLibraryObjectRef TQLibraryObject::createFolder(const QString &title, const TQLibraryObjectList &children)
{
    TQLibraryObjectRef folder = create();
    folder->setTitle(title);
    folder->setChildren(children);
    return folder;
}

void TQLibraryObject::init()
{
    setup();
}

// These values differ in places from the member initialisers: locked and looping back and forth
// become true, the frame time 0.1 and the title "Untitled".
void TQLibraryObject::setup()
{
    m_locked.store(true);
    m_containsCrystal.store(false);
    m_containsMolecule.store(false);
    m_isMultiStructure.store(false);
    m_animationLoopBackAndForth.store(true);
    m_useAnimation.store(false);
    m_title.store(QStringLiteral("Untitled"));
    m_titleForFormulaIndex.store({});
    m_titleForNameIndex.store({});
    m_fileURL.store(QUrl());
    m_image.store(QImage());
    m_images.store({});
    m_children.store({});
    m_countOfDescendants.store(0);
    m_formulaString.store({});
    m_spaceGroupString.store({});
    m_density.store(0.0);
    m_volume.store(0.0);
    m_notes.store({});
    m_keywords.store({});
    m_formulaeDictionaries.store({});
    m_animationTimePerFrame.store(0.1);
    m_unresolvedBookmark.store({});
}

// init() must come first, as it would wipe the URL and title set after it.
void TQLibraryObject::initWithFileURL(const QUrl &url)
{
    init();
    setFileURL(url);
    setTitle(titleOfURL(url));
}

// init() is not called, so the fields that are not copied keep their member initialisers. For
// those fields the initialisers match setup(): false, zero or no value. A new field that is not
// copied needs a fitting initialiser.
TQLibraryObjectRef TQLibraryObject::copyWithZone() const
{
    auto copy = std::make_shared<TQLibraryObject>();
    copy->initWithFileBrowserObject(*this);
    return copy;
}

void TQLibraryObject::initWithFileBrowserObject(const TQLibraryObject &source)
{
    // Qt's values copy on write, so taking them is a copy of each.
    setTitle(source.title());
    // Without the test, a folder that has no URL would get one for "/", because copiedURL() adds a
    // slash to the empty path.
    if (const QUrl url = source.fileURL(); !url.isEmpty())
        setFileURL(copiedURL(url, !source.isLeaf()));
    setImage(source.image());
    setImages(source.images());
    setKeywords(source.keywords());
    setFormulaeDictionaries(source.formulaeDictionaries());
    setNotes(source.notes());
    setContainsCrystal(source.containsCrystal());
    setContainsMolecule(source.containsMolecule());
    setAnimationTimePerFrame(source.animationTimePerFrame());
    setAnimationLoopBackAndForth(source.animationLoopBackAndForth());
    setLocked(source.locked());
    setCountOfDescendants(source.countOfDescendants());
    setUnresolvedBookmark(source.unresolvedBookmark());
    // A source without a list leaves the copy a leaf, while an empty list is copied as an empty
    // list and keeps it a folder.
    const TQLibraryObjectArray sourceChildren = source.children();
    if (!sourceChildren)
        return;
    TQLibraryObjectList copies;
    copies.reserve(sourceChildren->size());
    // Each child is copied with its whole subtree, so the two trees share no nodes.
    for (const TQLibraryObjectRef &child : *sourceChildren)
        copies.push_back(child->copyWithZone());
    setChildren(immutableList(std::move(copies)));
}

// ---- Kinds of file -----------------------------------------------------------

QString TQLibraryObject::fileExtension() const
{
    const QUrl url = fileURL();
    if (url.isEmpty())
        return QString();
    // suffix() takes the text after the last dot, so "a.b.CIF" gives "cif". A path ending in "/"
    // has no file name and gives an empty string.
    return QFileInfo(url.path()).suffix().toLower();
}

bool TQLibraryObject::isNativeObject() const
{
    const QString extension = fileExtension();
    return extension == u"tqdx" || extension == u"tqdz";
}

bool TQLibraryObject::isPDF() const
{
    return fileExtension() == u"pdf";
}

bool TQLibraryObject::isHTML() const
{
    return fileExtension() == u"html";
}

bool TQLibraryObject::isHelp() const
{
    return fileExtension() == u"help";
}

bool TQLibraryObject::isImage() const
{
    return imageExtensions().contains(fileExtension());
}

// Native files count whether or not they have children. Other nodes are judged by exclusion: a
// leaf with an unknown extension, or none, is taken as a structure, while a folder is not.
bool TQLibraryObject::isStructure() const
{
    if (isNativeObject())
        return true;
    return isLeaf() && !isPDF() && !isHTML() && !isImage() && !isHelp();
}

bool TQLibraryObject::hasSubfolders() const
{
    const TQLibraryObjectArray list = children();
    return list && std::any_of(list->begin(), list->end(), [](const auto &child) { return !child->isLeaf(); });
}

// Counts the stored formula dictionaries, so the answer stays 0 until they have been set.
qint64 TQLibraryObject::numStructures() const
{
    if (!isStructure())
        return 0;
    const auto dictionaries = formulaeDictionaries();
    return dictionaries ? dictionaries->size() : 0;
}

// ---- Children ------------------------------------------------------------------

void TQLibraryObject::setChildren(const std::optional<TQLibraryObjectList> &value)
{
    // Both branches yield a shared pointer, which selects the overload that stores it. No value
    // makes the node a leaf; an empty list makes it a folder.
    setChildren(value ? immutableList(*value) : nullptr);
}

// Adding and removing read and replace the array in one step, so two changes
// made at once do not lose one another.
void TQLibraryObject::addChildObjects(const TQLibraryObjectList &objects)
{
    // Returning here keeps a leaf a leaf when there is nothing to add. With at least one object, a
    // leaf gains a list and becomes a folder.
    if (objects.empty())
        return;
    m_children.update([&objects](TQLibraryObjectArray &children) {
        TQLibraryObjectList combined = children ? *children : TQLibraryObjectList();
        combined.insert(combined.end(), objects.begin(), objects.end());
        children = immutableList(std::move(combined));
    });
}

void TQLibraryObject::removeChildObjects(const TQLibraryObjectList &objects)
{
    if (objects.empty())
        return;
    m_children.update([&objects](TQLibraryObjectArray &children) {
        if (!children)
            return;
        // Every entry for a listed node goes, matched by identity. Removing the last child leaves
        // an empty list, so the node stays a folder.
        TQLibraryObjectList kept;
        for (const TQLibraryObjectRef &child : *children) {
            if (std::find(objects.begin(), objects.end(), child) == objects.end())
                kept.push_back(child);
        }
        children = immutableList(std::move(kept));
    });
}

// A node without an image returns its full list, leaves included; only a node with an image has
// its leaves filtered out. A leaf returns null.
TQLibraryObjectArray TQLibraryObject::directories() const
{
    const TQLibraryObjectArray list = children();
    if (!list || image().isNull())
        return list;
    TQLibraryObjectList folders;
    std::copy_if(list->begin(), list->end(), std::back_inserter(folders),
                 [](const auto &child) { return !child->isLeaf(); });
    return immutableList(std::move(folders));
}

// Replaces the folders and keeps the leaves, which follow the new folders in their old order. Old
// folders not passed in are dropped, and a leaf becomes a folder even when given an empty list.
void TQLibraryObject::setDirectories(const TQLibraryObjectList &folders)
{
    TQLibraryObjectList combined = folders;
    if (const TQLibraryObjectArray old = children()) {
        std::copy_if(old->begin(), old->end(), std::back_inserter(combined),
                     [](const auto &child) { return child->isLeaf(); });
    }
    setChildren(immutableList(std::move(combined)));
}

void TQLibraryObject::addImagesForSubfolders()
{
    const TQLibraryObjectArray list = children();
    if (!list)
        return;
    const QImage folderImage = image();
    for (const TQLibraryObjectRef &child : *list) {
        if (child->isLeaf())
            continue;
        // The image is set before descending, because the nested call reads it back as the image
        // to pass on. All folders below thus take this node's image, and leaves keep their own.
        child->setImage(folderImage);
        child->addImagesForSubfolders();
    }
}

// ---- Derived values ------------------------------------------------------------

QString TQLibraryObject::subscriptedFormulaString()
{
    // An empty result is cached as well. setFormulaString() and setTitle() do not clear the cache,
    // so code that changes either must also reset titleForFormulaIndex to have the text made
    // again.
    if (const std::optional<QString> cached = titleForFormulaIndex())
        return *cached;
    const QString generated = generateSubscriptedFormulaString();
    setTitleForFormulaIndex(generated);
    return generated;
}

// The title stands in when the formula is missing or empty, and a failed conversion gives an empty
// string.
QString TQLibraryObject::generateSubscriptedFormulaString() const
{
    const QString formula = formulaString().value_or(QString());
    return TQStructure::subscriptedStringForFormulaString(formula.isEmpty() ? title() : formula).value_or(QString());
}

QString TQLibraryObject::keywordString() const
{
    return keywords().value_or(QStringList()).join(QStringLiteral(", "));
}

// Digits, spaces and other characters are dropped, so "C6 H12 O6" gives "cho". Case is lost too:
// "CO" and "Co" both give "co".
QByteArray TQLibraryObject::elementsChars() const
{
    QByteArray letters;
    for (const QChar character : formulaString().value_or(QString())) {
        const char16_t code = character.unicode();
        if ((code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z'))
            letters.append(char(QChar::toLower(code)));
    }
    return letters;
}

// elementsChars() yields ASCII letters only, so the Latin-1 conversion maps each byte to the same
// letter.
QString TQLibraryObject::elementsString() const
{
    return QString::fromLatin1(elementsChars());
}

QString TQLibraryObject::adjustedTitle() const
{
    return TQAtomDescriptor::stringForSortingLabel(title());
}
