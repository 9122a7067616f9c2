// Atom label passes: the record bindings, the 4.1 transform-feedback pass of
// the labels and the label draws of both paths (transparent layers only).
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "display/TQPlotSpecs.h"
#include "foundation/ColorRecMath.h"
#include "platform/TQLog.h"
#include "render/atoms_bonds/TQGraphicsAtomLabelBuffers.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQGraphicsPrefabProgramInputs.h"
#include "render/engine/TQGraphicsSphere.h"
#include "structure/TQStructure.h"

#include <cstddef>

namespace {

using LabelInputs = TQGraphicsPrefabProgramInputs;

// Distance between the same field of two neighbouring records, so each step of an instanced input
// moves on by one whole label.
constexpr GLsizei kLabelStride = GLsizei(sizeof(AtomLabelInstanceRec));

// The caller's bound mesh at location 0, one vertex per instance draw.
void bindLabelMesh()
{
    // The pointer call captures whichever buffer is bound to GL_ARRAY_BUFFER at that moment, so
    // the mesh must still be bound here. Stride 0 means tightly packed positions of three floats.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glVertexAttribDivisor(0, 0);
}

// The offset counts records, not bytes, and field is the byte position inside a record. If a
// record took 64 bytes, offset 3 and field 16 would start reading at byte 208. The default divisor
// of 1 advances once per instance; the feedback pass hands in 0 to advance once per vertex.
void bindLabelFloats(GLuint location, GLint components, int offset, std::size_t field, GLuint divisor = 1)
{
    const std::size_t start = std::size_t(offset) * sizeof(AtomLabelInstanceRec) + field;
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, kLabelStride,
                          reinterpret_cast<const void *>(start));
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, divisor);
}

void bindLabelInts(GLuint location, int offset, std::size_t field)
{
    const std::size_t start = std::size_t(offset) * sizeof(AtomLabelInstanceRec) + field;
    glVertexAttribIPointer(location, 1, GL_INT, kLabelStride, reinterpret_cast<const void *>(start));
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, 1);
}

bool isLabelBuffer(GLuint buffer)
{
    // glIsBuffer also rejects a name that was generated but never bound, since such a name has no
    // buffer object yet.
    return buffer != 0 && glIsBuffer(buffer) == GL_TRUE;
}

// The glyph quad and the holder's records as the array buffer the instanced
// inputs read; false (and a log line) when the holder has no buffer.
bool bindLabelMeshAndRecords(const TQGraphicsAtomLabelBuffers &buffers)
{
    // The mesh input has to be set before the records replace the mesh in GL_ARRAY_BUFFER.
    bindLabelMesh();
    if (!isLabelBuffer(buffers.atomLabelDataBuffer())) {
        TQLog::processLog(QStringLiteral("Atom label data buffer is not a buffer!"));
        return false;
    }
    // Stays bound on return, because the bindLabelFloats and bindLabelInts calls of the caller
    // capture this binding.
    glBindBuffer(GL_ARRAY_BUFFER, buffers.atomLabelDataBuffer());
    return true;
}

// The depth-fading block of the label programs; without fading only the flag.
void setLabelDepthFading(GLuint program, const TQPlotSpecs &plotSpecs, const TQStructure &structure)
{
    const bool fading = plotSpecs.useDepthFading();
    // Sent in both cases, as a program keeps its uniform values between draws and would otherwise
    // carry on with the flag of the previous structure.
    LabelInputs::setInts(program, "isDepthFading", {fading ? 1 : 0});
    if (!fading)
        return;
    const GLint profile = glGetUniformLocation(program, "depthProfile");
    // The location is -1 when the linked program has no active depthProfile. The upload reads six
    // pairs, so the pointer must lead to at least 12 floats.
    if (profile >= 0)
        glUniform2fv(profile, 6, plotSpecs.pointerToDepthProfile());
    LabelInputs::setFloats(program, "furthestZ", {float(structure.atomZMin())});
    LabelInputs::setFloats(program, "maxDim", {float(structure.maxDim())});
    LabelInputs::setInts(program, "backgroundTexture", {6});
}

