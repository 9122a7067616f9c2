#pragma once

#include "app/TQSidebarTreeController.h"
#include "library/TQLibraryController.h"
#include "library/TQLibraryObject.h"

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

#include <memory>
#include <optional>

class QMimeData;
class TQExpandedOutlineView;
class TQLibraryController;
class TQSidebarHost;

// The main window's source list: the structure library as an outline with
// its top-level groups as headers, or a flat index of one part of it.
// Choosing a row hands the choice to the window; the sidebar restores the
// last choice at start, takes drops of files, of browser items and of its
// own rows, and removes rows on request.
class TQSidebarContentViewController : public QObject
{
    Q_OBJECT

public:
    static const QString selectionIndexPathKey;

    explicit TQSidebarContentViewController(QObject *parent = nullptr);
    ~TQSidebarContentViewController() override;

    void initWithCoder();
    // The outline, made on first use.
    TQExpandedOutlineView *view();
    void viewDidLoad();
    // Lists the window's contents again (after the library loaded or changed).
    void reloadData();

    // ---- Content -------------------------------------------------------------------
    int contentType() const { return m_contentType; }
    void setContentType(int type);
    bool isIndexVisible() const { return m_contentType != 1; }
    bool showList() const { return isIndexVisible(); }
    TQLibraryObjectRef indexParent() const;
    QString indexCellIdentifier() const;
    void expandTopLevelItems();
    void expandLibraryObject(const TQLibraryObjectRef &object);

    // ---- Selection -----------------------------------------------------------------
    TQSidebarTreeController::Node *selectedFileBrowserTreeNode() const;
    TQLibraryObjectRef selectedLibraryObject() const;
    void selectLibraryObject(const TQLibraryObjectRef &object);
    std::optional<QList<int>> indexPathOfObject(const TQLibraryObjectRef &object) const;
    std::optional<QList<int>> indexPathOfObject_inNodes(const TQLibraryObjectRef &object,
                                                        const QList<TQSidebarTreeController::Node *> &nodes) const;
    // The shown row, -1 when none.
    int indexOfLibraryWithTitle(const QString &title) const;
    int indexOfLibraryObject(const TQLibraryObjectRef &object) const;
    bool isRootSelected() const;
    bool isRecentFilesSelected() const;
    bool isUserFilesSelected() const;
    bool isFavouritesSelected() const;
    bool selectedObjectIsDescendantOfObject(const TQLibraryObjectRef &object) const;
    TQLibraryObjectRef topLevelObjectForSelection() const;
    void selectParentObject();
    void deleteSelection();
    void expandOrCollapseClickedRow(const QModelIndex &clicked);
    bool saveSelectedIndexPath();
    void restoreSavedIndexPath();
    bool isHeaderItem(const TQSidebarTreeController::Node *node) const;
    // Selects the shown row alone; -1 clears the selection.
    void selectRow(int row);
    int selectedRow() const;

    // ---- Dragging and dropping -----------------------------------------------------
    // The drag of unlocked rows begins; none of locked ones.
    bool outlineView_draggingSessionWillBegin(const QList<QModelIndex> &items);
    void outlineView_draggingSessionEnded(bool droppedOnTrash);
    void startDragOfSelectedRows();
    static QList<QUrl> fileURLsForDragOperation(const QMimeData *drag);
    Qt::DropAction validateDropOnItem(const QMimeData *data, const QModelIndex &item) const;
    bool acceptDrop_item_childIndex(const QMimeData *data, const QModelIndex &item, int childIndex);
    QList<QPersistentModelIndex> draggedNodes() const { return m_draggedNodes; }

    // ---- Fields ----------------------------------------------------------------------
    std::shared_ptr<TQLibraryController> libraryController() const { return m_libraryController; }
    void setLibraryController(std::shared_ptr<TQLibraryController> controller);
    TQExpandedOutlineView *sourceList() const { return m_sourceList; }
    TQSidebarHost *windowController() const;
    void setWindowController(std::weak_ptr<TQSidebarHost> host) { m_windowController = std::move(host); }
    TQSidebarTreeController *treeController() const { return m_treeController; }
    void setTreeController(TQSidebarTreeController *controller) { m_treeController = controller; }

private:
    QModelIndex indexOfShownRow(int row) const;
    TQLibraryObjectRef objectOfIndex(const QModelIndex &index) const;
    void selectIndex(const QModelIndex &index);
    void moveOwnRows(const TQLibraryObjectRef &target, qsizetype childIndex, bool copy);
    bool acceptOtherDrop(const QMimeData *data, const TQLibraryObjectRef &target);
    void addUserObjects_toTarget(const TQUserObjectList &objects, const TQLibraryObjectRef &target);
    TQLibraryObjectList draggedObjects() const;

    QList<QPersistentModelIndex> m_draggedNodes;
    std::shared_ptr<TQLibraryController> m_libraryController;
    QPointer<TQExpandedOutlineView> m_sourceList;
    int m_contentType = 0;
    std::weak_ptr<TQSidebarHost> m_windowController;
    QPointer<TQSidebarTreeController> m_treeController;
};
