// The ellipsoid passes: the bodies (one program per style, the sphere
// prefab's octahedron refined by tessellation on 4.1, its finished meshes on
// 3.2) and the three decorations drawn over the same batches, each with one
// program for every style: principal axes, equator bands and outlines.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "display/TQPlotSpecs.h"
#include "render/engine/TQPassUniforms.h"
#include "render/atoms_bonds/TQEllipsoidPassRules.h"
#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQGraphicsSphere.h"
#include "structure/TQStructure.h"

#include <optional>

namespace {

using Rules = TQEllipsoidPassRules;
using Batches = std::vector<TQGraphicsEllipsoidRenderRec>;

// Each pass runs through one of two shared routines, one for bodies and one for the three
// decorations, with a flag for the 3.2 or 4.1 path. Both read the active plot specs into an
// EllipsoidCall, walk the manager's ellipsoid holders, pass over structures whose model shows no
// ellipsoids and pick a batch table. A batch is a run of records of one style, starting at its own
// offset. The order within a batch is fixed: mesh, records, then draw, with the program active
// beforehand. Bodies set uniforms for each batch, decorations once for each structure.
constexpr int kOutlinePatchDetail = 4;
constexpr int kOutlineStripDetail = 3;
constexpr int kEquatorDetail = 5;
constexpr int kAxesDetail = 6;
// The lower tessellation limit shared by bodies, equators and outlines on 4.1.
constexpr int kMinimumDetail = 2;
// Equators have this fixed upper limit, while bodies and outlines get theirs from
// Rules::bodyMaxDetail, which depends on whether the picture is exported.
constexpr int kEquatorMaxDetail = 16;
// The equator bands are refined as if seen from this far.
constexpr float kEquatorEyeDistance = 100.0f;

// What one call of an ellipsoid pass draws with.
struct EllipsoidCall {
    // Held by reference, so a call must not outlive the pass context it was made from.
    TQPassContext &engine;
    // Not null in a call returned by ellipsoidCallOf, which is why the uniform setters dereference
    // it without a test.
    std::shared_ptr<TQPlotSpecs> plotSpecs;
    bool transparent = false;
    bool fading = false;
    bool use320 = false;
    Rules::Drawing drawing;
};

std::optional<EllipsoidCall> ellipsoidCallOf(TQPassContext &engine, bool use320)
{
    std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    if (!plotSpecs)
        return std::nullopt;
    // Both flags are read before the pointer is moved into the result. The braces are evaluated
    // from left to right, so reading them there, after the move, would go through an empty
    // pointer.
    const bool transparent = plotSpecs->transparent();
    const bool fading = plotSpecs->useDepthFading();
    return EllipsoidCall{engine, std::move(plotSpecs), transparent, fading, use320, Rules::drawingOf(engine)};
}

// The holder's structure when its ellipsoids are drawn at all.
std::shared_ptr<TQStructure> ellipsoidStructureOf(const TQGraphicsAtomBuffers &holder)
{
    std::shared_ptr<TQStructure> structure = holder.structure();
    if (!structure || !Rules::drawsEllipsoids(structure->modelType(), structure->useEllipsoidsInPolyhedra()))
        return nullptr;
    return structure;
}

// The result points into the holder and is valid only as long as the holder keeps that table. Null
// means this call draws nothing, which drawBodyPass checks for.
const Batches *ellipsoidBatchesOf(const TQGraphicsAtomBuffers &holder, Rules::BatchTable table)
{
    switch (table) {
    case Rules::BatchTable::Transparent:
        return &holder.transparentEllipsoidShaderTable();
    case Rules::BatchTable::Opaque:
        return &holder.opaqueEllipsoidShaderTable();
    case Rules::BatchTable::Combined:
        return &holder.combinedEllipsoidShaderTable();
    case Rules::BatchTable::None:
        break;
    }
    return nullptr;
}

// The path flag has to match the program in use, as the two paths bind their records differently.
// The offset is where the batch starts among the holder's records; on false the callers skip the
// batch.
bool bindEllipsoidRecords(const TQGraphicsAtomsManager &manager, GLuint program, int offset,
                          const TQGraphicsAtomBuffers &holder, bool use320)
{
    return use320 ? manager.bufferForEllipsoidShader320_withOffset_buffers(program, offset, holder)
                  : manager.bufferForShader_withOffset_buffers(program, offset, holder);
}

void setUniformWhenPresent(GLuint program, const char *name, float value)
{
    const GLint location = glGetUniformLocation(program, name);
    if (location != -1)
        glUniform1f(location, value);
}

// Needs no test for a missing uniform: GL silently ignores a write to location -1.
void setFloatPair(GLuint program, const char *name, std::array<float, 2> value)
{
    glUniform2f(glGetUniformLocation(program, name), value[0], value[1]);
}

// ---- Bodies -------------------------------------------------------------------

void setBodyUniforms(GLuint program, const EllipsoidCall &call, const TQStructure &structure, int programStyle)
{
    glUniformMatrix4fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE,
                       call.plotSpecs->projectionMatrix().m);
    // Only the 3.2 programs are given the overall projection as well; both paths get the
    // projection of the plot specs.
    if (call.use320) {
        const GLMatrix4 full = call.engine.overallProjectionMatrix();
        glUniformMatrix4fv(glGetUniformLocation(program, "fullProjectionMatrix"), 1, GL_FALSE, full.m);
    }
    TQPassUniforms::setOrientation(program, structure);
    TQPassUniforms::setPeeling(program, call.transparent);
    TQPassUniforms::setFading(program, *call.plotSpecs, structure, call.use320);
    TQPassUniforms::setMaterial(program, "atomMaterial", structure.atomReflectivity().get());
    // These values steer the tessellation, which only the 4.1 path has. On 3.2 the detail is
    // settled by the mesh that drawBodyBatches binds.
    if (!call.use320) {
        glUniform1f(glGetUniformLocation(program, "atomScale"), float(structure.bsSphereRadiusFrac()));
        glUniform1f(glGetUniformLocation(program, "eyeDistance"), float(call.plotSpecs->scale()));
        glUniform1i(glGetUniformLocation(program, "minDetail"), kMinimumDetail);
        glUniform1i(glGetUniformLocation(program, "maxDetail"), Rules::bodyMaxDetail(call.drawing.exporting));
    }
    glUniform1i(glGetUniformLocation(program, "ellipsoidCutout"), 0);
    TQPassUniforms::setLights(program, *call.plotSpecs);
    const GLint pixelScale = glGetUniformLocation(program, "pixelScale");
    if (pixelScale != -1) {
        const std::array<float, 2> scale = Rules::pixelScale(call.drawing);
        glUniform2f(pixelScale, scale[0], scale[1]);
    }
    setUniformWhenPresent(program, "stripeScale",
                          Rules::stripeScale(call.use320, structure.atomBondLineWidth(), call.drawing));
    const GLint translucent = glGetUniformLocation(program, "translucent");
    if (translucent != -1)
        glUniform1i(translucent, TQGraphicsAtomsManager::isEllipsoidStyleTransparent(programStyle) ? 1 : 0);
}

