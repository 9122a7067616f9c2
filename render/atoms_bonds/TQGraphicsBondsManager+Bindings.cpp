// Pointing the programs' vertex attributes at the bond records.
#include "render/atoms_bonds/TQGraphicsBondsManager.h"

#include "render/atoms_bonds/TQGraphicsBondBuffers.h"
#include "structure/TQModelType.h"
#include "structure/TQStructure.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace {

// Chooses the GL call in bondBindField: Int fields reach the shader as integers and need int or
// ivec inputs, while Float fields are passed as floats without normalisation.
enum class BondAttributeType { Float, Int };

// Per vertex for the capture, per instance for the draws.
constexpr GLuint kPerVertex = 0;
// A divisor of 1 moves on one record per instance, a divisor of 0 one record per vertex.
constexpr GLuint kPerInstance = 1;

// One record field at a location, from the record `first` on.
struct BondField {
    // Must match the input's location in the program that runs with these attributes.
    GLuint location;
    GLint components;
    BondAttributeType type;
    std::size_t offset;
};

// Describes one attribute to GL. It reads from whatever buffer is bound to GL_ARRAY_BUFFER at the
// moment of the call, so callers bind the right one first; base is the byte position of the first
// record to use.
void bondBindField(const BondField &field, GLsizei stride, std::size_t base, GLuint divisor)
{
    // With a buffer bound, GL takes the pointer argument as a byte offset. For a base of 1000 and
    // a field 12 bytes into the record it is 1012, and the next record's value lies stride bytes
    // further on.
    const auto *pointer = reinterpret_cast<const void *>(std::uintptr_t(base + field.offset));
    if (field.type == BondAttributeType::Int)
        glVertexAttribIPointer(field.location, field.components, GL_INT, stride, pointer);
    else
        glVertexAttribPointer(field.location, field.components, GL_FLOAT, GL_FALSE, stride, pointer);
    glEnableVertexAttribArray(field.location);
    // Set even when it is 0, because the divisor stays with the location in the vertex array and
    // an earlier binding may have left 1 there.
    glVertexAttribDivisor(field.location, divisor);
}

// Record gives both the stride and the size of a step of `first`, so it must be the type the
// buffer was filled with. Moving the base to record `first` makes instance or vertex 0 read that
// record, which lets a batch start part way into the buffer. checkEach looks for GL errors after
// each field, so that an error can be tied to one attribute.
template <typename Record>
void bondBindFields(GLuint buffer, int first, std::initializer_list<BondField> fields, GLuint divisor,
                    bool checkEach = false)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const std::size_t base = std::size_t(first) * sizeof(Record);
    for (const BondField &field : fields) {
        bondBindField(field, GLsizei(sizeof(Record)), base, divisor);
        if (checkEach)
            TQGraphicsBondsManager::checkGLError();
    }
}

// The three columns of the record's 3x3 rotation (a mat3 input) at
// consecutive locations.
template <typename Record>
void bondBindRotation(GLuint buffer, int first, GLuint location, GLuint divisor = kPerInstance)
{
    // The columns lie at byte offsets 0, 12 and 24 of the rotation, and from location 5 they take
    // 5, 6 and 7, which no other field of that program may use. A rotation of another size would
    // make these offsets wrong.
    static_assert(std::extent_v<decltype(Record::rotation)> == 9, "a 3x3 rotation");
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const std::size_t base = std::size_t(first) * sizeof(Record);
    for (GLuint column = 0; column < 3; ++column)
        bondBindField({location + column, 3, BondAttributeType::Float,
                       offsetof(Record, rotation) + column * 3 * sizeof(float)},
                      GLsizei(sizeof(Record)), base, divisor);
}

GLuint bondDivisorForStep(TQGraphicsBondsManager::RecordStep step)
{
    // A plain draw of points has one vertex per record, so the records must step with the vertices
    // there.
    return step == TQGraphicsBondsManager::RecordStep::PerPoint ? kPerVertex : kPerInstance;
}

// The prefab's vertex positions, from the array buffer the prefab bound; a
// plain draw of points reads the point prefab's one vertex, the origin, as a
// constant instead.
void bondBindPrefabPositions(TQGraphicsBondsManager::RecordStep step = TQGraphicsBondsManager::RecordStep::PerInstance)
{
    if (step == TQGraphicsBondsManager::RecordStep::PerPoint) {
        // With the array disabled, location 0 gives each vertex the constant set here, so the
        // vertex count can follow the records instead of the prefab's one vertex.
        glDisableVertexAttribArray(0);
        glVertexAttrib3f(0, 0.0f, 0.0f, 0.0f);
        return;
    }
    // Has to run before bondBindFields, which binds the record buffer to GL_ARRAY_BUFFER; after
    // that, this call would take positions from the records.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    // The draws of sphere bonds can put a per-instance record field at location 0, so the divisor
    // is set back here.
    glVertexAttribDivisor(0, kPerVertex);
}

