/*
 * Draws the crystal axes of one structure as arrows, then their three letters on top.
 * drawAxesOnTop picks the structure and decides whether this call is the one that draws; both
 * drawing steps then pass the viewport through viewportOfAxes, which may shrink it or call the
 * drawing off. Arrows and letters compute their projection, scale and centre with the same method,
 * so they line up. The engine's fixed geometry is shared state: arrow and letters have to be
 * prepared there before their sizes are read and their buffers drawn.
 */
#include "render/engine/TQCrystalAxesDrawing.h"

#include "display/TQPlotSpecs.h"
#include "model/TQCrystalAxes.h"
#include "render/engine/TQAxesProjection.h"
#include "render/engine/TQFixedGeometry.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGraphViewInterface.h"
#include "render/engine/TQGraphicsEngine.h"
#include "structure/TQStructure.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace {

bool axesShown(const TQStructure &structure)
{
    const std::shared_ptr<TQCrystalAxes> axes = structure.axes();
    return axes && axes->show();
}

bool usesRedBlue(const std::shared_ptr<TQPlotSpecs> &plotSpecs)
{
    // Stereo mode 1 is the one in which arrows and letters are drawn in grey; the mode counts only
    // while stereo is on.
    return plotSpecs && plotSpecs->useStereo() && plotSpecs->stereoMode() == 1;
}

void setLightUniforms(GLuint program, const TQPlotSpecs &plotSpecs)
{
    // A negative location means the program has no such active uniform. The array is asked for
    // under both spellings, and when neither is found lightEnabled is not set either.
    if (glGetUniformLocation(program, "lightPositions") < 0 && glGetUniformLocation(program, "lightPositions[0]") < 0)
        return;
    // Lights are numbered from 1 in the plot specs and from 0 in the shader: light 1 fills
    // lightEnabled[0] and lightPositions[0].
    for (int light = 1; light <= TQPlotSpecs::kLightCount; ++light) {
        const QByteArray index = QByteArray::number(light - 1);
        const VectorRec direction = plotSpecs.lightDirection(light);
        glUniform1i(glGetUniformLocation(program, QByteArray("lightEnabled[" + index + "]").constData()),
                    plotSpecs.useSpotlight(light) ? 1 : 0);
        // The first three components are the light's direction, and the fourth carries its
        // intensity.
        glUniform4f(glGetUniformLocation(program, QByteArray("lightPositions[" + index + "]").constData()),
                    float(direction.x), float(direction.y), float(direction.z),
                    float(plotSpecs.pointIntensity(light)));
    }
}

} // namespace

TQCrystalAxesDrawing::TQCrystalAxesDrawing(TQGraphicsEngine &engine) : m_engine(engine) {}

void TQCrystalAxesDrawing::drawAxesOnTop(bool onTop)
{
    if (m_engine.exportTile().generatingPreview)
        return;
    const std::vector<std::shared_ptr<TQStructure>> &structures = m_engine.allStructures();
    std::shared_ptr<TQStructure> structure;
    // A lone structure is taken whether or not it is visible or selected. With two or more, the
    // first visible primary selection is taken, and without one no axes are drawn.
    if (structures.size() < 2) {
        if (!structures.empty())
            structure = structures.front();
    } else {
        for (const std::shared_ptr<TQStructure> &candidate : structures)
            if (candidate && candidate->visible() && candidate->isPrimarySelection()) {
                structure = candidate;
                break;
            }
    }
    if (!structure || !axesShown(*structure))
        return;
    const bool atCentre = structure->axes()->position() == TQCrystalAxes::Centre;
    // Centred axes are drawn when onTop is false, axes at other positions when it is true, so one
    // call with each value draws them once.
    if (onTop == atCentre)
        return;
    const std::array<double, 2> viewport = m_engine.viewport();
    drawAxesForStructure_withViewport(structure, viewport);
    drawAxisLabelsForStructure_withViewport(structure, viewport);
}

