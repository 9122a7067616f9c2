// The bond drawing passes: solid bonds, their outlines and rings, line bonds
// and dotted bonds, each batch one draw with its style's program (an
// instanced draw of a prefab or of the 4.1 patch, view-facing strips drawn
// pulled, for a crowd of solid bonds and for line and dotted bonds a plain
// draw of one point per bond), then the distance labels. The engine calls the dispatcher
// in its opaque pass and in every transparent layer; the frame's plot specs
// say which.
#include "render/atoms_bonds/TQGraphicsBondsManager.h"

#include "display/TQPlotSpecs.h"
#include "foundation/TQReflectivity.h"
#include "render/engine/TQPassUniforms.h"
#include "render/atoms_bonds/TQBondDetail.h"
#include "render/atoms_bonds/TQBondPassValues.h"
#include "render/atoms_bonds/BondInstanceRec.h"
#include "render/atoms_bonds/TQGraphicsBondBuffers.h"
#include "render/atoms_bonds/TQSolidBondDrawing.h"
#include "render/engine/TQGraphicsBondShader.h"
#include "render/engine/TQGraphicsCylinder.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQGraphicsSphere.h"
#include "render/engine/TQProgramForms.h"
#include "structure/TQModelType.h"
#include "structure/TQStructure.h"

#include <cstddef>
#include <cstdint>