// The program can change from batch to batch because it follows the style, so the uniforms are set
// again for each one.
void drawBodyBatches(const TQGraphicsAtomsManager &manager, const TQGraphicsAtomBuffers &holder,
                     const TQStructure &structure, const Batches &batches, const EllipsoidCall &call)
{
    for (const TQGraphicsEllipsoidRenderRec &batch : batches) {
        if (batch.total() == 0)
            continue;
        // Shader records are looked up by the style number written as text, so style 3 is found
        // under "3". A batch is skipped when there is no record for its style or the record's own
        // style is 0.
        const auto record = manager.ellipsoidShaders().value(QString::number(batch.style()));
        if (!record || record->style() == 0)
            continue;
        const GLuint program = call.engine.setActiveShaderProgram(record->name());
        // The same detail must be used to bind and to draw, so it is taken once from the batch's
        // style and passed to both.
        const int detail = Rules::bodyDetail(batch.style());
        // Mesh before records: binding the records relies on the mesh's array buffer being the one
        // bound.
        manager.spherePrefab()->bindAtDetail(detail);
        if (!bindEllipsoidRecords(manager, program, batch.offset(), holder, call.use320))
            continue;
        setBodyUniforms(program, call, structure, record->style());
        manager.spherePrefab()->drawInstances_atDetail_useFastMode_withShader(GLuint(batch.total()), detail, false,
                                                                             program);
    }
}

