// The background pass (colour, gradient, picture) and the grid pass.
#include "render/engine/TQGraphicsEngine.h"

#include "display/TQGradient.h"
#include "display/TQPlotSpecs.h"
#include "foundation/AngleConstants.h"
#include "foundation/StereoColorRemap.h"
#include "platform/TQLog.h"
#include "render/engine/TQBackgroundGeometry.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

// The frame's colour as the eyes of a red/blue frame see it.
ColorRec stereoAdjusted(ColorRec color, const TQPlotSpecs &plotSpecs)
{
    // The parameter is a copy, so the remap changes only this value and the plot's own colour
    // keeps its channels for frames without stereo.
    if (plotSpecs.useRedBlueStereo())
        stereoColorFromColor(color, plotSpecs.useRedBlueGreyscale());
    return color;
}

// The program must be current already: glUniform4f writes to the current program, while the
// argument serves only to look up the name. With transparency on, red, green and blue still go
// through and only alpha is forced to 0.
void setColorUniform(GLuint program, const char *name, ColorRec color, bool transparency)
{
    glUniform4f(glGetUniformLocation(program, name), float(color.red), float(color.green), float(color.blue),
                transparency ? 0.0f : float(color.alpha));
}

// The picture of the data at its full pixel size: the largest image the
// data holds (a file may carry several sizes). A null image when none decodes.
QImage largestImageInData(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage largest;
    // The first image is read before any jump, so a file with a single image is decoded once and
    // the loop ends there.
    do {
        const QImage image = reader.read();
        // The areas are compared in 64 bits because 50000 x 50000 is 2,500,000,000, more than an
        // int holds. A null image counts as 0, so the first one that decodes is taken; of two
        // equal areas the earlier stays.
        if (!image.isNull() && qint64(image.width()) * image.height() > qint64(largest.width()) * largest.height())
            largest = image;
    } while (reader.jumpToNextImage());
    return largest;
}

// A picture larger than the renderer's textures is scaled down to fit,
// keeping its shape.
QImage boundedBySize(const QImage &image, int maximumSize)
{
    // A limit of 0 or less means no bound. A null image measures 0 x 0 and passes through
    // unchanged, so the caller can still test for it afterwards.
    if (maximumSize <= 0 || (image.width() <= maximumSize && image.height() <= maximumSize))
        return image;
    // The longer side sets the factor for both: 8192 x 2048 under a limit of 4096 gives 0.5, hence
    // 4096 x 1024. The clamp keeps a thin picture from vanishing: at 10000 x 1 the height comes to
    // int(0.4096) = 0 and is raised to 1.
    const double factor = double(maximumSize) / double(std::max(image.width(), image.height()));
    const int width = std::clamp(int(image.width() * factor), 1, maximumSize);
    const int height = std::clamp(int(image.height() * factor), 1, maximumSize);
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// No gradient, no picture and a colour without transparency.
bool isOpaquePlainBackground(const TQPlotSpecs &plotSpecs)
{
    // The switch alone is not enough: turned on with no gradient set, it still counts as plain,
    // the same test the uniform setup makes.
    const bool gradient = plotSpecs.useBackGradient() && plotSpecs.backGradient();
    return !gradient && !plotSpecs.backPictureData() && plotSpecs.backColorRec().alpha == 1.0;
}

} // namespace

