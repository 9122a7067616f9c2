/*
 * Routes keyboard, mouse and drag input of the list to the window's host and to the table's
 * controller. Shortcuts are tried before QTableView sees a key, while right presses and drags over
 * the list bypass the base class. For drags the view only gathers rows and positions; the
 * controller supplies the data, picks the target and carries out the drop. The view owns neither
 * partner and either may be gone, so they are tested before use.
 */
#include "library/TQTableView.h"

#include "library/TQBrowserController.h"
#include "library/TQBrowserHost.h"
#include "library/TQTableViewController.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

TQTableView::TQTableView(QWidget *parent) : QTableView(parent)
{
}

bool TQTableView::keyDown(QKeyEvent *event)
{
    TQBrowserHost *host = windowController();
    // Qt reports the Command key as ControlModifier on macOS; on other platforms this is Ctrl.
    const bool command = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Space:
        if (host)
            host->showViewer();
        // The key counts as taken even without a host, so the table never applies its own Space
        // handling.
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (host)
            host->removeSelectedItems();
        return true;
    case Qt::Key_Down:
        if (!command)
            return false;
        if (host)
            host->openSelection();
        return true;
    case Qt::Key_Up:
        if (!command)
            return false;
        if (host)
            host->selectParentObject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Opens the row as a double click does.
        const QModelIndex current = currentIndex();
        // With nothing to open, the key falls through to QTableView.
        if (!m_controller || !current.isValid())
            return false;
        m_controller->openRow(current.row());
        return true;
    }
    default:
        return false;
    }
}

void TQTableView::keyPressEvent(QKeyEvent *event)
{
    // While a cell is being edited the shortcuts are off; otherwise a Backspace that reached the
    // table would remove the selected items.
    if (state() != EditingState && keyDown(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TQTableView::rightMouseDown(QMouseEvent *event)
{
    const int row = rowAt(int(event->position().y()));
    // A click inside the selection keeps it whole: with rows 2 to 4 selected, a click on 3 keeps
    // all three, while one on 7 leaves only 7. Below the last row rowAt gives -1 and nothing
    // changes.
    if (row >= 0 && model() && !selectionModel()->isRowSelected(row, QModelIndex()))
        selectionModel()->select(model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (m_controller && m_controller->browserController())
        m_controller->browserController()->countNumSelectedItems();
}

void TQTableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // The context menu follows through the widget's own menu event.
        rightMouseDown(event);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void TQTableView::startDrag(Qt::DropActions supportedActions)
{
    if (!m_controller || !model())
        return;
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows()) {
        if (model()->flags(index) & Qt::ItemIsDragEnabled)
            rows << index.row();
    }
    if (rows.isEmpty())
        return;
    // The selection model promises no order, so the rows are put in display order here.
    std::sort(rows.begin(), rows.end());
    // Must come before exec, which blocks until the drag ends: a drop on this same list reads the
    // noted rows while exec is still running.
    m_controller->draggingSessionWillBeginWithRows(rows);
    auto *drag = new QDrag(this);
    drag->setMimeData(m_controller->mimeDataForRows(rows));
    drag->exec(supportedActions, Qt::MoveAction);
    // Events run during exec, so the controller may have been destroyed meanwhile.
    if (m_controller)
        m_controller->draggingSessionEnded();
}

void TQTableView::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt sends move events only after the enter event was accepted; whether a given place takes
    // the drop is decided in dragMoveEvent.
    event->acceptProposedAction();
}

namespace {

// Where a drag over the list would drop; false without a controller.
bool tableViewDropTarget(const TQTableViewController *controller, const QDropEvent *event, int *row,
                         TQTableViewController::DropKind *kind)
{
    if (!controller)
        return false;
    controller->dropTargetAtPoint(event->position(), row, kind);
    return true;
}

} // namespace

void TQTableView::dragMoveEvent(QDragMoveEvent *event)
{
    int row = 0;
    TQTableViewController::DropKind kind = TQTableViewController::DropAbove;
    // Without a controller the && chain of the condition ends early and the drag is refused.
    const Qt::DropAction action = tableViewDropTarget(m_controller, event, &row, &kind)
        ? m_controller->validateDrop(event->mimeData(), row, kind)
        : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // The validated action can differ from the proposed one, so it is set explicitly instead of
    // accepting the proposal.
    event->setDropAction(action);
    event->accept();
}

void TQTableView::dropEvent(QDropEvent *event)
{
    int row = 0;
    TQTableViewController::DropKind kind = TQTableViewController::DropAbove;
    // The target is worked out again from the drop's own position rather than remembered from the
    // last move.
    if (tableViewDropTarget(m_controller, event, &row, &kind) && m_controller->acceptDrop(event->mimeData(), row, kind))
        event->acceptProposedAction();
    else
        event->ignore();
}
