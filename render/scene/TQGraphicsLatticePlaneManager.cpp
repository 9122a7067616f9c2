/*
 * Turns lattice planes queued per structure into GPU buffers and draws them as translucent
 * content. Planes are queued as cards; processing compares these with the cards of the last build
 * and uploads new polygons only where they differ. Processing also makes the list of buffers that
 * drawing reads, so queueing, processing and drawing must run in that order. Drawing fills each
 * structure's planes, with a slice shader when suitable volume datasets exist, and then outlines
 * them. The maps are keyed by structure address, and weak pointers tell whether the structure
 * still lives.
 */
#include "render/scene/TQGraphicsLatticePlaneManager.h"

#include "foundation/VectorMath.h"
#include "render/engine/TQGLChecks.h"

#include "display/TQPlotSpecs.h"
#include "display/TQVolumetricDataset.h"
#include "foundation/TQGraphicsOpacityVector.h"
#include "foundation/TQReflectivity.h"
#include "model/TQLatticePlane.h"
#include "platform/TQLog.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/cards/TQGraphicsLatticePlaneCard.h"
#include "render/scene/TQGraphicsLatticePlaneBuffers.h"
#include "render/scene/TQGraphicsVolume.h"
#include "render/scene/TQGraphicsVolumeManager.h"
#include "render/scene/TQLatticePlaneGeometry.h"
#include "render/engine/TQPassUniforms.h"
#include "structure/TQCrystal.h"

#include <array>
#include <cmath>
#include <set>
#include <string>

#include <algorithm>


namespace {

bool isFiniteOrientation(const MatrixRec &m)
{
    for (const auto &row : m.m) {
        for (double value : row) {
            if (!std::isfinite(value))
                return false;
        }
    }
    return true;
}

void logPlaneNotDrawn(VectorRec indices, const char *reason)
{
    TQLog::processLog(QStringLiteral("TQGraphicsLatticePlaneManager: the lattice plane (%1 %2 %3) %4; it is not drawn")
                          .arg(indices.h)
                          .arg(indices.k)
                          .arg(indices.l)
                          .arg(QLatin1String(reason)));
}

// A null vertex becomes a NaN position instead of being dropped, so the polygon is reported as not
// finite rather than drawn with a corner missing.
std::vector<VectorRec> polygonVertices(const TQLatticePlane::OpacityVectors &polygon)
{
    std::vector<VectorRec> vertices;
    vertices.reserve(polygon.size());
    for (const std::shared_ptr<TQGraphicsOpacityVector> &vertex : polygon)
        vertices.push_back(vertex ? vertex->vec() : VectorRec(NAN, NAN, NAN));
    return vertices;
}

// The pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so the bind comes
// first; the setting is stored in the vertex array the caller has bound. Stride 0 means tightly
// packed floats: size 3 takes 12 bytes a vertex, size 4 takes 16.
void attachPlaneFloats(GLuint location, GLuint buffer, GLint size)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(location);
}

} // namespace

void TQGraphicsLatticePlaneManager::init()
{
    m_planesToDraw.clear();
    m_currentPlanes.clear();
    m_buffersByStructure.clear();
    m_allBuffers.clear();
}

std::shared_ptr<TQGraphicsLatticePlaneManager> TQGraphicsLatticePlaneManager::create()
{
    auto manager = std::make_shared<TQGraphicsLatticePlaneManager>();
    manager->init();
    return manager;
}

// ---- Intake -------------------------------------------------------------------------

void TQGraphicsLatticePlaneManager::drawLatticePlane_forStructure(const std::shared_ptr<TQLatticePlane> &plane,
                                                                  TQStructure &structure)
{
    if (!plane)
        return;
    QueuedPlanes &queued = m_planesToDraw[&structure];
    // A new entry's weak pointer is empty and counts as expired, so the first card sets it. The
    // structure must already be owned by a shared_ptr for shared_from_this to work.
    if (queued.structure.expired())
        queued.structure = structure.shared_from_this();
    queued.cards.push_back(TQGraphicsLatticePlaneCard::createWithLatticePlane(plane));
}

// Empties only the queue. The cards and buffers of the last build stay for the next comparison.
// Without this call between frames, new cards would be appended to the old ones.
void TQGraphicsLatticePlaneManager::clearDrawLists()
{
    m_planesToDraw.clear();
}

