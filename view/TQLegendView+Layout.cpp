// Size, frame, docking and dragging of the legend.
#include "view/TQLegendView.h"

#include "foundation/TQSystemInfo.h"
#include "view/DockPosition.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

// Rows are 32 points high with 2 points between them, inside 8-point margins.
constexpr double kLegendRowPitch = 34.0;
// Two margins of 8 less the gap of 2 that the pitch counts after the last row. One row gives 34 +
// 14 = 48, which is 8 + 32 + 8.
constexpr double kLegendRowsMargin = 14.0;
constexpr double kLegendOverflowRoom = 5.0;
constexpr double kLegendLabelInset = 44.0;
constexpr double kLegendRightMargin = 8.0;
constexpr double kLegendHorizontalHeight = 48.0;
constexpr double kLegendHorizontalStart = 8.0;
// The share of the parent a legend may take along its rows, less a margin.
constexpr double kLegendParentShare = 0.75;
constexpr double kLegendParentMargin = 16.0;
// Distance kept from the parent's edges when docked.
constexpr double kLegendDockInset = 14.0;
constexpr double kLegendCentreTolerance = 50.0;
constexpr qint64 kLegendAlignmentHaptic = 1;

} // namespace

double TQLegendView::calculateHeightForRowCount(int count)
{
    return kLegendRowPitch * count + kLegendRowsMargin;
}

// Measures every row, including those that may later be dropped, so the width of a vertical legend
// does not depend on which rows are kept.
QSizeF TQLegendView::maxLabelSize() const
{
    QSizeF widest(0.0, 0.0);
    for (const std::shared_ptr<TQAtomRow> &row : m_legendRows) {
        const QSizeF size = overlayTextSize(row->label(), m_foregroundTextAttributes);
        if (size.width() > widest.width())
            widest = size;
    }
    return widest;
}

// Works out the size and the number of rows that fit together, since each limits the other.
// Without rows or a parent the size is empty, which the callers take as nothing to place or draw.
// The count pointer may be null.
QSizeF TQLegendView::calculateSizeAndVisibleRows(int *rowCount) const
{
    int count = numRows();
    QSizeF size(0.0, 0.0);
    if (count == 0 || !hasSuperview()) {
        if (rowCount != nullptr)
            *rowCount = count;
        return size;
    }
    const QSizeF parent = superviewSize();
    if (!m_useHorizontalLayout) {
        size.setWidth(maxLabelSize().width() + kLegendLabelInset + kLegendRightMargin);
        const double limit = kLegendParentShare * parent.height() - kLegendParentMargin;
        size.setHeight(calculateHeightForRowCount(count));
        if (size.height() > limit) {
            // Solves 34n + 14 <= limit for whole rows. A parent 400 high gives a limit of 284, so
            // ten rows (354) are cut to 270 / 34 = 7 and the height becomes 252 + 5 = 257. The
            // room for the dots is added afterwards and can pass the limit by up to 5. A very
            // small parent would give a negative count, hence the lower bound of 0.
            count = std::max(0, int(std::trunc((limit - kLegendParentMargin + 2.0) / kLegendRowPitch)));
            size.setHeight(calculateHeightForRowCount(count) + kLegendOverflowRoom);
        }
    } else {
        const double limit = kLegendParentShare * parent.width() - kLegendParentMargin;
        double width = kLegendHorizontalStart;
        count = 0;
        for (const std::shared_ptr<TQAtomRow> &row : m_legendRows) {
            // Each row takes its label plus 44, measured in list order. Which rows are finally
            // shown is decided by their counts in legendRowsForMaximum, so this yields a number of
            // rows and not a choice of them.
            const double widened = width + overlayTextSize(row->label(), m_foregroundTextAttributes).width() +
                                   kLegendLabelInset;
            // The first row that does not fit ends the count, even if a narrower one follows.
            if (widened > limit) {
                width += kLegendOverflowRoom;
                break;
            }
            ++count;
            width = widened;
        }
        size = QSizeF(width, kLegendHorizontalHeight);
    }
    if (rowCount != nullptr)
        *rowCount = count;
    return size;
}

