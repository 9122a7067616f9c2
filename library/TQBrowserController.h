#pragma once

#include "library/TQLibraryController.h"
#include "library/TQLibraryObject.h"
#include "platform/TQNotificationCenter.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QUrl>

#include <memory>
#include <optional>

#include <QHash>
#include <QLabel>
#include <QLineEdit>
class QAbstractButton;
class QAction;
class QLayout;
class QMimeData;
class QWidget;
class TQBrowserContainerView;
class TQBrowserHost;
class TQBrowserListView;
class TQBrowserSiblingCheck;
class TQCollectionViewController;
class TQLibraryController;
class TQSearchPanelCloseMonitor;
class TQTableViewController;

// The browser pane: the half of the main window that lists library objects
// (the children of the sidebar's folder, or search results) in the icon grid
// or the list. It keeps the selection counts and favourite flags the window
// shows, opens objects (a folder is entered, a file goes to the viewer or to
// the flagship sibling program) and carries out the library changes that
// drags in the grid, the list and the sidebar ask for. It also runs the
// search typed into its search field, composes the info pane's text and
// writes the shown objects as a plain-text list.
//
// Split by concern:
//   TQBrowserController.cpp              showing objects, selection, opening
//   TQBrowserController+DragAndDrop.cpp  drops and moves
//   TQBrowserController+Search.cpp       the search and its options
//   TQBrowserController+SearchPanel.cpp  the search field and options panel
//   TQBrowserController+Info.cpp         the info pane's text
//   TQBrowserController+FileList.cpp     the plain-text file list
class TQBrowserController : public QObject
{
    Q_OBJECT

public:
    // Settings keys.
    static const QString showFoldersKey; // "ShowFolders"

    explicit TQBrowserController(QObject *parent = nullptr);
    ~TQBrowserController() override;

    // The pane's view, made on first use: the grid under the loading label.
    TQBrowserContainerView *view();
    void viewDidLoad();
    bool visible() const;

    void showLibraryObjects(const TQLibraryObjectList &objects);

    // ---- Selection -------------------------------------------------------------------
    TQLibraryObjectList selectedLibraryObjects() const;
    bool hasSelection() const;
    TQLibraryObjectRef firstSelectedLibraryObject() const;
    TQLibraryObjectRef lastSelectedLibraryObject() const;
    // -1 without a selection; the not-found index when the object is not shown.
    qint64 firstSelectedItemIndex() const;
    qint64 lastSelectedItemIndex() const;
    void selectLibraryObject_deselectOthers(const TQLibraryObjectRef &object, bool deselectOthers);
    void deselectAll();
    void setSelectedObjects();
    void tableViewSelectionDidChange(const TQLibraryObjectList &listSelection);
    void respondToSelectionChangedNotification();
    qint64 countNumSelectedItems();

    // ---- Structure files among the shown objects ----------------------------------
    bool hasStructures() const;
    TQLibraryObjectList structureObjects() const;
    TQLibraryObjectRef firstStructureObject() const;
    TQLibraryObjectRef lastStructureObject() const;
    TQLibraryObjectRef structureObjectAfter(const TQLibraryObjectRef &object) const;
    TQLibraryObjectRef structureObjectBefore(const TQLibraryObjectRef &object) const;
    TQLibraryObjectRef firstSelectedStructureObject() const;
    QList<QUrl> selectedStructureURLs() const;

    // ---- Opening, naming, favourites ------------------------------------------------
    void openLibraryObject(const TQLibraryObjectRef &object);
    // The one decision of where a chosen structure opens: in the flagship
    // sibling program while the preference asks for it and the program is
    // installed, otherwise here in the viewer.
    bool handsStructuresToFlagship() const;
    void startEditingTitleOfLibraryObject(const TQLibraryObjectRef &object);
    void didRenameLibraryObject(const TQLibraryObjectRef &object);
    void libraryObject_setFavourite(const TQLibraryObjectRef &object, bool favourite);
    void toggleFavouriteForLibraryObject(const TQLibraryObjectRef &object);
    bool allSelectedFilesAreFavourites() const;

    // ---- Drag and drop ------------------------------------------------------------------
    static QList<QUrl> fileURLsForDragOperation(const QMimeData *drag);
    bool canAddFileURLs(const QList<QUrl> &urls);
    // Adds the files as user files; folders among them are listed first
    // without holding up the window (TQUserFilesListing), then added.
    void addFileURLs_toParent_atIndex(const QList<QUrl> &urls, const TQLibraryObjectRef &parent, qsizetype index);
    bool moveLibraryObjects_intoLibraryObject(const TQLibraryObjectList &objects, const TQLibraryObjectRef &target);
    bool moveLibraryObjects_toIndex(const TQLibraryObjectList &objects, qsizetype index);
    // Whether the target is one of the objects or lies inside one of them:
    // moving them into it would make a folder its own ancestor.
    static bool target_isInsideObjects(const TQLibraryObjectRef &target, const TQLibraryObjectList &objects);
    TQLibraryObjectArray libraryObjectsBeingDragged() const;
    TQLibraryObjectRef libraryObjectAtPoint(QPointF point) const;
    QRectF imageRectForLibraryObject(const TQLibraryObjectRef &object) const;