// Culling is switched off before the first draw and again at the end, so it is off afterwards
// whatever the drawing in between did. Without active plot specs nothing is drawn, but this state
// is still set.
void drawBodyPass(const TQGraphicsAtomsManager &manager, TQPassContext &engine, bool use320)
{
    glDisable(GL_CULL_FACE);
    if (const std::optional<EllipsoidCall> call = ellipsoidCallOf(engine, use320)) {
        // The table depends on the path, the kind of call and depth fading, none of which changes
        // between holders, so one choice serves the whole pass.
        const Rules::BatchTable table = Rules::bodyTable(use320, call->transparent, call->fading);
        for (const std::shared_ptr<TQGraphicsAtomBuffers> &holder : manager.allEllipsoidBuffers()) {
            const std::shared_ptr<TQStructure> structure = ellipsoidStructureOf(*holder);
            // A structure that shows no ellipsoids leaves this null without its tables being asked
            // for.
            const Batches *batches = structure ? ellipsoidBatchesOf(*holder, table) : nullptr;
            if (batches != nullptr)
                drawBodyBatches(manager, *holder, *structure, *batches, *call);
        }
    }
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

// ---- Decorations --------------------------------------------------------------

// One decoration pass on one path.
struct DecorationMember {
    Rules::Decoration kind;
    bool use320 = false;
    const char *program = nullptr;
    int detail = 0;
    // Tells which styles carry this decoration. It is called without a null test, so each member
    // has to set it.
    bool (*drawsStyle)(int) = nullptr;
};

// Program and detail are the same on both paths; only the flag differs, and with it the way the
// records are bound.
DecorationMember axesMember(bool use320)
{
    return {Rules::Decoration::Axes, use320, "ellipsoidAxesShader", kAxesDetail,
            &TQGraphicsAtomsManager::doesEllipsoidStyleHaveAxes};
}

DecorationMember equatorMember(bool use320)
{
    return {Rules::Decoration::Equators, use320, "ellipsoidEquatorShader", kEquatorDetail,
            &TQGraphicsAtomsManager::doesEllipsoidStyleHaveEquators};
}

// The one member whose mesh depends on the path: detail 3 on 3.2 and detail 4 on 4.1, matching the
// two draw calls in drawDecorationInstances.
DecorationMember outlineMember(bool use320)
{
    return {Rules::Decoration::Outline, use320, "ellipsoidOutlineShader",
            use320 ? kOutlineStripDetail : kOutlinePatchDetail, &TQGraphicsAtomsManager::doesEllipsoidStyleHaveOutline};
}

// The 3.2 members, and the 4.1 outlines, check for GL errors as they go.
bool checksErrors(const DecorationMember &member)
{
    return member.kind != Rules::Decoration::Axes &&
           (member.use320 || member.kind == Rules::Decoration::Outline);
}

// Serves all three decorations on both paths. Everything here depends on the call and the
// structure, not on a batch, so one call per structure is enough as long as the program stays
// active.
void setDecorationUniforms(GLuint program, const DecorationMember &member, const EllipsoidCall &call,
                           const TQStructure &structure)
{
    const bool axes = member.kind == Rules::Decoration::Axes;
    const bool outline410 = member.kind == Rules::Decoration::Outline && !member.use320;
    const bool equators410 = member.kind == Rules::Decoration::Equators && !member.use320;
    // The 4.1 outline is the only member that is not given the orientation here.
    if (!outline410)
        TQPassUniforms::setOrientation(program, structure);
    glUniformMatrix4fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE,
                       call.plotSpecs->projectionMatrix().m);
    if (member.kind == Rules::Decoration::Equators && member.use320) {
        const GLMatrix4 full = call.engine.overallProjectionMatrix();
        glUniformMatrix4fv(glGetUniformLocation(program, "fullProjectionMatrix"), 1, GL_FALSE, full.m);
    }
    // The last argument is true for the axes on either path and for the others only on 3.2; the
    // bodies pass their path flag alone.
    TQPassUniforms::setFading(program, *call.plotSpecs, structure, axes || member.use320);
    // The background sampler is pointed at its texture unit only when depth fading is on.
    if (call.fading)
        glUniform1i(glGetUniformLocation(program, "backgroundTexture"), TQPassUniforms::kBackgroundTextureUnit);
    // Axes count as transparent whatever the call says, which agrees with drawDecorationPass
    // drawing them only in transparent calls.
    const bool transparent = axes || call.transparent;
    glUniform1i(glGetUniformLocation(program, "isTransparent"), transparent ? 1 : 0);
    // In an opaque call the sampler is set to unit 0 rather than left on the unit of an earlier
    // transparent call, since uniforms keep their value in the program.
    glUniform1i(glGetUniformLocation(program, "depthMinima"),
                transparent ? TQPassUniforms::kDepthMinimaTextureUnit : 0);
    if (checksErrors(member))
        TQGraphicsAtomsManager::checkGLError();

    const std::array<float, 2> size = Rules::drawnSize(call.drawing);
    if (member.kind == Rules::Decoration::Outline) {
        const GLint pixelSize = glGetUniformLocation(program, "pixelSize");
        if (pixelSize != -1) {
            const std::array<float, 2> outlinePixel = Rules::outlinePixelSize(call.drawing);
            glUniform2f(pixelSize, outlinePixel[0], outlinePixel[1]);
        }
        glUniform1f(glGetUniformLocation(program, "scale"),
                    Rules::outlineScale(call.plotSpecs->scale(), call.drawing.backingScaleFactor));
    } else if (member.kind == Rules::Decoration::Equators && member.use320) {
        // The inverse of the drawn size: 1000 by 500 gives 0.001 and 0.002. The floor of 1 keeps
        // an empty size from dividing by zero.
        setFloatPair(program, "pixelSize", {1.0f / std::max(size[0], 1.0f), 1.0f / std::max(size[1], 1.0f)});
    }
    if (equators410) {
        setFloatPair(program, "screenSize", size);
        glUniform1f(glGetUniformLocation(program, "minimumThermalRadius"), float(structure.ellipsoidSphereRadius()));
        // A constant distance makes the refinement of the bands independent of the plot's scale,
        // unlike the outlines below, which pass the scale itself.
        glUniform1f(glGetUniformLocation(program, "eyeDistance"), kEquatorEyeDistance);
        glUniform1i(glGetUniformLocation(program, "minDetail"), kMinimumDetail);
        glUniform1i(glGetUniformLocation(program, "maxDetail"), kEquatorMaxDetail);
    } else if (outline410) {
        glUniform1f(glGetUniformLocation(program, "eyeDistance"), float(call.plotSpecs->scale()));
        glUniform1i(glGetUniformLocation(program, "minDetail"), kMinimumDetail);
        // The same limits as for the bodies, so outline and body are refined within one range.
        glUniform1i(glGetUniformLocation(program, "maxDetail"), Rules::bodyMaxDetail(call.drawing.exporting));
    }
    setUniformWhenPresent(program, "lineWidth",
                          Rules::lineWidth(member.kind, structure.atomBondLineWidth(), call.drawing));
    if (checksErrors(member))
        TQGraphicsAtomsManager::checkGLError();
}

