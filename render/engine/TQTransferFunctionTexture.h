#pragma once

#include <epoxy/gl.h>

class QImage;
class TQPassContext;

// The colour scales of a view's engine as one 1D array texture, which the
// volumes and the lattice planes map their values through: one row of 1024
// RGB texels per colour scale (TQVolumetricDataset's gradient images), made
// with the engine's per-view GL state. Its name is recorded in the engine's
// registry, which deletes it with the engine.
class TQTransferFunctionTexture
{
public:
    static constexpr int kTransferFunctionWidth = 1024;

    // The engine is the view's; it owns this object and outlives it.
    explicit TQTransferFunctionTexture(TQPassContext &engine);
    TQTransferFunctionTexture(const TQTransferFunctionTexture &) = delete;
    TQTransferFunctionTexture &operator=(const TQTransferFunctionTexture &) = delete;

    // One row of 1024 RGB texels per colour scale, in a 1D array texture.
    void loadTransferFunctions();
    // The texture loadTransferFunctions made; 0 before.
    GLuint texture() const { return m_texture; }

    // Row i of a transfer-function block from one colour-scale image: its first
    // scan line stretched over the row when narrower than the row. False (row
    // left zero, logged) for a pixel depth it cannot read.
    static bool fillTransferFunctionRow_fromImage(unsigned char *row, const QImage &image);

private:
    TQPassContext &m_engine;
    GLuint m_texture = 0;
};
