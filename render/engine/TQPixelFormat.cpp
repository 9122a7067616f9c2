/*
 * Tests whether a list of attributes can be had by making a real context from it on an offscreen
 * surface and reading back what was granted. The result must then pass the profile, version, depth
 * and renderer checks in turn, and the first failure gives an empty optional.
 */
#include <epoxy/gl.h>

#include "render/engine/TQPixelFormat.h"

#include "render/engine/TQRendererInfo.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

namespace {

// Restores the context (and surface) that was current when it was made.
class CurrentContextGuard
{
public:
    CurrentContextGuard()
        : m_context(QOpenGLContext::currentContext()), m_surface(m_context ? m_context->surface() : nullptr)
    {
    }
    ~CurrentContextGuard()
    {
        // With no context current at construction there is nothing to restore.
        if (m_context != nullptr && m_surface != nullptr)
            m_context->makeCurrent(m_surface);
    }
    CurrentContextGuard(const CurrentContextGuard &) = delete;
    CurrentContextGuard &operator=(const CurrentContextGuard &) = delete;

private:
    QOpenGLContext *m_context;
    QSurface *m_surface;
};

bool grantsVersion(const QSurfaceFormat &granted, const QSurfaceFormat &requested)
{
    // The versions compare as pairs, major number first: 4.1 satisfies a request for 3.3, 3.2 does
    // not.
    return granted.version() >= requested.version();
}

} // namespace

std::optional<TQPixelFormat> TQPixelFormat::formatForAttributes(const TQPixelFormatAttributes &attributes)
{
    const QSurfaceFormat requested = attributes.surfaceFormat();
    // Declared before the trial surface and context, so it is destroyed after them and restores
    // the earlier context on every return path.
    CurrentContextGuard guard;

    QOffscreenSurface surface;
    surface.setFormat(requested);
    surface.create();
    QOpenGLContext context;
    context.setFormat(requested);
    if (!context.create() || !context.makeCurrent(&surface))
        return std::nullopt;

    const QSurfaceFormat granted = context.format();
    // The renderer name can only be read while the trial context is current, so this comes before
    // doneCurrent.
    const char *rendererText = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    const QString renderer = rendererText != nullptr ? QString::fromLatin1(rendererText) : QString();
    context.doneCurrent();

    if (granted.profile() != QSurfaceFormat::CoreProfile || !grantsVersion(granted, requested))
        return std::nullopt;
    // Qt reports -1 for an unspecified depth size, which passes; 16 bits against a wanted 24 do
    // not.
    if (granted.depthBufferSize() >= 0 && granted.depthBufferSize() < attributes.depthSize)
        return std::nullopt;
    if (attributes.accelerated && (renderer.isEmpty() || TQRendererInfo::isSoftwareRenderer(renderer)))
        return std::nullopt;
    return TQPixelFormat{requested, attributes.profile, renderer};
}
