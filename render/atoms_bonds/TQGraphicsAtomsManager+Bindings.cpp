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

// Chooses the GL call that describes the field, since an integer shader input needs
// glVertexAttribIPointer.
enum class BindingsAttributeType { Float, Int };

constexpr GLsizei kBindingsAtomStride = sizeof(AtomInstanceRec);
constexpr GLsizei kBindingsVectorStride = sizeof(AtomVectorInstanceRec);
// Divisors: with 1 an attribute steps once per instance, so a whole mesh shares one record; with 0
// it steps once per vertex, which is right when each record is itself a point.
constexpr GLuint kBindingsPerInstance = 1;
constexpr GLuint kBindingsPerVertex = 0;

// One record field: at a fixed location, or (location -1) at the program's
// attribute of that name. A field of several columns (axes, a matrix)
// takes consecutive locations, one column each.
struct BindingsRecordField {
    // A non-null name wins over location, which is then ignored; null means that location is used
    // as it stands.
    const char *name;
    GLint location;
    GLint components;
    BindingsAttributeType type;
    // Bytes from the start of the record, not from the start of the buffer.
    std::size_t offset;
    // Left at 1 for plain fields, so the tables give it only for axes and matrices.
    int columns = 1;
};

// Integers stay integers (no conversion to float).
void bindingsAttribute(GLint location, GLint components, BindingsAttributeType type, GLsizei stride,
                       std::size_t byteOffset, GLuint divisor)
{
    // Covers both a caller without a mesh and a name GL did not find; -1 cast to GLuint would be a
    // huge, invalid index.
    if (location < 0)
        return;
    // With a buffer bound to GL_ARRAY_BUFFER, GL reads this pointer argument as a byte offset into
    // that buffer.
    const auto *pointer = reinterpret_cast<const void *>(std::uintptr_t(byteOffset));
    if (type == BindingsAttributeType::Int)
        glVertexAttribIPointer(GLuint(location), components, GL_INT, stride, pointer);
    else
        glVertexAttribPointer(GLuint(location), components, GL_FLOAT, GL_FALSE, stride, pointer);
    glEnableVertexAttribArray(GLuint(location));
    // Set on every binding, 0 included, because a location keeps the divisor of its last use and a
    // mesh may now sit where a record field was.
    glVertexAttribDivisor(GLuint(location), divisor);
}

// The fields of the record `first` on, from the buffer bound to the array
// target; a named field the program lacks is skipped.
void bindingsRecordFields(GLuint program, std::span<const BindingsRecordField> fields, GLsizei stride, int first,
                          GLuint divisor)
{
    // The starting record is folded into the attribute pointers, so the draw itself can count from
    // 0. Both factors are widened before multiplying, so a large record index does not overflow
    // int.
    const std::size_t base = std::size_t(first) * std::size_t(stride);
    for (const BindingsRecordField &field : fields) {
        const GLint location = field.name ? glGetAttribLocation(program, field.name) : field.location;
        if (location < 0)
            continue;
        // Columns are packed floats. For vOrthoAxes, 3 components make 12 bytes, so its columns
        // lie 0, 12 and 24 bytes into the field and go to locations L, L+1 and L+2. Integer fields
        // have a single column, so this step does not affect them.
        const std::size_t columnBytes = std::size_t(field.components) * sizeof(float);
        for (int column = 0; column < field.columns; ++column)
            bindingsAttribute(location + column, field.components, field.type, stride,
                              base + field.offset + std::size_t(column) * columnBytes, divisor);
    }
}

const char *const kBindingsAtomBufferMissing = "Atom data buffer is not a buffer!";
const char *const kBindingsVectorBufferMissing = "Vector data buffer is not a buffer!";

// The caller's mesh (bound before the call, three floats per vertex) at
// meshLocation when there is one, then the records' fields from the buffer;
// false, logged, when the buffer is not a buffer.
bool bindingsRecords(GLuint program, GLint meshLocation, GLuint buffer, const char *missingMessage,
                     std::span<const BindingsRecordField> fields, GLsizei stride, int first, GLuint divisor)
{
    // Must come before the record buffer is bound, because the attribute call captures whichever
    // buffer is on the array target at that moment. Stride 0 means tightly packed positions.
    bindingsAttribute(meshLocation, 3, BindingsAttributeType::Float, 0, 0, kBindingsPerVertex);
    // glIsBuffer is also false for a name that was generated but never bound, so a holder whose
    // store was not yet made is refused here too. The record attributes are then left as they
    // were.
    if (buffer == 0 || !glIsBuffer(buffer)) {
        TQLog::processLog(QLatin1String(missingMessage));
        return false;
    }
    // Stays bound on return, and bindingsVectorRecords relies on that to add more fields from the
    // same buffer.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    bindingsRecordFields(program, fields, stride, first, divisor);
    return true;
}

