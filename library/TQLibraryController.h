#pragma once

#include "foundation/TQAtomicProperty.h"
#include "library/TQFolderListing.h"
#include "library/TQLibraryObject.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// Library nodes made for files and folders the user adds, each with the URL it
// was made for (a folder's node keeps no URL of its own).
using TQUserObjectList = std::vector<std::pair<QUrl, TQLibraryObjectRef>>;

// Owns the structure library: one tree of library objects built from the
// library folder among the resources, with the user's own collections
// (Recents, Favourites, User Files) and the smart folders (Keywords, Space
// Groups). The tree is built on the main thread; the metadata of every file
// and the smart folders follow on a background task, after which
// "LibraryFinishedLoading" is posted once, on the main thread.
class TQLibraryController : public std::enable_shared_from_this<TQLibraryController>
{
public:
    static const QString finishedLoadingNotification;

    TQLibraryController();
    ~TQLibraryController();
    TQLibraryController(const TQLibraryController &) = delete;
    TQLibraryController &operator=(const TQLibraryController &) = delete;

    // Builds the tree and the user collections, then starts the background
    // metadata step. Call once, on the main thread.
    static std::shared_ptr<TQLibraryController> create();
    void init();
    void reload();
    void reloadKeywords();
    // Waits for the background step that init started (tests, shutdown).
    void waitForBackgroundLoading();

    // ---- Building the tree (TQLibraryController+Building.cpp) -------------------

    void loadStructures();
    QString pathForStructures() const;
    bool findStructuresFolderName();
    void loadStructureFiles();
    void processStandardStructures();
    TQLibraryObjectRef mergeMaterialsAndMineralsInReferenceLibrary(const TQLibraryObjectRef &reference);
    TQLibraryObjectRef directoryObjectWithPath_title(const QString &path, const QString &title);
    TQLibraryObjectList loadLibraryFilesInFolder_notes_keywords(const QString &name,
                                                                std::optional<TQAttributedString> *notes,
                                                                std::optional<QStringList> *keywords);
    static TQLibraryObjectList fileBrowserObjectsInDirectoryAtPath_notes(const QString &path,
                                                                         std::optional<TQAttributedString> *notes);
    static QString stringByRemovingNumericPrefixFromString(const QString &string);
    // A folder as listed from disc: its title, children and notes, the count
    // of its descendants, and "-" for the formula and space group it has none of.
    static TQLibraryObjectRef folderObjectWithTitle_children_notes(const QString &title,
                                                                   const TQLibraryObjectList &children,
                                                                   const std::optional<TQAttributedString> &notes);
    static void loadMetadataInContainer(const TQLibraryObjectRef &container);
    // The library's distinct leaves below the node, each once.
    static TQLibraryObjectList distinctLeavesBelow(const TQLibraryObjectRef &container);

    // ---- Named folders ---------------------------------------------------------------

    TQLibraryObjectRef referenceRootObject() const;
    TQLibraryObjectRef personalRootObject() const;
    TQLibraryObjectRef learningFiles() const;
    TQLibraryObjectRef recentsRootObject() const;
    TQLibraryObjectRef favouritesRootObject() const;
    TQLibraryObjectRef userFilesRootObject() const;
    TQLibraryObjectRef galleryRootObject() const;
    TQLibraryObjectRef thematicRootObject() const;
    TQLibraryObjectRef inorganicsFiles() const;
    TQLibraryObjectRef organicsFiles() const;
    TQLibraryObjectRef hybridMaterialsFiles() const;

    // ---- Smart folders (TQLibraryController+SmartFolders.cpp) --------------------

    void loadSmartFolders();
    TQLibraryObjectRef smartFoldersRootObject();
    static TQLibraryObjectList addKeywordRelatedObjectsForLibraryObject(const TQLibraryObjectRef &object);
    TQLibraryObjectRef loadCrystalSystemsSmartFolder() const;
    static void countDescendantsForLibraryObject(const TQLibraryObjectRef &object);
    TQLibraryObjectRef loadAnimationsSmartFolder() const;

    // ---- User collections (TQLibraryController+Collections.cpp) ------------------

    void loadUserFiles();
    void loadRecents();
    void loadFavourites();
    void saveRecentFilePaths();
    void saveRecentFileBookmarks();
    void saveFavouriteFilePaths();
    void saveFavouriteFileBookmarks();
    void saveUserFileBookmarks();
    // The five saves in the order the program runs them when it terminates.
    void saveCollections();
    void updateRecentsForLibraryObject(const TQLibraryObjectRef &object);
    void addUserURLs_toParent_atIndex(const QList<QUrl> &urls, const TQLibraryObjectRef &parent, qsizetype index);
    std::optional<TQLibraryObjectList> addArrayOfURLs_toParent_atIndex(const QList<QUrl> &urls,
                                                                       const TQLibraryObjectRef &parent,
                                                                       qsizetype index);
    // The nodes of the user's files and folders, as the two adds above make
    // them, folders listed with the control's guards; empty when it stopped.
    // Callable from any thread: the drops of the interface list on one of
    // their own (TQUserFilesListing) and add with the next operation.
    static TQUserObjectList userObjectsForURLs_control(const QList<QUrl> &urls,
                                                       const std::shared_ptr<TQFolderListing::Control> &control);
    // addUserURLs_toParent_atIndex with the nodes already made; URLs the
    // parent holds by now are left out.
    void addUserObjects_toParent_atIndex(const TQUserObjectList &objects, const TQLibraryObjectRef &parent,
                                         qsizetype index);
    void removeArrayOfURLs_fromParent(const QList<QUrl> &urls, const TQLibraryObjectRef &parent);
    void addFavouriteURLs(const QList<QUrl> &urls);
    void removeFavouriteURLs(const QList<QUrl> &urls);
    void removeUserURLs(const QList<QUrl> &urls);
    bool isFavouriteLibraryObject(const TQLibraryObjectRef &object) const;
    bool isFavouriteURL(const QUrl &url) const;
    bool isUserFileLibraryObject(const TQLibraryObjectRef &object) const;
    bool canAddFileToLibraryObject(const TQLibraryObjectRef &object) const;
    void updateFavouriteFilesForURL(const QUrl &url);
    static TQLibraryObjectRef libraryObjectWithPath_inArray(const QString &path, const TQLibraryObjectList &objects);

