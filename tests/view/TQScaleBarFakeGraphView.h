#pragma once

#include "tests/view/TQOverlayFakeParentView.h"
#include "view/TQScaleBarGraphView.h"

#include <memory>
#include <vector>

class TQStructure;

// The stand-in 3-D view of the overlay tests, as the scale bar sees it: it
// also shows structures, and posts its scale changes.
class TQScaleBarFakeGraphView : public TQOverlayFakeParentView, public TQScaleBarGraphView
{
public:
    explicit TQScaleBarFakeGraphView(QWidget *parent = nullptr)
        : TQOverlayFakeParentView(parent)
    {
    }

    QWidget *overlayHostWidget() override { return this; }
    double scale() const override { return TQOverlayFakeParentView::scale(); }
    double backingScaleFactor() const override { return TQOverlayFakeParentView::backingScaleFactor(); }
    std::optional<QColor> hiliteColor() const override { return TQOverlayFakeParentView::hiliteColor(); }
    const void *notificationSender() const override { return static_cast<const QWidget *>(this); }
    std::vector<std::shared_ptr<TQStructure>> visibleStructures() const override { return m_structures; }

    void setVisibleStructures(std::vector<std::shared_ptr<TQStructure>> structures)
    {
        m_structures = std::move(structures);
    }
    // The view's scale becomes the value and the view says so.
    void changeScale(double scale)
    {
        setPlotScale(scale);
        TQNotificationCenter::defaultCenter().postNotification(QStringLiteral("GraphViewScaleChanged"),
                                                               notificationSender(),
                                                               {{QStringLiteral("scale"), scale}});
    }

private:
    std::vector<std::shared_ptr<TQStructure>> m_structures;
};
