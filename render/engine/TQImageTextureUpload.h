#pragma once

#include <epoxy/gl.h>

#include <QImage>

// Uploads an image (a label atlas, a sheet of letters) into the bound 2-D
// texture: linear filtering, edges clamped, rows as the image lays them out
// (RGBA, or RGB without alpha).
void uploadImageToBoundTexture(const QImage &image);