std::optional<std::array<double, 2>> TQCrystalAxesDrawing::viewportOfAxes(const TQCrystalAxes &axes,
                                                                     std::array<double, 2> viewport) const
{
    // Null tells the callers to draw nothing. Outside an export the viewport passes through
    // unchanged.
    if (!m_engine.isExportingGraphics())
        return viewport;
    if (axes.position() != TQCrystalAxes::Centre)
        return std::nullopt;
    const std::array<int, 2> divisions = m_engine.exportTile().divisions;
    // An export in tiles has its viewport divided by the tile counts: 4000 by 3000 with 2 by 2
    // divisions gives 2000 by 1500.
    return std::array<double, 2>{viewport[0] / double(divisions[0]), viewport[1] / double(divisions[1])};
}

void TQCrystalAxesDrawing::drawAxesForStructure_withViewport(const std::shared_ptr<TQStructure> &structure,
                                                             std::array<double, 2> viewport)
{
    const std::shared_ptr<TQCrystalAxes> axes = structure ? structure->axes() : nullptr;
    if (!axes)
        return;
    const std::optional<std::array<double, 2>> axesViewport = viewportOfAxes(*axes, viewport);
    if (!axesViewport)
        return;
    viewport = *axesViewport;
    // Comes before the projection, which reads the arrow's dimensions from this same geometry.
    m_engine.fixedGeometry().prepareAxisArrowWithCones_shaftLengthFactor_widthFactor(
        axes->showCones(), axes->shaftLengthFactor(), axes->widthFactor());

    double scale = 0.0;
    VectorRec centre;
    const GLMatrix4 projection =
        axialProjectionWithScale_plotCentre_forStructure_inViewPortSize(&scale, &centre, structure, viewport);
    drawAxesArrowsWithProjection(*structure, projection, scale, centre);
}

void TQCrystalAxesDrawing::drawAxesArrowsWithProjection(const TQStructure &structure, const GLMatrix4 &projection,
                                                        double scale, VectorRec centre)
{
    const std::shared_ptr<TQCrystalAxes> axes = structure.axes();
    const std::shared_ptr<TQPlotSpecs> plotSpecs = structure.plotSpecs();
    // The program has to be active before the uniforms below, since glUniform calls write to the
    // program in use.
    const GLuint program = m_engine.setActiveShaderProgram(QStringLiteral("axesShader"));
    glUniformMatrix4fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE, projection.m);
    // Without plot specs, or with ambient lighting off, the intensity is 0; it is still sent, so a
    // value from an earlier draw does not linger.
    const double ambient = plotSpecs && plotSpecs->useAmbientLighting() ? plotSpecs->ambientIntensity() : 0.0;
    glUniform1f(glGetUniformLocation(program, "ambientIntensity"), float(ambient));
    if (plotSpecs)
        setLightUniforms(program, *plotSpecs);

    TQFixedGeometry &geometry = m_engine.fixedGeometry();
    // The vertex array comes first because the element buffer binding and the attribute settings
    // below are recorded in it.
    glBindVertexArray(geometry.axesVAO());
    glBindBuffer(GL_ARRAY_BUFFER, geometry.axesVertices());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, geometry.axesElements());
    const GLint position = glGetAttribLocation(program, "vPosition");
    // An attribute the program does not use has location -1, which as a GLuint would be a huge,
    // invalid index.
    if (position >= 0) {
        glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(GLuint(position));
    }
    const ReflectivityRec material = axes->reflectivityRec();
    glUniform4f(glGetUniformLocation(program, "axesMaterial"), float(material.ambient), float(material.diffuse),
                float(material.specular), float(material.focus));
    // Issued while the program, the uniforms and the vertex array are still in place. Scale and
    // centre come from the same computation as the projection sent above.
    axes->drawAtPlotCentre_orientationMatrix_scale_greyscale(centre, structure.oriMat(), float(scale),
                                                             usesRedBlue(plotSpecs));
    glBindVertexArray(0);
}