void setLabelPlacement(GLuint program, const TQPassContext &engine, const TQStructure &structure,
                       const TQGraphicsAtomLabelBuffers &buffers, bool use320)
{
    // The 4.1 path sends these two uniforms to its feedback program instead, so its label program
    // does without them here.
    if (use320) {
        LabelInputs::setMatrix(program, "orientationMatrix", structure.glOriMat(), true);
        const VectorRec centre = structure.plotCentre();
        LabelInputs::setFloats(program, "structureCentre", {float(centre.x), float(centre.y), float(centre.z), 0.0f});
    }
    // Automatic placement sends a zero position and clears manualPosition; a fixed placement sends
    // the vector for the chosen position and sets the flag.
    const bool automatic = structure.atomLabelAutoPosition();
    const std::array<float, 2> fixed =
        automatic ? std::array<float, 2>{0.0f, 0.0f}
                  : TQGraphicsAtomsManager::positionVectorForAtomLabelPosition(structure.atomLabelPosition());
    LabelInputs::setFloats(program, "labelPosition", {fixed[0], fixed[1]});
    LabelInputs::setInts(program, "manualPosition", {automatic ? 0 : 1});
    LabelInputs::setFloats(program, "screenScaleFactor", {use320 ? engine.backingScaleFactor() : 1.0f});
    LabelInputs::setFloats(program, "glyphScale", {buffers.glyphScale()});

    // Starting values for the models without a case of their own; the switch replaces both
    // together, so that scale and minimum radius always belong to the same model.
    float atomScale = float(structure.bsSphereRadiusFrac());
    float minimumRadius = float(structure.minBSSphereRadius());
    switch (structure.modelType()) {
    case 2:
        // Fixed values that ignore the radius settings of the structure.
        atomScale = 1.0f;
        minimumRadius = 0.02f;
        break;
    case 4:
    case 6:
        atomScale = 0.0f;
        minimumRadius = 0.0f;
        break;
    case 5:
        // Both values shrink by the stick fraction: a sphere fraction of 0.25 with a stick
        // fraction of 0.4 gives 0.1, and a minimum radius of 0.2 becomes 0.08.
        atomScale = float(structure.bsSphereRadiusFrac() * structure.stickRadiusFrac());
        minimumRadius = float(structure.minBSSphereRadius() * structure.stickRadiusFrac());
        break;
    default:
        break;
    }
    LabelInputs::setFloats(program, "atomScale", {atomScale});
    LabelInputs::setFloats(program, "minimumRadius", {minimumRadius});
    // Records of polyhedron-carrying atoms hold the depth to their
    // polyhedron's front in the radius field.
    LabelInputs::setInts(program, "polyhedralDepth", {structure.modelType() == 3 ? 1 : 0});
}

