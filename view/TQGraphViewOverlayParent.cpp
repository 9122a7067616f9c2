/*
 * Forwards each query to the graph view and stores no answers; the view is not owned and must
 * outlive this object.
 */
#include "view/TQGraphViewOverlayParent.h"

#include "view/TQGraphView.h"

TQGraphViewOverlayParent::TQGraphViewOverlayParent(TQGraphView *view)
    : m_view(view)
{
}

QWidget *TQGraphViewOverlayParent::overlayHostWidget()
{
    return m_view;
}

double TQGraphViewOverlayParent::scale() const
{
    return m_view->scale();
}

double TQGraphViewOverlayParent::backingScaleFactor() const
{
    return m_view->backingScaleFactor();
}

std::optional<QColor> TQGraphViewOverlayParent::hiliteColor() const
{
    const std::optional<ColorRec> colour = m_view->currentHiliteColor();
    if (!colour)
        return std::nullopt;
    QColor result;
    result.setRgbF(float(colour->red), float(colour->green), float(colour->blue), float(colour->alpha));
    return result;
}

const void *TQGraphViewOverlayParent::notificationSender() const
{
    // The address is that of the TQGraphView object; a void pointer made from its interface base
    // could differ and compare unequal.
    return static_cast<const void *>(m_view);
}
