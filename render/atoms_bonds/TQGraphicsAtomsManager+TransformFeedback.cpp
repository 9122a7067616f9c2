// The 4.1 path's per-frame capture: every record's view location, view axes
// and depth-faded opacity are written by the GPU into buffer One, then the
// records are ordered and cut into batches. The capture reads the records
// through the holder's window (buffer Two), a run of them at a time.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "render/engine/TQPassUniforms.h"
#include "structure/TQModelType.h"

#include "display/TQPlotSpecs.h"
#include "platform/TQLog.h"
#include "render/atoms_bonds/AtomVectorInstanceRec.h"
#include "render/atoms_bonds/TQCaptureWindow.h"
#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsElbowBuffers.h"
#include "render/atoms_bonds/TQGraphicsMultiColoredAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsVectorBuffers.h"
#include "render/engine/TQPassContext.h"
#include "structure/TQStructure.h"

namespace {

// The structure's orientation and centre and the frame's fading; without
// fading the profile uniforms keep their values.
void captureSetUniforms(GLuint program, const TQStructure *structure, const TQPlotSpecs *plotSpecs)
{
    // Uniforms keep their values in the program from one holder to the next, so the fallback
    // writes the orientation, centre and fading switch explicitly. Otherwise a holder without a
    // structure would be captured with the previous holder's values.
    if (!structure || !plotSpecs) {
        TQPassUniforms::setMatrix(program, "orientationMatrix", structure ? structure->glOriMat() : GLMatrix4{}, true);
        TQPassUniforms::setVec4(program, "structureCentre", 0.0, 0.0, 0.0, 0.0);
        TQPassUniforms::setInt(program, "isDepthFading", 0);
        return;
    }
    TQPassUniforms::setOrientation(program, *structure);
    TQPassUniforms::setFading(program, *plotSpecs, *structure, true);
}

// The copy stays on the GPU and runs from the start of one buffer to the start of the other, so
// both need at least `bytes` bytes of storage. The dedicated copy targets leave the array and
// feedback bindings undisturbed.
void captureCopyBuffer(GLuint from, GLuint to, GLsizeiptr bytes)
{
    glBindBuffer(GL_COPY_READ_BUFFER, from);
    glBindBuffer(GL_COPY_WRITE_BUFFER, to);
    glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, bytes);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

bool captureSkipsModel(const TQGraphicsAtomBuffers &holder)
{
    const std::shared_ptr<TQStructure> structure = holder.structure();
    // A holder without a structure is not skipped on that account, since captureSetUniforms has a
    // fallback for it. Wireframe models are left out because the sphere passes do not draw them
    // either.
    return holder.total() == 0 || (structure && structure->modelType() == kWireFrameModel);
}

// What the holders captured by one program share. The manager and the plot specs are borrowed, so
// a pass must not outlive the call that made it; plotSpecs may be null, and fading is then false.
struct CapturePass {
    const TQGraphicsAtomsManager &manager;
    GLuint program;
    const TQPlotSpecs *plotSpecs;
    bool fading;

    void captureAtomHolder(TQGraphicsAtomBuffers &holder, const char *failureMessage) const;
    void captureVectorHolder(TQGraphicsVectorBuffers &holder) const;
};

// Sorting is left to the caller, because spheres and ellipsoids are ordered by different methods
// and pie charts are not reordered at all.
void CapturePass::captureAtomHolder(TQGraphicsAtomBuffers &holder, const char *failureMessage) const
{
    TQGraphicsAtomsManager::checkGLError();
    // The capture rewrites only its output fields, wherever a record stands;
    // a frame without fading draws the records in build order again.
    if (holder.needsBuildOrderRestored_depthFading(fading))
        holder.restoreBuildOrder();
    // The window is prepared before the inputs are set up from the holder. Record size and total
    // have to be the same here and in the capture call below, as both describe the same records.
    TQCaptureWindow::prepare(holder.atomDataBufferTwo(), sizeof(AtomInstanceRec), holder.total());
    const std::shared_ptr<TQStructure> structure = holder.structure();
    captureSetUniforms(program, structure.get(), plotSpecs);
    TQGraphicsAtomsManager::checkGLError();
    // If the inputs cannot be set up, nothing is captured and the failure is only logged. The
    // caller carries on with its sorting and with the remaining holders.
    if (manager.bufferTFForShader_withOffset_buffers(program, 0, holder))
        TQCaptureWindow::capture(holder.atomDataBufferOne(), holder.atomDataBufferTwo(), sizeof(AtomInstanceRec),
                                 holder.total(), &TQGraphicsAtomsManager::checkGLError);
    else
        TQLog::processLog(QLatin1String(failureMessage));
}

// Vectors are captured in a single draw over the whole holder, without the window that atoms use.
// The transparent and opaque counts that the vector draw reads are settled here too, by the sort
// or by setOpaque.
void CapturePass::captureVectorHolder(TQGraphicsVectorBuffers &holder) const
{
    // The build records in buffer Two are copied over buffer One before the capture writes there;
    // copying afterwards would wipe out the captured values. The holder is told only once the copy
    // has been issued.
    if (holder.needsBuildRecordsCopied_depthFading(fading)) {
        captureCopyBuffer(holder.vectorDataBufferTwo(), holder.vectorDataBufferOne(),
                          GLsizeiptr(holder.total()) * GLsizeiptr(sizeof(AtomVectorInstanceRec)));
        holder.didCopyBuildRecordsIntoBufferOne();
    }
    // The output buffer has to be bound before feedback begins, as OpenGL refuses to change this
    // binding while feedback is active. It is recorded in the feedback object bound by the caller.
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, holder.vectorDataBufferOne());
    TQGraphicsAtomsManager::checkGLError();
    const std::shared_ptr<TQStructure> structure = holder.structure();
    captureSetUniforms(program, structure.get(), plotSpecs);
    // The primitive mode has to match the draw's, and with points each record yields exactly one
    // output record. Begin and end stay paired even when the inputs cannot be bound, in which case
    // nothing is written.
    glBeginTransformFeedback(GL_POINTS);
    if (manager.bufferVectorTFForShader_withOffset_buffers(program, 0, holder))
        glDrawArrays(GL_POINTS, 0, GLsizei(holder.total()));
    glEndTransformFeedback();
    // The sort runs after feedback has ended, so it works on finished output. Without fading no
    // vector needs blending, and all of them are counted as opaque.
    if (fading)
        holder.sortForDepthFading();
    else
        holder.setOpaque(holder.total());
}

} // namespace

