/*
 * Keeps one surface mesh per structure and draws those that belong to the current pass. A mesh
 * enters through setSurfaceBuffers_forStructure, which files it both in a map by structure, for
 * replacing and releasing, and in a flat list, which drawing walks in order; the two must change
 * together. Queued points go into separate cards and do not affect which meshes are drawn. The
 * same drawing routine serves the opaque pass and the peel layers, choosing by the plot specs and
 * each structure's opacity.
 */
#include "render/scene/TQGraphicsSurfaceManager.h"

#include "display/TQPlotSpecs.h"
#include "foundation/TQReflectivity.h"
#include "model/TQAtom.h"
#include "model/TQElementLookup.h"
#include "platform/TQLog.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQGraphicsPrefabProgramInputs.h"
#include "render/scene/TQGraphicsSurfaceBuffers.h"
#include "render/engine/TQPassUniforms.h"
#include "structure/TQStructure.h"

#include <algorithm>

namespace {

using SurfaceInputs = TQGraphicsPrefabProgramInputs;

constexpr int kSurfaceHidden = 1;
constexpr int kSurfaceTriangles = 2;
constexpr int kSurfaceLines = 3;
constexpr int kSurfaceLights = 3;

// The maps compare keys by ownership, so the key must come from the shared pointer that owns the
// structure. If no shared pointer owns it, the key is empty and counts as expired.
std::weak_ptr<TQStructure> surfaceStructureKey(const TQStructure &structure)
{
    return std::const_pointer_cast<TQStructure>(structure.weak_from_this().lock());
}

void bindSurfaceStream(GLuint location, GLuint buffer)
{
    // glVertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER at that moment,
    // so the bind has to come first. Stride 0 means tightly packed vectors, 12 bytes apart.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(location);
    TQGraphicsSurfaceManager::checkGLError();
}

} // namespace

void TQGraphicsSurfaceManager::init()
{
    m_surfacesToDraw.clear();
    m_currentSurfaces.clear();
    m_buffersByStructure.clear();
    m_allBuffers.clear();
}

std::shared_ptr<TQGraphicsSurfaceManager> TQGraphicsSurfaceManager::create()
{
    auto manager = std::make_shared<TQGraphicsSurfaceManager>();
    manager->init();
    return manager;
}

void TQGraphicsSurfaceManager::drawSurfacePoints_forStructure(const std::shared_ptr<const std::vector<VectorRec>> &points,
                                                              TQStructure &structure)
{
    const std::weak_ptr<TQStructure> key = surfaceStructureKey(structure);
    if (key.expired())
        return;
    // A first request inserts a null pointer here, which the next step fills; later requests reuse
    // the card and replace its points.
    std::shared_ptr<TQGraphicsSurfaceCard> &card = m_surfacesToDraw[key];
    if (!card)
        card = std::make_shared<TQGraphicsSurfaceCard>();
    card->setNumberOfPoints(points ? int(points->size()) : 0);
    card->setPoints(points);
}

void TQGraphicsSurfaceManager::clearSurfacesForStructure(TQStructure &structure)
{
    releaseStructure(structure);
}

void TQGraphicsSurfaceManager::releaseStructure(const TQStructure &structure)
{
    const std::weak_ptr<TQStructure> key = surfaceStructureKey(structure);
    m_surfacesToDraw.erase(key);
    m_currentSurfaces.erase(key);
    const auto buffers = m_buffersByStructure.find(key);
    if (buffers == m_buffersByStructure.end())
        return;
    // The list entry goes first because the comparison reads the pointer through the map iterator,
    // which the erase below invalidates. Only references are dropped here; the GL names go back
    // when the last owner lets the buffers go.
    m_allBuffers.erase(std::remove(m_allBuffers.begin(), m_allBuffers.end(), buffers->second), m_allBuffers.end());
    m_buffersByStructure.erase(buffers);
}

void TQGraphicsSurfaceManager::setSurfaceBuffers_forStructure(const std::shared_ptr<TQGraphicsSurfaceBuffers> &buffers,
                                                              const std::shared_ptr<TQStructure> &structure)
{
    if (!buffers || !structure)
        return;
    // Removing the old entry first keeps one mesh per structure in the list, and the new one goes
    // to its end. This also discards the structure's queued points.
    releaseStructure(*structure);
    // Drawing walks the flat list and finds the structure only through this back link; without it
    // the mesh would be skipped.
    buffers->setStructure(structure);
    m_buffersByStructure[structure] = buffers;
    m_allBuffers.push_back(buffers);
}

void TQGraphicsSurfaceManager::teardown()
{
    // The names are released explicitly because others may still share these buffers, and dropping
    // the references alone would then not free them.
    for (const std::shared_ptr<TQGraphicsSurfaceBuffers> &buffers : m_allBuffers)
        buffers->clear();
    init();
}

void TQGraphicsSurfaceManager::checkGLError()
{
    // Each glGetError call returns and clears one flag, so several errors can be pending and the
    // loop runs until none is left.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        TQLog::processLog(QStringLiteral("OpenGL error detected in TQGraphicsSurfaceManager: %1")
                              .arg(TQGLChecks::translateGLError(error)));
    }
}

