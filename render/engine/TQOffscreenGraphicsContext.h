#pragma once

#include "render/engine/TQGraphicsContext.h"

#include <QSurfaceFormat>

#include <memory>

class QOffscreenSurface;

// A context on an offscreen surface: the master context, and any context that
// draws only into its own framebuffers. Made and destroyed on the GUI thread.
class TQOffscreenGraphicsContext final : public TQGraphicsContext
{
public:
    // Null when the platform cannot make a context of the format. A share
    // context puts the new one into its group of shared objects.
    static std::shared_ptr<TQOffscreenGraphicsContext> create(const QSurfaceFormat &format,
                                                              QOpenGLContext *shareContext);

    TQOffscreenGraphicsContext();
    ~TQOffscreenGraphicsContext() override;

    QOpenGLContext *openGLContext() const override;
    bool makeCurrent() override;

private:
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
};
