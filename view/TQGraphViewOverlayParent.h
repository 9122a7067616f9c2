#pragma once

#include "view/TQOverlayParentView.h"

class TQGraphView;

// A graph view as the views floating over it see it. The graph view's own
// highlight colour is a drawing record; here it is a colour, none until the
// view first chose one.
class TQGraphViewOverlayParent final : public TQOverlayParentView
{
public:
    explicit TQGraphViewOverlayParent(TQGraphView *view);

    QWidget *overlayHostWidget() override;
    double scale() const override;
    double backingScaleFactor() const override;
    std::optional<QColor> hiliteColor() const override;
    const void *notificationSender() const override;

private:
    TQGraphView *m_view;
};