// Shared by both paths: it sets the uniforms common to all labels once, then those of each
// structure, and draws one instanced batch per label texture. The use320 flag decides which record
// fields are bound and whether orientation and centre are sent.
void drawAtomLabelsOfPath(TQGraphicsAtomsManager &manager, TQPassContext &engine, bool use320)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    // Labels belong to the transparent layers only.
    if (!plotSpecs || !plotSpecs->transparent() || manager.allLabelBuffers().empty() || !manager.spherePrefab())
        return;
    const GLuint program = engine.setActiveShaderProgram(QStringLiteral("atomLabelShader"));
    if (program == 0)
        return;
    // The unit is on loan until releaseTextureUnit at the end, so any exit added after this point
    // has to give it back too.
    const std::optional<GLenum> unit = engine.getTextureUnit();
    if (!unit) {
        TQLog::processLog(QStringLiteral("TQGraphicsAtomsManager: no texture unit free for the atom labels"));
        return;
    }

    // Text contrasts with the background and the outline with the text: a luminance of 0.8 gives
    // black on white outlines, while exactly 0.5 still counts as dark and gives white text.
    const bool lightBackground = float(colorRecLuminance(plotSpecs->backColorRec())) > 0.5f;
    LabelInputs::setFloats(program, "textColor", lightBackground ? std::initializer_list<float>{0, 0, 0, 1}
                                                                 : std::initializer_list<float>{1, 1, 1, 1});
    LabelInputs::setFloats(program, "textOutlineColor", lightBackground ? std::initializer_list<float>{1, 1, 1, 1}
                                                                        : std::initializer_list<float>{0, 0, 0, 1});
    double pixelScale = engine.backingScaleFactor();
    // An oversized drawing enlarges the pixel scale by the same factor: a backing scale of 2 and
    // an amount of 3 give 6.
    if (engine.drawOversized())
        pixelScale *= engine.oversizeAmount();
    const std::array<double, 2> labelScale = engine.labelScale();
    // The lower bound of 1 keeps the divisions below finite for a viewport without extent.
    const double width = std::max(engine.viewportWidth(), 1);
    const double height = std::max(engine.viewportHeight(), 1);
    // Equals pixelScale times labelScale over the viewport extent: 2 with a label scale of 1 on an
    // 800 by 400 viewport gives 0.0025 and 0.005.
    LabelInputs::setFloats(program, "pixelSize",
                           {float(pixelScale / (width / labelScale[0])), float(pixelScale / (height / labelScale[1]))});
    LabelInputs::setMatrix(program, "projectionMatrix", plotSpecs->projectionMatrix());

    for (const std::shared_ptr<TQGraphicsAtomLabelBuffers> &buffers : manager.allLabelBuffers()) {
        const std::shared_ptr<TQStructure> structure = buffers ? buffers->structure() : nullptr;
        if (!structure || !structure->visible() || buffers->total() == 0)
            continue;
        // All holders share one program, so placement and fading are sent again for each
        // structure.
        setLabelPlacement(program, engine, *structure, *buffers, use320);
        setLabelDepthFading(program, *plotSpecs, *structure);
        glActiveTexture(*unit);
        LabelInputs::setInts(program, "depthMinima", {plotSpecs->transparent() ? 7 : 0});
        LabelInputs::setInts(program, "isTransparent", {plotSpecs->transparent() ? 1 : 0});
        if (!manager.spherePrefab()->bindAtDetail(0))
            continue;
        int offset = 0;
        // Batch and texture of the same index belong together, and the loop ends with the shorter
        // list.
        for (std::size_t batch = 0; batch < buffers->batches().size() && batch < buffers->labelTextures().size();
             ++batch) {
            // Clamping to the records left keeps offset from passing total, so the unsigned
            // subtraction cannot wrap. Batches of 100 and 40 with a total of 130 draw 100 records
            // from 0, then 30 from 100.
            const unsigned count = std::min(buffers->batches()[batch], buffers->total() - unsigned(offset));
            glBindTexture(GL_TEXTURE_2D, buffers->labelTextures()[batch]);
            // A sampler takes the index of the unit rather than its enum, so GL_TEXTURE3 becomes
            // 3.
            LabelInputs::setInts(program, "labelTexture", {int(*unit - GL_TEXTURE0)});
            // The first record of a batch is chosen through the attribute pointers, which is why
            // they are set anew for every batch.
            if (use320)
                manager.bufferLabelsForShader320_withBuffers_offset(program, *buffers, offset);
            else
                manager.bufferLabelsForShader_withBuffers_offset(program, *buffers, offset);
            if (count > 0)
                manager.spherePrefab()->drawInstances_atDetail_useFastMode_withShader(count, 0, true, program);
            offset += int(count);
        }
        // Runs while the borrowed unit is still active, so that unit is the one left without a
        // texture.
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    engine.releaseTextureUnit(*unit);
    glBindVertexArray(0);
}

} // namespace

