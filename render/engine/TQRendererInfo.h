#pragma once

#include <QString>

// What the current context's renderer says of itself.
class TQRendererInfo
{
public:
    // GL_RENDERER of the current context; empty without one.
    static QString currentRendererName();
    // Texture (video) memory of the current renderer in megabytes, 0 when the
    // platform does not report it. Asked through GLX_MESA_query_renderer on a
    // GLX context, or the NVIDIA memory query.
    static int currentTextureMemoryMegabytes();

    // llvmpipe, softpipe and swrast draw in software: not "accelerated".
    static bool isSoftwareRenderer(const QString &renderer);
    // An Intel renderer: the name contains "Intel" (case-sensitive).
    static bool isIntegratedRendererName(const QString &renderer);

private:
    // Kept in a file of their own, away from Qt's headers (see there).
    static int glxRendererMemoryMegabytes();
    static int nvidiaMemoryMegabytes();
};