// Planes queued again after this count as changed and are rebuilt. m_allBuffers is not touched, so
// it can hold the old buffers until the next processing replaces it.
void TQGraphicsLatticePlaneManager::forgetStructure(StructureKey key)
{
    m_planesToDraw.erase(key);
    m_currentPlanes.erase(key);
    m_buffersByStructure.erase(key);
}

void TQGraphicsLatticePlaneManager::clearPlanesForStructure(TQStructure &structure)
{
    forgetStructure(&structure);
}

void TQGraphicsLatticePlaneManager::releaseStructure(const TQStructure &structure)
{
    forgetStructure(&structure);
}

void TQGraphicsLatticePlaneManager::clearDrawListsForPreviews()
{
    m_planesToDraw.clear();
    m_currentPlanes.clear();
    m_buffersByStructure.clear();
    m_allBuffers.clear();
}

void TQGraphicsLatticePlaneManager::teardown()
{
    clearDrawListsForPreviews();
}

// ---- Process ----------------------------------------------------------------------------

void TQGraphicsLatticePlaneManager::processDrawListsWithGraphicsEngine(TQPassContext & /*engine*/)
{
    processLists();
}

void TQGraphicsLatticePlaneManager::processLists()
{
    processPlaneLists();
}

// Compares position by position, so the same planes queued in another order count as different and
// cause a rebuild.
bool TQGraphicsLatticePlaneManager::sameCards(const CardList &a, const CardList &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i]->isEqual(b[i].get()))
            return false;
    }
    return true;
}

// Works in three steps: find structures whose cards changed, drop records of those no longer
// shown, then build and collect the buffers to draw. The queue is left as it is, and a second run
// with equal cards uploads nothing for structures already built.
void TQGraphicsLatticePlaneManager::processPlaneLists()
{
    std::set<StructureKey> changed;
    for (const auto &[key, queued] : m_planesToDraw) {
        const auto current = m_currentPlanes.find(key);
        // A record without buffers also counts as changed. This happens when a hidden structure
        // queues different cards: its buffers are erased below but the build is skipped, so the
        // old record must not pass for a finished build.
        if (current == m_currentPlanes.end() || !m_buffersByStructure.contains(key)) {
            changed.insert(key);
        } else if (!sameCards(current->second.cards, queued.cards)) {
            m_buffersByStructure.erase(key);
            changed.insert(key);
        }
    }
    // A hidden structure queues nothing but keeps its buffers for when it shows again.
    for (auto entry = m_currentPlanes.begin(); entry != m_currentPlanes.end();) {
        const std::shared_ptr<TQStructure> structure = entry->second.structure.lock();
        if (!m_planesToDraw.contains(entry->first) && (!structure || structure->visible()))
            entry = m_currentPlanes.erase(entry);
        else
            ++entry;
    }

    std::vector<std::shared_ptr<TQGraphicsLatticePlaneBuffers>> toDraw;
    for (const auto &[key, queued] : m_planesToDraw) {
        const std::shared_ptr<TQStructure> structure = queued.structure.lock();
        if (!structure || !structure->visible())
            continue;
        if (changed.contains(key)) {
            auto holder = TQGraphicsLatticePlaneBuffers::createWithStructure(structure);
            processPlanes_withBuffers(queued.cards, *holder);
            m_buffersByStructure[key] = holder;
            // Stored only along with new buffers, so the record describes the cards that were last
            // built.
            m_currentPlanes[key] = queued;
        }
        // The key is present here: an unchanged one was found to have buffers above, and a changed
        // one has just been given them.
        toDraw.push_back(m_buffersByStructure.at(key));
    }
    m_allBuffers = std::move(toDraw);
}

