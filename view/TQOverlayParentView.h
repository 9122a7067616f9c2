#pragma once

#include <QColor>

#include <optional>

class QWidget;

// The 3-D view as the views floating over it (the measurement overlay, the
// ruler) see it. The graph view implements it; tests give a fake.
class TQOverlayParentView
{
public:
    virtual ~TQOverlayParentView() = default;

    // The widget the overlay covers and is attached to.
    virtual QWidget *overlayHostWidget() = 0;
    // The plot scale in device pixels per Angstrom; 0 without scene settings.
    virtual double scale() const = 0;
    // Device pixels per point of the view.
    virtual double backingScaleFactor() const = 0;
    // The highlight colour, none until first computed.
    virtual std::optional<QColor> hiliteColor() const = 0;
    // The object the view posts its notifications with ("GraphViewScaleChanged").
    virtual const void *notificationSender() const = 0;
};