template <typename Record>
std::size_t bondRadiusPairOffset(bool ellipsoids)
{
    return ellipsoids ? offsetof(Record, ellipsoidRadii) : offsetof(Record, sphereRadii);
}

} // namespace

bool TQGraphicsBondsManager::usesEllipsoidRadii_modelType(const TQStructure *structure, int modelType)
{
    // Polyhedra take ellipsoid radii when the structure asks for them, and a null structure gives
    // sphere radii there. The thermal ellipsoid model does not look at the structure at all.
    return modelType == kThermalEllipsoidModel ||
           (modelType == kPolyhedralModel && structure && structure->useEllipsoidsInPolyhedra());
}

// ---- Capture --------------------------------------------------------------------------------

void TQGraphicsBondsManager::bufferTFForShader_modelType_withOffset_buffers(GLuint, int modelType, int offset,
                                                                            const TQGraphicsBondBuffers &buffers) const
{
    using R = BondInstanceRec;
    const bool ellipsoids = usesEllipsoidRadii_modelType(buffers.structure().get(), modelType);
    // The capture has no prefab: location 0 carries endA and each vertex is one whole record, so
    // five records need five vertices. They come from bondDataBufferTwo, whereas
    // bufferForShader_modelType_withOffset_buffers reads bondDataBufferOne.
    bondBindFields<R>(buffers.bondDataBufferTwo(), offset,
                      {{0, 3, BondAttributeType::Float, offsetof(R, endA)},
                       {1, 3, BondAttributeType::Float, offsetof(R, endB)},
                       {4, 2, BondAttributeType::Float, bondRadiusPairOffset<R>(ellipsoids)},
                       {2, 2, BondAttributeType::Float, offsetof(R, bondOffset)},
                       {3, 3, BondAttributeType::Float, offsetof(R, offsetAxis)},
                       {5, 1, BondAttributeType::Float, offsetof(R, segmentLength)},
                       {6, 1, BondAttributeType::Float, offsetof(R, radius)}},
                      kPerVertex, true);
}

void TQGraphicsBondsManager::bufferOutlinesForTFShader_withOffset_modelType_buffers(
    GLuint, int offset, int modelType, const TQGraphicsBondBuffers &buffers) const
{
    using R = BondOutlineInstanceRec;
    const bool ellipsoids = usesEllipsoidRadii_modelType(buffers.structure().get(), modelType);
    // Fills the same locations, 0 to 6, as the capture of the bonds themselves, but stride and
    // offsets come from the outline record.
    bondBindFields<R>(buffers.bondOutlineDataBufferTwo(), offset,
                      {{0, 3, BondAttributeType::Float, offsetof(R, endA)},
                       {1, 3, BondAttributeType::Float, offsetof(R, endB)},
                       {4, 2, BondAttributeType::Float, bondRadiusPairOffset<R>(ellipsoids)},
                       {2, 2, BondAttributeType::Float, offsetof(R, bondOffset)},
                       {3, 3, BondAttributeType::Float, offsetof(R, offsetAxis)},
                       {5, 1, BondAttributeType::Float, offsetof(R, segmentLength)},
                       {6, 1, BondAttributeType::Float, offsetof(R, radius)}},
                      kPerVertex);
}

void TQGraphicsBondsManager::bufferSpheresForTFShader_withOffset_buffers(GLuint, int offset,
                                                                         const TQGraphicsBondBuffers &buffers) const
{
    using R = SphereBondInstanceRec;
    bondBindFields<R>(buffers.bondDataBufferTwo(), offset, {{0, 3, BondAttributeType::Float, offsetof(R, centre)}},
                      kPerVertex);
}

// ---- Draws --------------------------------------------------------------------------------

