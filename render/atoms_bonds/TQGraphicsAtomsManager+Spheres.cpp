// The sphere passes: every batch of a holder's chosen table is one draw of
// a point per atom, shaped into its style's sphere impostor by the batch's
// program.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "display/TQPlotSpecs.h"
#include "render/atoms_bonds/TQAtomOcclusionBounds.h"
#include "render/atoms_bonds/TQEllipsoidPassRules.h"
#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsMultiColoredAtomBuffers.h"
#include "render/atoms_bonds/TQSphereDepthFirst.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQGraphicsSphere.h"
#include "render/engine/TQPassUniforms.h"
#include "render/engine/TQProgramForms.h"
#include "structure/TQModelType.h"
#include "structure/TQStructure.h"

#include <algorithm>

namespace {

// The inset style lights its highlight from the first light only.
constexpr int kInsetSphereStyle = 7;

// What one call of a sphere pass draws with.
struct SpherePass {
    TQPassContext &engine;
    std::shared_ptr<TQPlotSpecs> plotSpecs;
    bool transparent = false;
    bool fading = false;
    bool use320 = false;
    int width = 0;
    int height = 0;
    // Outline widths grow with an export's magnification, as the spheres do.
    float lineWidthFactor = 1.0f;
    TQAtomOcclusionCulling &culling;
};

// The batches a holder draws in this call (none for a null answer).
const std::vector<TQGraphicsAtomRenderRec> *sphereBatchesForCall(const TQGraphicsAtomBuffers &holder,
                                                                const SpherePass &pass)
{
    if (pass.use320 && pass.fading)
        return pass.transparent ? &holder.combinedAtomShaderTable() : nullptr;
    return pass.transparent ? &holder.transparentAtomShaderTable() : &holder.opaqueAtomShaderTable();
}

void setSphereBatchUniforms(GLuint program, const SpherePass &pass, const TQStructure &structure, int programStyle)
{
    TQPassUniforms::setProjection(program, pass.engine, pass.plotSpecs.get());
    if (pass.use320)
        TQPassUniforms::setOrientation(program, structure);
    const TQAtomOcclusionBounds::SphereRadii radii = TQAtomOcclusionBounds::sphereRadiiForStructure(structure);
    glUniform1i(glGetUniformLocation(program, "ellipsoidSpheres"), radii.ellipsoidSpheres ? 1 : 0);
    glUniform1f(glGetUniformLocation(program, "atomScale"), radii.atomScale);
    glUniform1f(glGetUniformLocation(program, "minimumRadius"), radii.minimumRadius);
    if (radii.ellipsoidSpheres)
        glUniform1f(glGetUniformLocation(program, "ellipsoidSphereRadius"), radii.ellipsoidSphereRadius);
    TQPassUniforms::setPeeling(program, pass.transparent);
    if (pass.use320)
        TQPassUniforms::setFading(program, *pass.plotSpecs, structure, true);
    else
        glUniform1i(glGetUniformLocation(program, "isDepthFading"), pass.fading ? 1 : 0);
    TQPassUniforms::setMaterial(program, "atomMaterial", structure.atomReflectivity().get());
    const GLint pixelSize = glGetUniformLocation(program, "pixelSize");
    if (!pass.use320 || pixelSize != -1)
        glUniform2f(pixelSize, 1.0f / float(std::max(pass.width, 1)), 1.0f / float(std::max(pass.height, 1)));
    glUniform2f(glGetUniformLocation(program, "screenSize"), float(pass.width), float(pass.height));
    glUniform2f(glGetUniformLocation(program, "fullScreenSize"), float(pass.engine.imageWidth()),
                float(pass.engine.imageHeight()));
    TQPassUniforms::setLights(program, *pass.plotSpecs,
                              programStyle == kInsetSphereStyle ? 1 : TQPassUniforms::kLightCount);
    const GLint lineWidth = glGetUniformLocation(program, "lineWidth");
    if (lineWidth != -1)
        glUniform1f(lineWidth,
                    float(structure.atomBondLineWidth()) * pass.engine.backingScaleFactor() * pass.lineWidthFactor);
}

// One point per record in a plain draw: the software renderer shades an
// instanced draw's vertices one instance at a time, a plain draw's many
// records together, and the points and their order are the same.
void drawSphereBatch(const TQGraphicsAtomsManager &manager, GLuint buffer, GLuint program,
                     const TQGraphicsAtomRenderRec &batch, const SpherePass &pass, bool inPieces)
{
    const int offset = batch.offset();
    const bool bound = pass.use320 ? manager.bufferPointsForShader320_withOffset_buffer(program, offset, buffer)
                                   : manager.bufferPointsForShader_withOffset_buffer(program, offset, buffer);
    if (!bound)
        return;
    if (inPieces)
        TQSphereDepthFirst::drawPointsInPieces(0, GLsizei(batch.total()));
    else
        glDrawArrays(GL_POINTS, 0, GLsizei(batch.total()));
}

// The slices' colours are instanced attributes of their own buffers.
void drawPieChartBatch(const TQGraphicsAtomsManager &manager, const TQGraphicsMultiColoredAtomBuffers &holder,
                       GLuint program, const TQGraphicsAtomRenderRec &batch, const SpherePass &pass)
{
    const bool bound = pass.use320 ? manager.bufferForShader320_withOffset_buffers(program, batch.offset(), holder)
                                   : manager.bufferForShader_withOffset_buffers(program, batch.offset(), holder);
    if (!bound)
        return;
    TQGraphicsAtomsManager::checkGLError();
    manager.bufferColorsForShader_withOffset_buffers(program, batch.offset(), holder);
    TQGraphicsAtomsManager::checkGLError();
    glDrawArraysInstanced(GL_POINTS, 0, 1, batch.total());
}

// Which form of a style's program a draw of its spheres uses: the opaque
// call's has no peel look-up, the peeled layers (and every pie chart, drawn
// in them only) use the style's own program, and many opaque spheres are
// drawn depth first by the two forms of TQSphereDepthFirst.
enum class SphereForm { OpaqueCall, PeeledLayer, DepthOnly, ShadedOverDepth };

QString sphereProgramForm(const QString &style, SphereForm form)
{
    switch (form) {
    case SphereForm::PeeledLayer:
        return style;
    case SphereForm::DepthOnly:
        return TQProgramForms::depthOnlyFormOf(style);
    case SphereForm::ShadedOverDepth:
        return TQProgramForms::shadedOverDepthFormOf(style);
    case SphereForm::OpaqueCall:
        break;
    }
    return TQProgramForms::opaqueCallFormOf(style);
}

// A style whose opacity can be a fraction is shaded over the depth by its
// ordinary form, which writes its colour unblended where its depth is the
// one drawn, as in a single draw.
SphereForm sphereFormOfStyle(SphereForm form, int style)
{
    if (form == SphereForm::ShadedOverDepth && !TQSphereDepthFirst::styleShadesOverDepth(style))
        return SphereForm::OpaqueCall;
    return form;
}

// Runs of a holder's records from `buffer`: the holder's own, or a copy of
// some of them laid out alike.
void drawSphereRuns(const TQGraphicsAtomsManager &manager, const TQGraphicsAtomBuffers &holder,
                    const TQGraphicsMultiColoredAtomBuffers *pieChart, const SpherePass &pass,
                    std::span<const TQGraphicsAtomRenderRec> runs, GLuint buffer,
                    SphereForm callForm = SphereForm::OpaqueCall)
{
    const std::shared_ptr<TQStructure> structure = holder.structure();
    if (pass.transparent || pieChart != nullptr)
        callForm = SphereForm::PeeledLayer;
    for (const TQGraphicsAtomRenderRec &batch : runs) {
        if (batch.total() == 0)
            continue;
        const auto record = manager.atomShaders().value(QString::number(batch.style()));
        if (!record || record->style() == 0)
            continue;
        const SphereForm form = sphereFormOfStyle(callForm, record->style());
        const GLuint program = pass.engine.setActiveShaderProgram(sphereProgramForm(record->name(), form));
        manager.spherePrefab()->bindAtDetail(0);
        TQGraphicsAtomsManager::checkGLError();
        setSphereBatchUniforms(program, pass, *structure, record->style());
        TQGraphicsAtomsManager::checkGLError();
        const bool depthFirst = callForm == SphereForm::DepthOnly || callForm == SphereForm::ShadedOverDepth;
        if (callForm == SphereForm::ShadedOverDepth) {
            glUniform1i(glGetUniformLocation(program, "drawnDepth"), TQPassUniforms::kDepthMinimaTextureUnit);
            TQSphereDepthFirst::ShadingState::setBlending(form == SphereForm::ShadedOverDepth);
        }
        if (pieChart != nullptr)
            drawPieChartBatch(manager, *pieChart, program, batch, pass);
        else
            drawSphereBatch(manager, buffer, program, batch, pass, depthFirst);
        TQGraphicsAtomsManager::checkGLError();
    }
}

// Many opaque spheres drawn depth first (TQSphereDepthFirst), where the
// state and the spheres' place between the near and far planes allow it.
bool drawSphereBatchesDepthFirst(const TQGraphicsAtomsManager &manager, const TQGraphicsAtomBuffers &holder,
                                 const SpherePass &pass, const std::vector<TQGraphicsAtomRenderRec> &batches)
{
    if (pass.transparent || pass.fading)
        return false;
    const unsigned spheres = TQGraphicsAtomRenderRec::recordsIn(batches);
    // The occlusion test, where it pays, leaves out more of a larger crowd.
    if (TQSphereDepthFirst::mode() != TQSphereDepthFirst::Mode::Always && TQAtomOcclusionCulling::paysFor(spheres))
        return false;
    if (!TQSphereDepthFirst::paysFor(spheres))
        return false;
    const GLuint depthTexture = TQSphereDepthFirst::depthTextureAllowingDepthFirst();
    if (depthTexture == 0)
        return false;
    // The 4.1 path draws from the centres its capture wrote.
    const TQAtomOcclusionBounds::Frame frame =
        TQAtomOcclusionBounds::frameForStructure(*holder.structure(), !pass.use320);
    const TQSphereDepthFirst::Box box =
        TQSphereDepthFirst::sphereBoxOf(batches, holder.atomDataBufferOne(), holder.total(), frame);
    if (!TQSphereDepthFirst::boxInsideDepthRange(box.low, box.high, pass.engine.overallProjectionMatrix()))
        return false;
    if (TQSphereDepthFirst::mode() != TQSphereDepthFirst::Mode::Always &&
        TQSphereDepthFirst::meanDepthComplexity(box) < TQSphereDepthFirst::kLeastDepthComplexity)
        return false;
    {
        const TQSphereDepthFirst::ColourWritesOff depthOnly;
        drawSphereRuns(manager, holder, nullptr, pass, batches, holder.atomDataBufferOne(), SphereForm::DepthOnly);
    }
    const TQSphereDepthFirst::ShadingState shading(depthTexture, TQPassUniforms::kDepthMinimaTextureUnit);
    drawSphereRuns(manager, holder, nullptr, pass, batches, holder.atomDataBufferOne(),
                   SphereForm::ShadedOverDepth);
    TQSphereDepthFirst::noteDrawnDepthFirst();
    return true;
}

// In the opaque call, of many spheres only those the depth drawn before them
// does not hide are drawn (what a sphere style can draw: TQAtomOcclusionBounds).
// Peeled layers compare against depth of their own.
bool drawSphereBatchesCulled(const TQGraphicsAtomsManager &manager, const TQGraphicsAtomBuffers &holder,
                             const SpherePass &pass, const std::vector<TQGraphicsAtomRenderRec> &batches)
{
    if (pass.transparent || !pass.culling.paysNow(TQGraphicsAtomRenderRec::recordsIn(batches)))
        return false;
    // The 4.1 path draws from the centres its capture wrote.
    const TQAtomOcclusionBounds::Frame frame =
        TQAtomOcclusionBounds::frameForStructure(*holder.structure(), !pass.use320);
    return pass.culling.drawBatches(batches, holder.atomDataBufferOne(), holder.total(), frame,
                                    pass.engine.overallProjectionMatrix(),
                                    [&](std::span<const TQGraphicsAtomRenderRec> runs, GLuint buffer) {
                                        drawSphereRuns(manager, holder, nullptr, pass, runs, buffer);
                                    });
}

void drawSphereBatchesOfHolder(const TQGraphicsAtomsManager &manager, const TQGraphicsAtomBuffers &holder,
                               const TQGraphicsMultiColoredAtomBuffers *pieChart, const SpherePass &pass)
{
    const std::shared_ptr<TQStructure> structure = holder.structure();
    if (!structure || structure->modelType() == kWireFrameModel)
        return;
    // Pie-chart holders draw every record in the transparent call.
    const std::vector<TQGraphicsAtomRenderRec> *batches =
        pieChart != nullptr ? &holder.transparentAtomShaderTable() : sphereBatchesForCall(holder, pass);
    if (batches == nullptr)
        return;
    if (pieChart == nullptr && (drawSphereBatchesDepthFirst(manager, holder, pass, *batches) ||
                                drawSphereBatchesCulled(manager, holder, pass, *batches)))
        return;
    drawSphereRuns(manager, holder, pieChart, pass, *batches, holder.atomDataBufferOne());
}

void drawSpherePass(const TQGraphicsAtomsManager &manager, TQAtomOcclusionCulling &culling, TQPassContext &engine,
                    bool use320)
{
    if (manager.allSingleColorAtomBuffers().empty() && manager.allMultiColorAtomBuffers().empty())
        return;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    if (!plotSpecs)
        return;
    // An export tile is drawn at its own size, with the tile's projection.
    const TQEllipsoidPassRules::Drawing drawing = TQEllipsoidPassRules::drawingOf(engine);
    const std::array<float, 2> drawn = TQEllipsoidPassRules::drawnSize(drawing);
    const SpherePass pass{engine,
                          plotSpecs,
                          plotSpecs->transparent(),
                          plotSpecs->useDepthFading(),
                          use320,
                          int(drawn[0]),
                          int(drawn[1]),
                          drawing.exporting ? drawing.exportScale : 1.0f,
                          culling};
    for (const std::shared_ptr<TQGraphicsAtomBuffers> &holder : manager.allSingleColorAtomBuffers())
        drawSphereBatchesOfHolder(manager, *holder, nullptr, pass);
    if (pass.transparent) {
        for (const std::shared_ptr<TQGraphicsMultiColoredAtomBuffers> &holder : manager.allMultiColorAtomBuffers())
            drawSphereBatchesOfHolder(manager, *holder, holder.get(), pass);
    }
    glBindVertexArray(0);
}

} // namespace

void TQGraphicsAtomsManager::drawAtoms410WithGraphicsEngine(TQPassContext &engine)
{
    drawSpherePass(*this, m_atomOcclusion, engine, false);
}

void TQGraphicsAtomsManager::drawAtoms320WithGraphicsEngine(TQPassContext &engine)
{
    drawSpherePass(*this, m_atomOcclusion, engine, true);
}
