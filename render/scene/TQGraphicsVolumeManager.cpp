/*
 * Queues volumetric datasets per structure and draws them through OpenGL as point clouds,
 * isosurfaces or iso-lines. Intake appends to a map keyed by weak structure pointers, and the
 * lists stay queued across passes until they are cleared or the structure is released. The opaque
 * and transparent passes both enter drawWithGraphicsEngine, which walks the map and hands each
 * dataset to drawDataset; that binds the vertex array, asks drawsMode_... whether the dataset
 * belongs to this pass, and picks a draw method. Each draw method activates its program first,
 * because glUniform calls act on the current program, then sets the shared uniform groups and lets
 * the dataset's volume issue the draw.
 */
#include "render/scene/TQGraphicsVolumeManager.h"

#include "display/TQPlotSpecs.h"
#include "display/TQVolumetricDataset.h"
#include "foundation/RecordConversions.h"
#include "foundation/TQReflectivity.h"
#include "foundation/VectorMath.h"
#include "model/TQLatticePlane.h"
#include "foundation/TQGraphicsOpacityVector.h"
#include "platform/TQLog.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQPassContext.h"
#include "render/scene/TQGraphicsVolume.h"
#include "structure/TQCrystal.h"
#include "structure/TQStructure.h"

#include <cmath>

