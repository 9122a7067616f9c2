// Atom vectors: each vector is one instance of the unit arrow, turned onto
// its direction and drawn in three runs (shaft, bases, head).
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "display/TQPlotSpecs.h"
#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "render/engine/TQPassUniforms.h"
#include "render/atoms_bonds/TQAtomVectorPlacement.h"
#include "render/atoms_bonds/TQGraphicsVectorBuffers.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQGraphicsVector.h"
#include "structure/TQStructure.h"

#include <algorithm>
#include <cstdint>

namespace {

// The arrow's runs, each drawn with its own "vectorSection".
enum VectorSection : int { kVectorHead = 0, kVectorShaft = 1, kVectorBases = 2 };

// The record starts zeroed, so fields not set below are zero. A vector without a host atom passes
// its own coordinates as the host position too.
AtomVectorInstanceRec atomVectorRecord(const TQAtomVector &vector, const MatrixRec &frame)
{
    AtomVectorInstanceRec record{};
    const std::shared_ptr<TQAtom> host = vector.hostAtom();
    const VectorRec hostPosition = host ? host->fracCoordinates() : vector.fracCoordinates();
    const TQAtomVectorPlacement placement =
        TQAtomVectorPlacement::place(hostPosition, vector.fracCoordinates(), vector.style(), vector.length(), frame);
    // The copies take their length from the placement, so the record's position and rotation
    // arrays must hold at least that many elements.
    std::copy(placement.position.begin(), placement.position.end(), record.position);
    std::copy(placement.rotation.begin(), placement.rotation.end(), record.rotation);
    record.length = placement.length;
    const ColorRec color = vector.color();
    record.color[0] = float(color.red);
    record.color[1] = float(color.green);
    record.color[2] = float(color.blue);
    record.styleFactor = placement.styleFactor;
    record.selected = vector.selected() ? 1 : 0;
    // Full opacity until transform feedback fades it.
    record.depthAlpha = 1.0f;
    return record;
}

void setAtomVectorUniforms(GLuint program, TQPassContext &engine, const TQPlotSpecs &plotSpecs,
                           const TQStructure &structure, bool use320)
{
    TQPassUniforms::setProjection(program, engine, &plotSpecs);
    TQPassUniforms::setOrientation(program, structure);
    // The radius follows the bond thickness plus a margin of 0.01: a ball radius of 0.4 and a
    // fraction of 0.5 give 0.21. If either factor is zero, the arrow still has a radius of 0.01.
    glUniform1f(glGetUniformLocation(program, "vectorRadius"),
                float(structure.minBallRadius() * structure.bondRadiusFrac() + 0.01));
    TQPassUniforms::setLights(program, plotSpecs);
    TQPassUniforms::setMaterial(program, "bondMaterial", structure.bondReflectivity().get());
    TQPassUniforms::setFading(program, plotSpecs, structure, use320);
    TQPassUniforms::setPeeling(program, plotSpecs.transparent());
}

// `first` and `count` are in indices, whereas OpenGL takes the start as a byte offset: with 4-byte
// indices, a first of 36 becomes 144. The section is set before each draw because the uniform
// keeps the value of the previous run.
void drawArrowRun(GLuint program, VectorSection section, GLuint first, GLuint count, GLsizei instances)
{
    glUniform1i(glGetUniformLocation(program, "vectorSection"), section);
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void *>(std::uintptr_t(first) * sizeof(GLuint)), instances);
}

} // namespace

// Records keep the order of `vectors`, whose entries must not be null. The structure has to be
// owned by a shared pointer already, or shared_from_this throws. An empty list still gives a
// holder, with a total of zero, which the capture passes over.
std::shared_ptr<TQGraphicsVectorBuffers>
TQGraphicsAtomsManager::processAtomVectors_forStructure(const std::vector<std::shared_ptr<TQAtomVector>> &vectors,
                                                        TQStructure &structure)
{
    // The frame depends only on the structure, so it is worked out once and used for all its
    // vectors. A molecule gets the identity, any other structure a frame derived from its metric
    // tensor.
    const MatrixRec frame =
        structure.isMolecule() ? matrixIdentity() : defaultViewMatrix(structure.directMetricTensor());
    std::vector<AtomVectorInstanceRec> records;
    records.reserve(vectors.size());
    for (const std::shared_ptr<TQAtomVector> &vector : vectors)
        records.push_back(atomVectorRecord(*vector, frame));
    auto buffers = TQGraphicsVectorBuffers::create();
    buffers->setStructure(structure.shared_from_this());
    buffers->setTotal(unsigned(records.size()));
    buffers->uploadRecords(records);
    return buffers;
}

// On the 4.1 path this relies on the capture having split each holder into transparent records
// followed by opaque ones. The transparent and opaque calls then each draw their own part.
void TQGraphicsAtomsManager::drawAtomVectorsWithGraphicsEngine(TQPassContext &engine)
{
    if (m_allVectorBuffers.empty())
        return;
    const GLuint program = engine.setActiveShaderProgram(QStringLiteral("atomVectorShader"));
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    if (!plotSpecs || program == 0)
        return;
    const bool transparent = plotSpecs->transparent();
    // Without per-record opacity the 3.2 path draws every vector in one kind
    // of call: the opaque one, or the transparent ones when fading.
    if (m_use320Profile && plotSpecs->useDepthFading() != transparent)
        return;
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    const TQGraphicsVector &arrow = *m_vectorPrefab;
    for (const std::shared_ptr<TQGraphicsVectorBuffers> &holder : m_allVectorBuffers) {
        const std::shared_ptr<TQStructure> structure = holder->structure();
        if (!structure || !structure->visible())
            continue;
        // With 10 vectors of which 3 are transparent, the 4.1 path draws records 0 to 2 in the
        // transparent call and 3 to 9 in the opaque one. The 3.2 path takes the full total, so
        // there the transparent count has to be zero for the range to fit.
        const unsigned first = transparent ? 0 : holder->transparent();
        unsigned count = holder->total();
        if (!m_use320Profile)
            count = transparent ? holder->transparent() : holder->opaque();
        if (count == 0)
            continue;
        // Set again for each holder, because orientation, radius, material and fading come from
        // its structure.
        setAtomVectorUniforms(program, engine, *plotSpecs, *structure, m_use320Profile);
        arrow.bufferForShader(program);
        // The draw call has no parameter for a first instance, so the starting record is passed to
        // the instance attributes instead. They are set up for each holder after the arrow's own
        // mesh.
        if (m_use320Profile)
            bufferVectorsForShader320_withBuffers_offset(program, *holder, int(first));
        else
            bufferVectorsForShader_withBuffers_offset(program, *holder, int(first));
        // All three runs reuse the same mesh and instance attributes and differ only in index
        // range and section. The shaft starts at index 0; the arrow itself supplies where the
        // bases and head begin.
        drawArrowRun(program, kVectorShaft, 0, arrow.shaftElements(),
                     GLsizei(count));
        drawArrowRun(program, kVectorBases, arrow.firstBaseElement(), arrow.baseElements(), GLsizei(count));
        drawArrowRun(program, kVectorHead, arrow.firstHeadElement(), arrow.headElements(), GLsizei(count));
    }
    // Culling is switched off again so that later passes do not lose their back faces; the depth
    // test is left enabled.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}