void TQGraphicsBondsManager::bufferForShader_modelType_withOffset_buffers(GLuint program, int modelType, int offset,
                                                                          const TQGraphicsBondBuffers &buffers,
                                                                          RecordStep step)
{
    using R = BondInstanceRec;
    bondBindPrefabPositions(step);
    const bool ellipsoids = usesEllipsoidRadii_modelType(buffers.structure().get(), modelType);
    // An entry with two components reads two adjacent values from the named field on, so the order
    // of members in the record matters. Together with the prefab position and the rotation, 15
    // locations are in use: 0 to 15 without 8. A new field has to fit into what is left.
    bondBindFields<R>(buffers.bondDataBufferOne(), offset,
                      {{13, 3, BondAttributeType::Float, offsetof(R, color1)},
                       {1, 3, BondAttributeType::Float, offsetof(R, color2)},
                       {4, 2, BondAttributeType::Float, bondRadiusPairOffset<R>(ellipsoids)},
                       {2, 2, BondAttributeType::Int, offsetof(R, style)},
                       {9, 2, BondAttributeType::Float, offsetof(R, bondOffset)},
                       {12, 3, BondAttributeType::Float, offsetof(R, offsetAxis)},
                       {11, 1, BondAttributeType::Float, offsetof(R, radius)},
                       {3, 3, BondAttributeType::Float, offsetof(R, tfLocation)},
                       {10, 1, BondAttributeType::Float, offsetof(R, tfLength)},
                       {15, 2, BondAttributeType::Float, offsetof(R, tfAlpha)},
                       {14, 2, BondAttributeType::Float, offsetof(R, tfStyle)}},
                      bondDivisorForStep(step));
    bondBindRotation<R>(buffers.bondDataBufferOne(), offset, 5, bondDivisorForStep(step));
    const GLint labelTexture = glGetUniformLocation(program, "labelTexture");
    // A location of -1 means the program has no active uniform of this name, and the texture is
    // then left alone. glUniform1i acts on the program in use, so `program` must be the current
    // one.
    if (labelTexture >= 0) {
        glActiveTexture(GL_TEXTURE0 + m_texUnitForLabels);
        glBindTexture(GL_TEXTURE_2D, m_bondLabelTexture);
        glUniform1i(labelTexture, GLint(m_texUnitForLabels));
        glActiveTexture(GL_TEXTURE0);
    }
}

void TQGraphicsBondsManager::bufferForShader320_modelType_withOffset_buffers(GLuint program, int modelType,
                                                                             int offset,
                                                                             const TQGraphicsBondBuffers &buffers,
                                                                             RecordStep step) const
{
    bufferForShader320_modelType_fromBuffer_withOffset_buffers(program, modelType, buffers.bondDataBufferOne(), offset,
                                                               buffers, step);
}

void TQGraphicsBondsManager::bufferForShader320_modelType_fromBuffer_withOffset_buffers(
    GLuint, int modelType, GLuint recordBuffer, int offset, const TQGraphicsBondBuffers &buffers,
    RecordStep step) const
{
    using R = BondInstanceRec;
    bondBindPrefabPositions(step);
    const bool ellipsoids = usesEllipsoidRadii_modelType(buffers.structure().get(), modelType);
    // recordBuffer must hold BondInstanceRec records; `buffers` is asked here just for the
    // structure that decides the radius pair. Ends and segment length come from endA, endB and
    // segmentLength, where the variant that takes a program reads tfLocation and tfLength.
    bondBindFields<R>(recordBuffer, offset,
                      {{1, 3, BondAttributeType::Float, offsetof(R, endA)},
                       {2, 3, BondAttributeType::Float, offsetof(R, endB)},
                       {12, 3, BondAttributeType::Float, offsetof(R, color1)},
                       {13, 3, BondAttributeType::Float, offsetof(R, color2)},
                       {9, 2, BondAttributeType::Float, bondRadiusPairOffset<R>(ellipsoids)},
                       {11, 2, BondAttributeType::Int, offsetof(R, style)},
                       {3, 2, BondAttributeType::Float, offsetof(R, bondOffset)},
                       {4, 3, BondAttributeType::Float, offsetof(R, offsetAxis)},
                       {10, 1, BondAttributeType::Float, offsetof(R, segmentLength)},
                       {14, 1, BondAttributeType::Float, offsetof(R, radius)}},
                      bondDivisorForStep(step));
    bondBindRotation<R>(recordBuffer, offset, 5, bondDivisorForStep(step));
}