// Collects the polygons of all cards into one geometry. A structure that is not a crystal gives
// geometry without polygons, since the plane spacing is asked of the crystal.
TQLatticePlaneGeometry TQGraphicsLatticePlaneManager::geometryForCards_inStructure(const CardList &cards,
                                                                                   TQStructure &structure)
{
    TQLatticePlaneGeometry geometry;
    auto *crystal = dynamic_cast<TQCrystal *>(&structure);
    if (crystal == nullptr)
        return geometry;
    const MatrixRec orientation = structure.oriMat();
    const VectorRec rangeMin = structure.rangeMin();
    const VectorRec rangeMax = structure.rangeMax();
    // Worked out once, but acted on inside the loop so that each plane left out is logged with its
    // own indices.
    const bool finiteView = isFiniteOrientation(orientation) && vectorIsFinite(rangeMin)
                            && vectorIsFinite(rangeMax);
    for (const std::shared_ptr<TQGraphicsLatticePlaneCard> &card : cards) {
        const std::shared_ptr<TQLatticePlane> &plane = card->plane();
        if (!plane)
            continue;
        const VectorRec indices = plane->indices();
        if (!finiteView) {
            logPlaneNotDrawn(indices, "lies in a view or range that is not finite");
            continue;
        }
        const double spacing = crystal->dSpacingForH_k_l(indices.h, indices.k, indices.l);
        if (!std::isfinite(spacing) || !(spacing > 0.0)) {
            logPlaneNotDrawn(indices, "has no plane spacing");
            continue;
        }
        const ColorRec colour = plane->colorRec();
        // Alpha comes from the plane's opacity; the alpha of its colour is not used.
        const ColorRec fill(colour.red, colour.green, colour.blue, plane->opacity());
        for (const TQLatticePlane::OpacityVectors &polygon :
             plane->interceptsForOrientationMatrix_dSpacing_rangeMin_rangeMax(orientation, spacing, rangeMin,
                                                                              rangeMax)) {
            if (!geometry.addPolygon_color(polygonVertices(polygon), fill))
                logPlaneNotDrawn(indices, "has a polygon vertex that is not finite");
        }
    }
    return geometry;
}

// The structure is read back from the buffers, which hold it weakly; if it has gone, nothing is
// uploaded. The upload counter goes up even when the geometry is empty.
void TQGraphicsLatticePlaneManager::processPlanes_withBuffers(const CardList &cards,
                                                              TQGraphicsLatticePlaneBuffers &buffers)
{
    const std::shared_ptr<TQStructure> structure = buffers.structure();
    if (!structure)
        return;
    buffers.uploadGeometry(geometryForCards_inStructure(cards, *structure));
    ++m_geometryUploads;
    checkGLError();
}

// ---- Passes -------------------------------------------------------------------------------

bool TQGraphicsLatticePlaneManager::hasTranslucentContent() const
{
    // Reads the list made by the last processing, so planes that are only queued do not count yet.
    return std::any_of(m_allBuffers.begin(), m_allBuffers.end(),
                       [](const auto &buffers) { return buffers && buffers->total() > 0; });
}

void TQGraphicsLatticePlaneManager::drawTransparentLayer_withGraphicsEngine(int /*layer*/, TQPassContext &engine)
{
    // The layer number is ignored, so each layer draws the same planes. The temporary from lock()
    // keeps the volume manager alive until the call returns; if it has already gone, null is
    // passed and the planes are drawn without slices.
    drawLatticePlanesWithGraphicsEngine_volumeManager(engine, m_volumeManager.lock().get());
}

// Sorts the visible datasets in projection mode by threshold. A range of 0.2 to 0.8 makes a slice,
// up to kMaximumSliceVolumes with further ones dropped, while 0.5 to 0.5 or a reversed range goes
// to flat. The result is true if either list has an entry, so the caller must pass both lists in
// empty.
bool TQGraphicsLatticePlaneManager::sliceDatasets_forStructure_slices_flat(
    const TQGraphicsVolumeManager *volumeManager, const TQStructure &structure,
    std::vector<std::shared_ptr<TQVolumetricDataset>> *slices, std::vector<std::shared_ptr<TQVolumetricDataset>> *flat)
{
    constexpr int kLatticePlaneProjection = 3;
    const TQGraphicsVolumeManager::DatasetList *datasets =
        volumeManager != nullptr ? volumeManager->datasetsForStructure(structure) : nullptr;
    if (datasets == nullptr)
        return false;
    for (const std::shared_ptr<TQVolumetricDataset> &dataset : *datasets) {
        if (!dataset || dataset->displayMode() != kLatticePlaneProjection || !dataset->visible())
            continue;
        const RangeRec threshold = dataset->threshold();
        if (threshold.max > threshold.min) {
            if (int(slices->size()) < kMaximumSliceVolumes)
                slices->push_back(dataset);
        } else {
            flat->push_back(dataset);
        }
    }
    return !slices->empty() || !flat->empty();
}

