#pragma once

#include <epoxy/gl.h>

#include <QImage>

// Uploads a label atlas into the bound 2-D texture: linear filtering, edges
// clamped, rows as the image lays them out (RGBA, or RGB without alpha).
void uploadLabelAtlasToBoundTexture(const QImage &atlas);
