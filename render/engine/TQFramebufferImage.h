#pragma once

#include <epoxy/gl.h>

#include <QImage>

// The colour of a framebuffer's lower-left width x height pixels as an RGBA
// image, top row first (OpenGL's rows run bottom-up). A null image when the
// size cannot be held.
QImage imageOfFramebuffer_width_height(GLuint framebuffer, int width, int height);