void TQGraphicsLatticePlaneManager::drawLatticePlanesWithGraphicsEngine_volumeManager(
    TQPassContext &engine, const TQGraphicsVolumeManager *volumeManager)
{
    if (m_allBuffers.empty())
        return;
    // The restart index in the element buffer ends one fan or loop and begins the next; without it
    // the polygons of a structure would run together. It is switched off at the end so that later
    // indexed draws are not split.
    glEnable(GL_PRIMITIVE_RESTART);
    glPrimitiveRestartIndex(TQLatticePlaneGeometry::kRestartIndex);
    for (const std::shared_ptr<TQGraphicsLatticePlaneBuffers> &buffers : m_allBuffers) {
        std::vector<std::shared_ptr<TQVolumetricDataset>> slices;
        std::vector<std::shared_ptr<TQVolumetricDataset>> flat;
        const std::shared_ptr<TQStructure> structure = buffers->structure();
        // Flat datasets alone also choose the slice shader, which then runs with zero volumes
        // because only the slices are passed on.
        if (structure && sliceDatasets_forStructure_slices_flat(volumeManager, *structure, &slices, &flat))
            drawPlanesWithGraphicsEngine_mode_volumes_buffers(engine, GL_TRIANGLE_FAN, slices, *buffers);
        else
            drawPlanesWithGraphicsEngine_mode_buffers(engine, GL_TRIANGLE_FAN, *buffers);
        drawPlanesWithGraphicsEngine_mode_buffers(engine, GL_LINE_LOOP, *buffers);
    }
    glDisable(GL_PRIMITIVE_RESTART);
}

namespace {

std::string numberedUniform(const char *name, std::size_t index)
{
    return std::string(name) + std::to_string(index);
}

// Element i is addressed as the array's location plus i, which relies on consecutive locations. A
// missing uniform gives -1, and without the test index 1 would then write to location 0, which may
// belong to another uniform.
void setSliceArrayElement(GLuint program, const char *name, std::size_t index, GLint value)
{
    const GLint location = glGetUniformLocation(program, name);
    if (location >= 0)
        glUniform1i(location + GLint(index), value);
}

void setSliceArrayElement(GLuint program, const char *name, std::size_t index, GLfloat value)
{
    const GLint location = glGetUniformLocation(program, name);
    if (location >= 0)
        glUniform1f(location + GLint(index), value);
}

// Offset and range of the displayed box inside the volume's texture, per axis.
void setSliceTextureWindow(GLuint program, std::size_t index, const TQVolumetricDataset &dataset, VectorRec rangeMin,
                           VectorRec rangeMax)
{
    const VectorRec size = dataset.voxelSize();
    const IntVectorRec counts = dataset.numVoxels();
    std::array<float, 3> offset{};
    std::array<float, 3> range{};
    for (int axis = 0; axis < 3; ++axis) {
        // a and b are the box limits counted in voxels. f is the distance from the whole voxel
        // below the lower limit, and g the distance to the whole voxel above the upper one. Both
        // are at least 0 and below 1, for negative limits too.
        const double a = rangeMin.xyz[axis] / size.xyz[axis];
        const double b = rangeMax.xyz[axis] / size.xyz[axis];
        const auto f = float(a - std::floor(a));
        const auto g = float(std::ceil(b) - b);
        const float perVoxel = 1.0f / float(counts.xyz[axis]);
        // With voxel size 0.25, 4 voxels and a box from 0.1 to 0.9, a is 0.4 and b is 3.6, so f
        // and g are both 0.4 and perVoxel is 0.25. The offset is 0.125 + 0.1 = 0.225 and the range
        // is 1 - 0.2 = 0.8. Limits on voxel edges give 0.125 and 1.
        offset[std::size_t(axis)] = 0.5f * perVoxel + f * perVoxel;
        range[std::size_t(axis)] = 1.0f - (f * perVoxel + g * perVoxel);
    }
    TQPassUniforms::setVec3(program, numberedUniform("offset", index).c_str(), VectorRec(offset[0], offset[1], offset[2]));
    TQPassUniforms::setVec3(program, numberedUniform("range", index).c_str(), VectorRec(range[0], range[1], range[2]));
}

} // namespace