// Passed as the mesh location, it makes bindingsAttribute return at once, leaving the array
// target's buffer unused until the records are bound.
constexpr GLint kBindingsNoMesh = -1;
constexpr GLint kBindingsMeshLocation = 0;

// Records drawn one point each need no mesh: the point prefab's one vertex,
// the origin, is the same for every record, so it is a constant attribute.
void bindingsPointOrigin(GLint meshLocation)
{
    if (meshLocation < 0)
        return;
    // With the array disabled, the shader reads the constant value set next for each vertex. An
    // array left enabled by an earlier mesh draw would hide that value.
    glDisableVertexAttribArray(GLuint(meshLocation));
    glVertexAttrib3f(GLuint(meshLocation), 0.0f, 0.0f, 0.0f);
}

// Looked up by name, so one table serves programs that use different subsets of these inputs.
// vPosition is not in it, because in these draws that name belongs to the mesh or to the constant
// origin. vEllipsoidStyle reads two integers, so the record must keep the integer that belongs
// with ellipsoidTransparency directly after it.
const BindingsRecordField kAtomDrawFields[] = {
    {"vAtomColor", -1, 4, BindingsAttributeType::Float, offsetof(AtomInstanceRec, atomColor)},
    {"vAtomRadius", -1, 1, BindingsAttributeType::Float, offsetof(AtomInstanceRec, atomRadius)},
    {"vZScale", -1, 1, BindingsAttributeType::Float, offsetof(AtomInstanceRec, zScale)},
    {"vSphereStyle", -1, 1, BindingsAttributeType::Int, offsetof(AtomInstanceRec, sphereStyle)},
    {"vEllipsoidStyle", -1, 2, BindingsAttributeType::Int, offsetof(AtomInstanceRec, ellipsoidTransparency)},
    {"vPolyStyle", -1, 1, BindingsAttributeType::Int, offsetof(AtomInstanceRec, polyStyle)},
    {"vSelected", -1, 1, BindingsAttributeType::Int, offsetof(AtomInstanceRec, selected)},
    {"atomLabelCoords", -1, 4, BindingsAttributeType::Float, offsetof(AtomInstanceRec, atomLabelCoords)},
    {"vDepthAlpha", -1, 1, BindingsAttributeType::Float, offsetof(AtomInstanceRec, depthAlpha)},
    {"vAtomOrigin", -1, 3, BindingsAttributeType::Float, offsetof(AtomInstanceRec, atomOrigin)},
    {"vDepthStyle", -1, 1, BindingsAttributeType::Int, offsetof(AtomInstanceRec, depthStyle)},
    {"vOrthoAxes", -1, 3, BindingsAttributeType::Float, offsetof(AtomInstanceRec, viewAxes), 3},
};

// These locations must match the ones the 3.2 sphere programs use, as nothing is looked up by
// name. Location 0 is left to the mesh. Location 3 takes two adjacent integers starting at
// sphereStyle, so reordering the record there changes what the shader receives.
const BindingsRecordField kAtomSphere320Fields[] = {
    {nullptr, 1, 3, BindingsAttributeType::Float, offsetof(AtomInstanceRec, position)},
    {nullptr, 2, 4, BindingsAttributeType::Float, offsetof(AtomInstanceRec, atomColor)},
    {nullptr, 4, 1, BindingsAttributeType::Float, offsetof(AtomInstanceRec, atomRadius)},
    {nullptr, 3, 2, BindingsAttributeType::Int, offsetof(AtomInstanceRec, sphereStyle)},
    {nullptr, 5, 1, BindingsAttributeType::Int, offsetof(AtomInstanceRec, selected)},
};

// Shares locations 1, 2, 4 and 5 with the sphere table, but location 3 starts at
// ellipsoidTransparency instead of sphereStyle. The three axes columns fill locations 6, 7 and 8,
// which is why zScale sits at 9.
const BindingsRecordField kAtomEllipsoid320Fields[] = {
    {nullptr, 1, 3, BindingsAttributeType::Float, offsetof(AtomInstanceRec, position)},
    {nullptr, 6, 3, BindingsAttributeType::Float, offsetof(AtomInstanceRec, axes), 3},
    {nullptr, 2, 4, BindingsAttributeType::Float, offsetof(AtomInstanceRec, atomColor)},
    {nullptr, 4, 1, BindingsAttributeType::Float, offsetof(AtomInstanceRec, atomRadius)},
    {nullptr, 9, 1, BindingsAttributeType::Float, offsetof(AtomInstanceRec, zScale)},
    {nullptr, 3, 2, BindingsAttributeType::Int, offsetof(AtomInstanceRec, ellipsoidTransparency)},
    {nullptr, 5, 1, BindingsAttributeType::Int, offsetof(AtomInstanceRec, selected)},
};

