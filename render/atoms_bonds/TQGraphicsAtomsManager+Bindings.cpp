// Pointing the programs' vertex attributes at the instance records.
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

// One record attribute: integers stay integers (no conversion to float).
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

// The caller's mesh, bound before the call: three floats per vertex.
void bindingsMeshAt(GLint location)
{
    bindingsAttribute(location, 3, AttributeType::Float, 0, 0, 0);
}

struct NamedField {
    const char *name;
    GLint components;
    AttributeType type;
    std::size_t offset;
    int locations; // consecutive locations, one per 3-float column
};

const NamedField kAtomDrawFields[] = {
    {"vAtomColor", 4, AttributeType::Float, offsetof(AtomInstanceRec, atomColor), 1},
    {"vAtomRadius", 1, AttributeType::Float, offsetof(AtomInstanceRec, atomRadius), 1},
    {"vZScale", 1, AttributeType::Float, offsetof(AtomInstanceRec, zScale), 1},
    {"vSphereStyle", 1, AttributeType::Int, offsetof(AtomInstanceRec, sphereStyle), 1},
    {"vEllipsoidStyle", 2, AttributeType::Int, offsetof(AtomInstanceRec, ellipsoidTransparency), 1},
    {"vPolyStyle", 1, AttributeType::Int, offsetof(AtomInstanceRec, polyStyle), 1},
    {"vSelected", 1, AttributeType::Int, offsetof(AtomInstanceRec, selected), 1},
    {"atomLabelCoords", 4, AttributeType::Float, offsetof(AtomInstanceRec, atomLabelCoords), 1},
    {"vDepthAlpha", 1, AttributeType::Float, offsetof(AtomInstanceRec, depthAlpha), 1},
    {"vAtomOrigin", 3, AttributeType::Float, offsetof(AtomInstanceRec, atomOrigin), 1},
    {"vDepthStyle", 1, AttributeType::Int, offsetof(AtomInstanceRec, depthStyle), 1},
    {"vOrthoAxes", 3, AttributeType::Float, offsetof(AtomInstanceRec, viewAxes), 3},
};

void bindingsNamedFields(GLuint program, std::span<const NamedField> fields, GLsizei stride, std::size_t base,
                         GLuint divisor)
{
    for (const NamedField &field : fields) {
        const GLint location = glGetAttribLocation(program, field.name);
        if (location < 0)
            continue;
        for (int column = 0; column < field.locations; ++column)
            bindingsAttribute(location + column, field.components, field.type, stride,
                              base + field.offset + std::size_t(column) * 3 * sizeof(float), divisor);
    }
}

bool bindingsBufferIsUsable(GLuint buffer, const char *message)
{
    if (buffer != 0 && glIsBuffer(buffer))
        return true;
    TQLog::processLog(QLatin1String(message));
    return false;
}

const char *const kAtomBufferMissing = "Atom data buffer is not a buffer!";
const char *const kVectorBufferMissing = "Vector data buffer is not a buffer!";

// The three axis ends of the records, at three consecutive locations.
void bindingsAxesAt(GLint location, std::size_t base, GLuint divisor)
{
    for (int column = 0; column < 3; ++column)
        bindingsAttribute(location + column, 3, AttributeType::Float, kAtomStride,
                          base + offsetof(AtomInstanceRec, axes) + std::size_t(column) * 3 * sizeof(float), divisor);
}

// The vector fields both paths draw from: rotation, length, colour, style
// factor and selection.
void bindingsVectorShapeFields(std::size_t base)
{
    for (int column = 0; column < 4; ++column)
        bindingsAttribute(5 + column, 4, AttributeType::Float, kVectorStride,
                          base + offsetof(AtomVectorInstanceRec, rotation) + std::size_t(column) * 4 * sizeof(float), 1);
    bindingsAttribute(3, 2, AttributeType::Float, kVectorStride, base + offsetof(AtomVectorInstanceRec, length), 1);
    bindingsAttribute(2, 3, AttributeType::Float, kVectorStride, base + offsetof(AtomVectorInstanceRec, color), 1);
    bindingsAttribute(9, 1, AttributeType::Float, kVectorStride, base + offsetof(AtomVectorInstanceRec, styleFactor),
                      1);
    bindingsAttribute(11, 1, AttributeType::Int, kVectorStride, base + offsetof(AtomVectorInstanceRec, selected), 1);
}

} // namespace

bool TQGraphicsAtomsManager::bufferForShader_withOffset_buffers(GLuint program, int offset,
                                                                const TQGraphicsAtomBuffers &buffers) const
{
    bindingsMeshAt(glGetAttribLocation(program, "vPosition"));
    if (!bindingsBufferIsUsable(buffers.atomDataBufferOne(), kAtomBufferMissing))
        return false;
    glBindBuffer(GL_ARRAY_BUFFER, buffers.atomDataBufferOne());
    bindingsNamedFields(program, kAtomDrawFields, kAtomStride, std::size_t(offset) * kAtomStride, 1);
    return true;
}

