/*
 * Passes calls in two directions: the viewer's go to the scale bar, and the scale bar's questions
 * go to the graph view or its overlay parent view. Both views are held through QPointer, so a call
 * that reaches into one tests it first and does nothing, or gives a neutral answer, once it is
 * gone.
 */
#include <epoxy/gl.h>

#include "app/TQViewerScaleBarBridge.h"

#include "view/TQGraphView.h"
#include "view/TQOverlayParentView.h"
#include "view/TQScaleBarView.h"

TQViewerScaleBarBridge::TQViewerScaleBarBridge(TQScaleBarView *scaleBar, TQGraphView *graphView)
    : m_scaleBar(scaleBar), m_graphView(graphView)
{
}

TQViewerScaleBarBridge::~TQViewerScaleBarBridge() = default;

bool TQViewerScaleBarBridge::isVisible() const
{
    return m_scaleBar && m_scaleBar->isVisible();
}

void TQViewerScaleBarBridge::show()
{
    if (m_scaleBar)
        m_scaleBar->show();
}

void TQViewerScaleBarBridge::hide()
{
    if (m_scaleBar)
        m_scaleBar->hide();
}

void TQViewerScaleBarBridge::toggleVisibility()
{
    if (m_scaleBar)
        m_scaleBar->toggleVisibility();
}

void TQViewerScaleBarBridge::reposition()
{
    if (m_scaleBar)
        m_scaleBar->reposition();
}

void TQViewerScaleBarBridge::redraw()
{
    if (m_scaleBar)
        m_scaleBar->update();
}

QWidget *TQViewerScaleBarBridge::widget() const
{
    return m_scaleBar;
}

QWidget *TQViewerScaleBarBridge::overlayHostWidget()
{
    return m_graphView;
}

double TQViewerScaleBarBridge::scale() const
{
    // A live graph view must have an overlay parent view: this method and the next three use it
    // without a test.
    return m_graphView ? m_graphView->overlayParentView()->scale() : 0.0;
}

double TQViewerScaleBarBridge::backingScaleFactor() const
{
    // Without a view the answer is 1.0, one device pixel for each logical pixel.
    return m_graphView ? m_graphView->overlayParentView()->backingScaleFactor() : 1.0;
}

std::optional<QColor> TQViewerScaleBarBridge::hiliteColor() const
{
    return m_graphView ? m_graphView->overlayParentView()->hiliteColor() : std::nullopt;
}

const void *TQViewerScaleBarBridge::notificationSender() const
{
    return m_graphView ? m_graphView->overlayParentView()->notificationSender() : nullptr;
}

std::vector<std::shared_ptr<TQStructure>> TQViewerScaleBarBridge::visibleStructures() const
{
    return m_graphView ? m_graphView->visibleStructures() : std::vector<std::shared_ptr<TQStructure>>();
}