// The capture's input: the records in the holder's capture window, one point per record.
const BindingsRecordField kAtomCaptureFields[] = {
    {"vPosition", -1, 3, BindingsAttributeType::Float, offsetof(AtomInstanceRec, position)},
    {"vAxes", -1, 3, BindingsAttributeType::Float, offsetof(AtomInstanceRec, axes), 3},
};

// Rotation, length, colour, style factor and selection: what both paths'
// arrows are shaped from.
const BindingsRecordField kVectorShapeFields[] = {
    {nullptr, 5, 4, BindingsAttributeType::Float, offsetof(AtomVectorInstanceRec, rotation), 4},
    {nullptr, 3, 2, BindingsAttributeType::Float, offsetof(AtomVectorInstanceRec, length)},
    {nullptr, 2, 3, BindingsAttributeType::Float, offsetof(AtomVectorInstanceRec, color)},
    {nullptr, 9, 1, BindingsAttributeType::Float, offsetof(AtomVectorInstanceRec, styleFactor)},
    {nullptr, 11, 1, BindingsAttributeType::Int, offsetof(AtomVectorInstanceRec, selected)},
};

// Where the arrow starts and how faded it is, as the capture wrote them.
const BindingsRecordField kVectorCapturedFields[] = {
    {nullptr, 1, 3, BindingsAttributeType::Float, offsetof(AtomVectorInstanceRec, vectorOrigin)},
    {nullptr, 12, 1, BindingsAttributeType::Float, offsetof(AtomVectorInstanceRec, depthAlpha)},
    {nullptr, 10, 1, BindingsAttributeType::Int, offsetof(AtomVectorInstanceRec, depthStyle)},
};

// The 3.2 programs place the arrow from the start as built.
const BindingsRecordField kVectorBuiltStartFields[] = {
    {nullptr, 1, 3, BindingsAttributeType::Float, offsetof(AtomVectorInstanceRec, position)},
};

// The arrow prefab binds its own mesh at location 0.
void bindingsVectorRecords(GLuint program, const TQGraphicsVectorBuffers &buffers, int offset,
                           std::span<const BindingsRecordField> startFields)
{
    // The start fields go in a second pass over the same records and need the buffer bound by the
    // first, so they are added only when that succeeded. Both passes take the same stride and
    // offset, which keeps shape and start on the same arrow.
    if (bindingsRecords(program, kBindingsNoMesh, buffers.vectorDataBufferOne(), kBindingsVectorBufferMissing,
                        kVectorShapeFields, kBindingsVectorStride, offset, kBindingsPerInstance))
        bindingsRecordFields(program, startFields, kBindingsVectorStride, offset, kBindingsPerInstance);
}

// Only the start as built feeds the capture. It can use location 0 because no arrow mesh is bound
// during it.
const BindingsRecordField kVectorCaptureFields[] = {
    {nullptr, 0, 3, BindingsAttributeType::Float, offsetof(AtomVectorInstanceRec, position)},
};

} // namespace

// Instanced draw of a mesh by the named-attribute programs. The caller's mesh goes to vPosition
// and the records from buffer one step once per instance, beginning at record offset.
bool TQGraphicsAtomsManager::bufferForShader_withOffset_buffers(GLuint program, int offset,
                                                                const TQGraphicsAtomBuffers &buffers) const
{
    return bindingsRecords(program, glGetAttribLocation(program, "vPosition"), buffers.atomDataBufferOne(),
                           kBindingsAtomBufferMissing, kAtomDrawFields, kBindingsAtomStride, offset,
                           kBindingsPerInstance);
}

// As above for the fixed-location sphere programs, with the mesh at location 0; program is passed
// on but never queried, since no field in the table has a name.
bool TQGraphicsAtomsManager::bufferForShader320_withOffset_buffers(GLuint program, int offset,
                                                                   const TQGraphicsAtomBuffers &buffers) const
{
    return bindingsRecords(program, kBindingsMeshLocation, buffers.atomDataBufferOne(), kBindingsAtomBufferMissing,
                           kAtomSphere320Fields, kBindingsAtomStride, offset, kBindingsPerInstance);
}

