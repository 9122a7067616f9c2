// The crystal axes triad: arrows and letters, in a corner or at the centre.
#include "render/engine/TQGraphicsEngine.h"

#include "display/TQPlotSpecs.h"
#include "model/TQCrystalAxes.h"
#include "render/engine/TQAxesProjection.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGraphViewInterface.h"
#include "structure/TQStructure.h"

#include <QByteArray>

namespace {

bool axesShown(const TQStructure &structure)
{
    const std::shared_ptr<TQCrystalAxes> axes = structure.axes();
    return axes && axes->show();
}

bool usesRedBlue(const std::shared_ptr<TQPlotSpecs> &plotSpecs)
{
    return plotSpecs && plotSpecs->useStereo() && plotSpecs->stereoMode() == 1;
}

void setLightUniforms(GLuint program, const TQPlotSpecs &plotSpecs)
{
    // A program without light uniforms skips the loop. Both spellings are tried because an array
    // may be found by its bare name or by its first element.
    if (glGetUniformLocation(program, "lightPositions") < 0 && glGetUniformLocation(program, "lightPositions[0]") < 0)
        return;
    // Lights count from 1 in the plot specs and from 0 in the program: light 1 fills
    // lightEnabled[0]. The fourth component of a position carries the light's intensity.
    for (int light = 1; light <= TQPlotSpecs::kLightCount; ++light) {
        const QByteArray index = QByteArray::number(light - 1);
        const VectorRec direction = plotSpecs.lightDirection(light);
        glUniform1i(glGetUniformLocation(program, QByteArray("lightEnabled[" + index + "]").constData()),
                    plotSpecs.useSpotlight(light) ? 1 : 0);
        glUniform4f(glGetUniformLocation(program, QByteArray("lightPositions[" + index + "]").constData()),
                    float(direction.x), float(direction.y), float(direction.z),
                    float(plotSpecs.pointIntensity(light)));
    }
}

} // namespace

void TQGraphicsEngine::drawAxesOnTop(bool onTop)
{
    if (m_generatingPreview)
        return;
    std::shared_ptr<TQStructure> structure;
    // A lone structure is taken without looking at its visibility or selection. Among several, the
    // first one that is both visible and the primary selection gets the triad, and if there is
    // none nothing is drawn.
    if (m_allStructures.size() < 2) {
        if (!m_allStructures.empty())
            structure = m_allStructures.front();
    } else {
        for (const std::shared_ptr<TQStructure> &candidate : m_allStructures)
            if (candidate && candidate->visible() && candidate->isPrimarySelection()) {
                structure = candidate;
                break;
            }
    }
    if (!structure || !axesShown(*structure))
        return;
    const bool atCentre = structure->axes()->position() == TQCrystalAxes::Centre;
    // Of the two values of onTop just one draws: false for a triad at the centre, true for any
    // other position.
    if (onTop == atCentre)
        return;
    // The arrows go first because they refresh the cached arrow factors, from which the projection
    // for the letters is computed.
    drawAxesForStructure_withViewport(structure, m_viewport);
    drawAxisLabelsForStructure_withViewport(structure, m_viewport);
}

