#pragma once

#include <epoxy/gl.h>

#include <QString>

// Reports of the GL's error state, written to the process log; drawing goes
// on after each.
class TQGLChecks
{
public:
    TQGLChecks() = delete;

    static QString translateGLError(GLenum code);
    // Logs one pending GL error, if any.
    static void checkGLError();
    // Logs the completeness problem of the framebuffer bound for drawing.
    static void checkFrameBufferObject();
};
