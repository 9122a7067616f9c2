#pragma once

#include <memory>

class TQGraphicsContext;

// What an engine needs of the graph view it draws for. The graph view
// implements it, owns its engine, and destroys the engine before its own
// context goes.
class TQGraphViewInterface
{
public:
    virtual ~TQGraphViewInterface() = default;

    // The view's context: made from a format of TQGraphicsEngine::choosePixelFormat,
    // sharing the master context's objects, installed and current before the
    // view creates its engine.
    virtual std::shared_ptr<TQGraphicsContext> graphicsContext() const = 0;
};
