/*
 * Draws the prefabs in m_allBuffers, faces and outlines, in the opaque pass and the transparent
 * layers. Depth fading decides the split: without it, outlines and opaque faces go to the opaque
 * pass and translucent faces to the layers; with it, everything waits for the layers. Both draw
 * loops skip prefabs whose structure is gone, hidden or not in the polyhedral model. They set the
 * uniforms anew for each prefab, because orientation, fading and material depend on its structure.
 * The list must have been built by processLists() beforehand.
 */
#include "render/scene/TQGraphicsPolyhedraManager.h"

#include "render/engine/TQGLChecks.h"
#include "structure/TQModelType.h"

#include "display/TQPlotSpecs.h"
#include "platform/TQLog.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQGraphicsPolyhedronPrefab.h"
#include "render/engine/TQGraphicsPrefabProgramInputs.h"
#include "render/engine/TQPassUniforms.h"
#include "structure/TQStructure.h"

#include <algorithm>

namespace {

using PolyInputs = TQGraphicsPrefabProgramInputs;

// Frame style 1 draws no outlines and style 2 fixes their width at 1; other values use the
// structure's own frame width.
constexpr int kPolyFrameStyleNone = 1;
constexpr int kPolyFrameStyleHairline = 2;
constexpr int kPolyLights = 4;

// The prefab's structure when it is shown in the polyhedral model.
std::shared_ptr<TQStructure> drawnPolyStructure(const TQGraphicsPolyhedronPrefab &prefab)
{
    // The result is a shared pointer, so the structure stays alive while the caller draws from it.
    std::shared_ptr<TQStructure> structure = prefab.structure();
    if (!structure || !structure->visible() || structure->modelType() != kPolyhedralModel)
        return nullptr;
    return structure;
}

} // namespace

void TQGraphicsPolyhedraManager::checkGLError()
{
    // GL can hold more than one error flag and glGetError clears one per call, so the loop runs
    // until none is left. Otherwise an old error would be reported at a later, unrelated check.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        TQLog::processLog(QStringLiteral("TQPolyhedraManager detected an OpenGL error: %1")
                              .arg(TQGLChecks::translateGLError(error)));
    }
}

bool TQGraphicsPolyhedraManager::hasTranslucentContent() const
{
    // Uses the same visibility test as the draw loops, so a translucent style in a hidden
    // structure does not count.
    return std::any_of(m_allBuffers.begin(), m_allBuffers.end(), [](const auto &prefab) {
        return prefab && drawnPolyStructure(*prefab) && polyStyleIsTransparent(prefab->polyStyle());
    });
}

void TQGraphicsPolyhedraManager::drawOpaqueWithGraphicsEngine(TQPassContext &engine)
{
    drawPolyhedraWithGraphicsEngine(engine);
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    // With depth fading the outlines are left to drawTransparentLayer_withGraphicsEngine; the face
    // call above makes the same decision for itself.
    if (plotSpecs && !plotSpecs->useDepthFading())
        drawPolyhedralFramesWithGraphicsEngine_curvatureShading(engine, false);
}

void TQGraphicsPolyhedraManager::drawTransparentLayer_withGraphicsEngine(int, TQPassContext &engine)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    // Only fading outlines are drawn here, as the opaque pass has already drawn the others. The
    // layer number is not needed: peeling is switched through the plot specs' transparent state.
    if (plotSpecs && plotSpecs->useDepthFading())
        drawPolyhedralFramesWithGraphicsEngine_curvatureShading(engine, false);
    drawPolyhedraWithGraphicsEngine(engine);
}

void TQGraphicsPolyhedraManager::drawPolyhedraWithGraphicsEngine(TQPassContext &engine)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    if (m_allBuffers.empty() || !plotSpecs)
        return;
    // With culling off, both sides of a face are drawn, whichever way its corners run.
    glDisable(GL_CULL_FACE);
    checkGLError();
    const bool fading = plotSpecs->useDepthFading();
    const bool transparent = plotSpecs->transparent();
    // With depth fading every face is translucent and goes to the layers.
    if (fading && !transparent)
        return;
    for (const std::shared_ptr<TQGraphicsPolyhedronPrefab> &prefab : m_allBuffers) {
        const std::shared_ptr<TQStructure> structure = drawnPolyStructure(*prefab);
        if (!structure)
            continue;
        // This filter works in the layers only. In the opaque pass translucent prefabs get past
        // it, and the drawTransparent argument given in drawFacesOfPrefab sorts them out.
        if (transparent && !fading && !polyStyleIsTransparent(prefab->polyStyle()))
            continue;
        drawFacesOfPrefab(*prefab, *structure, *plotSpecs, engine);
    }
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void TQGraphicsPolyhedraManager::drawFacesOfPrefab(TQGraphicsPolyhedronPrefab &prefab, const TQStructure &structure,
                                                   const TQPlotSpecs &plotSpecs, TQPassContext &engine)
{
    const QString programName = shaderForPolyStyle(prefab.polyStyle());
    // An empty name means that the style has no faces, as with style 7, so the active program is
    // left alone.
    if (programName.isEmpty())
        return;
    const GLuint program = engine.setActiveShaderProgram(programName);
    setFaceUniforms(program, prefab, structure, plotSpecs, engine);
    TQPassUniforms::setScreen(program, engine);
    const bool curved = structure.useCurvatureShadingForPolyhedra();
    if (plotSpecs.useDepthFading()) {
        // Each prefab answers only the request that matches its translucency,
        // and under depth fading both kinds peel with the layers.
        prefab.drawWithShader_drawTransparent_curvedFaces_lineMode_graphicsEngine(program, true, curved, false, engine);
        prefab.drawWithShader_drawTransparent_curvedFaces_lineMode_graphicsEngine(program, false, curved, false, engine);
    } else {
        // One request is enough here: false in the opaque pass, true in a layer.
        prefab.drawWithShader_drawTransparent_curvedFaces_lineMode_graphicsEngine(program, plotSpecs.transparent(),
                                                                                  curved, false, engine);
    }
    checkGLError();
}