namespace {

// The uniform groups the volume programs share. A name the program lacks
// has location -1, which GL ignores.
GLint volumeUniform(GLuint program, const char *name)
{
    return glGetUniformLocation(program, name);
}

// Sends nothing but the ambient term to a program without "lightPositions". Lights count from 1
// and array elements from 0, so light 1 goes to the base location and light 4 to base + 3.
void setVolumeLighting(GLuint program, const TQPlotSpecs &specs)
{
    const GLint ambient = volumeUniform(program, "ambientIntensity");
    if (ambient >= 0)
        glUniform1f(ambient, specs.useAmbientLighting() ? float(specs.ambientIntensity()) : 0.0f);
    const GLint positions = volumeUniform(program, "lightPositions");
    if (positions < 0)
        return;
    const GLint enabled = volumeUniform(program, "lightEnabled");
    for (int light = 1; light <= 4; ++light) {
        // The test is needed because GL ignores location -1 but not an offset from it: for light
        // 2, -1 + 2 - 1 is 0, which may belong to another uniform.
        if (enabled >= 0)
            glUniform1i(enabled + light - 1, specs.useSpotlight(light) ? 1 : 0);
        const VectorRec direction = specs.lightDirection(light);
        // The fourth component carries the light's intensity, and it is sent for disabled lights
        // too.
        glUniform4f(positions + light - 1, float(direction.x), float(direction.y), float(direction.z),
                    float(specs.pointIntensity(light)));
    }
}

void setVolumeMaterial(GLuint program, const TQStructure &structure)
{
    const std::shared_ptr<TQReflectivity> material = structure.surfReflectivity();
    // The local shared pointer keeps the material alive while its raw pointer is converted.
    const ReflectivityRec rec = TQReflectivity::reflectivityRecOf(material.get());
    glUniform4f(volumeUniform(program, "surfaceMaterial"), float(rec.ambient), float(rec.diffuse),
                float(rec.specular), float(rec.focus));
}

void setVolumeProjection(GLuint program, const TQPlotSpecs *specs)
{
    const GLMatrix4 projection = specs ? specs->projectionMatrix() : GLMatrix4{};
    glUniformMatrix4fv(volumeUniform(program, "projectionMatrix"), 1, GL_FALSE, projection.m);
}

// With fading off, only the flag is sent; the other uniforms keep whatever values the program last
// had.
void setVolumeDepthFading(GLuint program, const TQPlotSpecs &specs, const TQStructure &structure,
                          bool withBackground)
{
    const bool fading = specs.useDepthFading();
    glUniform1i(volumeUniform(program, "isDepthFading"), fading ? 1 : 0);
    if (!fading)
        return;
    // The count is in vec2 elements, so the profile must supply at least 12 floats.
    glUniform2fv(volumeUniform(program, "depthProfile"), 6, specs.pointerToDepthProfile());
    glUniform1f(volumeUniform(program, "furthestZ"), float(structure.atomZMin()));
    glUniform1f(volumeUniform(program, "maxDim"), float(structure.maxDim()));
    // The sampler reads texture unit 6; iso-lines pass false and leave this uniform untouched.
    if (withBackground)
        glUniform1i(volumeUniform(program, "backgroundTexture"), 6);
}

// "depthMinima" only in peel layers, or in every pass (0 when opaque).
void setVolumeTransparency(GLuint program, const TQPlotSpecs &specs, bool depthMinimaInEveryPass)
{
    const bool transparent = specs.transparent();
    glUniform1i(volumeUniform(program, "isTransparent"), transparent ? 1 : 0);
    // Layer passes read the minima from unit 7. Of the draws that pass true, only iso-lines can
    // run in the opaque pass, so they are the case where 0 is sent.
    if (transparent || depthMinimaInEveryPass)
        glUniform1i(volumeUniform(program, "depthMinima"), transparent ? 7 : 0);
}

// The window goes over as start and width: thresholds 0.2 and 0.8 give 0.2 and 0.6, and a single
// threshold gives a width of 0.
void setVolumeThresholdWindow(GLuint program, const TQVolumetricDataset &dataset)
{
    const float low = float(dataset.threshold().min);
    const float high = float(dataset.threshold().max);
    glUniform1f(volumeUniform(program, "thresholdMin"), low);
    glUniform1f(volumeUniform(program, "thresholdRange"), high - low);
    glUniform1i(volumeUniform(program, "remapColorScale"), dataset.remapColorScale() ? 1 : 0);
}

// An absent colour falls back to a default QColor. Alpha is fixed at 1 whatever the colour holds;
// isosurfaces send their opacity separately as "alpha".
void setVolumeColour(GLuint program, const char *name, const std::optional<QColor> &colour)
{
    const ColorRec rec = colorRecFromColor(colour.value_or(QColor()));
    glUniform4f(volumeUniform(program, name), float(rec.red), float(rec.green), float(rec.blue), 1.0f);
}

// The colour scales on a unit borrowed from the engine. Nothing when every
// unit is lent: the caller then skips the draw rather than bind a unit that
// does not exist.
std::optional<GLenum> bindVolumeTransferFunction(TQPassContext &engine, GLuint program,
                                                 const TQVolumetricDataset &dataset, bool checkEachStep)
{
    // A unit obtained here must go back through giveBackVolumeUnit after the draw, or the engine
    // has one fewer to lend.
    const std::optional<GLenum> unit = engine.getTextureUnit();
    if (!unit) {
        TQLog::processLog(QStringLiteral("TQGraphicsVolumeManager - no texture unit is free for the colour scale"));
        return std::nullopt;
    }
    glActiveTexture(*unit);
    if (checkEachStep)
        TQGraphicsVolumeManager::checkGLError();
    glBindTexture(GL_TEXTURE_1D_ARRAY, engine.transferFunctionTexture());
    if (checkEachStep)
        TQGraphicsVolumeManager::checkGLError();
    // A sampler uniform takes the unit's index, not its enum, so GL_TEXTURE3 is sent as 3.
    glUniform1i(volumeUniform(program, "transferFunctions"), GLint(*unit - GL_TEXTURE0));
    if (checkEachStep)
        TQGraphicsVolumeManager::checkGLError();
    // Colour scales count from 1 here and from 0 in the program: scale 1 is sent as 0.
    glUniform1i(volumeUniform(program, "transferFunction"), dataset.colorScale() - 1);
    if (checkEachStep)
        TQGraphicsVolumeManager::checkGLError();
    return unit;
}

// Unbinds before releasing, so the next borrower finds no colour scale array on the unit, and
// makes unit 0 active again for code that binds without choosing a unit.
void giveBackVolumeUnit(TQPassContext &engine, GLenum unit)
{
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_1D_ARRAY, 0);
    glActiveTexture(GL_TEXTURE0);
    engine.releaseTextureUnit(unit);
}

} // namespace

// Values shared by the draws of one drawWithGraphicsEngine call. It holds references only, so it
// must not outlive that call, whose local pointer keeps the specs alive.
struct TQGraphicsVolumeManager::DrawContext {
    TQPassContext &engine;
    const TQPlotSpecs &specs;
    float depthScale;
};

void TQGraphicsVolumeManager::init()
{
    m_datasetsByStructure.clear();
    m_viewport = {0.0, 0.0};
    m_viewportScale = {1.0, 1.0};
}

std::shared_ptr<TQGraphicsVolumeManager> TQGraphicsVolumeManager::create()
{
    auto manager = std::make_shared<TQGraphicsVolumeManager>();
    manager->init();
    return manager;
}

