/*
 * Draws the plot's background: a clear, followed by the background program when a gradient,
 * picture or transparency needs it. A draw into a set of buffers first gathers all that decides
 * the pixels into one fill record and compares it with the record of the last fill kept for the
 * view's own target; when they match, the drawing is skipped. The record must therefore be dropped
 * whenever something else writes to that target. Pictures are decoded and uploaded on first use,
 * then found again by their bytes.
 */
#include "render/engine/TQBackgroundPass.h"

#include "display/TQGradient.h"
#include "display/TQPlotSpecs.h"
#include "foundation/AngleConstants.h"
#include "foundation/StereoColorRemap.h"
#include "platform/TQLog.h"
#include "render/engine/TQBackgroundGeometry.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQFixedGeometry.h"
#include "render/engine/TQGraphicsEngine.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

// The frame's colour as the eyes of a red/blue frame see it.
ColorRec stereoAdjusted(ColorRec color, const TQPlotSpecs &plotSpecs)
{
    // The colour came in by value, so the plot's own colour stays as it is.
    if (plotSpecs.useRedBlueStereo())
        stereoColorFromColor(color, plotSpecs.useRedBlueGreyscale());
    return color;
}

std::array<float, 4> colorUniformValue(ColorRec color, bool transparency)
{
    // Transparency sets alpha to 0 whatever the colour's own alpha is, and leaves red, green and
    // blue alone.
    return {float(color.red), float(color.green), float(color.blue), transparency ? 0.0f : float(color.alpha)};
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
    // The first image is read before any jump, so data with a single image works too. Images that
    // fail to read are passed over, and of two equally large ones the first stays. Sizes of 16,
    // 256 and 32 square give the 256 one. The 64-bit product keeps large pictures from
    // overflowing.
    do {
        const QImage image = reader.read();
        if (!image.isNull() && qint64(image.width()) * image.height() > qint64(largest.width()) * largest.height())
            largest = image;
    } while (reader.jumpToNextImage());
    return largest;
}

// A picture larger than the renderer's textures is scaled down to fit,
// keeping its shape.
QImage boundedBySize(const QImage &image, int maximumSize)
{
    // A limit of 0 or less counts as no limit.
    if (maximumSize <= 0 || (image.width() <= maximumSize && image.height() <= maximumSize))
        return image;
    const double factor = double(maximumSize) / double(std::max(image.width(), image.height()));
    // The clamp keeps a very thin picture from losing a side: 10000 x 1 with a limit of 4096 would
    // come out 0 high and is held at 1.
    const int width = std::clamp(int(image.width() * factor), 1, maximumSize);
    const int height = std::clamp(int(image.height() * factor), 1, maximumSize);
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// No gradient, no picture and a colour without transparency.
bool isOpaquePlainBackground(const TQPlotSpecs &plotSpecs)
{
    // The gradient has to be both switched on and present, the same test the uniforms use, so the
    // two agree on what is plain.
    const bool gradient = plotSpecs.useBackGradient() && plotSpecs.backGradient();
    return !gradient && !plotSpecs.backPictureData() && plotSpecs.backColorRec().alpha == 1.0;
}

} // namespace

TQBackgroundPass::TQBackgroundPass(TQGraphicsEngine &engine) : m_engine(engine) {}

bool TQBackgroundPass::fillsOneColour(const TQPlotSpecs &plotSpecs)
{
    // A grid rules out a single colour, although the fill itself may still be a clear alone.
    return isOpaquePlainBackground(plotSpecs) && !plotSpecs.showGrid();
}

void TQBackgroundPass::drawBackgroundWithScreenBuffers(ScreenBuffers buffers)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffers.BackgroundFramebuffer);
    const std::shared_ptr<TQPlotSpecs> plotSpecs = m_engine.activePlotSpecs();
    // The fill takes in the current viewport, so the caller must have set it before this call.
    const TQBackgroundFill fill = backgroundFillForBuffers(buffers);
    glClearColor(fill.clearColour[0], fill.clearColour[1], fill.clearColour[2], fill.clearColour[3]);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // The view's background target still holds this fill from an earlier
    // frame when nothing has drawn over it since: writing it again would
    // give the same bytes.
    const bool keepable = m_engine.keepsUnchangedTargets() && buffers.BackgroundFramebuffer != 0
                          && buffers.BackgroundFramebuffer == m_engine.displayBuffers().BackgroundFramebuffer
                          && plotSpecs && !plotSpecs->useStereo();
    // An empty record differs from any fill, so the first frame, or one after the record was
    // dropped, draws.
    if (!keepable || m_keptBackgroundFill != fill) {
        fillBackgroundTarget(fill);
        // A fill that can't be kept may still have gone into the framebuffer the record describes.
        // The record is then dropped, or a later frame would take the old fill to be still there.
        if (keepable)
            m_keptBackgroundFill = fill;
        else
            forgetFillKeptInFramebuffer(fill.framebuffer);
    }
    // Both are switched on whether or not they were on before, also when the fill was skipped.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

