/*
 * Pairs a Qt context with an offscreen surface of the same format, so that GL work can run without
 * a window. Creation does not make the context current; the caller does that with makeCurrent.
 */
#include "render/engine/TQOffscreenGraphicsContext.h"

#include <epoxy/gl.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>

std::shared_ptr<TQOffscreenGraphicsContext> TQOffscreenGraphicsContext::create(const QSurfaceFormat &format,
                                                                                QOpenGLContext *shareContext)
{
    auto result = std::make_shared<TQOffscreenGraphicsContext>();
    result->m_surface = std::make_unique<QOffscreenSurface>();
    result->m_surface->setFormat(format);
    result->m_surface->create();
    result->m_context = std::make_unique<QOpenGLContext>();
    result->m_context->setFormat(format);
    // Sharing takes effect only when the context is created, so it is set before create().
    result->m_context->setShareContext(shareContext);
    if (!result->m_surface->isValid() || !result->m_context->create())
        return nullptr;
    return result;
}

TQOffscreenGraphicsContext::TQOffscreenGraphicsContext() = default;

// A context still in use is released first. The members then go in reverse order, context before
// surface.
TQOffscreenGraphicsContext::~TQOffscreenGraphicsContext()
{
    if (m_context && QOpenGLContext::currentContext() == m_context.get())
        m_context->doneCurrent();
}

QOpenGLContext *TQOffscreenGraphicsContext::openGLContext() const
{
    return m_context.get();
}

bool TQOffscreenGraphicsContext::makeCurrent()
{
    return m_context && m_surface && m_context->makeCurrent(m_surface.get());
}
