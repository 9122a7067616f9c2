/*
 * Asks the current GL context for its renderer's name and video memory, and classifies a renderer
 * name by the words in it. The memory queries need a current context, so without one the answer is
 * 0.
 */
#include <epoxy/gl.h>

#include "render/engine/TQRendererInfo.h"

#include <QOpenGLContext>
#include <QtGui/qopenglcontext_platform.h>

QString TQRendererInfo::currentRendererName()
{
    if (QOpenGLContext::currentContext() == nullptr)
        return QString();
    const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    return renderer != nullptr ? QString::fromLatin1(renderer) : QString();
}

int TQRendererInfo::currentTextureMemoryMegabytes()
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (context == nullptr)
        return 0;
#if QT_CONFIG(xcb_glx_plugin)
    if (context->nativeInterface<QNativeInterface::QGLXContext>() != nullptr) {
        // Zero means GLX gave no figure, so control falls through to the NVIDIA query.
        if (const int megabytes = glxRendererMemoryMegabytes(); megabytes > 0)
            return megabytes;
    }
#endif
    return nvidiaMemoryMegabytes();
}

bool TQRendererInfo::isSoftwareRenderer(const QString &renderer)
{
    for (const char *software : {"llvmpipe", "softpipe", "swrast"}) {
        // A substring test, since drivers add details: "llvmpipe (LLVM 15)" still matches.
        if (renderer.contains(QLatin1String(software), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool TQRendererInfo::isIntegratedRendererName(const QString &renderer)
{
    return renderer.contains(QLatin1String("Intel"), Qt::CaseSensitive);
}