TQBackgroundFill TQBackgroundPass::backgroundFillForBuffers(const ScreenBuffers &buffers)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = m_engine.activePlotSpecs();
    const ColorRec color = plotSpecs ? stereoAdjusted(plotSpecs->backColorRec(), *plotSpecs) : ColorRec();
    TQBackgroundFill fill;
    fill.framebuffer = buffers.BackgroundFramebuffer;
    // The size belongs to the record because a resized target can keep its framebuffer name while
    // its contents are gone.
    fill.targetSize = buffers.size;
    glGetIntegerv(GL_VIEWPORT, fill.viewport.data());
    fill.clearColour = {float(color.red), float(color.green), float(color.blue),
                        buffers.transparentBackground ? 0.0f : 1.0f};
    // An opaque plain colour is what the clear already writes: the program
    // would only write it again over the whole target.
    const bool clearIsTheBackground = plotSpecs && isOpaquePlainBackground(*plotSpecs);
    // The program stays unset for a transparent background, where the clear to alpha 0 is all
    // that's wanted. Without plot settings it is still set.
    if (!buffers.transparentBackground && !clearIsTheBackground)
        fill.program = backgroundUniformsWithTransparency(false);
    return fill;
}

void TQBackgroundPass::fillBackgroundTarget(const TQBackgroundFill &fill)
{
    // Counts the fills really drawn; a frame that reuses the kept one doesn't add to it.
    ++m_backgroundFills;
    // The clear uses the colour set by the caller and isn't limited by the viewport, while the
    // program draws only within it.
    glClear(GL_COLOR_BUFFER_BIT);
    if (fill.program)
        drawBackgroundProgramWithUniforms(*fill.program);
}

void TQBackgroundPass::drawBackgroundWithBuffers(ScreenBuffers /*buffers*/)
{
    // Drawn over whatever target is bound, the view's included.
    m_keptBackgroundFill.reset();
    // There is no clear here, so what was in the target stays wherever the program doesn't draw.
    drawBackgroundProgramWithUniforms(backgroundUniformsWithTransparency(false));
}