namespace {

// What one call of the passes draws with.
struct BondPass {
    // Held by reference, so a pass must not outlive the draw call it was made for. The plot specs
    // are shared and stay alive with it.
    TQPassContext &engine;
    std::shared_ptr<TQPlotSpecs> plotSpecs;
    bool transparent = false;
    bool fading = false;
    // Chooses between the 3.2 and the 4.1 path: which tables are read, which buffer calls are made
    // and which uniforms are set.
    bool use320 = false;
};

// On the 3.2 path, whose records carry no faded opacity, bonds are drawn in
// the opaque pass without depth fading and in every layer with it.
bool bondPassDrawsInThisCall(const BondPass &pass)
{
    // On the 4.1 path the answer is always yes, and the batch tables chosen below separate opaque
    // from transparent bonds.
    return !pass.use320 || pass.fading == pass.transparent;
}

// The 3.2 path always draws the opaque table (its records are all opaque);
// the 4.1 path the table of the call's kind.
const std::vector<TQGraphicsBondRenderRec> &bondBatchesForCall(const TQGraphicsBondBuffers &holder,
                                                               const BondPass &pass)
{
    return !pass.use320 && pass.transparent ? holder.transparentShaderTable() : holder.opaqueShaderTable();
}

// The same choice as for the bonds themselves, so that outlines and bonds of one call come from
// tables of the same kind.
const std::vector<TQGraphicsBondRenderRec> &outlineBatchesForCall(const TQGraphicsBondBuffers &holder,
                                                                  const BondPass &pass)
{
    return !pass.use320 && pass.transparent ? holder.transparentOutlineShaderTable()
                                            : holder.opaqueOutlineShaderTable();
}

// The table is keyed by the style number written in decimal, such as "3". An entry whose own style
// is 0 counts as missing, and callers skip the batches of a style that yields null.
std::shared_ptr<const TQGraphicsBondShader> bondProgramForStyle(const TQGraphicsBondsManager::StyleTable &table,
                                                                int style)
{
    const auto entry = table.value(QString::asprintf("%i", style));
    return entry && entry->style() != 0 ? entry : nullptr;
}

// Gives -1 for a name the program does not use. GL ignores a value set at -1, so the shared
// setters below can serve programs that lack some of their uniforms.
GLint bondUniform(GLuint program, const char *name)
{
    return glGetUniformLocation(program, name);
}

// The location is looked up in the program passed, but glUniform writes to the program in use, so
// the two must be the same.
void setBondFloat(GLuint program, const char *name, float value)
{
    glUniform1f(bondUniform(program, name), value);
}

// "projectionMatrix", the structure's matrices and centre (only those the
// path needs), and the fading and peeling blocks.
struct BondUniformNeeds {
    // Callers fill these four by position in braces. As all of them are bools, a change of their
    // order would compile and quietly upload the wrong set.
    bool orientation = false;
    bool rotation = false;
    bool centre = false;
    // Takes effect only while the pass fades with depth.
    bool depthRange = false;
};

void setBondSceneUniforms(GLuint program, const BondPass &pass, const TQStructure &structure,
                          const BondUniformNeeds &needs)
{
    // Passed untransposed, unlike the structure's two matrices below.
    glUniformMatrix4fv(bondUniform(program, "projectionMatrix"), 1, GL_FALSE, pass.plotSpecs->projectionMatrix().m);
    if (needs.orientation)
        glUniformMatrix4fv(bondUniform(program, "orientationMatrix"), 1, GL_TRUE, structure.glOriMat().m);
    if (needs.rotation)
        glUniformMatrix4fv(bondUniform(program, "rotationMatrix"), 1, GL_TRUE, structure.glRotationMat().m);
    if (needs.centre) {
        const VectorRec centre = structure.plotCentre();
        glUniform4f(bondUniform(program, "structureCentre"), float(centre.x), float(centre.y), float(centre.z), 0.0f);
    }
    glUniform1i(bondUniform(program, "isDepthFading"), pass.fading ? 1 : 0);
    if (pass.fading) {
        // The profile is six pairs of floats, read straight from the plot specs. Programs that do
        // not ask for the range still get the fading switch and the background texture.
        if (needs.depthRange) {
            glUniform2fv(bondUniform(program, "depthProfile"), 6, pass.plotSpecs->pointerToDepthProfile());
            setBondFloat(program, "furthestZ", float(structure.atomZMin()));
            setBondFloat(program, "maxDim", float(structure.maxDim()));
        }
        glUniform1i(bondUniform(program, "backgroundTexture"), TQPassUniforms::kBackgroundTextureUnit);
    }
    // Set on every call, as a program keeps its uniforms between draws and the same one may serve
    // the opaque pass and the layers.
    glUniform1i(bondUniform(program, "isTransparent"), pass.transparent ? 1 : 0);
    glUniform1i(bondUniform(program, "depthMinima"),
                pass.transparent ? TQPassUniforms::kDepthMinimaTextureUnit : 0);
}

// Gathers the engine's scale, export and viewport values in the plain form that the line width and
// pixel size calculations take.
TQBondPassValues::EngineState engineStateForPass(const BondPass &pass)
{
    TQBondPassValues::EngineState state;
    state.backingScaleFactor = pass.engine.backingScaleFactor();
    state.exporting = pass.engine.isExportingGraphics();
    state.exportScale = pass.engine.exportScale();
    state.exportSectionWidth = pass.engine.exportSectionWidth();
    state.exportSectionHeight = pass.engine.exportSectionHeight();
    state.drawOversized = pass.engine.drawOversized();
    state.oversizeAmount = pass.engine.oversizeAmount();
    state.viewportWidth = pass.engine.viewportWidth();
    state.viewportHeight = pass.engine.viewportHeight();
    return state;
}

// ---- Solid bonds ---------------------------------------------------------------------------

void setSolidBondUniforms(GLuint program, const BondPass &pass, const TQStructure &structure,
                          const TQSolidBondDrawing &drawing)
{
    const TQBondPassValues::StructureValues values = TQBondPassValues::valuesForStructure(structure);
    // Records as built leave the placing and trimming of the bond to the program, which then needs
    // the centre, the atom scale and the radii too.
    const bool asBuilt = drawing.recordsAsBuilt;
    // The rotation always goes along. The orientation is also set for captured records if the
    // program turns out to use it.
    setBondSceneUniforms(program, pass, structure,
                         {asBuilt || bondUniform(program, "orientationMatrix") != -1, true, asBuilt, asBuilt});
    setBondFloat(program, "bondRadius", values.bondRadius);
    if (asBuilt) {
        setBondFloat(program, "bondRadiusSquared", values.bondRadius * values.bondRadius);
        setBondFloat(program, "atomScale", values.atomScale);
        setBondFloat(program, "minimumRadius", values.minimumRadius);
    }
    setBondFloat(program, "bondThinRadius", float(structure.thinBondRadiusFrac()));
    // A ray-cast bond is found along the ray from the eye through each fragment, so the program
    // needs the centre of projection, worked out here from the matrix.
    if (drawing.rayCast) {
        const GLVector4 eye = glMatrixCentreOfProjection(pass.plotSpecs->projectionMatrix());
        glUniform4fv(bondUniform(program, "viewEye"), 1, eye.v);
    }
    TQPassUniforms::setMaterial(program, "bondMaterial", structure.bondReflectivity().get());
    // The lights and the ambient share, which follows the ambient switch.
    TQPassUniforms::setLights(program, *pass.plotSpecs);
}

// The 3.2 programs read the records as built themselves; the 4.1 path has a
// program of the same look without tessellation for the strips
// ("...Shader" -> "...StripShader"). Strips drawn pulled and bonds ray-cast,
// in either path, take that program's pulled or ray-cast form.
QString solidBondProgramName(const QString &name, const TQSolidBondDrawing &drawing, const BondPass &pass,
                             bool pulled)
{
    static const QString suffix = QStringLiteral("Shader");
    // The name stays as it is for captured records, for the 3.2 path when it neither pulls nor
    // ray-casts, and for a name without the usual ending, which has no strip form to derive.
    if (!drawing.recordsAsBuilt || (pass.use320 && !pulled && !drawing.rayCast) || !name.endsWith(suffix))
        return name;
    // The ending is cut off and replaced: "fooShader" loses its 6 last letters and becomes
    // "fooStripShader".
    const QString strip = name.chopped(suffix.size()) + QStringLiteral("StripShader");
    // Ray-casting is tested first, so it wins should both forms be asked for.
    if (drawing.rayCast)
        return TQProgramForms::rayCastFormOf(strip);
    return pulled ? TQProgramForms::pulledRecordsFormOf(strip) : strip;
}

// Draws runs of a holder's solid-bond records from the buffer named, each
// style's program set up once for its consecutive runs.
struct SolidBondRuns {
    // Everything here is a reference to something drawSolidBondsOfHolder or its caller owns, so
    // the runs must not be kept after it returns.
    TQGraphicsBondsManager &manager;
    const TQGraphicsBondBuffers &holder;
    const BondPass &pass;
    const TQStructure &structure;
    const TQSolidBondDrawing &drawing;
    // Strips drawn without instancing by the programs' pulled forms.
    bool pulled = false;
};

// Looks up the style's program, makes it current and sets its uniforms. A return of 0 means that
// the style cannot be drawn, and its runs are skipped.
GLuint prepareSolidBondStyle(const SolidBondRuns &runs, int style)
{
    const auto entry = bondProgramForStyle(runs.manager.bondShaders(), style);
    if (!entry)
        return 0;
    const GLuint program = runs.pass.engine.setActiveShaderProgram(
        solidBondProgramName(entry->name(), runs.drawing, runs.pass, runs.pulled));
    if (program == 0)
        return 0;
    setSolidBondUniforms(program, runs.pass, runs.structure, runs.drawing);
    return program;
}

// A pulled strip reads the atom radii its model type uses from the record.
void setPulledBondRadiiWord(GLuint program, const TQStructure &structure)
{
    const bool ellipsoids = TQGraphicsBondsManager::usesEllipsoidRadii_modelType(&structure, structure.modelType());
    const std::size_t offset =
        ellipsoids ? offsetof(BondInstanceRec, ellipsoidRadii) : offsetof(BondInstanceRec, sphereRadii);
    // The program addresses the record in 32-bit words, so the byte offset is divided by 4: a
    // member at byte 32 is word 8. Moving the radii within the record needs no change here.
    glUniform1i(bondUniform(program, "pulledRadiiWord"), GLint(offset / sizeof(std::uint32_t)));
}

// Draws one run in one of three ways: pulled strips, ray-cast points or instances of the prefab.
// The program must be current and prepared, and the run must not be empty, since its total is cast
// to unsigned.
void drawSolidBondRun(const SolidBondRuns &runs, GLuint program, const TQGraphicsBondRenderRec &run, GLuint buffer)
{
    TQGraphicsBondsManager &manager = runs.manager;
    if (runs.pulled) {
        setPulledBondRadiiWord(program, runs.structure);
        // The pulled form gets the buffer and the first record as arguments, so no record inputs
        // are attached before it.
        manager.bondPrefab()->drawPulledStrips_Shader_buffer_first_count(program, buffer, GLuint(run.offset()),
                                                                         GLuint(run.total()));
        TQGraphicsBondsManager::checkGLError();
        return;
    }
    const int modelType = runs.structure.modelType();
    if (runs.drawing.rayCast) {
        // A point a record: any of the prefab's vertex arrays holds the records' inputs.
        if (!manager.bondPrefab()->bindAtDetail(TQGraphicsCylinder::kLineDetail))
            return;
        manager.bufferForShader320_modelType_fromBuffer_withOffset_buffers(
            program, modelType, buffer, run.offset(), runs.holder, TQGraphicsBondsManager::RecordStep::PerPoint);
        // Starts at 0 because the run's offset has already gone into the inputs' start.
        glDrawArrays(GL_POINTS, 0, GLsizei(run.total()));
        TQGraphicsBondsManager::checkGLError();
        return;
    }
    // The prefab's vertices are read from the array buffer it binds.
    if (!manager.bondPrefab()->bindAtDetail(runs.drawing.detail))
        return;
    // Only records as built are read from the buffer passed in. The other branch reads the
    // holder's own buffers, which is why culled runs, packed into another buffer, are limited to
    // records as built.
    if (runs.drawing.recordsAsBuilt)
        manager.bufferForShader320_modelType_fromBuffer_withOffset_buffers(program, modelType, buffer, run.offset(),
                                                                           runs.holder);
    else
        manager.bufferForShader_modelType_withOffset_buffers(program, modelType, run.offset(), runs.holder);
    // A location of -1 means that there is no tessellation level to set, either because the
    // records are drawn as built or because the program has no such uniform.
    const GLint divisions = runs.drawing.recordsAsBuilt ? -1 : bondUniform(program, "sideDivisions");
    if (divisions != -1)
        glUniform1i(divisions, TQBondDetail::patchDivisionsForRadius(runs.drawing.radiusPixels));
    manager.bondPrefab()->drawInstancesAtDetail_Shader_instances(runs.drawing.detail, program, GLuint(run.total()));
    // Whoever draws with the program next without choosing gets full detail.
    if (divisions != -1)
        glUniform1i(divisions, 0);
    TQGraphicsBondsManager::checkGLError();
}

// Runs are taken in table order, so the set-up is saved only between neighbours: styles 3, 3, 5
// need two set-ups, styles 3, 5, 3 need three. Drawing a run must therefore leave the program in
// use.
void drawSolidBondRuns(const SolidBondRuns &runs, std::span<const TQGraphicsBondRenderRec> batches, GLuint buffer)
{
    GLuint program = 0;
    int style = 0;
    // Tells the first run apart, as its style could equal the starting value of 0 and would then
    // miss its set-up.
    bool prepared = false;
    for (const TQGraphicsBondRenderRec &run : batches) {
        if (run.total() <= 0)
            continue;
        if (!prepared || run.style() != style) {
            style = run.style();
            program = prepareSolidBondStyle(runs, style);
            prepared = true;
        }
        // A style without a program is still remembered, so its following runs are skipped without
        // another lookup.
        if (program != 0)
            drawSolidBondRun(runs, program, run, buffer);
    }
}

// The record after the last any batch draws: culled runs are packed below it too.
GLuint endOfBondBatches(const std::vector<TQGraphicsBondRenderRec> &batches)
{
    // Batches at 0 with 10 records and at 10 with 5 end at 15. Negative offsets and totals count
    // as 0, and an empty table gives 0.
    GLuint end = 0;
    for (const TQGraphicsBondRenderRec &batch : batches)
        end = std::max(end, GLuint(std::max(batch.offset(), 0) + std::max(batch.total(), 0)));
    return end;
}

// In the opaque pass, of many bonds drawn as built only those the depth drawn
// before them does not hide are drawn. Peeled layers compare against depth of
// their own; the captured 4.1 records are placed by the tessellation, which
// the bounds do not follow.
bool drawSolidBondsCulled(const SolidBondRuns &runs, const std::vector<TQGraphicsBondRenderRec> &batches)
{
    // A strip's or a ray-cast quad's few vertices cost less than the test
    // below 10^6 bonds; a prefab's dozens more from 10^5.
    const unsigned fewest = runs.drawing.strip || runs.drawing.rayCast ? TQBondOcclusionKind::kFewestToCull
                                                                       : TQBondOcclusionKind::kFewestPrefabsToCull;
    // False tells the caller to draw all batches itself. The cheap tests come first, so the
    // occlusion is asked only in the opaque pass and for records as built.
    if (runs.pass.transparent || !runs.drawing.recordsAsBuilt ||
        !runs.manager.bondOcclusion().paysNow(TQGraphicsBondRenderRec::recordsIn(batches), fewest))
        return false;
    const TQStructure &structure = runs.structure;
    const bool ellipsoids = TQGraphicsBondsManager::usesEllipsoidRadii_modelType(&structure, structure.modelType());
    // The bounds must use the same radii as the drawing, spheres or ellipsoids by model type, or
    // bonds would be tested at a size they are not drawn at.
    const TQBondOcclusionBounds::Frame frame = TQBondOcclusionBounds::frameForStructure(structure, ellipsoids);
    // The callback may be handed other runs and another buffer than the holder's. It draws them
    // with the same program set-up as an unculled draw.
    return runs.manager.bondOcclusion().drawBatches(
        batches, runs.holder.bondDataBufferOne(), runs.holder.total(), frame,
        runs.pass.plotSpecs->projectionMatrix(),
        [&runs](std::span<const TQGraphicsBondRenderRec> drawn, GLuint buffer) { drawSolidBondRuns(runs, drawn, buffer); });
}

void drawSolidBondsOfHolder(TQGraphicsBondsManager &manager, TQGraphicsBondBuffers &holder, const BondPass &pass)
{
    const std::shared_ptr<TQStructure> structure = holder.structure();
    if (!structure || !structure->visible())
        return;
    // Chosen once per holder, from its largest bond radius, its number of bonds and the view, so
    // all styles of the holder are drawn in the same way.
    const TQSolidBondDrawing drawing =
        TQSolidBondDrawing::forHolder(holder.largestBondRadius(), holder.total(), *structure,
                                      manager.solidBondViewForEngine_plotSpecs(pass.engine, *pass.plotSpecs));
    const std::vector<TQGraphicsBondRenderRec> &batches = bondBatchesForCall(holder, pass);
    // Strips are pulled only if the prefab can reach the last record of the batches. Otherwise
    // they are drawn as instances, with the strip programs' ordinary form.
    const bool pulled = drawing.strip && manager.bondPrefab()->pullsStripsBelowRecord_recordBytes(
                                             endOfBondBatches(batches), sizeof(BondInstanceRec));
    const SolidBondRuns runs{manager, holder, pass, *structure, drawing, pulled};
    // The plain draw is the fallback, so the bonds are drawn once, culled or not.
    if (!drawSolidBondsCulled(runs, batches))
        drawSolidBondRuns(runs, batches, holder.bondDataBufferOne());
    // Comes after both ways of drawing, because either may have pulled strips.
    if (pulled)
        manager.bondPrefab()->finishPulledStrips();
}

// ---- Outlines and rings ----------------------------------------------------------------------

bool holderHasOutlinesToDraw(const TQStructure &structure)
{
    // Space-filling and wire-frame models get neither outlines nor rings.
    const int modelType = structure.modelType();
    return modelType != kSpaceFillingModel && modelType != kWireFrameModel;
}

void setOutlineUniforms(GLuint program, const BondPass &pass, const TQStructure &structure, bool ring)
{
    const TQBondPassValues::StructureValues values = TQBondPassValues::valuesForStructure(structure);
    const TQBondPassValues::EngineState state = engineStateForPass(pass);
    // Rings need the matrices, centre and radii on both paths, the sides only on the 3.2 path.
    const bool full = pass.use320 || ring;
    setBondSceneUniforms(program, pass, structure, {full, full, full, full});
    setBondFloat(program, "bondRadius", values.bondRadius);
    if (full) {
        setBondFloat(program, "bondRadiusSquared", values.bondRadius * values.bondRadius);
        setBondFloat(program, "atomScale", values.atomScale);
        setBondFloat(program, "minimumRadius", values.minimumRadius);
    }
    // The sides are buffered without a rotation per record, so the 3.2 program is given the fixed
    // pair 1, 0 in its place.
    if (pass.use320 && !ring)
        glUniform2f(bondUniform(program, "bondRotation"), 1.0f, 0.0f);
    setBondFloat(program, "lineWidth", TQBondPassValues::outlineLineWidth(structure, state));
    const std::array<float, 2> pixelSize = TQBondPassValues::outlinePixelSize(state);
    glUniform2f(bondUniform(program, "pixelSize"), pixelSize[0], pixelSize[1]);
    if (ring) {
        const double scale = pass.plotSpecs->scale();
        // Half the inverse of the plot scale: a scale of 20 gives 0.025. A scale of 0 gives 0
        // instead of a division by zero.
        setBondFloat(program, "scale", scale != 0.0 ? float(0.5 / scale) : 0.0f);
    }
}

void drawOutlinesOfHolder(TQGraphicsBondsManager &manager, TQGraphicsBondBuffers &holder, GLuint program,
                          const BondPass &pass, bool ring)
{
    const std::shared_ptr<TQStructure> structure = holder.structure();
    if (!structure || !holderHasOutlinesToDraw(*structure))
        return;
    if (!ring && (!structure->visible() || holder.totalOutlines() == 0))
        return;
    // Sides and rings are separate details of the same prefab. The detail bound here must also be
    // the one drawn below, as both calls use the same vertex array.
    const int detail = ring ? TQGraphicsCylinder::kOutlineRingDetail : TQGraphicsCylinder::kOutlineSidesDetail;
    if (!ring && !manager.bondPrefab()->bindAtDetail(detail))
        return;
    for (const TQGraphicsBondRenderRec &batch : outlineBatchesForCall(holder, pass)) {
        if (batch.total() == 0)
            continue;
        setOutlineUniforms(program, pass, *structure, ring);
        TQGraphicsBondsManager::checkGLError();
        if (ring && !manager.bondPrefab()->bindAtDetail(detail))
            continue;
        // The ring flag doubles as the request for the rotation, which only rings take from the
        // records.
        if (pass.use320)
            manager.bufferOutlinesForShader320_modelType_withOffset_buffers_useRotation(
                program, structure->modelType(), batch.offset(), holder, ring);
        else
            manager.bufferOutlinesForShader_modelType_withOffset_buffers_useRotation(
                program, structure->modelType(), batch.offset(), holder, ring);
        TQGraphicsBondsManager::checkGLError();
        manager.bondPrefab()->drawInstancesAtDetail_Shader_instances(detail, program, GLuint(batch.total()));
        TQGraphicsBondsManager::checkGLError();
    }
}

// Sides and rings each have a single program for all styles, so it is made current once here and
// the holders change only its uniforms.
void drawOutlinePass(TQGraphicsBondsManager &manager, const BondPass &pass, bool ring)
{
    const GLuint program =
        pass.engine.setActiveShaderProgram(ring ? QStringLiteral("bondRingShader") : QStringLiteral("bondOutlineShader"));
    if (!bondPassDrawsInThisCall(pass))
        return;
    // The holders are dereferenced without a test, so the manager's list must hold no null.
    for (const std::shared_ptr<TQGraphicsBondBuffers> &holder : manager.allBuffers())
        drawOutlinesOfHolder(manager, *holder, program, pass, ring);
    glBindVertexArray(0);
}

// ---- Line bonds ----------------------------------------------------------------------------

void setWireUniforms(GLuint program, const BondPass &pass, const TQStructure &structure)
{
    const TQBondPassValues::StructureValues values = TQBondPassValues::valuesForStructure(structure);
    const TQBondPassValues::EngineState state = engineStateForPass(pass);
    // The orientation matrix is needed only on the 3.2 path; the other blocks go to both.
    setBondSceneUniforms(program, pass, structure, {pass.use320, true, true, true});
    // This is the structure's plain fraction, not the worked-out radius that solid bonds and
    // outlines are given.
    setBondFloat(program, "bondRadius", float(structure.bondRadiusFrac()));
    if (pass.use320) {
        // Wire bonds have an atom scale and a minimum radius of their own, apart from those used
        // for solid bonds.
        setBondFloat(program, "atomScale", values.wireAtomScale);
        setBondFloat(program, "minimumRadius", values.wireMinimumRadius);
    }
    setBondFloat(program, "lineWidth", TQBondPassValues::wireLineWidth(structure, state));
    glUniform2f(bondUniform(program, "screenSize"), float(state.viewportWidth), float(state.viewportHeight));
    const GLint plotScale = bondUniform(program, "plotScale");
    if (plotScale != -1)
        glUniform1f(plotScale, float(pass.plotSpecs->scale()));
}

void drawWireBondsOfHolder(TQGraphicsBondsManager &manager, TQGraphicsBondBuffers &holder, const BondPass &pass)
{
    const std::shared_ptr<TQStructure> structure = holder.structure();
    if (!structure || !structure->visible())
        return;
    for (const TQGraphicsBondRenderRec &batch : bondBatchesForCall(holder, pass)) {
        // Style 0 marks a batch with no line program, so it is passed over before the lookup.
        if (batch.total() == 0 || batch.style() == 0)
            continue;
        // Line styles have their own table: the same number in the solid bonds' table may name
        // another program.
        const auto entry = bondProgramForStyle(manager.wireShaders(), batch.style());
        if (!entry)
            continue;
        const GLuint program = pass.engine.setActiveShaderProgram(entry->name());
        setWireUniforms(program, pass, *structure);
        if (!manager.bondPrefab()->bindAtDetail(TQGraphicsCylinder::kLineDetail))
            continue;
        // Each point is one bond, so the records must advance per vertex. Stepping per instance,
        // as the prefab draws do, would give every point the first record.
        constexpr auto perPoint = TQGraphicsBondsManager::RecordStep::PerPoint;
        if (pass.use320)
            manager.bufferForShader320_modelType_withOffset_buffers(program, structure->modelType(), batch.offset(),
                                                                    holder, perPoint);
        else
            manager.bufferForShader_modelType_withOffset_buffers(program, structure->modelType(), batch.offset(),
                                                                 holder, perPoint);
        glDrawArrays(GL_POINTS, 0, GLsizei(batch.total()));
        TQGraphicsBondsManager::checkGLError();
    }
}

// ---- Dotted bonds --------------------------------------------------------------------------

void setDottedUniforms(GLuint program, const BondPass &pass, const TQStructure &structure)
{
    const TQBondPassValues::StructureValues values = TQBondPassValues::valuesForStructure(structure);
    const TQBondPassValues::EngineState state = engineStateForPass(pass);
    // On the 4.1 path this leaves the projection, the fading switch and the peeling values; the
    // 3.2 path also needs the rotation, the centre and the depth range.
    setBondSceneUniforms(program, pass, structure, {false, pass.use320, pass.use320, pass.use320});
    TQGraphicsBondsManager::checkGLError();
    // The uniform that holds the thin bond radius for solid bonds carries the radius of the dots
    // here.
    setBondFloat(program, "bondThinRadius", values.dotRadius);
    // The dots are drawn as spheres, and the material goes in under the atoms' name although its
    // values are the bonds' own.
    TQPassUniforms::setMaterial(program, "atomMaterial", structure.bondReflectivity().get());
    TQPassUniforms::setLights(program, *pass.plotSpecs);
    const GLint lineWidth = bondUniform(program, "lineWidth");
    if (lineWidth != -1)
        glUniform1f(lineWidth, TQBondPassValues::outlineLineWidth(structure, state));
    glUniform2f(bondUniform(program, "screenSize"), float(state.viewportWidth), float(state.viewportHeight));
}

void drawDottedBondsOfHolder(TQGraphicsBondsManager &manager, TQGraphicsBondBuffers &holder, const BondPass &pass)
{
    const std::shared_ptr<TQStructure> structure = holder.structure();
    if (!structure)
        return;
    for (const TQGraphicsBondRenderRec &batch : bondBatchesForCall(holder, pass)) {
        if (batch.total() == 0)
            continue;
        // Dotted styles share the solid bonds' table, so their numbers must not clash with solid
        // ones.
        const auto entry = bondProgramForStyle(manager.bondShaders(), batch.style());
        if (!entry)
            continue;
        TQGraphicsBondsManager::checkGLError();
        const GLuint program = pass.engine.setActiveShaderProgram(entry->name());
        TQGraphicsBondsManager::checkGLError();
        setDottedUniforms(program, pass, *structure);
        // Only the vertex array is wanted from the sphere prefab, to attach the records to; the
        // draw below makes one point per record and uses none of the prefab's indices.
        if (!manager.spherePrefab()->bindAtDetail(0))
            continue;
        TQGraphicsBondsManager::checkGLError();
        constexpr auto perPoint = TQGraphicsBondsManager::RecordStep::PerPoint;
        if (pass.use320)
            manager.bufferSpheresForShader320_withOffset_buffers(program, batch.offset(), holder, perPoint);
        else
            manager.bufferSpheresForShader_withOffset_buffers(program, batch.offset(), holder, perPoint);
        TQGraphicsBondsManager::checkGLError();
        glDrawArrays(GL_POINTS, 0, GLsizei(batch.total()));
        TQGraphicsBondsManager::checkGLError();
    }
}

// Reads the frame's state once per pass, so that all holders of the pass see the same values.
// Without active plot specs there is no pass, and the callers draw nothing.
std::optional<BondPass> bondPassForEngine(TQPassContext &engine, bool use320)
{
    std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    if (!plotSpecs)
        return std::nullopt;
    // Both flags are read before the pointer is moved into the pass, as it is empty afterwards.
    const bool transparent = plotSpecs->transparent();
    const bool fading = plotSpecs->useDepthFading();
    return BondPass{engine, std::move(plotSpecs), transparent, fading, use320};
}

} // namespace

