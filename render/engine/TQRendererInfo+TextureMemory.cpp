// Kept apart from Qt: the X11 headers that GLX brings in define macros
// (None, Bool, Status) that clash with Qt's headers.
#include "render/engine/TQRendererInfo.h"

#include <epoxy/gl.h>
#include <epoxy/glx.h>

namespace {

// GL_NVX_gpu_memory_info: total memory available, in kilobytes.
constexpr GLenum kTotalAvailableMemoryNVX = 0x9048;

} // namespace

int TQRendererInfo::glxRendererMemoryMegabytes()
{
    Display *display = glXGetCurrentDisplay();
    if (display == nullptr)
        return 0;
    if (!epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_query_renderer"))
        return 0;
    unsigned int megabytes = 0;
    if (!glXQueryCurrentRendererIntegerMESA(GLX_RENDERER_VIDEO_MEMORY_MESA, &megabytes))
        return 0;
    return int(megabytes);
}

int TQRendererInfo::nvidiaMemoryMegabytes()
{
    if (!epoxy_has_gl_extension("GL_NVX_gpu_memory_info"))
        return 0;
    GLint kilobytes = 0;
    glGetIntegerv(kTotalAvailableMemoryNVX, &kilobytes);
    return kilobytes / 1024;
}