void TQBackgroundPass::drawBackgroundProgramWithUniforms(const TQBackgroundUniforms &uniforms)
{
    glBindVertexArray(m_engine.fixedGeometry().DSVAO());
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    // The unit is chosen before the uniforms are applied, since they bind the picture to it. If
    // none is free, unit 0 is used, and it isn't released afterwards because it was never handed
    // out.
    const std::optional<GLenum> unit = m_engine.getTextureUnit();
    m_backgroundTextureUnit = unit.value_or(GL_TEXTURE0);
    // Uniforms go to the program in use, so it has to be made active before they are applied.
    const GLuint program = m_engine.setActiveShaderProgram(QStringLiteral("backgroundShader"));
    applyBackgroundUniforms(program, uniforms);
    // The null pointer is an offset into the index buffer held by the bound vertex array: six
    // indices, two triangles.
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    if (unit)
        m_engine.releaseTextureUnit(*unit);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void TQBackgroundPass::setBackgroundForShader_withTransparency(GLuint program, bool transparency)
{
    // The caller must already have made this program the active one, since the uniform calls act
    // on whichever is in use.
    applyBackgroundUniforms(program, backgroundUniformsWithTransparency(transparency));
}

TQBackgroundUniforms TQBackgroundPass::backgroundUniformsWithTransparency(bool transparency)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = m_engine.activePlotSpecs();
    const std::shared_ptr<TQGradient> gradient = plotSpecs ? plotSpecs->backGradient() : nullptr;
    const std::array<int, 2> drawnSize = m_engine.viewportSizeOfBothEyes();
    ColorRec colorOne;
    ColorRec colorTwo;
    TQBackgroundUniforms uniforms;
    uniforms.flags = TQBackgroundGeometry::PlainOrOtherGradient;

    if (plotSpecs && plotSpecs->useBackGradient() && gradient) {
        colorOne = stereoAdjusted(gradient->startColor(), *plotSpecs);
        colorTwo = stereoAdjusted(gradient->stopColor(), *plotSpecs);
        uniforms.flags = TQBackgroundGeometry::flagForGradientStyle(gradient->style());
        // The folded angle goes into the matrix as well as the cosine and sine, so the three
        // describe the same direction.
        const double angle = TQBackgroundGeometry::angleForGradientStyle(gradient->angle(), gradient->style());
        uniforms.hasGradient = true;
        uniforms.gradientMatrix = TQBackgroundGeometry::gradientMatrix(angle, gradient->scale(),
                                                                       m_engine.exportTile().projectionScale,
                                                                       m_engine.exportTile().projectionOffset);
        const float theta = float(angle * kDegreesToRadians);
        uniforms.gradientCos = std::cos(theta);
        uniforms.gradientSin = std::sin(theta);
    } else if (plotSpecs) {
        // With both colours equal, a background without a gradient needs no separate colour
        // setting.
        colorOne = colorTwo = stereoAdjusted(plotSpecs->backColorRec(), *plotSpecs);
    }

    const std::optional<QByteArray> picture = plotSpecs ? plotSpecs->backPictureData() : std::nullopt;
    // A transparent background leaves the picture out altogether.
    if (!transparency && picture) {
        // Looked up by the picture's bytes, so decoding and upload happen when the picture changes
        // and not on every frame.
        if (!m_backgroundTextureObjects.contains(*picture))
            setBackgroundImageData(picture);
        uniforms.hasPicture = true;
        uniforms.pictureData = *picture;
        // The value is 0 when the picture couldn't be decoded. The empty size below then gives a
        // placement without layout bit or scale, so the flags stay those of the gradient or plain
        // colour.
        uniforms.pictureTexture = m_backgroundTextureObjects.value(*picture, 0);
        const std::array<double, 2> viewportSize{double(drawnSize[0]), double(drawnSize[1])};
        // A picture that did not decode has no size to lay out.
        const std::array<int, 2> pictureSize =
            uniforms.pictureTexture != 0 ? m_backgroundTextureSize : std::array<int, 2>{};
        const TQBackgroundPicturePlacement placement = TQBackgroundGeometry::picturePlacement(
            plotSpecs->backPictureLayout(), viewportSize, pictureSize, m_engine.exportTile().projectionScale,
            m_engine.exportTile().section);
        uniforms.pictureOffset = placement.imageOffset;
        uniforms.hasPictureScale = placement.hasScaleFactor;
        uniforms.pictureScale = placement.scaleFactor;
        // The layout bit is added to the gradient's bit, so both reach the program in one number.
        uniforms.flags |= placement.flag;
    }

    uniforms.colorOne = colorUniformValue(colorOne, transparency);
    uniforms.colorTwo = colorUniformValue(colorTwo, transparency);
    uniforms.screenSize = {float(drawnSize[0]), float(drawnSize[1])};
    return uniforms;
}

void TQBackgroundPass::applyBackgroundUniforms(GLuint program, const TQBackgroundUniforms &uniforms)
{
    // Values behind a switch that is off aren't sent, and the program keeps what it was last given
    // for them. The flags are sent on each call.
    if (uniforms.hasGradient) {
        glUniformMatrix4fv(glGetUniformLocation(program, "backgroundMatrix"), 1, GL_FALSE, uniforms.gradientMatrix.m);
        glUniform1f(glGetUniformLocation(program, "backgroundCosAngle"), uniforms.gradientCos);
        glUniform1f(glGetUniformLocation(program, "backgroundSinAngle"), uniforms.gradientSin);
    }
    if (uniforms.hasPicture) {
        glActiveTexture(m_backgroundTextureUnit);
        glBindTexture(GL_TEXTURE_2D, uniforms.pictureTexture);
        // A sampler takes the unit's number and not its enum: GL_TEXTURE3 is sent as 3.
        glUniform1i(glGetUniformLocation(program, "backgroundImage"), GLint(m_backgroundTextureUnit - GL_TEXTURE0));
        glUniform2f(glGetUniformLocation(program, "backgroundImageOffset"), uniforms.pictureOffset[0],
                    uniforms.pictureOffset[1]);
        if (uniforms.hasPictureScale)
            glUniform2f(glGetUniformLocation(program, "backgroundScaleFactor"), uniforms.pictureScale[0],
                        uniforms.pictureScale[1]);
        // Unit 0 becomes the active one again for later texture calls; the picture stays bound to
        // its own unit for the draw.
        glActiveTexture(GL_TEXTURE0);
    }
    const auto setColour = [program](const char *name, const std::array<float, 4> &colour) {
        glUniform4f(glGetUniformLocation(program, name), colour[0], colour[1], colour[2], colour[3]);
    };
    setColour("backgroundColorOne", uniforms.colorOne);
    setColour("backgroundColorTwo", uniforms.colorTwo);
    glUniform1i(glGetUniformLocation(program, "backgroundFlags"), uniforms.flags);
    glUniform2f(glGetUniformLocation(program, "screenSize"), uniforms.screenSize[0], uniforms.screenSize[1]);
}

