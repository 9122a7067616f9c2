#pragma once

#include "library/TQBrowserListView.h"
#include "library/TQLibraryObject.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QMimeData;
class QModelIndex;
class QWidget;
class TQBrowserController;
class TQBrowserHost;
class TQTableView;
class TQTableViewModel;

// The browser's list mode: a table with one row per shown object. It offers
// the grid's gestures (selection, keys, renaming folders in place, dragging
// rows within the list and onto folders, dropping files from outside) and
// leaves every change of the library to the browser pane, into whose grid it
// copies its selection.
class TQTableViewController : public QObject, public TQBrowserListView
{
    Q_OBJECT

public:
    // Where a drop lands: onto a row, or above it (between rows).
    enum DropKind { DropOn, DropAbove };

    explicit TQTableViewController(QObject *parent = nullptr);
    ~TQTableViewController() override;

    void viewDidLoad();
    void registerForDragAndDrop();
    TQTableView *tableView() const;
    TQTableViewModel *browserArrayController() const { return m_model; }

    // The rows follow the browser's shown objects.
    void setLibraryObjects(const TQLibraryObjectList &objects);

    // The not-found index when the object has no row.
    qint64 rowIndexForLibraryObject(const TQLibraryObjectRef &object) const;
    TQLibraryObjectRef libraryObjectAtRowIndex(qint64 row) const;
    // A point of the table's viewport.
    TQLibraryObjectRef libraryObjectAtPoint(QPointF point) const override;
    TQLibraryObjectList selectedLibraryObjects() const;
    void setSelectedLibraryObjects(const TQLibraryObjectList &objects) override;
    void selectLibraryObject_deselectOthers(const TQLibraryObjectRef &object, bool deselectOthers);
    void deselectLibraryObject(const TQLibraryObjectRef &object);
    void deselectAll();
    void startEditingTitleOfLibraryObject(const TQLibraryObjectRef &object) override;
    void setEditableLibraryObjects(const TQLibraryObjectList &objects) override;
    TQLibraryObjectArray libraryObjectsBeingDragged() const override;
    // The row's thumbnail square in the browser pane's coordinates.
    QRectF imageRectForLibraryObject(const TQLibraryObjectRef &object) const override;
    void controlTextDidEndEditing(QWidget *editor);
    void tableViewSelectionDidChange();
    // Opens the object of a row (double click, Return).
    void openRow(int row);

    // ---- Dragging and dropping (TQTableViewController+DragAndDrop.cpp) ------------
    void draggingSessionWillBeginWithRows(const QList<int> &rows);
    void draggingSessionEnded();
    QMimeData *mimeDataForRows(const QList<int> &rows) const;
    // Where a drop at a point of the viewport lands.
    void dropTargetAtPoint(QPointF point, int *row, DropKind *kind) const;
    Qt::DropAction validateDrop(const QMimeData *data, int row, DropKind kind);
    bool acceptDrop(const QMimeData *data, int row, DropKind kind);
    std::optional<QList<int>> rowIndexesOfItemsBeingDragged() const { return m_rowIndexesOfItemsBeingDragged; }
    TQLibraryObjectRef libraryObjectDragTarget() const { return m_libraryObjectDragTarget; }

    // ---- Fields ------------------------------------------------------------------------
    TQBrowserHost *windowController() const { return m_windowController.lock().get(); }
    void setWindowController(std::weak_ptr<TQBrowserHost> host);
    TQBrowserController *browserController() const { return m_browserController; }
    void setBrowserController(TQBrowserController *browser) { m_browserController = browser; }
    // The browser pane's view, in whose coordinates thumbnail rectangles are given.
    void setContainerView(QWidget *view) { m_containerView = view; }

private:
    void clearDropTarget();

    std::optional<QList<int>> m_rowIndexesOfItemsBeingDragged;
    TQLibraryObjectRef m_libraryObjectDragTarget;
    std::weak_ptr<TQBrowserHost> m_windowController;
    QPointer<TQBrowserController> m_browserController;
    QPointer<QWidget> m_containerView;
    QPointer<TQTableView> m_tableView;
    TQTableViewModel *m_model = nullptr;
    // Set while the browser copies the grid's selection in: not echoed back.
    bool m_settingSelection = false;
};