void TQGraphicsAtomsManager::bufferLabelsForShader_withBuffers_offset(GLuint /*program*/,
                                                                     const TQGraphicsAtomLabelBuffers &buffers,
                                                                     int offset) const
{
    if (!bindLabelMeshAndRecords(buffers))
        return;
    // Reads labelOrigin at location 2, where the 3.2 path reads position, and adds depthAlpha and
    // depthStyle. Field types and component counts here must stay in step with
    // AtomLabelInstanceRec.
    bindLabelFloats(3, 1, offset, offsetof(AtomLabelInstanceRec, atomRadius));
    bindLabelFloats(4, 4, offset, offsetof(AtomLabelInstanceRec, labelCoords));
    bindLabelFloats(1, 3, offset, offsetof(AtomLabelInstanceRec, labelDirection));
    bindLabelFloats(6, 1, offset, offsetof(AtomLabelInstanceRec, depthAlpha));
    bindLabelFloats(2, 3, offset, offsetof(AtomLabelInstanceRec, labelOrigin));
    bindLabelInts(5, offset, offsetof(AtomLabelInstanceRec, depthStyle));
}

void TQGraphicsAtomsManager::bufferLabelsForShader320_withBuffers_offset(GLuint /*program*/,
                                                                        const TQGraphicsAtomLabelBuffers &buffers,
                                                                        int offset) const
{
    if (!bindLabelMeshAndRecords(buffers))
        return;
    // Binds the untransformed position, which goes with the orientation and centre uniforms that
    // setLabelPlacement sends for this path. Locations 5 and 6 are left alone.
    bindLabelFloats(2, 3, offset, offsetof(AtomLabelInstanceRec, position));
    bindLabelFloats(3, 1, offset, offsetof(AtomLabelInstanceRec, atomRadius));
    bindLabelFloats(4, 4, offset, offsetof(AtomLabelInstanceRec, labelCoords));
    bindLabelFloats(1, 3, offset, offsetof(AtomLabelInstanceRec, labelDirection));
}

bool TQGraphicsAtomsManager::bufferLabelsTFForShader_withOffset_buffers(GLuint /*program*/, int offset,
                                                                       const TQGraphicsAtomLabelBuffers &buffers) const
{
    // The capture goes into the data buffer; its input comes from the
    // records as built, so no byte is read and written by one draw.
    const GLuint source = buffers.atomLabelSourceBuffer();
    if (!isLabelBuffer(source) || source == buffers.atomLabelDataBuffer()) {
        TQLog::processLog(QStringLiteral("Atom data buffer is not a buffer!"));
        return false;
    }
    glBindBuffer(GL_ARRAY_BUFFER, source);
    // Divisor 0, because the pass draws plain points with one vertex per label instead of
    // instances.
    bindLabelFloats(0, 3, offset, offsetof(AtomLabelInstanceRec, position), 0);
    return true;
}