void TQCrystalAxesDrawing::drawAxisLabelsForStructure_withViewport(const std::shared_ptr<TQStructure> &structure,
                                                                   std::array<double, 2> viewport)
{
    const std::shared_ptr<TQCrystalAxes> axes = structure ? structure->axes() : nullptr;
    if (!axes || !axes->showLabels())
        return;
    const std::optional<std::array<double, 2>> axesViewport = viewportOfAxes(*axes, viewport);
    if (!axesViewport)
        return;
    viewport = *axesViewport;
    TQFixedGeometry &geometry = m_engine.fixedGeometry();
    // The letters are prepared for this font before their texture, size and scale are read further
    // down.
    geometry.prepareAxisLettersWithFontName_size(axes->fontName(), axes->fontSize());

    TQGLChecks::checkGLError();
    glBindVertexArray(geometry.unitCellVAO());
    glDisable(GL_CULL_FACE);
    const GLuint program = m_engine.setActiveShaderProgram(QStringLiteral("axisLabelShader"));
    const std::optional<GLenum> unit = m_engine.getTextureUnit();
    if (unit) {
        glActiveTexture(*unit);
        glBindTexture(GL_TEXTURE_2D, geometry.axisLabelTexture());
        // A sampler takes the unit's index, not its enum: GL_TEXTURE3 is sent as 3.
        glUniform1i(glGetUniformLocation(program, "labelTexture"), GLint(*unit - GL_TEXTURE0));
        // Unit 0 is made active again, so later texture calls do not change the borrowed unit.
        glActiveTexture(GL_TEXTURE0);
    }
    drawAxisLettersWithProgram(program, structure, viewport);
    glBindVertexArray(0);
    TQGLChecks::checkGLError();
    // Given back only after the letters are drawn, since until then the sampler reads from this
    // unit.
    if (unit)
        m_engine.releaseTextureUnit(*unit);
    TQGLChecks::checkGLError();
}

