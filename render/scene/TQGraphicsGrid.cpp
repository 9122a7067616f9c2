/*
 * Computes, uploads and draws the background grid of a view, either as flat lines or as lines on
 * shaded walls in perspective. An update first chooses the label interval and the number of minor
 * ticks from the plot scale and view width, turns them into line steps, and fills the vertex
 * buffers together with their vertex counts. A draw call reads only those buffers and counts, so
 * the update for the same projection has to come before it. Both need the engine's OpenGL context
 * to be current. The two colour methods at the end work out wall shades from lights and do not
 * touch OpenGL.
 */
#include "render/scene/TQGraphicsGrid.h"

#include "display/TQPlotSpecs.h"
#include "foundation/VectorMath.h"
#include "platform/TQLog.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPassContext.h"
#include "render/scene/TQGridGeometry.h"
#include "render/engine/TQPassUniforms.h"

#include <array>


namespace {

constexpr double kGridWallOpacity = 0.2;
// Walls and corners fix the size of the wall draw: 5 walls of 4 corners read 20 vertices, which
// takes 40 position floats and 80 colour floats. The wall geometry has to supply that many.
constexpr int kGridWalls = 5;
constexpr int kGridWallCorners = 4;

void bindGridFloats(GLuint location, GLuint buffer, GLint size)
{
    // The buffer must be bound before the pointer call, because glVertexAttribPointer records
    // whichever array buffer is bound at that moment. The setting goes into the bound vertex
    // array, so the caller has to bind that first. Stride 0 means the floats are tightly packed.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(location);
}

// The line grey follows the background colour and is worked out at each draw, so a changed
// background needs no new upload.
double gridLineGrey(const TQPlotSpecs &plotSpecs)
{
    const ColorRec back = plotSpecs.backColorRec();
    return TQGridGeometry::lineGreyForBackground(back.red, back.green, back.blue);
}

} // namespace

TQGraphicsGrid::~TQGraphicsGrid()
{
    releaseVertexArray(m_vertexArray);
    releaseVertexArray(m_wallVertexArray);
    releaseBuffer(m_orthoGridMajorVertices);
    releaseBuffer(m_orthoGridMinorVertices);
    releaseBuffer(m_perspectiveGridMajorVertices);
    releaseBuffer(m_perspectiveGridMinorVertices);
    releaseBuffer(m_perspectiveGridWallVertices);
    releaseBuffer(m_perspectiveGridWallColors);
}

void TQGraphicsGrid::init()
{
    TQGraphicsObject::init();
    m_opacity = kGridWallOpacity;
    const std::shared_ptr<TQPassContext> engine = engineForNames();
    // Without an engine to supply names, init stops with the opacity set and no vertex arrays or
    // buffers generated.
    if (!engine)
        return;
    std::array<GLuint, 2> vertexArrays{};
    // One vertex array serves all the line buffers, which are bound to it in turn as they are
    // drawn. The walls have their own because they use a second attribute for colour, which would
    // otherwise stay enabled for the lines.
    engine->glNames().generateVertexArrays_count(vertexArrays.data(), 2);
    m_vertexArray = vertexArrays[0];
    m_wallVertexArray = vertexArrays[1];
    std::array<GLuint, 6> buffers{};
    engine->glNames().generateBuffers_count(buffers.data(), 6);
    m_orthoGridMajorVertices = buffers[0];
    m_orthoGridMinorVertices = buffers[1];
    m_perspectiveGridMajorVertices = buffers[2];
    m_perspectiveGridMinorVertices = buffers[3];
    m_perspectiveGridWallVertices = buffers[4];
    m_perspectiveGridWallColors = buffers[5];
}

std::shared_ptr<TQGraphicsGrid> TQGraphicsGrid::create()
{
    auto grid = std::make_shared<TQGraphicsGrid>();
    grid->init();
    return grid;
}

void TQGraphicsGrid::updateGridWithGraphicsEngine_maxDim_usePerspective(TQPassContext &engine, double maxDim,
                                                                        bool usePerspective)
{
    // The divisions come first, since both update paths derive their line steps from the interval
    // and tick count stored here.
    calculateDivisionsWithGraphicsEngine(engine);
    if (usePerspective)
        updatePerspectiveGridWithGraphicsEngine_maxDim(engine, maxDim);
    else
        updateOrthoGridWithGraphicsEngine(engine);
}

void TQGraphicsGrid::calculateDivisionsWithGraphicsEngine(TQPassContext &engine)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    if (!plotSpecs)
        return;
    // The division turns pixels into view units: a viewport 1600 pixels wide with a backing scale
    // of 2 counts as 800. The spacing is therefore chosen alike on displays of different pixel
    // density.
    const double width = engine.viewportWidth() / engine.backingScaleFactor();
    // The current interval and tick count go in as the previous divisions, so the result can
    // depend on them and they must not be reset between updates.
    const TQGridDivisions divisions = TQGridGeometry::divisionsForScale_viewWidth_previous(
        plotSpecs->scale(), width, TQGridDivisions{m_tickLabelInterval, m_numMinorTicks});
    m_tickLabelInterval = divisions.tickLabelInterval;
    m_numMinorTicks = divisions.numMinorTicks;
}

