// The 4.1 path's per-frame capture: the GPU writes every bond, dot and
// outline record's view location, length and depth-faded opacity into buffer
// One, reading the records through the holder's window (buffer Two) a run at
// a time, then the records are ordered and cut into batches.
//
// The capture rewrites every captured field wherever a record stands, so the
// records are moved back into build order only for a frame without depth
// fading after a fading sort moved them; the fading sort itself breaks ties
// by build order.
//
// A solid holder whose bonds this frame draws from the records as built (the
// view-facing strips of bonds thin on the screen) is not captured unless its
// sort reads the captured opacities: the fading sort does, and so does the
// plain sort of records not built in style order, since buffer One may hold
// a faded frame's opacities. Its order is kept as a capture would keep it,
// so a later frame that draws the captured fields captures them afresh.
#include "render/atoms_bonds/TQGraphicsBondsManager.h"

#include "display/TQPlotSpecs.h"
#include "render/atoms_bonds/TQCaptureWindow.h"
#include "render/atoms_bonds/TQGraphicsBondBuffers.h"
#include "render/atoms_bonds/TQSolidBondDrawing.h"
#include "render/engine/TQPassContext.h"
#include "structure/TQModelType.h"
#include "structure/TQStructure.h"

#include <atomic>
#include <optional>

namespace {

constexpr int kFeedbackProfilePairs = 6;

std::atomic<bool> feedbackCapturesEveryHolder{false};

// Uniform locations of a capture program; -1 for one it lacks.
struct FeedbackLocations {
    GLint orientationMatrix = -1;
    GLint rotationMatrix = -1;
    GLint structureCentre = -1;
    GLint isDepthFading = -1;
    GLint depthProfile = -1;
    GLint furthestZ = -1;
    GLint maxDim = -1;
    GLint atomScale = -1;
    GLint minimumRadius = -1;
    GLint bondRadius = -1;
    GLint bondRadiusSquared = -1;
    GLint useEllipsoids = -1;

    static FeedbackLocations of(GLuint program)
    {
        FeedbackLocations u;
        u.orientationMatrix = glGetUniformLocation(program, "orientationMatrix");
        u.rotationMatrix = glGetUniformLocation(program, "rotationMatrix");
        u.structureCentre = glGetUniformLocation(program, "structureCentre");
        u.isDepthFading = glGetUniformLocation(program, "isDepthFading");
        u.depthProfile = glGetUniformLocation(program, "depthProfile");
        u.furthestZ = glGetUniformLocation(program, "furthestZ");
        u.maxDim = glGetUniformLocation(program, "maxDim");
        u.atomScale = glGetUniformLocation(program, "atomScale");
        u.minimumRadius = glGetUniformLocation(program, "minimumRadius");
        u.bondRadius = glGetUniformLocation(program, "bondRadius");
        u.bondRadiusSquared = glGetUniformLocation(program, "bondRadiusSquared");
        u.useEllipsoids = glGetUniformLocation(program, "useEllipsoids");
        return u;
    }
};

enum class FeedbackKind { Bonds, Wires, Dots, Outlines };

// The frame's values for the holder's structure.
void feedbackSetUniforms(const FeedbackLocations &u, FeedbackKind kind, TQStructure &structure,
                         const TQPlotSpecs *plotSpecs)
{
    const GLMatrix4 orientation = structure.glOriMat();
    const GLMatrix4 rotation = structure.glRotationMat();
    const VectorRec plotCentre = structure.plotCentre();
    const float centre[4] = {float(plotCentre.x), float(plotCentre.y), float(plotCentre.z), 0.0f};
    glUniformMatrix4fv(u.orientationMatrix, 1, GL_TRUE, orientation.m);
    glUniformMatrix4fv(u.rotationMatrix, 1, GL_TRUE, rotation.m);
    glUniform4fv(u.structureCentre, 1, centre);
    if (kind != FeedbackKind::Dots) {
        const TQGraphicsBondsManager::FeedbackUniforms values =
            TQGraphicsBondsManager::feedbackUniformsForStructure_wire(structure, kind == FeedbackKind::Wires);
        glUniform1f(u.atomScale, values.atomScale);
        glUniform1f(u.minimumRadius, values.minimumRadius);
        glUniform1f(u.bondRadius, values.bondRadius);
        glUniform1f(u.bondRadiusSquared, values.bondRadiusSquared);
        glUniform1i(u.useEllipsoids, values.useEllipsoids);
    }
    const bool fading = plotSpecs && plotSpecs->useDepthFading();
    glUniform1i(u.isDepthFading, fading ? 1 : 0);
    if (fading) {
        glUniform2fv(u.depthProfile, kFeedbackProfilePairs, plotSpecs->pointerToDepthProfile());
        glUniform1f(u.furthestZ, float(structure.atomZMin()));
        glUniform1f(u.maxDim, float(structure.maxDim()));
    }
    TQGraphicsBondsManager::checkGLError();
}

struct FeedbackPass {
    const TQGraphicsBondsManager &manager;
    GLuint program;
    FeedbackLocations locations;
    const TQPlotSpecs *plotSpecs;
    bool fading;
    // The view every pass of the frame draws with; none when the eyes of a
    // stereo frame differ, and then every solid holder is captured.
    std::optional<TQSolidBondDrawing::View> frameView;

