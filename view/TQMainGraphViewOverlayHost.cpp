/*
 * Presents a graph view through the interface that floating views query, forwarding the questions
 * to it. The view is held by a plain pointer that is not checked, so it must be non-null and
 * outlive the host.
 */
#include "view/TQMainGraphViewOverlayHost.h"

#include "view/TQGraphView.h"

TQMainGraphViewOverlayHost::TQMainGraphViewOverlayHost(TQGraphView *view)
    : m_view(view)
{
}

QWidget *TQMainGraphViewOverlayHost::overlayHostWidget()
{
    return m_view;
}

double TQMainGraphViewOverlayHost::scale() const
{
    return m_view->scale();
}

double TQMainGraphViewOverlayHost::backingScaleFactor() const
{
    return m_view->backingScaleFactor();
}

std::optional<QColor> TQMainGraphViewOverlayHost::hiliteColor() const
{
    // A missing colour is passed on as none, and a present one becomes fully opaque.
    const std::optional<ColorRec> colour = m_view->currentHiliteColor();
    if (!colour)
        return std::nullopt;
    return QColor::fromRgbF(float(colour->red), float(colour->green), float(colour->blue), 1.0f);
}

const void *TQMainGraphViewOverlayHost::notificationSender() const
{
    // The view posts with its own address as a graph view.
    return static_cast<const void *>(m_view);
}