// Expects the mesh and records of the batch to be bound. On 3.2, equators and outlines are drawn
// as ordinary sphere meshes at the member's detail. The axes, and both of the others on 4.1, have
// draw methods of their own that take no detail.
void drawDecorationInstances(const TQGraphicsSphere &sphere, const DecorationMember &member, GLuint count,
                             GLuint program)
{
    switch (member.kind) {
    case Rules::Decoration::Axes:
        sphere.drawEllipsoidAxesInstances_withShader(count, program);
        break;
    case Rules::Decoration::Equators:
        if (member.use320)
            sphere.drawInstances_atDetail_useFastMode_withShader(count, member.detail, false, program);
        else
            sphere.drawEllipsoidEquatorInstances_withShader(count, program);
        break;
    case Rules::Decoration::Outline:
        if (member.use320)
            sphere.drawInstances_atDetail_useFastMode_withShader(count, member.detail, false, program);
        else
            sphere.drawEllipsoidOutlinePatchInstances_withShader(count, program);
        break;
    }
}

// All batches share one program and one set of uniforms, so only the mesh and the records are
// bound anew for each. Batches whose style lacks the decoration are left out.
void drawDecorationBatches(const TQGraphicsAtomsManager &manager, const TQGraphicsAtomBuffers &holder,
                           const Batches &batches, const DecorationMember &member, GLuint program, bool use320)
{
    const TQGraphicsSphere &sphere = *manager.spherePrefab();
    for (const TQGraphicsEllipsoidRenderRec &batch : batches) {
        // The total is tested before it is cast to an unsigned count below, where -1 would become
        // 4294967295 instances.
        if (batch.total() <= 0 || !member.drawsStyle(batch.style()))
            continue;
        // Every batch, the 4.1 outline patches too: the record binding points
        // the mesh attribute at the array buffer bound at the time, which
        // after one batch is the records' own buffer.
        sphere.bindAtDetail(member.detail);
        if (member.use320)
            TQGraphicsAtomsManager::checkGLError();
        if (!bindEllipsoidRecords(manager, program, batch.offset(), holder, use320))
            continue;
        if (member.use320)
            TQGraphicsAtomsManager::checkGLError();
        drawDecorationInstances(sphere, member, GLuint(batch.total()), program);
        if (checksErrors(member))
            TQGraphicsAtomsManager::checkGLError();
    }
}

