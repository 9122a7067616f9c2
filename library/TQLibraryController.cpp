/*
 * Runs the library's life: it sets up the root, has the structures and the user's collections
 * loaded, then starts a thread that reads metadata and prepares the smart folders. That thread
 * hands its result to the main thread, which attaches it and posts the notice. A reload goes
 * through the main thread's queue instead and ends with the same notice. The named folders are
 * found by title from the root or from the materials folder at each call, so they follow a
 * replaced tree but depend on the exact titles.
 */
#include "library/TQLibraryController.h"

#include "platform/TQMainThread.h"
#include "platform/TQNotificationCenter.h"
#include "platform/TQResources.h"
#include "library/TQSystemIcons.h"

const QString TQLibraryController::finishedLoadingNotification = QStringLiteral("LibraryFinishedLoading");

namespace {

const QString kRootTitle = QStringLiteral("Collections");

// Pairs a folder's title with the name of its image; init loads the images into the dictionary
// that folderImageForTitle reads. Personal and User Files share one image.
const QList<std::pair<QString, QString>> &folderImageNames()
{
    static const QList<std::pair<QString, QString>> names{
        {QStringLiteral("Recents"), QStringLiteral("TQRecentFile")},
        {QStringLiteral("Favourites"), QStringLiteral("TQFavouriteFile")},
        {QStringLiteral("Highlights"), QStringLiteral("TQExampleFile")},
        {QStringLiteral("Reference"), QStringLiteral("TQLibraryFile")},
        {QStringLiteral("Learning"), QStringLiteral("TQLearning")},
        {QStringLiteral("Personal"), QStringLiteral("TQUserFile")},
        {QStringLiteral("User Files"), QStringLiteral("TQUserFile")},
    };
    return names;
}

// Passing null through lets lookups be chained: without a Personal folder, recentsRootObject gives
// null too.
TQLibraryObjectRef childOf(const TQLibraryObjectRef &parent, const QString &title)
{
    return parent ? parent->childWithTitle(title) : nullptr;
}

} // namespace

TQLibraryController::TQLibraryController() = default;

// The background thread uses this object, so it must have ended before the fields go; destroying a
// std::thread that is still joinable would also end the program.
TQLibraryController::~TQLibraryController()
{
    waitForBackgroundLoading();
}

// init runs after make_shared because weak_from_this works only once a shared_ptr owns the object.
// Inside the constructor it would yield an empty pointer, and the queued steps would do nothing.
std::shared_ptr<TQLibraryController> TQLibraryController::create()
{
    auto controller = std::make_shared<TQLibraryController>();
    controller->init();
    return controller;
}

void TQLibraryController::init()
{
    clearListCaches();
    TQLibraryObjectRef root = TQLibraryObject::createFolder(kRootTitle);
    root->setImage(TQSystemIcons::homeIcon());
    setRootObject(root);
    // Filled before the loads and the thread start, so the images are there for whatever asks for
    // them from then on.
    for (const auto &[title, imageName] : folderImageNames())
        m_folderImagesDict.insert(title, TQResources::imageNamed(imageName));

    loadStructures();
    loadUserFiles();
    loadRecents();
    loadFavourites();

    // The lock covers both the join and the new start. Assigning to a thread that is still
    // joinable would end the program, so an earlier task is joined first. The task itself must not
    // take this mutex, or the join would never return.
    std::lock_guard lock(m_backgroundMutex);
    if (m_backgroundTask.joinable())
        m_backgroundTask.join();
    m_backgroundTask = std::thread([this] { runBackgroundLoading(); });
}

void TQLibraryController::waitForBackgroundLoading()
{
    // Waits for the thread alone. The step it queued for the main thread may still be pending on
    // return, so the smart folders need not be attached yet.
    std::lock_guard lock(m_backgroundMutex);
    if (m_backgroundTask.joinable())
        m_backgroundTask.join();
}