    void capture(TQGraphicsBondBuffers &holder, FeedbackKind kind) const;
    bool readsCapturedFields(const TQGraphicsBondBuffers &holder, const TQStructure &structure,
                             FeedbackKind kind) const;
    bool writeCapturedFields(TQGraphicsBondBuffers &holder, TQStructure &structure, FeedbackKind kind) const;
};

// The fading sort orders the records by their captured opacities, and the
// plain sort cuts its batches by them when it reorders records not built in
// style order.
bool feedbackSortReadsCapturedOpacities(const TQGraphicsBondBuffers &holder, bool fading)
{
    return fading || !holder.isBuiltInStyleOrder();
}

// Whether anything of the frame reads the fields a capture would write: the
// sorts, and every draw but a solid one from the records as built.
bool FeedbackPass::readsCapturedFields(const TQGraphicsBondBuffers &holder, const TQStructure &structure,
                                       FeedbackKind kind) const
{
    if (kind != FeedbackKind::Bonds || !frameView || feedbackCapturesEveryHolder.load(std::memory_order_relaxed) ||
        feedbackSortReadsCapturedOpacities(holder, fading))
        return true;
    return !TQSolidBondDrawing::forHolder(holder.largestBondRadius(), holder.total(), structure, *frameView)
                .recordsAsBuilt;
}

void FeedbackPass::capture(TQGraphicsBondBuffers &holder, FeedbackKind kind) const
{
    const std::shared_ptr<TQStructure> structure = holder.structure();
    if (!structure)
        return;
    const int modelType = structure->modelType();
    if (kind != FeedbackKind::Wires && modelType == kWireFrameModel)
        return;
    TQGraphicsBondsManager::checkGLError();
    const bool outlines = kind == FeedbackKind::Outlines;
    const unsigned count = outlines ? holder.totalOutlines() : holder.total();
    if (count == 0)
        return;
    if (outlines && holder.needsOutlineBuildOrderRestored_depthFading(fading))
        holder.restoreOutlineBuildOrder();
    else if (!outlines && holder.needsBuildOrderRestored_depthFading(fading))
        holder.restoreBuildOrder();
    if (readsCapturedFields(holder, *structure, kind) && !writeCapturedFields(holder, *structure, kind))
        return;

    switch (kind) {
    case FeedbackKind::Bonds:
    case FeedbackKind::Wires:
        fading ? holder.sortForDepthFading() : holder.sortStandard();
        break;
    case FeedbackKind::Dots:
        fading ? holder.sortSpheresForDepthFading() : holder.sortSpheresStandard();
        break;
    case FeedbackKind::Outlines:
        holder.rebuildOutlinesForDepthFading(fading);
        break;
    }
}

// False when the holder has no window to capture through.
bool FeedbackPass::writeCapturedFields(TQGraphicsBondBuffers &holder, TQStructure &structure, FeedbackKind kind) const
{
    const bool outlines = kind == FeedbackKind::Outlines;
    const unsigned count = outlines ? holder.totalOutlines() : holder.total();
    const GLuint one = outlines ? holder.bondOutlineDataBufferOne() : holder.bondDataBufferOne();
    const GLuint two = outlines ? holder.bondOutlineDataBufferTwo() : holder.bondDataBufferTwo();
    const std::size_t recordSize = kind == FeedbackKind::Dots ? sizeof(SphereBondInstanceRec)
                                   : outlines                 ? sizeof(BondOutlineInstanceRec)
                                                              : sizeof(BondInstanceRec);
    if (!TQCaptureWindow::prepare(two, recordSize, count))
        return false;
    TQGraphicsBondsManager::checkGLError();
    feedbackSetUniforms(locations, kind, structure, plotSpecs);

    const int modelType = structure.modelType();
    if (kind == FeedbackKind::Dots)
        manager.bufferSpheresForTFShader_withOffset_buffers(program, 0, holder);
    else if (outlines)
        manager.bufferOutlinesForTFShader_withOffset_modelType_buffers(program, 0, modelType, holder);
    else
        manager.bufferTFForShader_modelType_withOffset_buffers(program, modelType, 0, holder);
    TQGraphicsBondsManager::checkGLError();
    TQCaptureWindow::capture(one, two, recordSize, count, &TQGraphicsBondsManager::checkGLError);
    if (!outlines)
        holder.didCaptureFeedbackFields();
    return true;
}

// The view every pass of the frame draws with: the capture runs at the
// frame's first bond pass, when the projection is the eye's. None in
// stereo, whose eyes differ.
std::optional<TQSolidBondDrawing::View> feedbackFrameView(const TQGraphicsBondsManager &manager,
                                                         const TQPassContext &engine, const TQPlotSpecs *plotSpecs)
{
    if (!plotSpecs || plotSpecs->useStereo())
        return std::nullopt;
    return manager.solidBondViewForEngine_plotSpecs(engine, *plotSpecs);
}

} // namespace