void drawDecorationPass(const TQGraphicsAtomsManager &manager, TQPassContext &engine,
                        const DecorationMember &member, bool use320)
{
    // Nothing to decorate, or no program: no uniform may be set on program 0.
    if (manager.allEllipsoidBuffers().empty())
        return;
    const GLuint program = engine.setActiveShaderProgram(QString::fromLatin1(member.program));
    if (program == 0)
        return;
    // The axes get their pixel size from the viewport, once for the pass: 800 by 400 gives 0.00125
    // and 0.0025. The other decorations get theirs with each structure's uniforms, and only they
    // switch culling off.
    if (member.kind == Rules::Decoration::Axes) {
        const Rules::Drawing drawing = Rules::drawingOf(engine);
        setFloatPair(program, "pixelSize", {1.0f / float(std::max(drawing.viewportWidth, 1)),
                                       1.0f / float(std::max(drawing.viewportHeight, 1))});
    } else {
        glDisable(GL_CULL_FACE);
    }
    const std::optional<EllipsoidCall> call = ellipsoidCallOf(engine, use320);
    // Axes are left out of opaque calls altogether; equators and outlines are drawn in both kinds.
    // Without active plot specs nothing is drawn.
    const bool drawsInCall = call && (member.kind != Rules::Decoration::Axes || call->transparent);
    if (drawsInCall) {
        for (const std::shared_ptr<TQGraphicsAtomBuffers> &holder : manager.allEllipsoidBuffers()) {
            const std::shared_ptr<TQStructure> structure = ellipsoidStructureOf(*holder);
            if (!structure)
                continue;
            // Has to be repeated for each structure, because orientation, fading and line width
            // come from it and the program keeps the values of the one before.
            setDecorationUniforms(program, member, *call, *structure);
            // Unlike the bodies' table, this choice looks only at whether the call is transparent,
            // not at the path or at depth fading.
            const Batches *batches = ellipsoidBatchesOf(*holder, Rules::decorationTable(call->transparent));
            drawDecorationBatches(manager, *holder, *batches, member, program, use320);
        }
    }
    glBindVertexArray(0);
}

} // namespace

void TQGraphicsAtomsManager::drawEllipsoids410WithGraphicsEngine(TQPassContext &engine)
{
    drawBodyPass(*this, engine, false);
}

void TQGraphicsAtomsManager::drawEllipsoids320WithGraphicsEngine(TQPassContext &engine)
{
    drawBodyPass(*this, engine, true);
}

// The only ellipsoid pass that both branches of drawWithGraphicsEngine call, so it reads the path
// from the manager; the others have it fixed by their name.
void TQGraphicsAtomsManager::drawEllipsoidAxesWithGraphicsEngine(TQPassContext &engine)
{
    drawDecorationPass(*this, engine, axesMember(m_use320Profile), m_use320Profile);
}

void TQGraphicsAtomsManager::drawEllipsoidEquators410WithGraphicsEngine(TQPassContext &engine)
{
    drawDecorationPass(*this, engine, equatorMember(false), false);
}

void TQGraphicsAtomsManager::drawEllipsoidEquators320WithGraphicsEngine(TQPassContext &engine)
{
    drawDecorationPass(*this, engine, equatorMember(true), true);
}

void TQGraphicsAtomsManager::drawEllipsoidOutlines410WithGraphicsEngine(TQPassContext &engine)
{
    drawDecorationPass(*this, engine, outlineMember(false), false);
}

// The flag is given twice, in the member and to the pass: the first picks uniforms and draw call,
// the second the binding of the records. The two must agree.
void TQGraphicsAtomsManager::drawEllipsoidOutlines320WithGraphicsEngine(TQPassContext &engine)
{
    drawDecorationPass(*this, engine, outlineMember(true), true);
}
