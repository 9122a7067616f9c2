#pragma once

// What the process learned about its OpenGL once, when the master engine set
// it up: the drawing path every view takes (the 3.2 core profile, or 4.1
// with transform feedback) and the renderer's texture limits. Read from any
// thread; written only by the master engine's set-up.
class TQDrawingPath
{
public:
    TQDrawingPath() = delete;

    static bool use320Profile();
    static void setUse320Profile(bool use320);

    // Largest texture memory among the renderers (megabytes, 0 when not
    // reported) and GL_MAX_3D_TEXTURE_SIZE.
    static int textureMemoryMegabytes();
    static int maximum3DTextureSize();
    static void setTextureLimits(int textureMemoryMegabytes, int maximum3DTextureSize);

    // GL_MAX_TEXTURE_SIZE of the current context.
    static int maximumTextureSize();
};
