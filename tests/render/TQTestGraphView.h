#pragma once

#include <epoxy/gl.h>

#include "render/engine/TQGraphViewInterface.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQOffscreenGraphicsContext.h"

#include <array>
#include <memory>

class TQPlotSpecs;

// A graph view for drawing tests: an offscreen context sharing the given
// context's objects, a "window" framebuffer of its own (colour and depth) that
// frames end in, and the view's engine. Pixels read back from the window are
// counted from the bottom left.
class TQTestGraphView final : public TQGraphViewInterface
{
public:
    TQTestGraphView(const std::shared_ptr<TQGraphicsContext> &shareWith, int width, int height);
    ~TQTestGraphView() override;

    // Makes the engine and reports the window size to it (as a widget does
    // once it is shown).
    void createEngine();

    double scale() const override;
    std::shared_ptr<TQGraphicsContext> graphicsContext() const override { return m_context; }
    std::shared_ptr<TQGraphicsEngine> graphicsEngine() const override { return m_engine; }
    double backingScaleFactor() const override { return m_backingScaleFactor; }
    unsigned windowFramebuffer() const override { return m_framebuffer; }
    void swapBuffers() override { ++m_swaps; }
    ColorRec hiliteColor() const override { return ColorRec(1.0, 1.0, 1.0, 1.0); }

    void setBackingScaleFactor(double factor) { m_backingScaleFactor = factor; }
    void setPlotSpecs(std::shared_ptr<TQPlotSpecs> plotSpecs) { m_plotSpecs = std::move(plotSpecs); }
    bool isReady() const { return m_context != nullptr && m_framebuffer != 0; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int swaps() const { return m_swaps; }

    // RGBA of a window pixel.
    std::array<int, 4> windowPixel(int x, int y) const;

private:
    std::shared_ptr<TQOffscreenGraphicsContext> m_context;
    std::shared_ptr<TQGraphicsEngine> m_engine;
    std::shared_ptr<TQPlotSpecs> m_plotSpecs;
    GLuint m_framebuffer = 0;
    std::array<GLuint, 2> m_renderbuffers{};
    int m_width = 0;
    int m_height = 0;
    double m_backingScaleFactor = 1.0;
    int m_swaps = 0;
};