    // ---- Search (TQBrowserController+Search.cpp, +SearchPanel.cpp) -------------------------
    enum SearchType : int {
        SearchByName = 1,
        SearchByNotes = 2,
        SearchByKeywords = 3,
        SearchByFormulaContainsElements = 4,
        SearchByFormulaMatchesElements = 5,
        SearchByFormula = 6,
        SearchByAuto = 7,
    };
    enum SearchLocation : int { SearchAll = 1, SearchUserFiles = 2, SearchReference = 3, SearchCurrent = 4 };
    enum SearchStructureType : int { StructureTypeAny = 1, StructureTypeCrystal = 2, StructureTypeMolecule = 3 };

    // American spellings and their British forms, tried for one-word queries.
    static QHash<QString, QString> standardSearchSynonyms();
    // The field's text was edited (every keystroke).
    void controlTextDidChange(QObject *sender);
    void searchFieldDidStartSearching(QLineEdit *) {}
    void search(QObject *sender);
    void cancelSearch(QObject *sender);
    void runSearch();
    TQLibraryObjectList filterObjectsByStructureType(const std::optional<TQLibraryObjectList> &objects) const;
    void applySearchType(int value);
    void applySearchLocation(int value);
    void applySearchStructureType(int value);
    void setSearchTypeSearchByName() { applySearchType(SearchByName); }
    void setSearchTypeSearchByNotes() { applySearchType(SearchByNotes); }
    void setSearchTypeSearchByKeywords() { applySearchType(SearchByKeywords); }
    void setSearchTypeSearchByFormulaContainsElements() { applySearchType(SearchByFormulaContainsElements); }
    void setSearchTypeSearchByFormulaMatchesElements() { applySearchType(SearchByFormulaMatchesElements); }
    void setSearchTypeSearchByFormula() { applySearchType(SearchByFormula); }
    void setSearchTypeSearchByAuto() { applySearchType(SearchByAuto); }
    void setSearchLocationAll() { applySearchLocation(SearchAll); }
    void setSearchLocationUserFiles() { applySearchLocation(SearchUserFiles); }
    void setSearchLocationReference() { applySearchLocation(SearchReference); }
    void setSearchLocationCurrent() { applySearchLocation(SearchCurrent); }
    void setSearchStructureTypeAny() { applySearchStructureType(StructureTypeAny); }
    void setSearchStructureTypeCrystal() { applySearchStructureType(StructureTypeCrystal); }
    void setSearchStructureTypeMolecule() { applySearchStructureType(StructureTypeMolecule); }
    void showSearchPanel();
    void closeSearchPanel();
    void updateSearchPanel();
    // The option button of the panel that carries an action, by the action's name.
    QAbstractButton *searchPanelButtonForAction(const QString &action) const;

    // ---- Info pane and file list (TQBrowserController+Info.cpp, +FileList.cpp) ------------
    void updateInfoInspector();
    // The sentence the info pane shows while a search runs.
    QString searchDescriptionString() const;
    static TQAttributedString convertFolderNotesFromAttributedString(const TQAttributedString &notes);
    // Writes the list of the shown objects; false when nothing was written.
    // A failed write leaves any earlier file intact and is told to the user.
    bool saveFileListToURL(const QUrl &url);
    static QString fileListStringForLibraryObject_prefix(const TQLibraryObjectRef &object, const QString &prefix);
    // The shown objects as the file list writes them.
    QString fileListString() const;

