#pragma once

#include <epoxy/gl.h>

#include "foundation/GLMatrix4.h"

#include <array>
#include <memory>
#include <optional>

class QImage;
class QString;
class TQGLNameRegistry;
class TQPlotSpecs;

// What a scene manager and the GL objects it makes may ask of the engine
// drawing them: the GL names it registers and deletes at the end of a frame,
// the programs it links, the texture units it lends, and the settings and
// sizes of the frame or export tile being drawn. TQGraphicsEngine is the one
// implementation; the managers see only this, so they build and read without
// the engine's pass sequence.
//
// GUI thread only, under the engine's busy lock, like every GL call.
class TQPassContext : public std::enable_shared_from_this<TQPassContext>
{
public:
    virtual ~TQPassContext() = default;

    // The GL names this engine made, and those waiting to be deleted at the
    // end of the frame.
    virtual TQGLNameRegistry &glNames() = 0;

    // --- Programs and texture units --------------------------------------------

    // Makes the program of the name current, linking it in this engine's
    // context on first use: the program, or 0 (with program 0 current) when
    // the name has no entry or its link fails.
    virtual GLuint setActiveShaderProgram(const QString &name) = 0;
    // Lends the first free texture unit of 8 to 15 for the rest of the frame:
    // its enumerant (GL_TEXTURE0 + n), or nothing when all eight are lent.
    virtual std::optional<GLenum> getTextureUnit() = 0;
    // Gives one unit back; a unit that is not lent is ignored.
    virtual void releaseTextureUnit(GLenum unit) = 0;
    // One row of 1024 RGB texels per colour scale, in a 1D array texture.
    virtual GLuint transferFunctionTexture() const = 0;

    // --- The frame being drawn -------------------------------------------------

    virtual std::shared_ptr<TQPlotSpecs> activePlotSpecs() const = 0;
    // The graph view's backing scale; 1 without a view or when it reports 0.
    virtual float backingScaleFactor() const = 0;
    // Window size, its width halved in side-by-side stereo (each eye gets half).
    virtual int viewportWidth() const = 0;
    virtual int viewportHeight() const = 0;
    virtual int imageWidth() const = 0;
    virtual int imageHeight() const = 0;
    // Whether the frame is drawn at oversizeAmount times the window size and
    // down-sampled.
    virtual bool drawOversized() const = 0;
    virtual double oversizeAmount() const = 0;
    virtual std::array<double, 2> labelScale() const = 0;
    // The tile's matrix while exporting, else the frame's; zero without a frame.
    virtual GLMatrix4 overallProjectionMatrix() const = 0;
    virtual bool isExportingGraphics() const = 0;
    virtual float exportScale() const = 0;
    virtual int exportSectionWidth() const = 0;
    virtual int exportSectionHeight() const = 0;
    // The image redrawn at the view's backing scale into an RGBA bitmap
    // (premultiplied alpha), ready for upload.
    virtual QImage rgbaBitmapImageRefForImage(const QImage &image) const = 0;
};
