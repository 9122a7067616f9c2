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
        if (const int megabytes = glxRendererMemoryMegabytes(); megabytes > 0)
            return megabytes;
    }
#endif
    return nvidiaMemoryMegabytes();
}