    // ---- Fields and outlets ---------------------------------------------------------------
    std::shared_ptr<TQLibraryController> libraryController() const { return m_libraryController; }
    void setLibraryController(std::shared_ptr<TQLibraryController> controller)
    {
        m_libraryController = std::move(controller);
    }
    bool canMakeFavourite() const { return m_canMakeFavourite; }
    void setCanMakeFavourite(bool value);
    bool isFavouriteSelected() const { return m_isFavouriteSelected; }
    void setIsFavouriteSelected(bool value);
    bool showFolders() const { return m_showFolders; }
    void setShowFolders(bool value);
    bool allowDrag() const { return m_allowDrag; }
    void setAllowDrag(bool value) { m_allowDrag = value; }
    int searchType() const { return m_searchType; }
    void setSearchType(int value) { m_searchType = value; }
    int searchLocation() const { return m_searchLocation; }
    void setSearchLocation(int value) { m_searchLocation = value; }
    int searchStructureType() const { return m_searchStructureType; }
    void setSearchStructureType(int value) { m_searchStructureType = value; }
    TQBrowserHost *windowController() const;
    void setWindowController(std::weak_ptr<TQBrowserHost> host);
    TQCollectionViewController *collectionViewController() const;
    void setCollectionViewController(TQCollectionViewController *grid);
    TQBrowserListView *tableViewController() const { return m_tableViewController; }
    void setTableViewController(TQBrowserListView *list) { m_tableViewController = list; }
    // The list of list mode that the pane made for itself, hidden until the
    // window switches to the list.
    TQTableViewController *listController() const;
    QLabel *structuresHiddenString() const { return m_structuresHiddenString; }
    void setStructuresHiddenString(QLabel *label) { m_structuresHiddenString = label; }
    QLineEdit *searchField() const { return m_searchField; }
    void setSearchField(QLineEdit *field) { m_searchField = field; }
    QWidget *searchPanel() const { return m_searchPanel; }
    void setSearchPanel(QWidget *panel) { m_searchPanel = panel; }
    QWidget *searchPanelContainerView() const { return m_searchPanelContainerView; }
    void setSearchPanelContainerView(QWidget *view) { m_searchPanelContainerView = view; }
    QHash<QString, QString> searchSynonyms() const { return m_searchSynonyms; }
    void setSearchSynonyms(const QHash<QString, QString> &synonyms) { m_searchSynonyms = synonyms; }
    TQLibraryObjectList libraryObjects() const { return m_libraryObjects.value_or(TQLibraryObjectList()); }
    bool hasLibraryObjects() const { return m_libraryObjects.has_value(); }
    qint64 numSelectedItems() const { return m_numSelectedItems; }
    // Asked before a file goes to the flagship sibling program; without one,
    // the program counts as not installed.
    std::shared_ptr<TQBrowserSiblingCheck> siblingCheck() const { return m_siblingCheck; }
    void setSiblingCheck(std::shared_ptr<TQBrowserSiblingCheck> check) { m_siblingCheck = std::move(check); }

    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();

signals:
    void libraryObjectsChanged();
    void hasStructuresChanged();
    void numSelectedItemsChanged(qint64 count);
    void isFavouriteSelectedChanged(bool value);
    void canMakeFavouriteChanged(bool value);
    void showFoldersChanged(bool value);
    void searchTypeChanged(int value);
    void searchLocationChanged(int value);
    void searchStructureTypeChanged(int value);

private:
    bool isListMode() const;
    bool isFavourite(const TQLibraryObjectRef &object) const;
    qint64 indexOfShownObject(const TQLibraryObjectRef &object) const;
    bool urlPassesAsImportable(const QUrl &url) const;
    void addUserObjects_toParent_atIndex(const TQUserObjectList &objects, const TQLibraryObjectRef &parent,
                                         qsizetype index);
    void setNumSelectedItems(qint64 value);
    void buildListMode(QLayout *layout);
    // TQBrowserController+SearchPanel.cpp
    void buildSearchControls();
    void updateCancelButton();
    // TQBrowserController+Search.cpp
    TQLibraryObjectRef searchRoot() const;
    std::optional<TQLibraryObjectList> searchResultsUnder(const TQLibraryObjectRef &root, const QString &query,
                                                         const std::optional<TQFormulaDictionary> &formula,
                                                         const std::optional<QStringList> &elements) const;

    std::shared_ptr<TQLibraryController> m_libraryController;
    bool m_canMakeFavourite = false;
    bool m_isFavouriteSelected = false;
    bool m_showFolders = false;
    bool m_allowDrag = false;
    int m_searchType = 0;
    int m_searchLocation = 0;
    int m_searchStructureType = 0;
    std::weak_ptr<TQBrowserHost> m_windowController;
    QPointer<TQCollectionViewController> m_collectionViewController;
    TQBrowserListView *m_tableViewController = nullptr;
    QPointer<QLabel> m_structuresHiddenString;
    QPointer<QLineEdit> m_searchField;
    QPointer<QWidget> m_searchPanel;
    QPointer<QWidget> m_searchPanelContainerView;
    QHash<QString, QString> m_searchSynonyms;
    std::unique_ptr<TQSearchPanelCloseMonitor> m_searchPanelCloseMonitor;
    QPointer<QAction> m_searchCancelButton;
    QPointer<TQTableViewController> m_listController;
    std::optional<TQLibraryObjectList> m_libraryObjects;
    qint64 m_numSelectedItems = 0;
    std::shared_ptr<TQBrowserSiblingCheck> m_siblingCheck;
    QPointer<TQBrowserContainerView> m_view;
    TQNotificationObservation m_selectionObservation;
};
