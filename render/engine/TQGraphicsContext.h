#pragma once

class QOpenGLContext;

// An OpenGL context an engine draws in, with the drawable it is made current
// on: the master context's offscreen surface, or a graph view's widget. All
// contexts of the program share one group of objects (buffers, textures,
// shader objects); vertex arrays and framebuffers stay with their context.
// Used on the GUI thread only.
class TQGraphicsContext
{
public:
    virtual ~TQGraphicsContext() = default;

    virtual QOpenGLContext *openGLContext() const = 0;
    // Makes the context current on the calling thread, with its drawable bound;
    // false when the platform refuses.
    virtual bool makeCurrent() = 0;
};