std::array<float, 2> TQGraphicsGrid::lineStep(TQPassContext &engine, double spacing) const
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    // The factor is 4 only when stereo is on and its mode is 2; with stereo off, mode 2 still
    // gives 2. The plot settings are used without a null check, so callers must have made one, as
    // both update methods do.
    const double factor = plotSpecs->useStereo() && plotSpecs->stereoMode() == 2 ? 4.0 : 2.0;
    return TQGridGeometry::lineStepForSpacing_scale_viewport(spacing, plotSpecs->scale(), engine.viewportWidth(),
                                                             engine.viewportHeight(), factor);
}

void TQGraphicsGrid::uploadLines(GLuint buffer, const std::vector<float> &lines, int *count)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // glBufferData replaces the whole store, so no vertices of a longer earlier list remain. Each
    // vertex has two floats: 40 floats give a count of 20, which GL_LINES draws as 10 segments.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(lines.size() * sizeof(float)), lines.data(), GL_STATIC_DRAW);
    *count = int(lines.size() / 2);
}

void TQGraphicsGrid::updateOrthoGridWithGraphicsEngine(TQPassContext &engine)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    // The negated comparison turns away scales below 0.001 and also a scale that is not a number,
    // which a plain less-than test would let through. Returning here keeps the buffers and counts
    // of the last update.
    if (!plotSpecs || !plotSpecs->showGrid() || !(float(plotSpecs->scale()) >= 0.001f) || engine.viewportWidth() <= 0
        || engine.viewportHeight() <= 0)
        return;
    const std::array<float, 2> step = lineStep(engine, m_tickLabelInterval);
    glBindVertexArray(m_vertexArray);
    uploadLines(m_orthoGridMajorVertices, TQGridGeometry::orthoLinesWithStep(step[0], step[1]),
                &m_numOrthoGridMajorVertices);
    // The test keeps the division below from using zero. With a major step of 0.5 and 5 minor
    // ticks, the minor step is 0.1.
    if (m_numMinorTicks > 0) {
        const auto minor = float(m_numMinorTicks);
        uploadLines(m_orthoGridMinorVertices, TQGridGeometry::orthoLinesWithStep(step[0] / minor, step[1] / minor),
                    &m_numOrthoGridMinorVertices);
    }
    glBindVertexArray(0);
    checkGLError();
}

void TQGraphicsGrid::updatePerspectiveGridWithGraphicsEngine_maxDim(TQPassContext &engine, double maxDim)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    if (!plotSpecs || engine.viewportWidth() <= 0 || engine.viewportHeight() <= 0)
        return;
    const float ratio = TQGridGeometry::backWallRatioForViewDistance_maxDim(plotSpecs->viewDistance(), maxDim);
    const std::array<float, 2> step = lineStep(engine, m_tickLabelInterval);
    glBindVertexArray(m_vertexArray);
    uploadLines(m_perspectiveGridMajorVertices, TQGridGeometry::perspectiveLinesWithStep_ratio(step[0], step[1], ratio),
                &m_numPerspectiveGridMajorVertices);
    if (m_numMinorTicks > 0) {
        const auto minor = float(m_numMinorTicks);
        uploadLines(m_perspectiveGridMinorVertices,
                    TQGridGeometry::perspectiveLinesWithStep_ratio(step[0] / minor, step[1] / minor, ratio),
                    &m_numPerspectiveGridMinorVertices);
    }
    const TQGridWalls walls = TQGridGeometry::perspectiveWallsWithRatio_opacity(ratio, m_opacity);
    // The wall count is needed only to satisfy uploadLines and is then dropped, because the draw
    // uses the fixed wall and corner counts. The colours are uploaded by hand, as their four
    // floats per vertex do not fit the helper's count.
    int wallVertices = 0;
    uploadLines(m_perspectiveGridWallVertices, walls.positions, &wallVertices);
    glBindBuffer(GL_ARRAY_BUFFER, m_perspectiveGridWallColors);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(walls.colors.size() * sizeof(float)), walls.colors.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    checkGLError();
}

void TQGraphicsGrid::drawGridWithGraphicsEngine_usePerspective(TQPassContext &engine, bool usePerspective)
{
    if (usePerspective)
        drawPerspectiveGridWithGraphicsEngine(engine);
    else
        drawOrthoGridWithGraphicsEngine(engine);
}