void TQGraphicsEngine::drawAxesForStructure_withViewport(const std::shared_ptr<TQStructure> &structure,
                                                         std::array<double, 2> viewport)
{
    const std::shared_ptr<TQCrystalAxes> axes = structure ? structure->axes() : nullptr;
    if (!axes)
        return;
    // An export leaves out a triad that is not at the centre. For a centred one the viewport
    // shrinks to one tile: 3000 x 2000 in 3 x 2 divisions becomes 1000 x 1000. The parameter is a
    // copy, so the engine's own viewport is untouched.
    if (m_isExportingGraphics) {
        if (axes->position() != TQCrystalAxes::Centre)
            return;
        viewport = {viewport[0] / double(m_exportDivisions[0]), viewport[1] / double(m_exportDivisions[1])};
    }
    // The arrow mesh is kept between frames and rebuilt when there is none yet or one of its three
    // settings has changed. The settings are stored before generateAxes(), which takes no
    // arguments.
    if (m_AxesVAO == 0 || axes->showCones() != m_axesShowCones ||
        axes->shaftLengthFactor() != m_axesShaftLengthFactor || axes->widthFactor() != m_axesWidthFactor) {
        m_axesShowCones = axes->showCones();
        m_axesShaftLengthFactor = axes->shaftLengthFactor();
        m_axesWidthFactor = axes->widthFactor();
        generateAxes();
        TQGLChecks::checkGLError();
    }

    double scale = 0.0;
    VectorRec centre;
    // Besides the matrix, this fills in the scale and centre that the arrows are drawn with.
    const GLMatrix4 projection =
        axialProjectionWithScale_plotCentre_forStructure_inViewPortSize(&scale, &centre, structure, viewport);
    drawAxesArrowsWithProjection(*structure, projection, scale, centre);
}

void TQGraphicsEngine::drawAxesArrowsWithProjection(const TQStructure &structure, const GLMatrix4 &projection,
                                                    double scale, VectorRec centre)
{
    const std::shared_ptr<TQCrystalAxes> axes = structure.axes();
    const std::shared_ptr<TQPlotSpecs> plotSpecs = structure.plotSpecs();
    const GLuint program = setActiveShaderProgram(QStringLiteral("axesShader"));
    glUniformMatrix4fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE, projection.m);
    // With ambient light switched off, or without plot specs, the uniform is set to 0 so that no
    // value from an earlier draw lingers.
    const double ambient = plotSpecs && plotSpecs->useAmbientLighting() ? plotSpecs->ambientIntensity() : 0.0;
    glUniform1f(glGetUniformLocation(program, "ambientIntensity"), float(ambient));
    if (plotSpecs)
        setLightUniforms(program, *plotSpecs);

    // The vertex array is bound first because the element buffer binding and the attribute pointer
    // below are recorded in it.
    glBindVertexArray(m_AxesVAO);
    glBindBuffer(GL_ARRAY_BUFFER, m_AxesVertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_AxesElements);
    const GLint position = glGetAttribLocation(program, "vPosition");
    // A location of -1 means the program has no such attribute, and the cast would turn it into an
    // invalid index.
    if (position >= 0) {
        glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(GLuint(position));
    }
    const ReflectivityRec material = axes->reflectivityRec();
    glUniform4f(glGetUniformLocation(program, "axesMaterial"), float(material.ambient), float(material.diffuse),
                float(material.specular), float(material.focus));
    // The axes object draws with the program, buffers and uniforms set above, so this must come
    // before the vertex array is unbound. Red-blue stereo asks for grey arrows.
    axes->drawAtPlotCentre_orientationMatrix_scale_greyscale(centre, structure.oriMat(), float(scale),
                                                             usesRedBlue(plotSpecs));
    glBindVertexArray(0);
}