QRectF TQLegendView::calculateFrameWithSize(QSizeF size) const
{
    return frameAnchoredAtDock(m_dockChoice, upwardFrame(), size);
}

void TQLegendView::reposition()
{
    if (!hasSuperview())
        return;
    int count = 0;
    const QSizeF size = calculateSizeAndVisibleRows(&count);
    // The frame is left as it was when there is nothing to show.
    if (count == 0 || size.width() <= 0.0 || size.height() <= 0.0)
        return;
    // Kept from the parent's own edges (its bounds), wherever it sits in
    // its window.
    const QPointF origin = dockedOriginForSize(m_dockChoice, size, superviewSize(), kLegendDockInset);
    setUpwardFrame(QRectF(origin, size));
    update();
}

int32_t TQLegendView::nearestCorner() const
{
    if (!hasSuperview())
        return 0;
    // Judges by the current frame, so a drag must move the legend before asking.
    return nearestDockPosition(upwardFrame(), superviewSize(), kLegendCentreTolerance);
}

void TQLegendView::fitRectInView()
{
    if (!hasSuperview())
        return;
    setUpwardFrame(frameFittedInside(upwardFrame(), superviewSize()));
}

// ---- Dragging ----------------------------------------------------------------------------

void TQLegendView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_isDragging = true;
    // Kept in global coordinates because the widget moves under the pointer; a local position
    // would shift along with it.
    m_saveClick = event->globalPosition();
}

void TQLegendView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click starts no drag.
    event->accept();
}

void TQLegendView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_isDragging || !hasSuperview())
        return;
    dragToPointer(event->globalPosition());
}

void TQLegendView::dragToPointer(QPointF globalPointer)
{
    const QSizeF parent = superviewSize();
    const QPointF delta = upwardDelta(m_saveClick, globalPointer);
    // The move comes before the dock is looked up below, as nearestCorner reads the frame set
    // here.
    setUpwardFrame(framePushedInside(upwardFrame().translated(delta), parent));
    fitRectInView();
    QPointF nextClick = globalPointer;
    const int dock = nearestCorner();
    if (dockIsHorizontal(dock) != m_useHorizontalLayout) {
        // The direction must be switched before the size is computed, because
        // calculateSizeAndVisibleRows branches on it. The reshaped legend is then centred on the
        // pointer.
        m_useHorizontalLayout = !m_useHorizontalLayout;
        const QSizeF size = calculateSizeAndVisibleRows(nullptr);
        const QPointF local = parentWidget()->mapFromGlobal(globalPointer);
        // Widget coordinates run downward and frames here upward: in a parent 300 high, a local y
        // of 40 becomes 260.
        const QPointF pointer(local.x(), parent.height() - local.y());
        setUpwardFrame(QRectF(pointer.x() - size.width() / 2.0, pointer.y() - size.height() / 2.0, size.width(),
                              size.height()));
    }
    if (dock != m_dockChoice) {
        TQSystemInfo::performHapticFeedbackPattern(kLegendAlignmentHaptic);
        // The new dock has to be stored before reposition, which places the legend by the stored
        // choice.
        setDockChoice(dock);
        reposition();
        // The pointer belongs at the centre of the placed legend: the drag
        // goes on from there, so the legend follows the pointer centred.
        nextClick = mapToGlobal(QPointF(width() / 2.0, height() / 2.0));
    }
    update();
    // The next move is measured from here. Without a change of dock that is the pointer itself, so
    // the steps add up to the pointer's path.
    m_saveClick = nextClick;
}

void TQLegendView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_isDragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_isDragging = false;
    // Letting go anywhere snaps the legend back to the dock last chosen during the drag.
    reposition();
}
