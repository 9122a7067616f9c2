#pragma once

#include "foundation/ValueRecords.h"
#include "model/TQDrawingView.h"
#include "render/engine/TQPixelFormatChoice.h"

#include <memory>

class TQGraphicsContext;
class TQGraphicsEngine;

// What an engine needs of the graph view it draws for. The graph view
// implements it, owns its engine, and destroys the engine before its own
// context goes. Model objects see the view as a TQDrawingView; the renderer's
// sinks reach the view's engine through graphicsEngine().
class TQGraphViewInterface : public TQDrawingView
{
public:
    ~TQGraphViewInterface() override = default;

    // The view's context: made from a format of TQPixelFormatChoice::choosePixelFormat,
    // sharing the master context's objects, installed and current before the
    // view creates its engine.
    virtual std::shared_ptr<TQGraphicsContext> graphicsContext() const = 0;

    // --- Frame --------------------------------------------------------------

    // The engine the view owns; null before the view has made it.
    virtual std::shared_ptr<TQGraphicsEngine> graphicsEngine() const = 0;
    // Pixels per point of the view's window (may be fractional; 0 when unknown).
    virtual double backingScaleFactor() const = 0;
    // The framebuffer that shows in the window: a frame ends by copying its
    // picture there. Not necessarily 0 (a widget draws into its own).
    virtual unsigned windowFramebuffer() const = 0;
    // Presents the window framebuffer once a frame asks for it.
    virtual void swapBuffers() = 0;

    // --- Axes ----------------------------------------------------------------

    // Black or white, whichever stands out against the view's background:
    // the colour of the axis letters.
    virtual ColorRec hiliteColor() const = 0;
};