// Collects what the choice of drawing depends on besides the holder itself: projection, viewport,
// export state and path.
TQSolidBondDrawing::View TQGraphicsBondsManager::solidBondViewForEngine_plotSpecs(const TQPassContext &engine,
                                                                                  const TQPlotSpecs &plotSpecs) const
{
    return {plotSpecs.projectionMatrix(), engine.viewportWidth(), engine.viewportHeight(), engine.isExportingGraphics(),
            m_use320Profile};
}

// Runs once for the opaque pass and once for each transparent layer. Each step decides for itself
// whether it has anything to draw in this call, and the labels come last.
void TQGraphicsBondsManager::drawBondsWithGraphicsEngine(TQPassContext &engine)
{
    // The tables are put in order before any step reads them, since the 3.2 path takes its batches
    // from the sorted records.
    if (m_use320Profile)
        sortBonds320();
    drawSolidBondsWithGraphicsEngine(engine);
    drawBondOutlinesWithGraphicsEngine(engine);
    drawBondRingsWithGraphicsEngine(engine);
    drawWireBondsWithGraphicsEngine(engine);
    drawDottedBondsWithGraphicsEngine(engine);
    drawLabelsWithGraphicsEngine(engine);
    checkGLError();
}

void TQGraphicsBondsManager::drawSolidBondsWithGraphicsEngine(TQPassContext &engine)
{
    const std::optional<BondPass> pass = bondPassForEngine(engine, m_use320Profile);
    if (!pass || !bondPassDrawsInThisCall(*pass) || m_allBuffers.empty() || !m_bondPrefab)
        return;
    for (const std::shared_ptr<TQGraphicsBondBuffers> &holder : m_allBuffers)
        drawSolidBondsOfHolder(*this, *holder, *pass);
    // Leaves no program in use, so the next pass has to choose its own.
    glUseProgram(0);
    glBindVertexArray(0);
}