// Reserves one texture unit for the transfer functions and one per volume, and holds them until
// the draw call is issued. The early checks on plot specs and index count come before any
// reservation, so they have nothing to release.
void TQGraphicsLatticePlaneManager::drawPlanesWithGraphicsEngine_mode_volumes_buffers(
    TQPassContext &engine, GLenum mode, const std::vector<std::shared_ptr<TQVolumetricDataset>> &volumes,
    const TQGraphicsLatticePlaneBuffers &buffers)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    if (!plotSpecs || !plotSpecs->transparent() || buffers.total() == 0)
        return;
    const GLuint program = engine.setActiveShaderProgram(QStringLiteral("latticePlaneSliceShader"));
    const std::optional<GLenum> scaleUnit = engine.getTextureUnit();
    if (!scaleUnit)
        return;
    glActiveTexture(*scaleUnit);
    glBindTexture(GL_TEXTURE_1D_ARRAY, engine.transferFunctionTexture());
    checkGLError();
    // A sampler takes the unit's number and not its enum, so GL_TEXTURE3 is sent as 3.
    TQPassUniforms::setInt(program, "transferFunctions", GLint(*scaleUnit - GL_TEXTURE0));

    const std::shared_ptr<TQStructure> structure = buffers.structure();
    const VectorRec rangeMin = structure ? structure->rangeMin() : VectorRec(0.0, 0.0, 0.0);
    const VectorRec rangeMax = structure ? structure->rangeMax() : VectorRec(0.0, 0.0, 0.0);
    std::vector<GLenum> volumeUnits;
    for (std::size_t i = 0; i < volumes.size() && i < std::size_t(kMaximumSliceVolumes); ++i) {
        const TQVolumetricDataset &dataset = *volumes[i];
        const std::optional<GLenum> unit = engine.getTextureUnit();
        // When units run out, the volumes bound so far are still drawn. numberOfVolumes is later
        // taken from the units reserved, so it leaves out volumes that got none.
        if (!unit)
            break;
        volumeUnits.push_back(*unit);
        glActiveTexture(*unit);
        const auto volume = std::dynamic_pointer_cast<TQGraphicsVolume>(dataset.graphicsVolume());
        // A dataset without a usable volume binds texture 0 but keeps its slot, so the numbered
        // uniforms stay in step with the units.
        glBindTexture(GL_TEXTURE_3D, volume ? volume->glTexture() : 0);
        checkGLError();
        TQPassUniforms::setInt(program, numberedUniform("volumeTexture", i).c_str(), GLint(*unit - GL_TEXTURE0));
        const RangeRec threshold = dataset.threshold();
        TQPassUniforms::setVec2(program, numberedUniform("threshold", i).c_str(), threshold.min, threshold.max);
        setSliceArrayElement(program, "remapColorScales", i, GLint(dataset.remapColorScale() ? 1 : 0));
        setSliceArrayElement(program, "volumeOpacities", i, GLfloat(dataset.opacity()));
        setSliceTextureWindow(program, i, dataset, rangeMin, rangeMax);
        TQPassUniforms::setInt(program, numberedUniform("showSaturation", i).c_str(), dataset.showSaturation() ? 1 : 0);
        // The colour scale is sent one lower, so scale 1 becomes 0.
        TQPassUniforms::setFloat(program, numberedUniform("transferFunction", i).c_str(), double(dataset.colorScale() - 1));
    }
    glActiveTexture(GL_TEXTURE0);
    checkGLError();
    TQPassUniforms::setInt(program, "numberOfVolumes", GLint(volumeUnits.size()));
    glDisable(GL_CULL_FACE);
    TQPassUniforms::setMatrix(program, "orientationMatrix", structure ? structure->glOriMat() : GLMatrix4{}, true);
    TQPassUniforms::setMatrix(program, "projectionMatrix", plotSpecs->projectionMatrix(), false);
    TQPassUniforms::setInt(program, "isTransparent", 1);
    TQPassUniforms::setInt(program, "depthMinima", 7);
    const VectorRec centre = structure ? structure->plotCentre() : VectorRec(0.0, 0.0, 0.0);
    TQPassUniforms::setVec4(program, "structureCentre", centre.x, centre.y, centre.z, 0.0);
    TQPassUniforms::setVec3(program, "texCoordMin", rangeMin);
    TQPassUniforms::setVec3(program, "texCoordScale",
            VectorRec(1.0 / (rangeMax.x - rangeMin.x), 1.0 / (rangeMax.y - rangeMin.y), 1.0 / (rangeMax.z - rangeMin.z)));
    checkGLError();

    glBindVertexArray(buffers.vertexArray());
    attachPlaneFloats(0, buffers.vertexBuffer(), 3);
    attachPlaneFloats(1, buffers.colorBuffer(), 4);
    attachPlaneFloats(2, buffers.normalBuffer(), 3);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.elementBuffer());
    glDrawElements(mode, buffers.total(), GL_UNSIGNED_INT, nullptr);
    checkGLError();
    for (GLenum unit : volumeUnits)
        engine.releaseTextureUnit(unit);
    engine.releaseTextureUnit(*scaleUnit);
    glBindVertexArray(0);
}

