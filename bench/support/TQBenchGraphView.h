// The graph view of the benchmarks and the first-image tool, without a
// widget: a window framebuffer of a given pixel size in a context of its own
// (sharing the master context's objects) and the engine that draws into it.
// It draws a frame as the graph view does - an unfitted scale fitted to the
// content, the highlight colour chosen against the background, the
// perspective distance worked out - and reads the picture back.
#pragma once

#include <epoxy/gl.h>

#include "render/engine/TQGraphViewInterface.h"
#include "view/GraphViewContentFit.h"

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <memory>
#include <optional>

class TQOffscreenGraphicsContext;
class TQPlotSpecs;

class TQBenchGraphView final : public TQGraphViewInterface
{
public:
    // Needs the master graphics (TQBenchApplication::startWithGraphics).
    // backingScale is pixels per point, as a window on such a screen has it:
    // at 1 the engine may draw oversized and down-sample.
    TQBenchGraphView(QSize pixelSize, double backingScale);
    ~TQBenchGraphView() override;
    TQBenchGraphView(const TQBenchGraphView &) = delete;
    TQBenchGraphView &operator=(const TQBenchGraphView &) = delete;

    QSize pixelSize() const { return m_pixelSize; }
    // The view's frame in points.
    QSizeF frameSize() const;

    const GraphViewContents &contents() const { return m_contents; }
    void setContents(GraphViewContents contents) { m_contents = std::move(contents); }
    GraphViewContents visibleStructures() const;
    std::shared_ptr<TQPlotSpecs> plotSpecs() const { return m_plotSpecs; }
    void setPlotSpecs(std::shared_ptr<TQPlotSpecs> plotSpecs) { m_plotSpecs = std::move(plotSpecs); }

    // The viewer's fit: the scale at which the diagonal of the visible
    // content's box spans the smaller side; the scale stays when nothing
    // visible has an extent. Returns the scale.
    double resetScaleToFitContent();
    // A document stored with a view of another size keeps its framing: every
    // structure's scale follows the ratio of the smaller sides.
    void rescaleStructuresForGraphSizeChangedFrom(QSizeF storedSize);

    // One frame as the graph view draws it; false when the engine drew
    // nothing (no scene settings). The GPU may still be working on return.
    bool drawFrame(bool needsFullRedraw);
    // The window framebuffer's picture, opaque, top row first.
    QImage image();

    // --- TQGraphViewInterface ---
    double scale() const override;
    std::shared_ptr<TQGraphicsContext> graphicsContext() const override;
    std::shared_ptr<TQGraphicsEngine> graphicsEngine() const override { return m_engine; }
    double backingScaleFactor() const override { return m_backingScale; }
    unsigned windowFramebuffer() const override { return m_framebuffer; }
    void swapBuffers() override {}
    ColorRec hiliteColor() const override;

private:
    void fitUnfittedScale();
    void calculateHiliteColor();
    void requestUpdateViewDistance();

    std::shared_ptr<TQOffscreenGraphicsContext> m_context;
    std::shared_ptr<TQGraphicsEngine> m_engine;
    QSize m_pixelSize;
    double m_backingScale;
    GLuint m_framebuffer = 0;
    GLuint m_colour = 0;
    GraphViewContents m_contents;
    std::shared_ptr<TQPlotSpecs> m_plotSpecs;
    std::optional<ColorRec> m_hiliteColor;
};