void TQGraphicsBondsManager::drawBondOutlinesWithGraphicsEngine(TQPassContext &engine)
{
    const std::optional<BondPass> pass = bondPassForEngine(engine, m_use320Profile);
    // The test whether the path draws in this call is left to drawOutlinePass, for outlines and
    // rings alike.
    if (!pass || m_allBuffers.empty() || !m_bondPrefab)
        return;
    drawOutlinePass(*this, *pass, false);
}

void TQGraphicsBondsManager::drawBondRingsWithGraphicsEngine(TQPassContext &engine)
{
    const std::optional<BondPass> pass = bondPassForEngine(engine, m_use320Profile);
    if (!pass || m_allBuffers.empty() || !m_bondPrefab)
        return;
    drawOutlinePass(*this, *pass, true);
}

void TQGraphicsBondsManager::drawWireBondsWithGraphicsEngine(TQPassContext &engine)
{
    const std::optional<BondPass> pass = bondPassForEngine(engine, m_use320Profile);
    // Line bonds have holders of their own but use the solid bonds' prefab for its vertex array.
    if (!pass || !bondPassDrawsInThisCall(*pass) || m_allWireBuffers.empty() || !m_bondPrefab)
        return;
    for (const std::shared_ptr<TQGraphicsBondBuffers> &holder : m_allWireBuffers)
        drawWireBondsOfHolder(*this, *holder, *pass);
    glBindVertexArray(0);
}

