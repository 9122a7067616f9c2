#pragma once

#include <epoxy/gl.h>

#include "render/engine/ScreenBuffers.h"
#include "render/engine/TQBackgroundFill.h"

#include <QByteArray>
#include <QHash>

#include <array>
#include <cstdint>
#include <optional>

class QImage;
class TQGraphicsEngine;
class TQPlotSpecs;

// The background pass of a view's engine, the first pass of every eye: the
// set's background target gets the frame's colour, gradient and picture, or
// is only cleared. The view's own target keeps the fill of an earlier frame
// while nothing has drawn over it, and the pass then writes nothing. Each
// picture is decoded once into a texture made through the engine's registry,
// which deletes it with the engine.
class TQBackgroundPass
{
public:
    explicit TQBackgroundPass(TQGraphicsEngine &engine);
    TQBackgroundPass(const TQBackgroundPass &) = delete;
    TQBackgroundPass &operator=(const TQBackgroundPass &) = delete;

    // The set's background target gets the frame's colour, gradient and
    // picture, or is only cleared (to alpha 0 for a transparent background).
    void drawBackgroundWithScreenBuffers(ScreenBuffers buffers);
    // The background program over the whole target bound for drawing.
    void drawBackgroundWithBuffers(ScreenBuffers buffers);
    // The background program's uniforms; transparency gives the colours
    // alpha 0 and leaves the picture out.
    void setBackgroundForShader_withTransparency(GLuint program, bool transparency);
    // Decodes a picture into the background texture (once per picture, also
    // when it fails to decode); none deletes the texture.
    void setBackgroundImageData(const std::optional<QByteArray> &data);
    // Whether the frame's background is one colour everywhere: a plain
    // opaque colour (what the clear writes) with no grid drawn over it.
    static bool fillsOneColour(const TQPlotSpecs &plotSpecs);

    // --- Kept fill ---------------------------------------------------------------

    // The next pass into the view's target writes it again: something else
    // was drawn over it, or keeping was switched.
    void forgetKeptFill();
    // The same when the framebuffer is the one whose fill is kept (its
    // storage was made anew).
    void forgetFillKeptInFramebuffer(GLuint framebuffer);
    // Passes that wrote their target since the engine was made; a pass that
    // found the view's target still holding its fill wrote nothing.
    std::uint64_t backgroundFills() const { return m_backgroundFills; }

    // --- Picture textures --------------------------------------------------------

    GLuint backgroundTexture() const { return m_backgroundTexture; }
    std::array<int, 2> backgroundTextureSize() const { return m_backgroundTextureSize; }
    const QHash<QByteArray, GLuint> &backgroundTextureObjects() const { return m_backgroundTextureObjects; }

private:
    void uploadBackgroundPicture(const QImage &picture);
    TQBackgroundFill backgroundFillForBuffers(const ScreenBuffers &buffers);
    void fillBackgroundTarget(const TQBackgroundFill &fill);
    TQBackgroundUniforms backgroundUniformsWithTransparency(bool transparency);
    void applyBackgroundUniforms(GLuint program, const TQBackgroundUniforms &uniforms);
    void drawBackgroundProgramWithUniforms(const TQBackgroundUniforms &uniforms);

    // The view owns the engine, which owns this.
    TQGraphicsEngine &m_engine;
    GLuint m_backgroundTexture = 0;
    std::uint32_t m_backgroundTextureUnit = 0;
    std::array<int, 2> m_backgroundTextureSize{};
    // Background picture data (compared by content) -> texture name.
    QHash<QByteArray, GLuint> m_backgroundTextureObjects;
    // What the view's background target holds from an earlier frame, while
    // nothing else has drawn into it.
    std::optional<TQBackgroundFill> m_keptBackgroundFill;
    std::uint64_t m_backgroundFills = 0;
    // The picture data that last failed to decode: it is not decoded again.
    std::optional<QByteArray> m_undecodableBackgroundPicture;
};
