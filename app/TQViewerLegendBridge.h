#pragma once

#include "view/TQLegendView.h"
#include "view/TQViewerFloatingView.h"

#include <QPointer>

#include <memory>
#include <vector>

class TQGraphView;
class TQStructure;

// The main window's legend as the viewer drives it. The viewer may rebuild
// the legend before the 3-D view was ever shown, when the view has no
// style previews to draw the bond pictures with: such a rebuild is repeated
// once the view has drawn its first frame, so the pictures appear then.
class TQViewerLegendBridge final : public TQViewerLegend
{
public:
    TQViewerLegendBridge(TQLegendView *legend, TQGraphView *graphView);
    ~TQViewerLegendBridge() override;

    bool isVisible() const override;
    void show() override;
    void hide() override;
    void toggleVisibility() override;
    void reposition() override;
    void redraw() override;
    QWidget *widget() const override;
    void setDockChoice(int dock) override;
    void setFillBackground(bool fill) override;
    void setShowFrame(bool show) override;
    void rebuildForStructure_withAtomRows_inGroups_graphicsEngine(
        const std::shared_ptr<TQStructure> &structure, const std::vector<TQViewerAtomRowPlan> &rows, bool inGroups,
        const std::shared_ptr<TQPreviewImageSource> &previews) override;

    // Whether a rebuild made without an engine waits for the first frame.
    bool hasPendingRebuild() const { return m_pending != nullptr; }
    // Runs the waiting rebuild when the view has an engine now.
    void rebuildWhenEngineIsReady();

    TQLegendView *legendView() const { return m_legend; }

private:
    struct PendingRebuild;

    QPointer<TQLegendView> m_legend;
    QPointer<TQGraphView> m_graphView;
    std::unique_ptr<PendingRebuild> m_pending;
};