bool TQGraphicsSurfaceManager::hasTranslucentContent() const
{
    return std::any_of(m_allBuffers.begin(), m_allBuffers.end(), [](const auto &buffers) {
        const std::shared_ptr<TQStructure> structure = buffers ? buffers->structure() : nullptr;
        return structure && structure->visible() && structure->surfaceOpacity() != 1.0;
    });
}

// A surface is skipped when being opaque and being in a transparent pass are both true or both
// false. Opacity 1.0 is thus drawn only while transparent() is false, and opacity 0.5 only while
// it is true. The test is exact, so 0.99 counts as translucent.
void TQGraphicsSurfaceManager::drawSurfacesWithGraphicsEngine(TQPassContext &engine)
{
    if (m_allBuffers.empty())
        return;
    checkGLError();
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    if (!plotSpecs)
        return;
    for (const std::shared_ptr<TQGraphicsSurfaceBuffers> &buffers : m_allBuffers) {
        // The buffers do not keep their structure alive, so a mesh can outlast it and is then
        // passed over.
        const std::shared_ptr<TQStructure> structure = buffers->structure();
        if (!structure)
            continue;
        // Opaque surfaces in the opaque pass, translucent ones in the layers.
        if ((structure->surfaceOpacity() == 1.0) == plotSpecs->transparent())
            continue;
        if (structure->surfaceStyle() == kSurfaceHidden || !structure->showSurface() || !structure->visible())
            continue;
        drawSurface(*buffers, *structure, *plotSpecs, engine);
    }
    // Leaves no surface's vertex array bound, so that later attribute or index-buffer calls cannot
    // alter it.
    glBindVertexArray(0);
}

void TQGraphicsSurfaceManager::drawSurface(TQGraphicsSurfaceBuffers &buffers, const TQStructure &structure,
                                           const TQPlotSpecs &plotSpecs, TQPassContext &engine)
{
    // The program must be active before the uniforms below are set, as they apply to it.
    const GLuint program = engine.setActiveShaderProgram(QStringLiteral("surfaceShader"));
    checkGLError();
    glBindVertexArray(buffers.vertexArray());
    checkGLError();
    TQPassUniforms::setProjection(program, engine, &plotSpecs);
    TQPassUniforms::setOrientation(program, structure);
    checkGLError();
    TQPassUniforms::setPeeling(program, plotSpecs.transparent());
    // The surface program always reads the previous layer from unit 7.
    SurfaceInputs::setInts(program, "depthMinima", {7});
    TQPassUniforms::setMaterial(program, "surfaceMaterial", structure.surfReflectivity().get());
    checkGLError();
    TQPassUniforms::setLights(program, plotSpecs, kSurfaceLights);
    checkGLError();
    SurfaceInputs::setFloats(program, "ambientIntensity", {float(plotSpecs.ambientIntensity())});
    SurfaceInputs::setFloats(program, "surfaceOpacity", {float(structure.surfaceOpacity())});
    SurfaceInputs::setInts(program, "useAtomColors", {structure.useSurfaceColor() ? 0 : 1});
    const ColorRec colour = structure.surfaceColorRec();
    SurfaceInputs::setFloats(program, "surfaceColor", {float(colour.red), float(colour.green), float(colour.blue)});
    checkGLError();
    // The upload only fills the buffers, so the attribute layout is set here on each draw: 0 for
    // positions, 1 for normals, 2 for colours.
    bindSurfaceStream(0, buffers.vertexBuffer());
    bindSurfaceStream(1, buffers.normalBuffer());
    bindSurfaceStream(2, buffers.colorBuffer());
    // Both sides of the mesh are drawn, whatever the winding of its triangles. Culling is still
    // off when this method returns.
    glDisable(GL_CULL_FACE);
    // The stored count already is the number of indices and is passed on unscaled. An empty mesh,
    // or a style that is neither triangles nor lines, issues no draw call.
    if (structure.surfaceStyle() == kSurfaceTriangles && buffers.numberOfTriangles() > 0) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.triangleBuffer());
        glDrawElements(GL_TRIANGLES, buffers.numberOfTriangles(), GL_UNSIGNED_INT, nullptr);
    } else if (structure.surfaceStyle() == kSurfaceLines && buffers.numberOfLines() > 0) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.lineBuffer());
        glDrawElements(GL_LINES, buffers.numberOfLines(), GL_UNSIGNED_INT, nullptr);
    }
    checkGLError();
    checkGLError();
}

QList<float> TQGraphicsSurfaceManager::getVanDerWaalsRadiiForStructure_AndAtoms(
    const TQStructure &structure, const std::vector<std::shared_ptr<TQAtom>> &atoms)
{
    const QStringList symbols = structure.arrayOfElementSymbols();
    // Radii are looked up once per element and kept parallel to the symbols, so each atom needs
    // only an index search.
    QList<float> symbolRadii;
    for (const QString &symbol : symbols)
        symbolRadii.append(float(TQElementLookup::vanDerWaalsRadiusForElement(symbol)));
    QList<float> radii;
    // Skipped atoms leave no gap, so the result can be shorter than the atom list. With symbols C
    // and O, the atoms O, null, N, C give two radii, for O and then C; positions match the atoms
    // only if none was skipped.
    for (const std::shared_ptr<TQAtom> &atom : atoms) {
        if (!atom)
            continue;
        const qsizetype index = symbols.indexOf(atom->principalElementSymbol());
        if (index >= 0)
            radii.append(symbolRadii[index]);
    }
    return radii;
}
