// The selection rectangle and lasso path drawn over every item.
#include "view/TQOverlayView.h"

#include "foundation/Geometry2D.h"
#include "platform/TQLog.h"

#include <QApplication>

#include <algorithm>

namespace {

// A lasso closes when it comes back this near its first point.
constexpr double kSelectionCloseDistance = 8.0;

} // namespace

// Writes the rectangle into the lasso's point buffer as a closed path. The corners may come in any
// order: (10, 40) and (4, 7) give (4, 7), (4, 40), (10, 40), (10, 7) and (4, 7) again.
void TQOverlayView::drawSelectionRectangleFromPoint_toPoint(QPointF corner, QPointF oppositeCorner)
{
    // The buffer is empty until awakeFromNib() has sized it.
    if (m_points.size() < 5)
        return;
    const double minX = std::min(corner.x(), oppositeCorner.x());
    const double maxX = std::max(corner.x(), oppositeCorner.x());
    const double minY = std::min(corner.y(), oppositeCorner.y());
    const double maxY = std::max(corner.y(), oppositeCorner.y());
    m_points[0] = QPointF(minX, minY);
    m_points[1] = QPointF(minX, maxY);
    m_points[2] = QPointF(maxX, maxY);
    m_points[3] = QPointF(maxX, minY);
    m_points[4] = QPointF(minX, minY);
    m_numPoints = 5;
    m_showSelection = true;
    update();
}

void TQOverlayView::drawSelectionPathToPoint(QPointF point)
{
    // The buffer never grows: a point beyond its size is logged, answered with a beep and dropped,
    // and the path so far stays.
    if (m_numPoints >= int(m_points.size())) {
        TQLog::processLog(QString::asprintf("-drawSelectionPathToPoint:{%.0f, %.0f}", point.x(), point.y()));
        QApplication::beep();
        return;
    }
    m_points[size_t(m_numPoints)] = point;
    ++m_numPoints;
    m_showSelection = true;
    update();
}

void TQOverlayView::updateSelectionPathLastPoint(QPointF point)
{
    if (m_numPoints == 0)
        return;
    // A lone point is the start of the path, so it is kept and the moving end becomes a second
    // point.
    if (m_numPoints == 1) {
        drawSelectionPathToPoint(point);
        return;
    }
    m_points[size_t(m_numPoints - 1)] = point;
    m_showSelection = true;
    update();
}

// Needs three points, or a path just begun would close at once beside its start. An offset of (3,
// 4) is 5 away and closes; one of (0, 8) does not.
bool TQOverlayView::shouldClosePathWithPoint(QPointF point) const
{
    return m_numPoints >= 3 && distance2D(point, m_points[0]) < kSelectionCloseDistance;
}

bool TQOverlayView::hasSelection() const
{
    return m_numPoints > 2;
}