// The metadata and the smart folders are built off the tree; the tree itself
// changes only on the main thread, where the smart folders are attached and
// the notice posted in one step. The queued step holds the controller weakly:
// a controller gone by then has nothing to attach.
void TQLibraryController::runBackgroundLoading()
{
    // The metadata comes first, since the smart folders are sorted out by the keywords and space
    // groups of the leaves.
    loadMetadataInContainer(rootObject());
    TQLibraryObjectList smartFolders = buildSmartFolderChildren();
    std::weak_ptr<TQLibraryController> weakSelf = weak_from_this();
    TQMainThread::runBlockOnMainThreadLater([weakSelf, smartFolders = std::move(smartFolders)] {
        if (const auto controller = weakSelf.lock()) {
            controller->attachSmartFolders(smartFolders);
            controller->postFinishedLoading();
        }
    });
}

// The cached formula list is dropped and the structures are loaded at once on the calling thread;
// metadata, smart folders and notice follow later in one queued step. That step reads the root
// when it runs, not when it was queued.
void TQLibraryController::reload()
{
    clearListCaches();
    loadStructures();
    std::weak_ptr<TQLibraryController> weakSelf = weak_from_this();
    TQMainThread::runBlockOnMainThreadLater([weakSelf] {
        if (const auto controller = weakSelf.lock()) {
            loadMetadataInContainer(controller->rootObject());
            controller->loadSmartFolders();
            controller->postFinishedLoading();
        }
    });
}

// Rebuilds the smart folders from the tree and metadata already loaded, for instance after a
// keyword preference has changed; no files are listed again.
void TQLibraryController::reloadKeywords()
{
    std::weak_ptr<TQLibraryController> weakSelf = weak_from_this();
    TQMainThread::runBlockOnMainThreadLater([weakSelf] {
        if (const auto controller = weakSelf.lock()) {
            controller->loadSmartFolders();
            controller->postFinishedLoading();
        }
    });
}

void TQLibraryController::postFinishedLoading()
{
    TQNotificationCenter::defaultCenter().postNotification(finishedLoadingNotification, this);
}

void TQLibraryController::clearListCaches()
{
    m_arrayOfChemicalFormulae.store(std::nullopt);
}

QImage TQLibraryController::folderImageForTitle(const QString &title) const
{
    // A title without an entry gives a null image.
    return m_folderImagesDict.value(title);
}

// ---- Named folders -------------------------------------------------------------------

TQLibraryObjectRef TQLibraryController::referenceRootObject() const
{
    return childOf(rootObject(), QStringLiteral("Reference"));
}

TQLibraryObjectRef TQLibraryController::personalRootObject() const
{
    return childOf(rootObject(), QStringLiteral("Personal"));
}

TQLibraryObjectRef TQLibraryController::learningFiles() const
{
    return childOf(rootObject(), QStringLiteral("Learning"));
}

TQLibraryObjectRef TQLibraryController::recentsRootObject() const
{
    return childOf(personalRootObject(), QStringLiteral("Recents"));
}

TQLibraryObjectRef TQLibraryController::favouritesRootObject() const
{
    return childOf(personalRootObject(), QStringLiteral("Favourites"));
}

TQLibraryObjectRef TQLibraryController::userFilesRootObject() const
{
    return childOf(personalRootObject(), QStringLiteral("User Files"));
}

TQLibraryObjectRef TQLibraryController::galleryRootObject() const
{
    return childOf(referenceRootObject(), QStringLiteral("Highlights"));
}

TQLibraryObjectRef TQLibraryController::thematicRootObject() const
{
    return childOf(referenceRootObject(), QStringLiteral("Thematic"));
}

TQLibraryObjectRef TQLibraryController::inorganicsFiles() const
{
    // Starts from the materials field rather than from a title under the root, so it gives null
    // until that field is set.
    return childOf(materialsFiles(), QStringLiteral("Inorganics"));
}

TQLibraryObjectRef TQLibraryController::organicsFiles() const
{
    return childOf(materialsFiles(), QStringLiteral("Organics"));
}

TQLibraryObjectRef TQLibraryController::hybridMaterialsFiles() const
{
    return childOf(materialsFiles(), QStringLiteral("Hybrid Materials"));
}