void TQGraphicsVolumeManager::drawVolumetricDataset_forStructure(const std::shared_ptr<TQVolumetricDataset> &dataset,
                                                                 TQStructure &structure)
{
    // The key compares by ownership, not address, so an entry stays findable and distinct after
    // its structure dies. A structure not owned by a shared_ptr yields an empty key, which cannot
    // be locked and so is skipped when drawing.
    m_datasetsByStructure[std::weak_ptr<const TQStructure>(structure.weak_from_this())].push_back(dataset);
}

const TQGraphicsVolumeManager::DatasetList *
TQGraphicsVolumeManager::datasetsForStructure(const TQStructure &structure) const
{
    // The returned pointer refers into the map: clearing the lists or releasing the structure
    // invalidates it, and queuing another dataset may move the elements of the list.
    const auto found = m_datasetsByStructure.find(structure.weak_from_this());
    return found == m_datasetsByStructure.end() ? nullptr : &found->second;
}

void TQGraphicsVolumeManager::clearDrawLists()
{
    m_datasetsByStructure.clear();
}

void TQGraphicsVolumeManager::releaseStructure(const TQStructure &structure)
{
    m_datasetsByStructure.erase(structure.weak_from_this());
}

void TQGraphicsVolumeManager::checkGLError()
{
    // GL can hold several error flags at once and glGetError clears one per call, so the loop runs
    // until none is left. Errors raised by earlier GL calls elsewhere are logged here as well.
    for (GLenum code = glGetError(); code != GL_NO_ERROR; code = glGetError())
        TQLog::processLog(QStringLiteral("OpenGL error detected in TQGraphicsVolumeManager: %1")
                              .arg(TQGLChecks::translateGLError(code)));
}

// Needs a viewport with non-zero sides: with the initial (0, 0) the quotients are infinite. A
// scale of 2 on an 800 wide viewport gives 0.0025.
std::array<float, 2> TQGraphicsVolumeManager::pixelSize() const
{
    return {float(m_viewportScale[0]) / float(m_viewport[0]), float(m_viewportScale[1]) / float(m_viewport[1])};
}

// Takes the largest structure still alive, whether or not its datasets are drawn in this pass, so
// the scale is the same for the whole call. With a largest maxDim of 20 and a view distance of 40
// the result is 1 / ((10 + 40) * 2) = 0.01.
float TQGraphicsVolumeManager::depthScaleForViewDistance(double viewDistance) const
{
    float largest = 0.0f;
    for (const auto &[key, datasets] : m_datasetsByStructure) {
        if (const std::shared_ptr<const TQStructure> structure = key.lock())
            largest = std::max(largest, float(structure->maxDim()));
    }
    const float half = largest * 0.5f;
    return 1.0f / ((half + float(viewDistance)) * 2.0f);
}

// Assigns a dataset to the opaque pass, the transparent one, or neither. Point clouds move to the
// transparent pass when depth fading is on, and isosurfaces are drawn there even at opacity 1.
// Iso-lines follow their opacity: 0.5 means transparent, 1.0 opaque, and a molecule or a threshold
// range means neither.
bool TQGraphicsVolumeManager::drawsMode_inTransparentPass_depthFading_molecule_opacity_singleThreshold(
    int mode, bool transparent, bool depthFading, bool molecule, double opacity, bool singleThreshold)
{
    switch (mode) {
    case DatasetDisplayModePointCloudGradient:
    case DatasetDisplayModePointCloudColour:
        return transparent == depthFading;
    case DatasetDisplayModeLatticePlaneProjection:
        return !molecule && singleThreshold && transparent == (opacity < 1.0);
    case DatasetDisplayModeIsosurfaceGradient:
    case DatasetDisplayModeIsosurfaceColour:
        return transparent;
    default:
        return false;
    }
}

void TQGraphicsVolumeManager::drawWithGraphicsEngine(TQPassContext &engine)
{
    const std::shared_ptr<TQPlotSpecs> specs = engine.activePlotSpecs();
    if (!specs || m_datasetsByStructure.empty())
        return;
    // Computed once per call, since it depends on the whole map and not on one dataset.
    const DrawContext context{engine, *specs, depthScaleForViewDistance(specs->viewDistance())};
    for (const auto &[key, datasets] : m_datasetsByStructure) {
        // The locked pointer keeps the structure alive during its draws; entries whose structure
        // has gone are passed over but stay in the map.
        const std::shared_ptr<const TQStructure> structure = key.lock();
        // The copy guards the list only. The map entry itself must not be erased during the loop,
        // as that would invalidate the iterator.
        if (!structure)
            continue;
        // The list holds its datasets; a copy keeps them while drawing.
        const DatasetList list = datasets;
        for (const std::shared_ptr<TQVolumetricDataset> &dataset : list) {
            // The map keys point to const structures while the draw methods take a mutable one,
            // hence the cast.
            if (dataset)
                drawDataset(context, const_cast<TQStructure &>(*structure), *dataset);
        }
    }
    // Each drawDataset call leaves its vertex array bound, so the binding is cleared once at the
    // end.
    glBindVertexArray(0);
}