    // ---- Queries (TQLibraryController+Queries.cpp) ---------------------------------

    TQLibraryObjectRef randomStructureObject() const;
    TQLibraryObjectRef parentForChildObject(const TQLibraryObjectRef &object) const;
    QString pathForLibraryObject(const TQLibraryObjectRef &object) const;
    QString filePathForLibraryObject(const TQLibraryObjectRef &object) const;
    TQLibraryObjectList listOfChemicalFormulae();
    TQLibraryObjectList listOfChemicalFormulaeInParentObject(const TQLibraryObjectRef &parent) const;
    TQLibraryObjectList listOfStructureNames() const;
    TQLibraryObjectList listOfMineralNames() const;
    TQLibraryObjectList listOfTeachingResources() const;
    void printChildrenForLibraryObject(const TQLibraryObjectRef &object) const;
    static TQLibraryObjectList directoryObjectsInDirectoryAtPath(const QString &path);

    // ---- Folder fields (atomic) --------------------------------------------------

    TQLibraryObjectRef rootObject() const { return m_rootObject.load(); }
    void setRootObject(const TQLibraryObjectRef &object) { m_rootObject.store(object); }
    TQLibraryObjectRef materialsFiles() const { return m_materialsFiles.load(); }
    void setMaterialsFiles(const TQLibraryObjectRef &object) { m_materialsFiles.store(object); }
    TQLibraryObjectRef mineralsFiles() const { return m_mineralsFiles.load(); }
    void setMineralsFiles(const TQLibraryObjectRef &object) { m_mineralsFiles.store(object); }
    TQLibraryObjectRef favouriteFiles() const { return m_favouriteFiles.load(); }
    void setFavouriteFiles(const TQLibraryObjectRef &object) { m_favouriteFiles.store(object); }
    TQLibraryObjectRef userFiles() const { return m_userFiles.load(); }
    void setUserFiles(const TQLibraryObjectRef &object) { m_userFiles.store(object); }
    TQLibraryObjectRef recentFiles() const { return m_recentFiles.load(); }
    void setRecentFiles(const TQLibraryObjectRef &object) { m_recentFiles.store(object); }
    TQLibraryObjectRef quizFiles() const { return m_quizFiles.load(); }
    void setQuizFiles(const TQLibraryObjectRef &object) { m_quizFiles.store(object); }

    static constexpr qsizetype kMaximumRecentCount = 30;

private:
    void clearListCaches();
    void setFolderIcons(const TQLibraryObjectList &topFolders) const;
    QImage folderImageForTitle(const QString &title) const;
    void runBackgroundLoading();
    // The smart folders built from the current tree, and their attachment.
    TQLibraryObjectList buildSmartFolderChildren() const;
    void attachSmartFolders(const TQLibraryObjectList &children);
    void postFinishedLoading();
    void mergeMineralFolder(const TQLibraryObjectRef &folder, const TQLibraryObjectRef &minerals,
                            const TQLibraryObjectRef &materials);
    TQLibraryObjectRef mergeDestinationForFolder(const TQLibraryObjectRef &folder, const TQLibraryObjectRef &minerals,
                                                 const TQLibraryObjectRef &materials) const;
    QString libraryFolderPrefix() const;
    // Collections: the loads, saves and store-on-change.
    void loadPathCollection(TQAtomicProperty<TQLibraryObjectRef> &field, const QString &title, const QString &pathsKey,
                            const QString &bookmarksKey, bool skipMissingFiles);
    void savePaths(const TQLibraryObjectRef &folder, const QString &key) const;
    void saveBookmarks(const TQLibraryObjectRef &folder, const QString &key) const;
    void storeRecents();
    void storeFavourites();
    static void synchronizeDefaults();
    TQLibraryObjectRef collectionFolderNamed(const QString &title) const;

    TQAtomicProperty<std::optional<TQLibraryObjectList>> m_arrayOfChemicalFormulae;
    QString m_structuresFolderName;
    QHash<QString, QImage> m_folderImagesDict;
    TQAtomicProperty<TQLibraryObjectRef> m_rootObject;
    TQAtomicProperty<TQLibraryObjectRef> m_materialsFiles;
    TQAtomicProperty<TQLibraryObjectRef> m_mineralsFiles;
    TQAtomicProperty<TQLibraryObjectRef> m_favouriteFiles;
    TQAtomicProperty<TQLibraryObjectRef> m_userFiles;
    TQAtomicProperty<TQLibraryObjectRef> m_recentFiles;
    TQAtomicProperty<TQLibraryObjectRef> m_quizFiles;

    std::mutex m_backgroundMutex;
    std::thread m_backgroundTask;
};