void TQGraphicsBondsManager::bufferOutlinesForShader_modelType_withOffset_buffers_useRotation(
    GLuint, int, int offset, const TQGraphicsBondBuffers &buffers, bool useRotation) const
{
    using R = BondOutlineInstanceRec;
    bondBindPrefabPositions();
    // The model type goes unused because no radius pair is bound here, unlike in the 320 variant.
    // The selected field needs an integer input; the others are floats.
    bondBindFields<R>(buffers.bondOutlineDataBufferOne(), offset,
                      {{7, 1, BondAttributeType::Int, offsetof(R, selected)},
                       {6, 2, BondAttributeType::Float, offsetof(R, thickness)},
                       {8, 2, BondAttributeType::Float, offsetof(R, outlineOffset)},
                       {1, 3, BondAttributeType::Float, offsetof(R, tfLocation)},
                       {10, 2, BondAttributeType::Float, offsetof(R, tfAlpha)},
                       {9, 2, BondAttributeType::Float, offsetof(R, tfStyle)},
                       {2, 3, BondAttributeType::Float, offsetof(R, tfBondDir)},
                       {5, 1, BondAttributeType::Float, offsetof(R, tfBondLength)}},
                      kPerInstance);
    // The rotation starts at 12 because the outline fields already take 5 to 8. Without it,
    // locations 12 to 14 keep the state they had.
    if (useRotation)
        bondBindRotation<R>(buffers.bondOutlineDataBufferOne(), offset, 12);
}

void TQGraphicsBondsManager::bufferOutlinesForShader320_modelType_withOffset_buffers_useRotation(
    GLuint, int modelType, int offset, const TQGraphicsBondBuffers &buffers, bool useRotation) const
{
    using R = BondOutlineInstanceRec;
    bondBindPrefabPositions();
    const bool ellipsoids = usesEllipsoidRadii_modelType(buffers.structure().get(), modelType);
    // The selected, thickness and outlineOffset fields keep locations 7, 6 and 8 in both outline
    // variants; the others are numbered separately, so a change to one list does not carry over to
    // the other.
    bondBindFields<R>(buffers.bondOutlineDataBufferOne(), offset,
                      {{1, 3, BondAttributeType::Float, offsetof(R, endA)},
                       {2, 3, BondAttributeType::Float, offsetof(R, endB)},
                       {9, 2, BondAttributeType::Float, bondRadiusPairOffset<R>(ellipsoids)},
                       {7, 1, BondAttributeType::Int, offsetof(R, selected)},
                       {4, 2, BondAttributeType::Float, offsetof(R, bondOffset)},
                       {3, 3, BondAttributeType::Float, offsetof(R, offsetAxis)},
                       {5, 1, BondAttributeType::Float, offsetof(R, segmentLength)},
                       {10, 1, BondAttributeType::Float, offsetof(R, radius)},
                       {6, 2, BondAttributeType::Float, offsetof(R, thickness)},
                       {8, 2, BondAttributeType::Float, offsetof(R, outlineOffset)}},
                      kPerInstance);
    if (useRotation)
        bondBindRotation<R>(buffers.bondOutlineDataBufferOne(), offset, 12);
}

void TQGraphicsBondsManager::bufferSpheresForShader_withOffset_buffers(GLuint, int offset,
                                                                       const TQGraphicsBondBuffers &buffers,
                                                                       RecordStep step) const
{
    using R = SphereBondInstanceRec;
    // No prefab positions are bound: location 0 carries the record's tfLocation. Here tfStyle goes
    // in as one integer, whereas the solid bonds send it as two floats, so the programs' input
    // types differ.
    bondBindFields<R>(buffers.bondDataBufferOne(), offset,
                      {{1, 3, BondAttributeType::Float, offsetof(R, color)},
                       {2, 2, BondAttributeType::Int, offsetof(R, style)},
                       {3, 1, BondAttributeType::Float, offsetof(R, tfAlpha)},
                       {4, 1, BondAttributeType::Int, offsetof(R, tfStyle)},
                       {0, 3, BondAttributeType::Float, offsetof(R, tfLocation)}},
                      bondDivisorForStep(step));
}

void TQGraphicsBondsManager::bufferSpheresForShader320_withOffset_buffers(GLuint, int offset,
                                                                          const TQGraphicsBondBuffers &buffers,
                                                                          RecordStep step) const
{
    using R = SphereBondInstanceRec;
    // Reads centre where the other variant reads tfLocation, and leaves locations 3 and 4
    // untouched, as it sends neither tfAlpha nor tfStyle.
    bondBindFields<R>(buffers.bondDataBufferOne(), offset,
                      {{0, 3, BondAttributeType::Float, offsetof(R, centre)},
                       {1, 3, BondAttributeType::Float, offsetof(R, color)},
                       {2, 2, BondAttributeType::Int, offsetof(R, style)}},
                      bondDivisorForStep(step));
}