// Called for each prefab after its program is activated. Consecutive prefabs may differ in both
// program and structure, so no value may be assumed to carry over from the one before.
void TQGraphicsPolyhedraManager::setFaceUniforms(GLuint program, const TQGraphicsPolyhedronPrefab &prefab,
                                                 const TQStructure &structure, const TQPlotSpecs &plotSpecs,
                                                 const TQPassContext &engine)
{
    TQPassUniforms::setProjection(program, engine, &plotSpecs);
    TQPassUniforms::setOrientation(program, structure);
    TQPassUniforms::setFading(program, plotSpecs, structure, true);
    TQPassUniforms::setPeeling(program, plotSpecs.transparent());
    PolyInputs::setInts(program, "flatShaded", {0});
    PolyInputs::setFloats(program, "polyAlpha", {float(structure.polyTranslucency())});
    TQPassUniforms::setMaterial(program, "polyMaterial", structure.polyReflectivity().get());
    TQPassUniforms::setLights(program, plotSpecs, kPolyLights);
    // Switching ambient light off sends an intensity of 0, so the shader needs no separate flag
    // for it.
    PolyInputs::setFloats(program, "ambientIntensity",
                          {plotSpecs.useAmbientLighting() ? float(plotSpecs.ambientIntensity()) : 0.0f});
    PolyInputs::setInts(program, "polyStyle", {prefab.polyStyle(), prefab.polyStyle()});
}

void TQGraphicsPolyhedraManager::drawPolyhedralFramesWithGraphicsEngine_curvatureShading(TQPassContext &engine,
                                                                                         bool curvatureShading)
{
    checkGLError();
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    if (m_allBuffers.empty() || !plotSpecs)
        return;
    glDisable(GL_CULL_FACE);
    const bool fading = plotSpecs->useDepthFading();
    const bool transparent = plotSpecs->transparent();
    // Under depth fading, outlines are drawn only inside a layer and only by the call without
    // curvature shading. Without fading, this test lets every call through.
    if (fading && (!transparent || curvatureShading))
        return;
    // All outlines share this program, so it is activated once before the loop, while the uniforms
    // that depend on the structure are set inside it.
    const GLuint program = engine.setActiveShaderProgram(QStringLiteral("polyOutlineShader2"));
    for (const std::shared_ptr<TQGraphicsPolyhedronPrefab> &prefab : m_allBuffers) {
        const std::shared_ptr<TQStructure> structure = drawnPolyStructure(*prefab);
        if (!structure || structure->polyFrameStyle() == kPolyFrameStyleNone
            || !polyStyleHasOutlines(prefab->polyStyle()))
            continue;
        PolyInputs::setInts(program, "usePerspective", {plotSpecs->usePerspective() ? 1 : 0});
        TQPassUniforms::setProjection(program, engine, plotSpecs.get());
        TQPassUniforms::setOrientation(program, *structure);
        TQPassUniforms::setFading(program, *plotSpecs, *structure, true);
        // Frames drawn in the peel layers must give way to the earlier layers
        // like everything else there.
        TQPassUniforms::setPeeling(program, transparent);
        PolyInputs::setInts(program, "edgeHiliteStyle", {structure->polyFrameStyle()});
        TQPassUniforms::setScreen(program, engine);
        // The width is in points and is multiplied by the backing scale below: at a factor of 2, a
        // hairline becomes 2 pixels and a frame width of 1.5 becomes 3.
        const double width =
            structure->polyFrameStyle() == kPolyFrameStyleHairline ? 1.0 : structure->polyFrameWidth();
        PolyInputs::setFloats(program, "edgeWidth", {float(engine.backingScaleFactor() * width)});
        // The fourth argument, true, asks the prefab for lines; the face calls pass false there.
        prefab->drawWithShader_drawTransparent_curvedFaces_lineMode_graphicsEngine(
            program, fading ? false : transparent, structure->useCurvatureShadingForPolyhedra(), true, engine);
        checkGLError();
    }
    glBindVertexArray(0);
}