bool TQGraphicsAtomsManager::bufferForShader320_withOffset_buffers(GLuint, int offset,
                                                                   const TQGraphicsAtomBuffers &buffers) const
{
    bindingsMeshAt(0);
    if (!bindingsBufferIsUsable(buffers.atomDataBufferOne(), kAtomBufferMissing))
        return false;
    glBindBuffer(GL_ARRAY_BUFFER, buffers.atomDataBufferOne());
    const std::size_t base = std::size_t(offset) * kAtomStride;
    bindingsAttribute(1, 3, AttributeType::Float, kAtomStride, base + offsetof(AtomInstanceRec, position), 1);
    bindingsAttribute(2, 4, AttributeType::Float, kAtomStride, base + offsetof(AtomInstanceRec, atomColor), 1);
    bindingsAttribute(4, 1, AttributeType::Float, kAtomStride, base + offsetof(AtomInstanceRec, atomRadius), 1);
    bindingsAttribute(3, 2, AttributeType::Int, kAtomStride, base + offsetof(AtomInstanceRec, sphereStyle), 1);
    bindingsAttribute(5, 1, AttributeType::Int, kAtomStride, base + offsetof(AtomInstanceRec, selected), 1);
    return true;
}

bool TQGraphicsAtomsManager::bufferForEllipsoidShader320_withOffset_buffers(GLuint, int offset,
                                                                            const TQGraphicsAtomBuffers &buffers) const
{
    bindingsMeshAt(0);
    if (!bindingsBufferIsUsable(buffers.atomDataBufferOne(), kAtomBufferMissing))
        return false;
    glBindBuffer(GL_ARRAY_BUFFER, buffers.atomDataBufferOne());
    const std::size_t base = std::size_t(offset) * kAtomStride;
    bindingsAttribute(1, 3, AttributeType::Float, kAtomStride, base + offsetof(AtomInstanceRec, position), 1);
    bindingsAxesAt(6, base, 1);
    bindingsAttribute(2, 4, AttributeType::Float, kAtomStride, base + offsetof(AtomInstanceRec, atomColor), 1);
    bindingsAttribute(4, 1, AttributeType::Float, kAtomStride, base + offsetof(AtomInstanceRec, atomRadius), 1);
    bindingsAttribute(9, 1, AttributeType::Float, kAtomStride, base + offsetof(AtomInstanceRec, zScale), 1);
    bindingsAttribute(3, 2, AttributeType::Int, kAtomStride, base + offsetof(AtomInstanceRec, ellipsoidTransparency),
                      1);
    bindingsAttribute(5, 1, AttributeType::Int, kAtomStride, base + offsetof(AtomInstanceRec, selected), 1);
    return true;
}

bool TQGraphicsAtomsManager::bufferTFForShader_withOffset_buffers(GLuint program, int offset,
                                                                  const TQGraphicsAtomBuffers &buffers) const
{
    if (!bindingsBufferIsUsable(buffers.atomDataBufferTwo(), kAtomBufferMissing))
        return false;
    glBindBuffer(GL_ARRAY_BUFFER, buffers.atomDataBufferTwo());
    const std::size_t base = std::size_t(offset) * kAtomStride;
    bindingsAttribute(glGetAttribLocation(program, "vPosition"), 3, AttributeType::Float, kAtomStride,
                      base + offsetof(AtomInstanceRec, position), 0);
    if (const GLint axes = glGetAttribLocation(program, "vAxes"); axes >= 0)
        bindingsAxesAt(axes, base, 0);
    return true;
}

void TQGraphicsAtomsManager::bufferVectorsForShader_withBuffers_offset(GLuint, const TQGraphicsVectorBuffers &buffers,
                                                                       int offset) const
{
    if (!bindingsBufferIsUsable(buffers.vectorDataBufferOne(), kVectorBufferMissing))
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vectorDataBufferOne());
    const std::size_t base = std::size_t(offset) * kVectorStride;
    bindingsVectorShapeFields(base);
    bindingsAttribute(1, 3, AttributeType::Float, kVectorStride, base + offsetof(AtomVectorInstanceRec, vectorOrigin),
                      1);
    bindingsAttribute(12, 1, AttributeType::Float, kVectorStride, base + offsetof(AtomVectorInstanceRec, depthAlpha),
                      1);
    bindingsAttribute(10, 1, AttributeType::Int, kVectorStride, base + offsetof(AtomVectorInstanceRec, depthStyle), 1);
}

void TQGraphicsAtomsManager::bufferVectorsForShader320_withBuffers_offset(GLuint,
                                                                          const TQGraphicsVectorBuffers &buffers,
                                                                          int offset) const
{
    if (!bindingsBufferIsUsable(buffers.vectorDataBufferOne(), kVectorBufferMissing))
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vectorDataBufferOne());
    const std::size_t base = std::size_t(offset) * kVectorStride;
    bindingsAttribute(1, 3, AttributeType::Float, kVectorStride, base + offsetof(AtomVectorInstanceRec, position), 1);
    bindingsVectorShapeFields(base);
}

bool TQGraphicsAtomsManager::bufferVectorTFForShader_withOffset_buffers(GLuint, int offset,
                                                                        const TQGraphicsVectorBuffers &buffers) const
{
    if (!bindingsBufferIsUsable(buffers.vectorDataBufferTwo(), kVectorBufferMissing))
        return false;
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vectorDataBufferTwo());
    bindingsAttribute(0, 3, AttributeType::Float, kVectorStride,
                      std::size_t(offset) * kVectorStride + offsetof(AtomVectorInstanceRec, position), 0);
    return true;
}