void TQGraphicsEngine::drawAxisLabelsForStructure_withViewport(const std::shared_ptr<TQStructure> &structure,
                                                               std::array<double, 2> viewport)
{
    const std::shared_ptr<TQCrystalAxes> axes = structure ? structure->axes() : nullptr;
    if (!axes || !axes->showLabels())
        return;
    // The same rule as for the arrows, so that both use the same viewport and the letters stay at
    // their arrows.
    if (m_isExportingGraphics) {
        if (axes->position() != TQCrystalAxes::Centre)
            return;
        viewport = {viewport[0] / double(m_exportDivisions[0]), viewport[1] / double(m_exportDivisions[1])};
    }
    // The letter texture is kept until the font's name or size changes. The stored size is also
    // what places the letters and enters the projection.
    if (m_axisLabelTexture == 0 || axes->fontName() != m_axesFontName || axes->fontSize() != m_axesFontSize) {
        m_axesFontName = axes->fontName();
        m_axesFontSize = axes->fontSize();
        generateAxisLabelTexture();
        TQGLChecks::checkGLError();
    }

    TQGLChecks::checkGLError();
    // The letters are drawn from the unit cell's vertex array, so it is prepared before its name
    // is read for binding.
    prepareUnitCellGeometry();
    glBindVertexArray(m_unitCellVAO);
    glDisable(GL_CULL_FACE);
    const GLuint program = setActiveShaderProgram(QStringLiteral("axisLabelShader"));
    const std::optional<GLenum> unit = getTextureUnit();
    // Without a free texture unit the letters are still drawn, but no texture is bound for them
    // here. The sampler takes the unit's number, not its enum: GL_TEXTURE3 is passed as 3. Unit 0
    // is made active again for code that counts on it.
    if (unit) {
        glActiveTexture(*unit);
        glBindTexture(GL_TEXTURE_2D, m_axisLabelTexture);
        glUniform1i(glGetUniformLocation(program, "labelTexture"), GLint(*unit - GL_TEXTURE0));
        glActiveTexture(GL_TEXTURE0);
    }
    drawAxisLettersWithProgram(program, structure, viewport);
    glBindVertexArray(0);
    TQGLChecks::checkGLError();
    // The unit is given back after the draw, so that it stays reserved while the letters are read
    // from it.
    if (unit)
        releaseTextureUnit(*unit);
    TQGLChecks::checkGLError();
}