void TQCrystalAxesDrawing::drawAxisLettersWithProgram(GLuint program, const std::shared_ptr<TQStructure> &structure,
                                                      std::array<double, 2> viewport)
{
    const std::shared_ptr<TQCrystalAxes> axes = structure->axes();
    const GLint orientationLocation = glGetUniformLocation(program, "orientationMatrix");
    if (orientationLocation < 0)
        return;
    const GLMatrix4 orientation = structure->glOriMat();
    // GL_TRUE has the GL transpose this matrix as it is loaded, while the projection below is
    // loaded as stored.
    glUniformMatrix4fv(orientationLocation, 1, GL_TRUE, orientation.m);

    double scale = 0.0;
    VectorRec centre;
    const GLMatrix4 projection =
        axialProjectionWithScale_plotCentre_forStructure_inViewPortSize(&scale, &centre, structure, viewport);
    const GLint projectionLocation = glGetUniformLocation(program, "projectionMatrix");
    if (projectionLocation < 0)
        return;
    glUniformMatrix4fv(projectionLocation, 1, GL_FALSE, projection.m);

    TQFixedGeometry &geometry = m_engine.fixedGeometry();
    const TQAxisArrowDimensions arrow = geometry.axisArrowDimensions();
    glUniform1f(glGetUniformLocation(program, "screenScaleFactor"), m_engine.backingScaleFactor());
    // Puts the letters beyond the arrow tips: shaft, cone, a gap of 5 and half the font size. A
    // shaft of 50, a cone of 10 and a font size of 20 give 10 + 65 = 75.
    glUniform1f(glGetUniformLocation(program, "originOffset"),
                float(geometry.axesFontSize() * 0.5 + (double(arrow.shaftLength) + double(arrow.coneHeight) + 5.0)));
    // The size of one viewport unit in clip space, which is 2 wide: a width of 800 gives 0.0025.
    glUniform2f(glGetUniformLocation(program, "pixelSize"), float(2.0 / viewport[0]), float(2.0 / viewport[1]));
    glUniform1f(glGetUniformLocation(program, "letterScale"), float(geometry.axisLetterScale()));
    const std::array<float, 3> corner = axes->offsetPosition();
    // The centre is multiplied by the axes' offset position component by component, with x and y
    // negated and z keeping its sign.
    glUniform4f(glGetUniformLocation(program, "structureCentre"), -corner[0] * float(centre.x),
                -corner[1] * float(centre.y), corner[2] * float(centre.z), 1.0f);
    glUniform1i(glGetUniformLocation(program, "depthTesting"), 0);

    glBindBuffer(GL_ARRAY_BUFFER, geometry.unitCellLabelElementBuffer());
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    const GLint texCoords = glGetAttribLocation(program, "texCoords");
    if (texCoords >= 0) {
        // Both sets of texture coordinates go with the same letter positions; axes of type 2 take
        // the ABC set, other types the XYZ set.
        glBindBuffer(GL_ARRAY_BUFFER, axes->type() == 2 ? geometry.axisTexCoordsABC() : geometry.axisTexCoordsXYZ());
        glVertexAttribPointer(GLuint(texCoords), 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(GLuint(texCoords));
    }
    glUniform1f(glGetUniformLocation(program, "scale"), float(scale));

    TQGraphViewInterface *graphView = m_engine.graphView();
    // The letters take the view's highlight colour, or white when the engine has no view.
    ColorRec color = graphView ? graphView->hiliteColor() : ColorRec(1.0, 1.0, 1.0, 1.0);
    if (usesRedBlue(structure->plotSpecs())) {
        // Weighted brightness, with weights that add up to 1: white stays 1, and pure red becomes
        // 0.299.
        const float grey = 0.299f * float(color.red) + 0.587f * float(color.green) + 0.114f * float(color.blue);
        color = ColorRec(grey, grey, grey, 1.0);
    }
    // The highlight colour's own alpha is dropped, so a translucent one does not fade the letters.
    color.alpha = 1.0;

    // Letters are blended over whatever lies behind them by their coverage.
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that an opaque target stays opaque: a source alpha of 0.5
    // over 1 gives 0.5 + 0.5 * 1 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const GLint colorLocation = glGetUniformLocation(program, "textInnerColor");
    // One point for each letter, starting at vertex 1; vertex 0 of the buffer is not drawn.
    for (GLint vertex = 1; vertex <= 3; ++vertex) {
        glUniform4f(colorLocation, float(color.red), float(color.green), float(color.blue), float(color.alpha));
        glDrawArrays(GL_POINTS, vertex, 1);
    }
    glDisable(GL_BLEND);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Gathers the inputs, leaves the arithmetic to TQAxesProjectionMath and writes scale and
// plotCentre through pointers that must not be null. It can also change the axes, through their
// inset.
GLMatrix4 TQCrystalAxesDrawing::axialProjectionWithScale_plotCentre_forStructure_inViewPortSize(
    double *scale, VectorRec *plotCentre, const std::shared_ptr<TQStructure> &structure,
    std::array<double, 2> viewport)
{
    const std::shared_ptr<TQCrystalAxes> axes = structure ? structure->axes() : nullptr;
    // Two plot specs take part: the engine's active ones give the frame's projection and stereo
    // settings, while the structure's own decide structureUsesRedBlue.
    const std::shared_ptr<TQPlotSpecs> frame = m_engine.activePlotSpecs();
    const TQFixedGeometry &geometry = m_engine.fixedGeometry();

    TQAxesProjectionInput input;
    input.arrow = geometry.axisArrowDimensions();
    input.fontSize = geometry.axesFontSize();
    input.backingScale = m_engine.backingScaleFactor();
    input.viewport = viewport;
    input.position = axes ? axes->position() : 0;
    input.fitSnugly = axes && axes->fitSnugly();
    input.insetAmount = axes ? axes->insetAmount() : 0.0;
    input.orientation = structure ? structure->oriMat() : MatrixRec{};
    input.structureUsesRedBlue = structure && usesRedBlue(structure->plotSpecs());
    input.drawOversized = m_engine.drawOversized();
    // Without active plot specs, the frame fields keep the defaults of TQAxesProjectionInput.
    if (frame) {
        input.frameProjection = frame->projectionMatrix();
        input.frameScale = frame->scale();
        input.frameUsesStereo = frame->useStereo();
        input.frameStereoMode = frame->stereoMode();
        input.stereoSeparation = frame->stereoSeparation();
        input.stereoStandout = frame->stereoStandout();
        input.stereoRotation = frame->stereoRotation();
    }

    const TQAxesProjection result = TQAxesProjectionMath::compute(input);
    // An inset adjusted by the computation is stored in the axes, so the letters' call, which
    // follows the arrows' call, starts from the adjusted value. An unchanged inset is not set
    // again.
    if (axes && result.insetAmount != axes->insetAmount())
        axes->setInsetAmount(result.insetAmount);
    *scale = result.scale;
    *plotCentre = result.centre;
    return result.projection;
}
