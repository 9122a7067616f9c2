#pragma once

#include "view/TQOverlayParentView.h"

class TQGraphView;

// A graph view as the views floating over it see it. The graph view answers
// its engine's hiliteColor() with a plain colour, the floating views ask for
// one that may not be chosen yet: the two cannot share one function, so this
// small host stands for the view towards the overlay and the ruler.
class TQMainGraphViewOverlayHost : public TQOverlayParentView
{
public:
    explicit TQMainGraphViewOverlayHost(TQGraphView *view);

    QWidget *overlayHostWidget() override;
    double scale() const override;
    double backingScaleFactor() const override;
    std::optional<QColor> hiliteColor() const override;
    const void *notificationSender() const override;

private:
    TQGraphView *m_view;
};
