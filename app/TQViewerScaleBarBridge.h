#pragma once

#include "view/TQScaleBarGraphView.h"
#include "view/TQScaleBarView.h"
#include "view/TQViewerFloatingView.h"

#include <QPointer>

class TQGraphView;

// The main window's scale bar as the viewer drives it, and the 3-D view as
// the scale bar reads it (its scale, highlight colour and shown structures).
class TQViewerScaleBarBridge final : public TQViewerFloatingView, public TQScaleBarGraphView
{
public:
    TQViewerScaleBarBridge(TQScaleBarView *scaleBar, TQGraphView *graphView);
    ~TQViewerScaleBarBridge() override;

    bool isVisible() const override;
    void show() override;
    void hide() override;
    void toggleVisibility() override;
    void reposition() override;
    void redraw() override;
    QWidget *widget() const override;

    QWidget *overlayHostWidget() override;
    double scale() const override;
    double backingScaleFactor() const override;
    std::optional<QColor> hiliteColor() const override;
    const void *notificationSender() const override;
    std::vector<std::shared_ptr<TQStructure>> visibleStructures() const override;

    TQScaleBarView *scaleBarView() const { return m_scaleBar; }

private:
    QPointer<TQScaleBarView> m_scaleBar;
    QPointer<TQGraphView> m_graphView;
};