void TQBackgroundPass::setBackgroundImageData(const std::optional<QByteArray> &data)
{
    if (!data) {
        if (m_backgroundTexture != 0) {
            // The lookup entry goes together with its texture, or the bytes would still lead to a
            // deleted name.
            m_backgroundTextureObjects.removeIf([this](auto entry) { return entry.value() == m_backgroundTexture; });
            m_engine.glNames().deleteTexture(m_backgroundTexture);
        }
        m_backgroundTexture = 0;
        return;
    }
    // Bytes that failed once are remembered, so a broken picture isn't decoded and logged again on
    // each frame.
    if (m_undecodableBackgroundPicture == data)
        return;
    const QImage picture = boundedBySize(largestImageInData(*data), TQDrawingPath::maximumTextureSize());
    if (picture.isNull()) {
        TQLog::processLog(QStringLiteral("TQGraphicsEngine could not decode the background picture"));
        // The earlier texture and its entry are left in place, since nothing has replaced them.
        m_undecodableBackgroundPicture = data;
        return;
    }
    m_undecodableBackgroundPicture.reset();
    // Deleting, naming and uploading textures need the engine's context to be current; the
    // decoding above doesn't.
    m_engine.activateContext();
    if (m_backgroundTexture != 0) {
        // The old entry must go before a new name is made: GL may hand out the same name again,
        // and the old picture's bytes would then find the new picture.
        m_backgroundTextureObjects.removeIf([this](auto entry) { return entry.value() == m_backgroundTexture; });
        m_engine.glNames().deleteTexture(m_backgroundTexture);
    }
    m_engine.glNames().generateTextures_count(&m_backgroundTexture, 1);
    uploadBackgroundPicture(picture);
    // Entered after the upload, so a lookup that succeeds finds a filled texture whose size is in
    // m_backgroundTextureSize.
    m_backgroundTextureObjects.insert(*data, m_backgroundTexture);
}

void TQBackgroundPass::uploadBackgroundPicture(const QImage &picture)
{
    // Straight alpha, rows from the bottom: the program lays the picture out
    // from the view's lower left.
    const QImage rows = picture.convertToFormat(QImage::Format_RGBA8888).mirrored(false, true);
    // This is the size after any scaling down, and the layouts reckon with it instead of the size
    // in the file.
    m_backgroundTextureSize = {rows.width(), rows.height()};
    glBindTexture(GL_TEXTURE_2D, m_backgroundTexture);
    // Four bytes a pixel make each row a multiple of four, so rows follow one another without
    // padding as GL reads them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rows.width(), rows.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rows.constBits());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // No smaller levels are uploaded, and GL's default minifying filter would need them: the
    // texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Repeating lets coordinates beyond 1 start the picture again, as when a layout's scale is
    // above 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void TQBackgroundPass::forgetKeptFill()
{
    // For use when the view's target has changed in a way the record can't show; the next
    // background draw then fills it again.
    m_keptBackgroundFill.reset();
}

void TQBackgroundPass::forgetFillKeptInFramebuffer(GLuint framebuffer)
{
    // A record for another framebuffer still holds and is left alone.
    if (m_keptBackgroundFill && m_keptBackgroundFill->framebuffer == framebuffer)
        m_keptBackgroundFill.reset();
}
