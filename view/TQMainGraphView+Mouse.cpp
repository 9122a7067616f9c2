// The main view's pointer: hover highlights, clicks that select and
// Shift-clicks that measure in measurement mode; drags rotate only outside it.
#include "view/TQMainGraphView.h"

#include "foundation/TQModifierKeys.h"
#include "foundation/TQSystemInfo.h"
#include "model/TQSelection.h"
#include "view/TQOverlayView.h"

#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace {

// The platform's alignment feedback, felt as the pointer reaches an object.
constexpr qint64 kMainGraphViewAlignmentFeedback = 1;

} // namespace

QCursor TQMainGraphView::viewCursor() const
{
    return QCursor(m_measurementMode ? Qt::ArrowCursor : Qt::OpenHandCursor);
}

void TQMainGraphView::forgetObjectsOfStructuresNotShown()
{
    // Contents replaced without the measurements being cleared: a selection
    // from a structure the view no longer holds would be measured against
    // marks that are not on the screen.
    const auto held = [this](const PickedObject &picked) {
        return picked.structure &&
               std::find(contents().begin(), contents().end(), picked.structure) != contents().end();
    };
    for (PickedObject *picked : {&m_mouse, &m_selectedA, &m_selectedB}) {
        if (picked->object && !held(*picked))
            *picked = {};
    }
    if (!m_selectedA.object)
        m_selectedA = std::exchange(m_selectedB, {});
}

// ---- Press -----------------------------------------------------------------------------------

void TQMainGraphView::mouseDownAt(QPointF point)
{
    TQGraphView::mouseDownAt(point);
    if (pointInToolbarStrip(point) || !m_measurementMode)
        return;
    setCursor(Qt::ArrowCursor);
    forgetObjectsOfStructuresNotShown();
    // The object under the press itself, whether or not a move was seen there.
    std::shared_ptr<TQStructure> structure;
    std::shared_ptr<TQSelection> object = objectAtPoint_inStructure(point, structure);
    m_mouse = {object, object ? structure : nullptr};
    if (!m_mouse.object) {
        m_selectedA = {};
        m_selectedB = {};
        if (m_overlayView)
            m_overlayView->clearHighlights();
        return;
    }
    if (isShiftKeyDown()) {
        shiftClickOn(m_mouse);
        return;
    }
    if (m_overlayView)
        m_overlayView->clearHighlights();
    m_selectedA = m_mouse;
    m_selectedB = {};
    selectObject_inStructure(m_selectedA.object, m_selectedA.structure);
}

void TQMainGraphView::shiftClickOn(const PickedObject &picked)
{
    if (!m_selectedA.object) {
        m_selectedA = picked;
        selectObject_inStructure(m_selectedA.object, m_selectedA.structure);
    } else if (m_selectedA.object == picked.object) {
        return;
    } else if (!m_selectedB.object) {
        m_selectedB = picked;
        measureDistance();
    } else if (m_selectedB.object == picked.object) {
        return;
    } else {
        // The next Shift-click measures the next angle along the chain.
        measureAngle();
        m_selectedA = m_selectedB;
        m_selectedB = picked;
    }
}

void TQMainGraphView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        TQGraphView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    mouseDownAt(upwardPoint(event->position()));
}

// ---- Drag and movement ------------------------------------------------------------------------

void TQMainGraphView::mouseDraggedTo(QPointF point)
{
    // The main view does not drag its window from the toolbar strip.
    if (!pointInToolbarStrip(point) && !m_measurementMode)
        rotateWithMouseDraggedTo(point);
}

void TQMainGraphView::mouseMovedAt(QPointF point)
{
    if (!windowIsKey())
        return;
    if (m_measurementMode) {
        mouseMovedWithArrowToolAt(point);
        return;
    }
    setCursor(pointInToolbarStrip(point) ? QCursor(Qt::ArrowCursor) : viewCursor());
}

void TQMainGraphView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF point = upwardPoint(event->position());
    if (event->buttons() & Qt::LeftButton)
        mouseDraggedTo(point);
    else
        mouseMovedAt(point);
}

void TQMainGraphView::mouseMovedWithArrowToolAt(QPointF point)
{
    if (!m_measurementMode || !windowIsKey())
        return;
    forgetObjectsOfStructuresNotShown();
    std::shared_ptr<TQStructure> structure;
    const std::shared_ptr<TQSelection> object = objectAtPoint_inStructure(point, structure);
    if (object == m_mouse.object)
        return;
    m_mouse = {object, object ? structure : nullptr};
    if (m_overlayView)
        m_overlayView->clearHighlights();
    selectObject_inStructure(m_selectedA.object, m_selectedA.structure);
    selectObject_inStructure(m_selectedB.object, m_selectedB.structure);
    previewMeasurementForHover();
    if (m_mouse.object && m_mouse.structure) {
        TQSystemInfo::performHapticFeedbackPattern(kMainGraphViewAlignmentFeedback);
        if (m_mouse.object != m_selectedA.object)
            selectObject_inStructure(m_mouse.object, m_mouse.structure);
    }
}

void TQMainGraphView::previewMeasurementForHover()
{
    // Holding Shift shows what a Shift-click would measure.
    if (!m_selectedA.object)
        return;
    const bool shift = isShiftKeyDown();
    if (m_selectedB.object) {
        if (shift)
            measureAngle();
        else
            measureDistance();
    } else if (shift) {
        measureDistance();
    }
}