// This has to run before the 4.1 draws of the same frame, since they use the view positions, order
// and batches it leaves behind. Every kind of holder follows the same course: capture first, then
// order the records or refresh their tables.
void TQGraphicsAtomsManager::drawAtomsForTransformFeedbackWithGraphicsEngine(TQPassContext &engine)
{
    // Returning here leaves the OpenGL state untouched, so there is nothing to undo.
    if (m_allSingleColorAtomBuffers.empty() && m_allMultiColorAtomBuffers.empty() && m_allElbowBuffers.empty() &&
        m_allEllipsoidBuffers.empty() && m_allVectorBuffers.empty())
        return;
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    const bool fading = plotSpecs && plotSpecs->useDepthFading();
    const char *const atomFailure = "Could not perform transform feedback for atoms.";

    checkGLError();
    // Only the vertex stage's output is wanted, so rasterization is off throughout. It has to be
    // switched on again before returning, or later draws would produce no pixels.
    glEnable(GL_RASTERIZER_DISCARD);
    const GLuint program = engine.setActiveShaderProgram(QStringLiteral("atomTFShader"));
    checkGLError();
    const CapturePass pass{*this, program, plotSpecs.get(), fading};
    // The indexed output bindings made during the captures are stored in this object, so it has to
    // be bound before the first of them.
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, m_transformFeedbackObject);
    checkGLError();
    glBindVertexArray(m_transformFeedbackVAO);

    // Without the atom program the atom, elbow and ellipsoid holders are skipped, but vectors are
    // still tried, as they have a program of their own.
    if (program != 0) {
        for (const std::shared_ptr<TQGraphicsAtomBuffers> &holder : m_allSingleColorAtomBuffers) {
            if (!holder || captureSkipsModel(*holder))
                continue;
            pass.captureAtomHolder(*holder, atomFailure);
            // Either sort has to follow the capture, because depth order depends on the view
            // positions just written.
            fading ? holder->sortAtomsForDepthFading() : holder->sortAtoms();
        }
        for (const std::shared_ptr<TQGraphicsMultiColoredAtomBuffers> &holder : m_allMultiColorAtomBuffers) {
            if (!holder || captureSkipsModel(*holder))
                continue;
            pass.captureAtomHolder(*holder, "Could not perform transform feedback for pie chart atoms.");
            // Never reordered (the slice buffers stay aligned with the
            // records) and the capture leaves the styles alone: the tables
            // cut when the records were built hold until the next build.
            if (holder->isDepthFeedbackWaiting())
                holder->rebuildShaderTables();
        }
        for (const ElbowPair &pair : m_allElbowBuffers) {
            for (const std::shared_ptr<TQGraphicsElbowBuffers> &elbows : pair) {
                const std::shared_ptr<TQGraphicsAtomBuffers> holder = elbows ? elbows->atomBuffers() : nullptr;
                const std::shared_ptr<TQStructure> structure = holder ? holder->structure() : nullptr;
                // Elbows are captured only for stick and polyhedral models. Unlike in
                // captureSkipsModel, a missing structure also rules the holder out, since the
                // model type could not be checked.
                if (!holder || holder->total() == 0 || !structure ||
                    (structure->modelType() != kStickModel && structure->modelType() != kPolyhedralModel))
                    continue;
                pass.captureAtomHolder(*holder, atomFailure);
                fading ? holder->sortAtomsForDepthFading() : holder->sortAtoms();
            }
        }
        for (const std::shared_ptr<TQGraphicsAtomBuffers> &holder : m_allEllipsoidBuffers) {
            if (!holder || captureSkipsModel(*holder))
                continue;
            pass.captureAtomHolder(*holder, atomFailure);
            fading ? holder->sortEllipsoidsForDepthFading() : holder->sortEllipsoids();
        }
    }

    if (!m_allVectorBuffers.empty()) {
        // This replaces the atom program as the active one, so it comes after all the atom
        // captures. A second pass object carries the new program, keeping uniforms and inputs from
        // being addressed to the old one.
        const GLuint vectorProgram = engine.setActiveShaderProgram(QStringLiteral("atomVectorTFShader"));
        checkGLError();
        const CapturePass vectorPass{*this, vectorProgram, plotSpecs.get(), fading};
        for (const std::shared_ptr<TQGraphicsVectorBuffers> &holder : m_allVectorBuffers) {
            if (vectorProgram != 0 && holder && holder->total() != 0)
                vectorPass.captureVectorHolder(*holder);
        }
    }
    glDisable(GL_RASTERIZER_DISCARD);
    glBindVertexArray(0);
}
