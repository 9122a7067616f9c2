#pragma once

#include "view/TQViewerAtomRowPlan.h"

#include <memory>
#include <vector>

class QWidget;
class TQPreviewImageSource;
class TQStructure;

// A view floating over the viewer's 3-D view (the legend, the scale bar), as
// the viewer drives it: shown, hidden, placed and redrawn.
class TQViewerFloatingView
{
public:
    virtual ~TQViewerFloatingView() = default;

    virtual bool isVisible() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void toggleVisibility() = 0;
    virtual void reposition() = 0;
    virtual void redraw() = 0;
    // The widget itself, whose frame the pointer is tested against.
    virtual QWidget *widget() const = 0;
};

// The legend as the viewer drives it: its dock, frame and fill, and its rows
// rebuilt for the structure shown, with the bond pictures drawn by the view's
// style previews (none before the view has an engine).
class TQViewerLegend : public TQViewerFloatingView
{
public:
    virtual void setDockChoice(int dock) = 0;
    virtual void setFillBackground(bool fill) = 0;
    virtual void setShowFrame(bool show) = 0;
    virtual void rebuildForStructure_withAtomRows_inGroups_graphicsEngine(
        const std::shared_ptr<TQStructure> &structure, const std::vector<TQViewerAtomRowPlan> &rows, bool inGroups,
        const std::shared_ptr<TQPreviewImageSource> &previews) = 0;
};