void TQGraphicsEngine::drawBackgroundWithScreenBuffers(ScreenBuffers buffers)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.BackgroundFramebuffer);
    const std::shared_ptr<TQPlotSpecs> plotSpecs = activePlotSpecs();
    const ColorRec color = plotSpecs ? stereoAdjusted(plotSpecs->backColorRec(), *plotSpecs) : ColorRec();
    // Without plot specs the clear takes a default colour record. A transparent target starts at
    // alpha 0, and since the program is then skipped below, neither gradient nor picture is drawn
    // into it.
    glClearColor(float(color.red), float(color.green), float(color.blue), buffers.transparentBackground ? 0.0f : 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // An opaque plain colour is what the clear already wrote: the program
    // would only write it again over the whole target.
    const bool clearIsTheBackground = plotSpecs && isOpaquePlainBackground(*plotSpecs);
    if (!buffers.transparentBackground && !clearIsTheBackground)
        drawBackgroundWithBuffers(buffers);
    // Restored here as well as in the draw call, because the path that stops at the clear never
    // reaches that one.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

// Draws into whichever framebuffer the caller has bound. The program has to be made current before
// its uniforms are set, and the texture unit chosen before that, since the uniform setup reads it
// from the member.
void TQGraphicsEngine::drawBackgroundWithBuffers(ScreenBuffers /*buffers*/)
{
    glBindVertexArray(m_DSVAO);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    // When no unit can be lent, unit 0 is used instead; only a unit that was really lent is given
    // back after the draw.
    const std::optional<GLenum> unit = getTextureUnit();
    m_backgroundTextureUnit = unit.value_or(GL_TEXTURE0);
    const GLuint program = setActiveShaderProgram(QStringLiteral("backgroundShader"));
    setBackgroundForShader_withTransparency(program, false);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    if (unit)
        releaseTextureUnit(*unit);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Fills the uniforms in two independent steps: first the colours, from the gradient or the plain
// colour, then the picture, whose placement flag is OR-ed onto the gradient's. A plain background
// with a picture therefore carries both flags.
void TQGraphicsEngine::setBackgroundForShader_withTransparency(GLuint program, bool transparency)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = activePlotSpecs();
    const std::shared_ptr<TQGradient> gradient = plotSpecs ? plotSpecs->backGradient() : nullptr;
    ColorRec colorOne;
    ColorRec colorTwo;
    int flags = TQBackgroundGeometry::PlainOrOtherGradient;

    if (plotSpecs && plotSpecs->useBackGradient() && gradient) {
        colorOne = stereoAdjusted(gradient->startColor(), *plotSpecs);
        colorTwo = stereoAdjusted(gradient->stopColor(), *plotSpecs);
        flags = TQBackgroundGeometry::flagForGradientStyle(gradient->style());
        const double angle = TQBackgroundGeometry::angleForGradientStyle(gradient->angle(), gradient->style());
        const GLMatrix4 matrix =
            TQBackgroundGeometry::gradientMatrix(angle, gradient->scale(), m_projectionMatrixScale,
                                                 m_projectionMatrixOffset);
        glUniformMatrix4fv(glGetUniformLocation(program, "backgroundMatrix"), 1, GL_FALSE, matrix.m);
        // The program receives the cosine and sine ready made: 90 degrees gives about 0 and 1.
        const float theta = float(angle * kDegreesToRadians);
        glUniform1f(glGetUniformLocation(program, "backgroundCosAngle"), std::cos(theta));
        glUniform1f(glGetUniformLocation(program, "backgroundSinAngle"), std::sin(theta));
    } else if (plotSpecs) {
        // Both ends get the same colour, so a blend between them stays plain.
        colorOne = colorTwo = stereoAdjusted(plotSpecs->backColorRec(), *plotSpecs);
    }

    const std::optional<QByteArray> picture = plotSpecs ? plotSpecs->backPictureData() : std::nullopt;
    if (!transparency && picture) {
        // Textures are looked up by the picture's bytes, so an unchanged picture is not decoded
        // again for each frame. If decoding fails nothing is inserted, and the lookup below yields
        // 0.
        if (!m_backgroundTextureObjects.contains(*picture))
            setBackgroundImageData(picture);
        const GLuint texture = m_backgroundTextureObjects.value(*picture, 0);
        glActiveTexture(m_backgroundTextureUnit);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The sampler wants the unit's index, not its enum: GL_TEXTURE3 becomes 3.
        glUniform1i(glGetUniformLocation(program, "backgroundImage"), GLint(m_backgroundTextureUnit - GL_TEXTURE0));

        const std::array<double, 2> viewportSize{double(m_viewportWidth), double(m_viewportHeight)};
        // A picture that did not decode has no size to lay out.
        const std::array<int, 2> pictureSize = texture != 0 ? m_backgroundTextureSize : std::array<int, 2>{};
        const TQBackgroundPicturePlacement placement = TQBackgroundGeometry::picturePlacement(
            plotSpecs->backPictureLayout(), viewportSize, pictureSize, m_projectionMatrixScale, m_screenSection);
        glUniform2f(glGetUniformLocation(program, "backgroundImageOffset"), placement.imageOffset[0],
                    placement.imageOffset[1]);
        if (placement.hasScaleFactor)
            glUniform2f(glGetUniformLocation(program, "backgroundScaleFactor"), placement.scaleFactor[0],
                        placement.scaleFactor[1]);
        flags |= placement.flag;
        // Unit 0 becomes the active one again; the picture stays bound to its own unit for the
        // draw that follows.
        glActiveTexture(GL_TEXTURE0);
    }

    setColorUniform(program, "backgroundColorOne", colorOne, transparency);
    setColorUniform(program, "backgroundColorTwo", colorTwo, transparency);
    glUniform1i(glGetUniformLocation(program, "backgroundFlags"), flags);
    glUniform2f(glGetUniformLocation(program, "screenSize"), float(m_viewportWidth), float(m_viewportHeight));
}

// Replaces the single background texture, or drops it when there is no data. A picture that fails
// to decode leaves the previous texture and its size in place, which is why the uniform setup
// checks for texture 0 before using the size.
void TQGraphicsEngine::setBackgroundImageData(const std::optional<QByteArray> &data)
{
    if (!data) {
        if (m_backgroundTexture != 0) {
            // The map entry goes together with the texture: GL may hand the same name out again,
            // and a stale entry would then lead to a different image.
            m_backgroundTextureObjects.removeIf([this](auto entry) { return entry.value() == m_backgroundTexture; });
            deleteTexture(m_backgroundTexture);
        }
        m_backgroundTexture = 0;
        return;
    }
    // Bytes that failed once are remembered, so asking for them in every frame neither decodes nor
    // logs again.
    if (m_undecodableBackgroundPicture == data)
        return;
    const QImage picture = boundedBySize(largestImageInData(*data), maximumTextureSize());
    if (picture.isNull()) {
        TQLog::processLog(QStringLiteral("TQGraphicsEngine could not decode the background picture"));
        m_undecodableBackgroundPicture = data;
        return;
    }
    m_undecodableBackgroundPicture.reset();
    // The calls from here on create and delete textures, so the engine's context must be current
    // first.
    activateContext();
    if (m_backgroundTexture != 0) {
        m_backgroundTextureObjects.removeIf([this](auto entry) { return entry.value() == m_backgroundTexture; });
        deleteTexture(m_backgroundTexture);
    }
    generateTextures_count(&m_backgroundTexture, 1);
    uploadBackgroundPicture(picture);
    m_backgroundTextureObjects.insert(*data, m_backgroundTexture);
}

void TQGraphicsEngine::uploadBackgroundPicture(const QImage &picture)
{
    // Straight alpha, rows from the bottom: the program lays the picture out
    // from the view's lower left.
    const QImage rows = picture.convertToFormat(QImage::Format_RGBA8888).mirrored(false, true);
    // This is the size after any scaling down, not the size in the file, and the layout works from
    // it.
    m_backgroundTextureSize = {rows.width(), rows.height()};
    glBindTexture(GL_TEXTURE_2D, m_backgroundTexture);
    // Four bytes a pixel make each row a multiple of 4, so a width of 3 takes 12 bytes and no row
    // needs padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rows.width(), rows.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rows.constBits());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Only level 0 is uploaded. The default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Coordinates beyond 0 to 1 wrap around, so the picture can repeat across the view.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void TQGraphicsEngine::drawGridWithScreenBuffers(ScreenBuffers buffers)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.BackgroundFramebuffer);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    updateAndDrawGrid();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}