void TQGraphicsBondsManager::setCapturesEveryHolder(bool every)
{
    feedbackCapturesEveryHolder.store(every, std::memory_order_relaxed);
}

// Atom scale and minimum radius follow the model: none where bonds meet bare
// centres (stick, wire-frame), the ellipsoid itself, else the ball fraction.
TQGraphicsBondsManager::FeedbackUniforms TQGraphicsBondsManager::feedbackUniformsForStructure_wire(TQStructure &structure,
                                                                                                  bool wire)
{
    FeedbackUniforms values;
    const int modelType = structure.modelType();
    const bool ellipsoidsInPolyhedra = modelType == kPolyhedralModel && structure.useEllipsoidsInPolyhedra();
    if (modelType == kStickModel || modelType == kWireFrameModel) {
        values.atomScale = 0.0f;
    } else if (modelType == kThermalEllipsoidModel || ellipsoidsInPolyhedra) {
        values.atomScale = 1.0f;
    } else {
        values.atomScale = float(structure.bsSphereRadiusFrac());
        if (modelType != kPolyhedralModel)
            values.minimumRadius = float(structure.minBSSphereRadius());
    }
    if (wire)
        return values;
    const double fraction = modelType == kStickModel ? structure.stickRadiusFrac() : structure.bondRadiusFrac();
    const double radius = fraction * structure.minBallRadius();
    values.bondRadius = float(radius);
    values.bondRadiusSquared = float(radius * radius);
    values.useEllipsoids = modelType == kThermalEllipsoidModel || ellipsoidsInPolyhedra ? 1 : 0;
    return values;
}

void TQGraphicsBondsManager::drawBondsForTransformFeedbackWithGraphicsEngine(TQPassContext &engine)
{
    finishRecordBuilds();
    if (m_allBuffers.empty() && m_allSphereBuffers.empty() && m_allWireBuffers.empty())
        return;
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    const bool fading = plotSpecs && plotSpecs->useDepthFading();
    checkGLError();
    glEnable(GL_RASTERIZER_DISCARD);

    const GLuint bondProgram = engine.setActiveShaderProgram(QStringLiteral("bondTFShader"));
    checkGLError();
    const FeedbackPass bonds{*this, bondProgram, FeedbackLocations::of(bondProgram), plotSpecs.get(), fading,
                             feedbackFrameView(*this, engine, plotSpecs.get())};
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, m_transformFeedbackObject);
    checkGLError();
    glBindVertexArray(m_transformFeedbackVAO);
    for (const std::shared_ptr<TQGraphicsBondBuffers> &holder : m_allBuffers) {
        if (holder && bondProgram != 0)
            bonds.capture(*holder, FeedbackKind::Bonds);
    }
    for (const std::shared_ptr<TQGraphicsBondBuffers> &holder : m_allWireBuffers) {
        if (holder && bondProgram != 0)
            bonds.capture(*holder, FeedbackKind::Wires);
    }

    glBindVertexArray(m_sphereTransformFeedbackVAO);
    const GLuint dotProgram = engine.setActiveShaderProgram(QStringLiteral("dottedBondTFShader"));
    checkGLError();
    const FeedbackPass dots{*this, dotProgram, FeedbackLocations::of(dotProgram), plotSpecs.get(), fading, {}};
    for (const std::shared_ptr<TQGraphicsBondBuffers> &holder : m_allSphereBuffers) {
        if (holder && dotProgram != 0)
            dots.capture(*holder, FeedbackKind::Dots);
    }

    glBindVertexArray(m_sphereTransformFeedbackVAO);
    const GLuint outlineProgram = engine.setActiveShaderProgram(QStringLiteral("bondOutlineTFShader"));
    checkGLError();
    const FeedbackPass outlines{*this, outlineProgram, FeedbackLocations::of(outlineProgram), plotSpecs.get(),
                                fading, {}};
    for (const std::shared_ptr<TQGraphicsBondBuffers> &holder : m_allBuffers) {
        if (holder && outlineProgram != 0)
            outlines.capture(*holder, FeedbackKind::Outlines);
    }

    glDisable(GL_RASTERIZER_DISCARD);
    glBindVertexArray(0);
}