void TQGraphicsGrid::drawLines(GLuint program, GLuint buffer, int count, double grey, double alpha)
{
    TQPassUniforms::setVec4(program, "gridColor", grey, grey, grey, alpha);
    bindGridFloats(0, buffer, 2);
    glDrawArrays(GL_LINES, 0, count);
    checkGLError();
}

void TQGraphicsGrid::drawOrthoGridWithGraphicsEngine(TQPassContext &engine)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    if (!plotSpecs)
        return;
    const double grey = gridLineGrey(*plotSpecs);
    // Blending lets the picture show through the lines. With depth writes off, the lines leave no
    // depth that could hide what is drawn later. The calls at the end set blending off, depth
    // writes on and no vertex array bound, whatever the state was on entry, so a caller that needs
    // other values must set them again.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(m_vertexArray);
    const GLuint program = engine.setActiveShaderProgram(QStringLiteral("gridLineShader"));
    glDepthMask(GL_FALSE);
    drawLines(program, m_orthoGridMajorVertices, m_numOrthoGridMajorVertices, grey, 0.2);
    drawLines(program, m_orthoGridMinorVertices, m_numOrthoGridMinorVertices, grey, 0.4);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void TQGraphicsGrid::drawPerspectiveGridWithGraphicsEngine(TQPassContext &engine)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    // An empty major line list skips the walls as well, so nothing is drawn from wall buffers
    // before a perspective update has filled them.
    if (!plotSpecs || m_numPerspectiveGridMajorVertices == 0)
        return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(m_wallVertexArray);
    engine.setActiveShaderProgram(QStringLiteral("gridWallShader"));
    bindGridFloats(0, m_perspectiveGridWallVertices, 2);
    bindGridFloats(1, m_perspectiveGridWallColors, 4);
    // Each wall is a fan of its own, starting at a multiple of four: wall 2 uses vertices 8 to 11.
    // The walls come before the lines so that the lines blend over them.
    for (int wall = 0; wall < kGridWalls; ++wall)
        glDrawArrays(GL_TRIANGLE_FAN, wall * kGridWallCorners, kGridWallCorners);
    checkGLError();

    glBindVertexArray(m_vertexArray);
    const GLuint program = engine.setActiveShaderProgram(QStringLiteral("gridLineShader"));
    TQPassUniforms::setMatrix(program, "projectionMatrix", plotSpecs->projectionMatrix(), false);
    glDepthMask(GL_FALSE);
    const double grey = gridLineGrey(*plotSpecs);
    drawLines(program, m_perspectiveGridMinorVertices, m_numPerspectiveGridMinorVertices, grey, 0.2);
    drawLines(program, m_perspectiveGridMajorVertices, m_numPerspectiveGridMajorVertices, grey, 0.4);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

namespace {

ColorRec shadedGridGrey(double cosine, bool darken, double opacity)
{
    // A face turned to the light has a negative cosine, so the sign is flipped to give a positive
    // grey. A cosine of -0.8 becomes 0.8, or 0.6 when darkened.
    const double shade = darken ? cosine * -0.75 : -cosine;
    return ColorRec(shade, shade, shade, opacity);
}

} // namespace

ColorRec TQGraphicsGrid::colorAtLocation_withLight_normal_darken(VectorRec /*location*/, VectorRec light,
                                                                 VectorRec normal, bool darken) const
{
    // Here the light is a direction, and only its direction counts because it is normalized. The
    // normal is used as given, so it must have unit length.
    return shadedGridGrey(vectorDot(vectorNormalize(light), normal), darken, m_opacity);
}

ColorRec TQGraphicsGrid::colorAtLocation_withLight1_light2_normal_darken_plotSpecs(VectorRec location,
                                                                                   VectorRec light1, VectorRec light2,
                                                                                   VectorRec normal, bool darken,
                                                                                   const TQPlotSpecs &plotSpecs) const
{
    // Here the lights are positions, and each vector runs from the light to the location. With the
    // light at (0, 0, 10), the location at the origin and the normal (0, 0, 1), the cosine is -1;
    // an intensity of 0.5 then gives a grey of 0.5, or 0.375 when darkened. The second light adds
    // its share before the sign is flipped.
    double cosine = vectorDot(vectorNormalize(vectorSubtract(location, light1)), normal) * plotSpecs.pointIntensity1();
    if (plotSpecs.useSpotlight2())
        cosine += vectorDot(vectorNormalize(vectorSubtract(location, light2)), normal) * plotSpecs.pointIntensity2();
    return shadedGridGrey(cosine, darken, m_opacity);
}

void TQGraphicsGrid::checkGLError()
{
    // Reading the error also clears it. It may stem from an earlier OpenGL call outside the grid,
    // since errors stay recorded until they are read. It is only logged, and drawing goes on.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        TQLog::processLog(QStringLiteral("TQGraphicsGrid detected an OpenGL error: %1")
                              .arg(TQGLChecks::translateGLError(error)));
}