// Runs every label record through the feedback program as one point and captures the result in the
// data buffer that the 4.1 label draw reads afterwards. Nothing reaches the screen, since
// rasterization is off from start to end.
void TQGraphicsAtomsManager::drawAtomLabelsForTransformFeedbackWithGraphicsEngine(TQPassContext &engine)
{
    if (m_allLabelBuffers.empty())
        return;
    checkGLError();
    glEnable(GL_RASTERIZER_DISCARD);
    const GLuint program = engine.setActiveShaderProgram(QStringLiteral("atomLabelTFShader"));
    checkGLError();
    if (program == 0) {
        // Discard is global state; left on, it would suppress the output of every later draw.
        glDisable(GL_RASTERIZER_DISCARD);
        return;
    }
    // The indexed buffer binding made in the loop is stored in this object, so it has to be bound
    // first.
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, m_labelTransformFeedbackObject);
    checkGLError();
    glBindVertexArray(m_labelTransformFeedbackVAO);
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();

    for (const std::shared_ptr<TQGraphicsAtomLabelBuffers> &buffers : m_allLabelBuffers) {
        const std::shared_ptr<TQStructure> structure = buffers ? buffers->structure() : nullptr;
        // A holder whose structure is gone is still processed, with a default matrix and centre
        // and without fading; the draw pass is what skips it.
        if (!buffers || (structure && structure->modelType() == 4))
            continue;
        checkGLError();
        if (buffers->total() == 0)
            continue;
        if (structure) {
            const auto queued = m_labelsToDrawForStructures.find(structure);
            const LabelCards *cards = queued != m_labelsToDrawForStructures.end() ? &queued->second : nullptr;
            const bool haveCards = cards != nullptr && !cards->empty();
            if (structure->atomLabelAutoPosition()) {
                // Without cards, or when automatic placement reports failure, the holder is left
                // out and its data buffer is not refreshed in this pass.
                if (!haveCards || !autoPositionLabels_withStructure_buffers(*cards, structure.get(), *buffers))
                    continue;
            }
            if (structure->modelType() == 3) {
                if (!haveCards)
                    continue;
                // Done ahead of the copy below, so whatever this step and the automatic placement
                // leave in the source records is carried over.
                updateDepthRadiusForPolyhedralLabels_withStructure_buffers(*cards, *structure, *buffers);
            }
        }

        // The feedback program receives just the position of each label, so per-label fields such
        // as labelCoords, which the draw reads from the data buffer, have to arrive through this
        // copy. It must precede the capture, or it would overwrite the captured values.
        buffers->copySourceToData();
        // The target must be attached before feedback begins, as GL refuses to change it while
        // feedback is active.
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffers->atomLabelDataBuffer());
        LabelInputs::setMatrix(program, "orientationMatrix", structure ? structure->glOriMat() : GLMatrix4(), true);
        const VectorRec centre = structure ? structure->plotCentre() : VectorRec();
        LabelInputs::setFloats(program, "structureCentre", {float(centre.x), float(centre.y), float(centre.z), 0.0f});
        if (plotSpecs && structure)
            setLabelDepthFading(program, *plotSpecs, *structure);
        else
            LabelInputs::setInts(program, "isDepthFading", {0});
        checkGLError();
        // The mode has to match the primitive of the draw below, points in both places.
        glBeginTransformFeedback(GL_POINTS);
        checkGLError();
        // One draw from offset 0 covers all records; the split into batches matters only where
        // textures are bound.
        if (bufferLabelsTFForShader_withOffset_buffers(program, 0, *buffers)) {
            glDrawArrays(GL_POINTS, 0, GLsizei(buffers->total()));
            checkGLError();
        } else {
            TQLog::processLog(QStringLiteral("Unable to perform transform feedback for atom labels in structure %1")
                                  .arg(structure ? structure->name() : QString()));
        }
        // Also reached when nothing was drawn, because feedback left active would make the next
        // glBeginTransformFeedback fail.
        glEndTransformFeedback();
    }
    // Detaches the last holder's buffer while the feedback object is still bound, so the object
    // keeps no hold on it.
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glDisable(GL_RASTERIZER_DISCARD);
    glBindVertexArray(0);
}

void TQGraphicsAtomsManager::drawAtomLabelsWithGraphicsEngine(TQPassContext &engine)
{
    // The same flag decides in processLabelListsWithGraphicsEngine whether holders are made for
    // capture, so it must not change while holders built under the other setting are in use.
    if (m_use320Profile)
        drawAtomLabels320WithGraphicsEngine(engine);
    else
        drawAtomLabels410WithGraphicsEngine(engine);
}

void TQGraphicsAtomsManager::drawAtomLabels410WithGraphicsEngine(TQPassContext &engine)
{
    // Sends no orientation to the label program, so a rotated view shows up in the labels only
    // after the feedback pass has run again.
    drawAtomLabelsOfPath(*this, engine, false);
}

void TQGraphicsAtomsManager::drawAtomLabels320WithGraphicsEngine(TQPassContext &engine)
{
    // Needs no feedback pass beforehand, since position, orientation and centre all reach the
    // label program directly.
    drawAtomLabelsOfPath(*this, engine, true);
}