void TQGraphicsVolumeManager::drawDataset(const DrawContext &context, TQStructure &structure,
                                          TQVolumetricDataset &dataset)
{
    // The draw methods use an unchecked static cast on the same pointer; this dynamic cast is what
    // makes that valid, so they must be reached only through here.
    const auto volume = std::dynamic_pointer_cast<TQGraphicsVolume>(dataset.graphicsVolume());
    glBindVertexArray(volume ? volume->VAO() : 0);
    if (!volume)
        return;
    // The comparison is exact: thresholds that differ at all count as a range, which rules out
    // iso-lines.
    const bool single = dataset.threshold().min == dataset.threshold().max;
    if (!drawsMode_inTransparentPass_depthFading_molecule_opacity_singleThreshold(
            dataset.displayMode(), context.specs.transparent(), context.specs.useDepthFading(),
            structure.isMolecule(), dataset.opacity(), single))
        return;
    switch (dataset.displayMode()) {
    case DatasetDisplayModePointCloudGradient:
    case DatasetDisplayModePointCloudColour:
        drawPointCloud(context, structure, dataset);
        break;
    case DatasetDisplayModeLatticePlaneProjection:
        drawIsolines(context, structure, dataset);
        break;
    // Only the two isosurface modes get this far, because the pass test has already turned down
    // unknown modes.
    default:
        drawIsosurface(context, structure, dataset);
        break;
    }
}

// The gradient mode colours points through a borrowed colour scale, the other through one surface
// colour. The "threshold" uniform here takes the dataset's input limits; the threshold window is
// sent for the gradient mode only.
void TQGraphicsVolumeManager::drawPointCloud(const DrawContext &context, TQStructure &structure,
                                             TQVolumetricDataset &dataset)
{
    const bool gradient = dataset.displayMode() == DatasetDisplayModePointCloudGradient;
    const GLuint program =
        context.engine.setActiveShaderProgram(gradient ? QStringLiteral("pointCloudGradientShader")
                                                       : QStringLiteral("pointCloudSizeShader"));
    const TQPlotSpecs &specs = context.specs;
    setVolumeLighting(program, specs);
    setVolumeMaterial(program, structure);
    glUniform1f(volumeUniform(program, "depthScale"), context.depthScale);
    setVolumeProjection(program, &specs);
    const std::array<float, 2> pixel = pixelSize();
    glUniform2f(volumeUniform(program, "pixelSize"), pixel[0], pixel[1]);
    glUniform1i(volumeUniform(program, "pointSize"), int(dataset.pointSize()));
    glUniform2f(volumeUniform(program, "threshold"), float(dataset.minInput()), float(dataset.maxInput()));
    std::optional<GLenum> unit;
    if (gradient) {
        unit = bindVolumeTransferFunction(context.engine, program, dataset, false);
        // Returning here leaves no unit to give back, since none was lent.
        if (!unit)
            return;
        setVolumeThresholdWindow(program, dataset);
    } else {
        setVolumeColour(program, "surfaceColor", dataset.minSurfaceColor());
    }
    setVolumeDepthFading(program, specs, structure, true);
    setVolumeTransparency(program, specs, false);
    std::static_pointer_cast<TQGraphicsVolume>(dataset.graphicsVolume())
        ->drawPointCloudWithShader_forStructure(program, &structure);
    if (unit)
        giveBackVolumeUnit(context.engine, *unit);
}