// GL_TRIANGLE_FAN selects the fill shader and any other mode the outline shader. The program is
// made active even when the checks below then skip the draw.
void TQGraphicsLatticePlaneManager::drawPlanesWithGraphicsEngine_mode_buffers(
    TQPassContext &engine, GLenum mode, const TQGraphicsLatticePlaneBuffers &buffers)
{
    const bool filled = mode == GL_TRIANGLE_FAN;
    const GLuint program = engine.setActiveShaderProgram(filled ? QStringLiteral("latticePlaneShader")
                                                                : QStringLiteral("latticePlaneOutlineShader"));
    checkGLError();
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    if (!plotSpecs || !plotSpecs->transparent() || buffers.total() == 0)
        return;
    const std::shared_ptr<TQStructure> structure = buffers.structure();
    glDisable(GL_CULL_FACE);
    TQPassUniforms::setLights(program, *plotSpecs);
    TQPassUniforms::setMatrix(program, "orientationMatrix", structure ? structure->glOriMat() : GLMatrix4{}, true);
    TQPassUniforms::setMatrix(program, "projectionMatrix", plotSpecs->projectionMatrix(), false);
    TQPassUniforms::setMatrix(program, "rotationMatrix", structure ? structure->glRotationMat() : GLMatrix4{}, true);
    TQPassUniforms::setInt(program, "isDepthFading", 0);
    TQPassUniforms::setInt(program, "isTransparent", 1);
    TQPassUniforms::setInt(program, "depthMinima", 7);
    const VectorRec centre = structure ? structure->plotCentre() : VectorRec(0.0, 0.0, 0.0);
    TQPassUniforms::setVec4(program, "structureCentre", centre.x, centre.y, centre.z, 0.0);
    if (structure) {
        const ReflectivityRec material = TQReflectivity::reflectivityRecOf(structure->planeReflectivity().get());
        TQPassUniforms::setVec4(program, "latticePlaneReflectivity", material.ambient, material.diffuse, material.specular,
                double(material.focus));
        // A uniform the program lacks has location -1, so the width and screen size go only to a
        // program that uses lineWidth.
        if (glGetUniformLocation(program, "lineWidth") >= 0) {
            TQPassUniforms::setFloat(program, "lineWidth", structure->latticePlaneEdgeWidth());
            TQPassUniforms::setVec2(program, "screenSize", engine.viewportWidth(), engine.viewportHeight());
        }
    }
    glBindVertexArray(buffers.vertexArray());
    attachPlaneFloats(0, buffers.vertexBuffer(), 3);
    attachPlaneFloats(1, buffers.colorBuffer(), 4);
    // Fill and outline share one vertex array, which remembers enabled attributes. The outline
    // must therefore switch off the normals that a fill has turned on, and each fill attaches them
    // again.
    if (filled)
        attachPlaneFloats(2, buffers.normalBuffer(), 3);
    else
        glDisableVertexAttribArray(2);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.elementBuffer());
    glDrawElements(mode, buffers.total(), GL_UNSIGNED_INT, nullptr);
    checkGLError();
    glBindVertexArray(0);
}

// OpenGL can hold several error flags, and each glGetError call returns and clears one, so the
// loop runs until none is left. Errors raised by earlier GL calls elsewhere can also surface here.
void TQGraphicsLatticePlaneManager::checkGLError()
{
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        TQLog::processLog(QStringLiteral("OpenGL error detected for in TQGraphicsLatticePlaneManager: %1")
                              .arg(TQGLChecks::translateGLError(error)));
}