// Uses the holder's buffer one, the same records the mesh draws read.
bool TQGraphicsAtomsManager::bufferPointsForShader_withOffset_buffers(GLuint program, int offset,
                                                                      const TQGraphicsAtomBuffers &buffers) const
{
    return bufferPointsForShader_withOffset_buffer(program, offset, buffers.atomDataBufferOne());
}

// Fixed-location counterpart, also on the holder's buffer one.
bool TQGraphicsAtomsManager::bufferPointsForShader320_withOffset_buffers(GLuint program, int offset,
                                                                         const TQGraphicsAtomBuffers &buffers) const
{
    return bufferPointsForShader320_withOffset_buffer(program, offset, buffers.atomDataBufferOne());
}

// Takes a bare buffer name, so records outside an atom holder can be drawn as points too. They
// must have the AtomInstanceRec layout. The divisor is 0 because each record is one vertex here;
// with 1, every point of a non-instanced draw would read the first record.
bool TQGraphicsAtomsManager::bufferPointsForShader_withOffset_buffer(GLuint program, int offset, GLuint buffer) const
{
    bindingsPointOrigin(glGetAttribLocation(program, "vPosition"));
    return bindingsRecords(program, kBindingsNoMesh, buffer, kBindingsAtomBufferMissing, kAtomDrawFields,
                           kBindingsAtomStride, offset, kBindingsPerVertex);
}

// The origin goes to location 0, where the mesh draws of these programs have their vertices, so
// the same shader works for points.
bool TQGraphicsAtomsManager::bufferPointsForShader320_withOffset_buffer(GLuint program, int offset,
                                                                        GLuint buffer) const
{
    bindingsPointOrigin(kBindingsMeshLocation);
    return bindingsRecords(program, kBindingsNoMesh, buffer, kBindingsAtomBufferMissing, kAtomSphere320Fields,
                           kBindingsAtomStride, offset, kBindingsPerVertex);
}

// Differs from the sphere binding only in its table, which adds the axes and zScale and reads the
// ellipsoid's integer pair.
bool TQGraphicsAtomsManager::bufferForEllipsoidShader320_withOffset_buffers(GLuint program, int offset,
                                                                            const TQGraphicsAtomBuffers &buffers) const
{
    return bindingsRecords(program, kBindingsMeshLocation, buffers.atomDataBufferOne(), kBindingsAtomBufferMissing,
                           kAtomEllipsoid320Fields, kBindingsAtomStride, offset, kBindingsPerInstance);
}

// Reads buffer two, while the draws read buffer one. Here vPosition is the record's own position
// rather than a mesh vertex, so no mesh is bound.
bool TQGraphicsAtomsManager::bufferTFForShader_withOffset_buffers(GLuint program, int offset,
                                                                  const TQGraphicsAtomBuffers &buffers) const
{
    return bindingsRecords(program, kBindingsNoMesh, buffers.atomDataBufferTwo(), kBindingsAtomBufferMissing,
                           kAtomCaptureFields, kBindingsAtomStride, offset, kBindingsPerVertex);
}

// Reads the start, fade and depth style from the captured fields, so the capture must have filled
// these records before the draw. A buffer that is not one is only logged, as nothing is returned.
void TQGraphicsAtomsManager::bufferVectorsForShader_withBuffers_offset(GLuint program,
                                                                       const TQGraphicsVectorBuffers &buffers,
                                                                       int offset) const
{
    bindingsVectorRecords(program, buffers, offset, kVectorCapturedFields);
}

// Needs no capture: the start comes from position, and locations 10 and 12 are not touched.
void TQGraphicsAtomsManager::bufferVectorsForShader320_withBuffers_offset(GLuint program,
                                                                          const TQGraphicsVectorBuffers &buffers,
                                                                          int offset) const
{
    bindingsVectorRecords(program, buffers, offset, kVectorBuiltStartFields);
}

// Reads vector buffer two, one point per record, mirroring the atom capture.
bool TQGraphicsAtomsManager::bufferVectorTFForShader_withOffset_buffers(GLuint program, int offset,
                                                                        const TQGraphicsVectorBuffers &buffers) const
{
    return bindingsRecords(program, kBindingsNoMesh, buffers.vectorDataBufferTwo(), kBindingsVectorBufferMissing,
                           kVectorCaptureFields, kBindingsVectorStride, offset, kBindingsPerVertex);
}