// Both variants send opacity, fading and transparency; they differ in taking colour from a
// borrowed colour scale or from three fixed colours for maximum, minimum and truncation.
void TQGraphicsVolumeManager::drawIsosurface(const DrawContext &context, TQStructure &structure,
                                             TQVolumetricDataset &dataset)
{
    const bool gradient = dataset.displayMode() == DatasetDisplayModeIsosurfaceGradient;
    const GLuint program =
        context.engine.setActiveShaderProgram(gradient ? QStringLiteral("isosurfaceGradientShader")
                                                       : QStringLiteral("isosurfaceConstantColorShader"));
    const TQPlotSpecs &specs = context.specs;
    setVolumeProjection(program, &specs);
    setVolumeLighting(program, specs);
    setVolumeMaterial(program, structure);
    std::optional<GLenum> unit;
    if (gradient) {
        glUniform1f(volumeUniform(program, "alpha"), float(dataset.opacity()));
        setVolumeTransparency(program, specs, false);
        setVolumeDepthFading(program, specs, structure, true);
        unit = bindVolumeTransferFunction(context.engine, program, dataset, false);
        if (!unit)
            return;
        setVolumeThresholdWindow(program, dataset);
    } else {
        setVolumeColour(program, "maxSurfaceColor", dataset.maxSurfaceColor());
        setVolumeColour(program, "truncationColor", dataset.truncationColor());
        setVolumeColour(program, "minSurfaceColor", dataset.minSurfaceColor());
        setVolumeDepthFading(program, specs, structure, true);
        glUniform1f(volumeUniform(program, "alpha"), float(dataset.opacity()));
        setVolumeTransparency(program, specs, true);
    }
    std::static_pointer_cast<TQGraphicsVolume>(dataset.graphicsVolume())
        ->drawSurfaceWithShader_forStructure(program, &structure);
    if (unit)
        giveBackVolumeUnit(context.engine, *unit);
}

// Draws the volume's whole surface geometry once for each centre of each visible lattice plane,
// changing only the plane uniforms in between. Two visible planes with three centres each make six
// draws. A structure that is not a crystal has no planes and draws nothing.
void TQGraphicsVolumeManager::drawIsolines(const DrawContext &context, TQStructure &structure,
                                           TQVolumetricDataset &dataset)
{
    const GLuint program = context.engine.setActiveShaderProgram(QStringLiteral("isolineShader"));
    const TQPlotSpecs &specs = context.specs;
    setVolumeProjection(program, &specs);
    setVolumeDepthFading(program, specs, structure, false);
    setVolumeTransparency(program, specs, true);
    const std::optional<GLenum> unit = bindVolumeTransferFunction(context.engine, program, dataset, true);
    if (!unit)
        return;
    // Without remapping, the single threshold value is itself the coordinate, so 0.3 is sent as
    // 0.3; with remapping it is fixed at 1.
    glUniform1f(volumeUniform(program, "texCoordinate"),
                dataset.remapColorScale() ? 1.0f : float(dataset.threshold().max));
    glUniform1f(volumeUniform(program, "opacity"), float(dataset.opacity()));
    const VectorRec centre = structure.plotCentre();
    const MatrixRec orientation = structure.oriMat();
    const auto *crystal = dynamic_cast<const TQCrystal *>(&structure);
    const TQLatticePlaneArrayRef planes = crystal ? crystal->latticePlanes() : nullptr;
    const auto volume = std::static_pointer_cast<TQGraphicsVolume>(dataset.graphicsVolume());
    // The conditional yields a temporary array in either case, which the range-for keeps alive, so
    // the loop does not walk the crystal's own array.
    for (const std::shared_ptr<TQLatticePlane> &plane : planes ? *planes : TQObjectArray<TQLatticePlane>()) {
        if (!plane || !plane->visible())
            continue;
        // The crystal is non-null here, because planes can only have come from it.
        const double spacing = crystal->dSpacingForH_k_l(plane->indexH(), plane->indexK(), plane->indexL());
        VectorRec normal;
        // Fills in the normal as well as returning the centres; one normal serves every centre of
        // the plane.
        const TQLatticePlane::OpacityVectors positions =
            plane->planeCentresWithNormal_forOrientationMatrix_dSpacing(normal, orientation, spacing);
        for (const std::shared_ptr<TQGraphicsOpacityVector> &position : positions) {
            if (!position)
                continue;
            // Plane positions are sent relative to the structure's plot centre.
            const VectorRec point = vectorSubtract(position->vec(), centre);
            glUniform3f(volumeUniform(program, "planeNormal"), float(normal.x), float(normal.y), float(normal.z));
            glUniform3f(volumeUniform(program, "planePosition"), float(point.x), float(point.y), float(point.z));
            volume->drawSurfaceWithShader_forStructure(program, &structure);
        }
    }
    giveBackVolumeUnit(context.engine, *unit);
}
