/*
 * Holds process-wide OpenGL facts in atomics, so threads can read them without a lock. The stored
 * values stay false or 0 until the setters run, whereas the 2D texture limit is asked of OpenGL on
 * each call.
 */
#include "render/engine/TQDrawingPath.h"

#include <epoxy/gl.h>

#include <atomic>

namespace {

std::atomic<bool> use320ProfileFlag{false};
std::atomic<int> textureMemory{0};
std::atomic<int> maxTexture3DSize{0};

} // namespace

bool TQDrawingPath::use320Profile()
{
    return use320ProfileFlag.load();
}

void TQDrawingPath::setUse320Profile(bool use320)
{
    use320ProfileFlag.store(use320);
}

int TQDrawingPath::textureMemoryMegabytes()
{
    return textureMemory.load();
}

int TQDrawingPath::maximum3DTextureSize()
{
    return maxTexture3DSize.load();
}

void TQDrawingPath::setTextureLimits(int textureMemoryMegabytes, int maximum3DTextureSize)
{
    textureMemory.store(textureMemoryMegabytes);
    maxTexture3DSize.store(maximum3DTextureSize);
}

int TQDrawingPath::maximumTextureSize()
{
    // The query needs a current context on the calling thread; the initial 0 is what callers get
    // if it writes nothing.
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}