void TQGraphicsBondsManager::drawDottedBondsWithGraphicsEngine(TQPassContext &engine)
{
    const std::optional<BondPass> pass = bondPassForEngine(engine, m_use320Profile);
    // Dotted bonds depend on the sphere prefab, so they can be drawn even if the bond prefab is
    // missing.
    if (!pass || !bondPassDrawsInThisCall(*pass) || m_allSphereBuffers.empty() || !m_spherePrefab)
        return;
    for (const std::shared_ptr<TQGraphicsBondBuffers> &holder : m_allSphereBuffers)
        drawDottedBondsOfHolder(*this, *holder, *pass);
    glBindVertexArray(0);
}

void TQGraphicsBondsManager::sortBonds320()
{
    // Asks the structure's own plot specs, not the engine's active ones. A holder whose structure
    // or plot specs are gone counts as not fading and gets the standard order.
    const auto fades = [](const TQGraphicsBondBuffers &holder) {
        const std::shared_ptr<TQStructure> structure = holder.structure();
        const std::shared_ptr<TQPlotSpecs> plotSpecs = structure ? structure->plotSpecs() : nullptr;
        return plotSpecs && plotSpecs->useDepthFading();
    };
    for (const std::shared_ptr<TQGraphicsBondBuffers> &holder : m_allBuffers) {
        if (fades(*holder))
            holder->sortForDepthFading();
        else
            holder->sortStandard();
        // Done after either sort, and for solid bonds only; line and dotted holders have no
        // outlines rebuilt here.
        holder->rebuildOutlinesForDepthFading(false);
    }
    for (const std::shared_ptr<TQGraphicsBondBuffers> &holder : m_allWireBuffers) {
        if (fades(*holder))
            holder->sortForDepthFading();
        else
            holder->sortStandard();
    }
    for (const std::shared_ptr<TQGraphicsBondBuffers> &holder : m_allSphereBuffers) {
        // Dotted holders are sorted by calls of their own, which must not be exchanged for those
        // of the bond records above.
        if (fades(*holder))
            holder->sortSpheresForDepthFading();
        else
            holder->sortSpheresStandard();
    }
}
