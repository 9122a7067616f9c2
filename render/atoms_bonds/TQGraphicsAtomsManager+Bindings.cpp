// Pointing the programs' vertex attributes at the instance records. Every
// binding is a table of record fields, found by name (4.1 draws, captures)
// or at fixed locations (3.2 draws), bound by one routine.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "platform/TQLog.h"
#include "render/atoms_bonds/AtomVectorInstanceRec.h"
#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsVectorBuffers.h"

#include <cstddef>
#include <cstdint>

namespace {

enum class AttributeType { Float, Int };

constexpr GLsizei kAtomStride = sizeof(AtomInstanceRec);
constexpr GLsizei kVectorStride = sizeof(AtomVectorInstanceRec);
constexpr GLuint kPerInstance = 1;
constexpr GLuint kPerVertex = 0;

// One record field: at a fixed location, or (location -1) at the program's
// attribute of that name. A field of several columns (axes, a matrix)
// takes consecutive locations, one column each.
struct RecordField {
    const char *name;
    GLint location;
    GLint components;
    AttributeType type;
    std::size_t offset;
    int columns = 1;
};

// Integers stay integers (no conversion to float).
void bindingsAttribute(GLint location, GLint components, AttributeType type, GLsizei stride, std::size_t byteOffset,
                       GLuint divisor)
{
    if (location < 0)
        return;
    const auto *pointer = reinterpret_cast<const void *>(std::uintptr_t(byteOffset));
    if (type == AttributeType::Int)
        glVertexAttribIPointer(GLuint(location), components, GL_INT, stride, pointer);
    else
        glVertexAttribPointer(GLuint(location), components, GL_FLOAT, GL_FALSE, stride, pointer);
    glEnableVertexAttribArray(GLuint(location));
    glVertexAttribDivisor(GLuint(location), divisor);
}

// The fields of the record `first` on, from the buffer bound to the array
// target; a named field the program lacks is skipped.
void bindingsRecordFields(GLuint program, std::span<const RecordField> fields, GLsizei stride, int first,
                          GLuint divisor)
{
    const std::size_t base = std::size_t(first) * std::size_t(stride);
    for (const RecordField &field : fields) {
        const GLint location = field.name ? glGetAttribLocation(program, field.name) : field.location;
        if (location < 0)
            continue;
        const std::size_t columnBytes = std::size_t(field.components) * sizeof(float);
        for (int column = 0; column < field.columns; ++column)
            bindingsAttribute(location + column, field.components, field.type, stride,
                              base + field.offset + std::size_t(column) * columnBytes, divisor);
    }
}

const char *const kAtomBufferMissing = "Atom data buffer is not a buffer!";
const char *const kVectorBufferMissing = "Vector data buffer is not a buffer!";

// The caller's mesh (bound before the call, three floats per vertex) at
// meshLocation when there is one, then the records' fields from the buffer;
// false, logged, when the buffer is not a buffer.
bool bindingsRecords(GLuint program, GLint meshLocation, GLuint buffer, const char *missingMessage,
                     std::span<const RecordField> fields, GLsizei stride, int first, GLuint divisor)
{
    bindingsAttribute(meshLocation, 3, AttributeType::Float, 0, 0, kPerVertex);
    if (buffer == 0 || !glIsBuffer(buffer)) {
        TQLog::processLog(QLatin1String(missingMessage));
        return false;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    bindingsRecordFields(program, fields, stride, first, divisor);
    return true;
}

constexpr GLint kNoMesh = -1;
constexpr GLint kMeshLocation = 0;

const RecordField kAtomDrawFields[] = {
    {"vAtomColor", -1, 4, AttributeType::Float, offsetof(AtomInstanceRec, atomColor)},
    {"vAtomRadius", -1, 1, AttributeType::Float, offsetof(AtomInstanceRec, atomRadius)},
    {"vZScale", -1, 1, AttributeType::Float, offsetof(AtomInstanceRec, zScale)},
    {"vSphereStyle", -1, 1, AttributeType::Int, offsetof(AtomInstanceRec, sphereStyle)},
    {"vEllipsoidStyle", -1, 2, AttributeType::Int, offsetof(AtomInstanceRec, ellipsoidTransparency)},
    {"vPolyStyle", -1, 1, AttributeType::Int, offsetof(AtomInstanceRec, polyStyle)},
    {"vSelected", -1, 1, AttributeType::Int, offsetof(AtomInstanceRec, selected)},
    {"atomLabelCoords", -1, 4, AttributeType::Float, offsetof(AtomInstanceRec, atomLabelCoords)},
    {"vDepthAlpha", -1, 1, AttributeType::Float, offsetof(AtomInstanceRec, depthAlpha)},
    {"vAtomOrigin", -1, 3, AttributeType::Float, offsetof(AtomInstanceRec, atomOrigin)},
    {"vDepthStyle", -1, 1, AttributeType::Int, offsetof(AtomInstanceRec, depthStyle)},
    {"vOrthoAxes", -1, 3, AttributeType::Float, offsetof(AtomInstanceRec, viewAxes), 3},
};

const RecordField kAtomSphere320Fields[] = {
    {nullptr, 1, 3, AttributeType::Float, offsetof(AtomInstanceRec, position)},
    {nullptr, 2, 4, AttributeType::Float, offsetof(AtomInstanceRec, atomColor)},
    {nullptr, 4, 1, AttributeType::Float, offsetof(AtomInstanceRec, atomRadius)},
    {nullptr, 3, 2, AttributeType::Int, offsetof(AtomInstanceRec, sphereStyle)},
    {nullptr, 5, 1, AttributeType::Int, offsetof(AtomInstanceRec, selected)},
};

const RecordField kAtomEllipsoid320Fields[] = {
    {nullptr, 1, 3, AttributeType::Float, offsetof(AtomInstanceRec, position)},
    {nullptr, 6, 3, AttributeType::Float, offsetof(AtomInstanceRec, axes), 3},
    {nullptr, 2, 4, AttributeType::Float, offsetof(AtomInstanceRec, atomColor)},
    {nullptr, 4, 1, AttributeType::Float, offsetof(AtomInstanceRec, atomRadius)},
    {nullptr, 9, 1, AttributeType::Float, offsetof(AtomInstanceRec, zScale)},
    {nullptr, 3, 2, AttributeType::Int, offsetof(AtomInstanceRec, ellipsoidTransparency)},
    {nullptr, 5, 1, AttributeType::Int, offsetof(AtomInstanceRec, selected)},
};

// The capture's input: the records as built, one point per record.
const RecordField kAtomCaptureFields[] = {
    {"vPosition", -1, 3, AttributeType::Float, offsetof(AtomInstanceRec, position)},
    {"vAxes", -1, 3, AttributeType::Float, offsetof(AtomInstanceRec, axes), 3},
};

// Rotation, length, colour, style factor and selection: what both paths'
// arrows are shaped from.
const RecordField kVectorShapeFields[] = {
    {nullptr, 5, 4, AttributeType::Float, offsetof(AtomVectorInstanceRec, rotation), 4},
    {nullptr, 3, 2, AttributeType::Float, offsetof(AtomVectorInstanceRec, length)},
    {nullptr, 2, 3, AttributeType::Float, offsetof(AtomVectorInstanceRec, color)},
    {nullptr, 9, 1, AttributeType::Float, offsetof(AtomVectorInstanceRec, styleFactor)},
    {nullptr, 11, 1, AttributeType::Int, offsetof(AtomVectorInstanceRec, selected)},
};

// Where the arrow starts and how faded it is, as the capture wrote them.
const RecordField kVectorCapturedFields[] = {
    {nullptr, 1, 3, AttributeType::Float, offsetof(AtomVectorInstanceRec, vectorOrigin)},
    {nullptr, 12, 1, AttributeType::Float, offsetof(AtomVectorInstanceRec, depthAlpha)},
    {nullptr, 10, 1, AttributeType::Int, offsetof(AtomVectorInstanceRec, depthStyle)},
};

// The 3.2 programs place the arrow from the start as built.
const RecordField kVectorBuiltStartFields[] = {
    {nullptr, 1, 3, AttributeType::Float, offsetof(AtomVectorInstanceRec, position)},
};

// The arrow prefab binds its own mesh at location 0.
void bindingsVectorRecords(GLuint program, const TQGraphicsVectorBuffers &buffers, int offset,
                           std::span<const RecordField> startFields)
{
    if (bindingsRecords(program, kNoMesh, buffers.vectorDataBufferOne(), kVectorBufferMissing, kVectorShapeFields,
                        kVectorStride, offset, kPerInstance))
        bindingsRecordFields(program, startFields, kVectorStride, offset, kPerInstance);
}

const RecordField kVectorCaptureFields[] = {
    {nullptr, 0, 3, AttributeType::Float, offsetof(AtomVectorInstanceRec, position)},
};

} // namespace

bool TQGraphicsAtomsManager::bufferForShader_withOffset_buffers(GLuint program, int offset,
                                                                const TQGraphicsAtomBuffers &buffers) const
{
    return bindingsRecords(program, glGetAttribLocation(program, "vPosition"), buffers.atomDataBufferOne(),
                           kAtomBufferMissing, kAtomDrawFields, kAtomStride, offset, kPerInstance);
}

bool TQGraphicsAtomsManager::bufferForShader320_withOffset_buffers(GLuint program, int offset,
                                                                   const TQGraphicsAtomBuffers &buffers) const
{
    return bindingsRecords(program, kMeshLocation, buffers.atomDataBufferOne(), kAtomBufferMissing,
                           kAtomSphere320Fields, kAtomStride, offset, kPerInstance);
}

bool TQGraphicsAtomsManager::bufferForEllipsoidShader320_withOffset_buffers(GLuint program, int offset,
                                                                            const TQGraphicsAtomBuffers &buffers) const
{
    return bindingsRecords(program, kMeshLocation, buffers.atomDataBufferOne(), kAtomBufferMissing,
                           kAtomEllipsoid320Fields, kAtomStride, offset, kPerInstance);
}

bool TQGraphicsAtomsManager::bufferTFForShader_withOffset_buffers(GLuint program, int offset,
                                                                  const TQGraphicsAtomBuffers &buffers) const
{
    return bindingsRecords(program, kNoMesh, buffers.atomDataBufferTwo(), kAtomBufferMissing, kAtomCaptureFields,
                           kAtomStride, offset, kPerVertex);
}

void TQGraphicsAtomsManager::bufferVectorsForShader_withBuffers_offset(GLuint program,
                                                                       const TQGraphicsVectorBuffers &buffers,
                                                                       int offset) const
{
    bindingsVectorRecords(program, buffers, offset, kVectorCapturedFields);
}

void TQGraphicsAtomsManager::bufferVectorsForShader320_withBuffers_offset(GLuint program,
                                                                          const TQGraphicsVectorBuffers &buffers,
                                                                          int offset) const
{
    bindingsVectorRecords(program, buffers, offset, kVectorBuiltStartFields);
}

bool TQGraphicsAtomsManager::bufferVectorTFForShader_withOffset_buffers(GLuint program, int offset,
                                                                        const TQGraphicsVectorBuffers &buffers) const
{
    return bindingsRecords(program, kNoMesh, buffers.vectorDataBufferTwo(), kVectorBufferMissing,
                           kVectorCaptureFields, kVectorStride, offset, kPerVertex);
}