void TQGraphicsEngine::drawAxisLettersWithProgram(GLuint program, const std::shared_ptr<TQStructure> &structure,
                                                  std::array<double, 2> viewport)
{
    const std::shared_ptr<TQCrystalAxes> axes = structure->axes();
    const GLint orientationLocation = glGetUniformLocation(program, "orientationMatrix");
    // A program lacking this matrix or the projection below draws no letters at all.
    if (orientationLocation < 0)
        return;
    const GLMatrix4 orientation = structure->glOriMat();
    // GL_TRUE makes GL transpose this matrix on the way in, unlike the projection, which is passed
    // as stored.
    glUniformMatrix4fv(orientationLocation, 1, GL_TRUE, orientation.m);

    double scale = 0.0;
    VectorRec centre;
    // Computed by the same function as for the arrows, which keeps letters and arrows in one
    // space.
    const GLMatrix4 projection =
        axialProjectionWithScale_plotCentre_forStructure_inViewPortSize(&scale, &centre, structure, viewport);
    const GLint projectionLocation = glGetUniformLocation(program, "projectionMatrix");
    if (projectionLocation < 0)
        return;
    glUniformMatrix4fv(projectionLocation, 1, GL_FALSE, projection.m);

    float shaftLength = 0, shaftRadius = 0, coneHeight = 0, coneRadius = 0;
    getAxisShaftLength_radius_coneHeight_radius(&shaftLength, &shaftRadius, &coneHeight, &coneRadius);
    glUniform1f(glGetUniformLocation(program, "screenScaleFactor"), backingScaleFactor());
    // The distance from the origin to a letter: shaft, cone, a margin of 5 and half the font size,
    // so the letter clears the tip. With a shaft of 40, a cone of 10 and a font size of 20 it is
    // 65.
    glUniform1f(glGetUniformLocation(program, "originOffset"),
                float(m_axesFontSize * 0.5 + (double(shaftLength) + double(coneHeight) + 5.0)));
    // Clip space is 2 units across, so a viewport 1000 pixels wide gives 0.002 per pixel.
    glUniform2f(glGetUniformLocation(program, "pixelSize"), float(2.0 / viewport[0]), float(2.0 / viewport[1]));
    glUniform1f(glGetUniformLocation(program, "letterScale"), float(m_axisLetterScale));
    const std::array<float, 3> corner = axes->offsetPosition();
    // The x and y parts change sign and z does not: a corner of (1, -1, 1) with the centre (2, 3,
    // 4) gives (-2, 3, 4).
    glUniform4f(glGetUniformLocation(program, "structureCentre"), -corner[0] * float(centre.x),
                -corner[1] * float(centre.y), corner[2] * float(centre.z), 1.0f);
    glUniform1i(glGetUniformLocation(program, "depthTesting"), 0);

    // The pointer call takes its data from the buffer bound at that moment, so each bind here has
    // to stay directly ahead of its pointer.
    glBindBuffer(GL_ARRAY_BUFFER, m_unitCellLabelElementBuffer);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    const GLint texCoords = glGetAttribLocation(program, "texCoords");
    if (texCoords >= 0) {
        // Type 2 selects the ABC letter coordinates, and every other type the XYZ ones; both have
        // four floats per vertex.
        glBindBuffer(GL_ARRAY_BUFFER, axes->type() == 2 ? m_axisTexCoordsABC : m_axisTexCoordsXYZ);
        glVertexAttribPointer(GLuint(texCoords), 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(GLuint(texCoords));
    }
    glUniform1f(glGetUniformLocation(program, "scale"), float(scale));

    ColorRec color = m_graphView ? m_graphView->hiliteColor() : ColorRec(1.0, 1.0, 1.0, 1.0);
    if (usesRedBlue(structure->plotSpecs())) {
        // Red-blue stereo replaces the highlight colour by its brightness: (1, 0.5, 0) becomes a
        // grey of about 0.59.
        const float grey = 0.299f * float(color.red) + 0.587f * float(color.green) + 0.114f * float(color.blue);
        color = ColorRec(grey, grey, grey, 1.0);
    }
    color.alpha = 1.0;

    // Letters are blended over whatever lies behind them by their coverage.
    glEnable(GL_BLEND);
    // Alpha has its own factors so that letters do not thin out the picture's alpha. A coverage of
    // 0.5 over an opaque pixel gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const GLint colorLocation = glGetUniformLocation(program, "textInnerColor");
    // Vertices 1 to 3 stand for the three axes, each drawn as a single point; vertex 0 is left
    // out.
    for (GLint vertex = 1; vertex <= 3; ++vertex) {
        glUniform4f(colorLocation, float(color.red), float(color.green), float(color.blue), float(color.alpha));
        glDrawArrays(GL_POINTS, vertex, 1);
    }
    glDisable(GL_BLEND);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Gathers the inputs for the projection and hands the computing to TQAxesProjectionMath. The axes,
// orientation and red-blue flag come from the structure, while the frame's projection, scale and
// stereo settings come from the active plot specs. Both output pointers are written without a test
// and must not be null.
GLMatrix4 TQGraphicsEngine::axialProjectionWithScale_plotCentre_forStructure_inViewPortSize(
    double *scale, VectorRec *plotCentre, const std::shared_ptr<TQStructure> &structure,
    std::array<double, 2> viewport)
{
    const std::shared_ptr<TQCrystalAxes> axes = structure ? structure->axes() : nullptr;
    const std::shared_ptr<TQPlotSpecs> frame = activePlotSpecs();

    TQAxesProjectionInput input;
    // Taken from the cached factors rather than from the axes, so these must be up to date before
    // the call.
    input.arrow = TQAxisArrowGeometry::dimensions(m_axesShaftLengthFactor, m_axesWidthFactor, m_axesShowCones);
    input.fontSize = m_axesFontSize;
    input.backingScale = backingScaleFactor();
    input.viewport = viewport;
    input.position = axes ? axes->position() : 0;
    input.fitSnugly = axes && axes->fitSnugly();
    input.insetAmount = axes ? axes->insetAmount() : 0.0;
    input.orientation = structure ? structure->oriMat() : MatrixRec{};
    input.structureUsesRedBlue = structure && usesRedBlue(structure->plotSpecs());
    input.drawOversized = m_drawOversized;
    // With no active plot specs the frame fields keep the defaults of the input type.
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
    // This call can change the model: an inset altered by the computation is written back to the
    // axes, and the next call starts from it. The comparison spares the setter when nothing
    // changed.
    if (axes && result.insetAmount != axes->insetAmount())
        axes->setInsetAmount(result.insetAmount);
    *scale = result.scale;
    *plotCentre = result.centre;
    return result.projection;
}
