/*
 * Makes, fills and releases five GL buffers in which element i describes the same label
 * throughout. create() runs init(), which makes the buffer names; uploadRecords() then replaces
 * the contents, and clear() releases the names, at the latest from the destructor.
 */
#include "render/atoms_bonds/TQGraphicsBondLabelBuffers.h"

#include "render/atoms_bonds/BondLabelRecords.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPassContext.h"

namespace {

template <typename Value>
void uploadBondLabelArray(GLuint buffer, const std::vector<Value> &values)
{
    // Without a name there is nothing to fill: glBufferData with buffer 0 bound is a GL error. An
    // empty array still uploads zero bytes, which drops the data of an earlier upload.
    if (buffer == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(values.size() * sizeof(Value)), values.empty() ? nullptr : values.data(),
                 GL_STATIC_DRAW);
}

} // namespace

TQGraphicsBondLabelBuffers::~TQGraphicsBondLabelBuffers()
{
    // The names are released here, while the members that hold them still exist.
    clear();
}

void TQGraphicsBondLabelBuffers::init()
{
    TQGraphicsObject::init();
    GLuint names[5] = {};
    if (const std::shared_ptr<TQPassContext> engine = engineForNames())
        engine->glNames().generateBuffers_count(names, 5);
    else
        glGenBuffers(5, names);
    m_bondLabelTexCoordBuffer = names[0];
    m_bondAtomOnePositionBuffer = names[1];
    m_bondAtomTwoPositionBuffer = names[2];
    m_radiusBuffer = names[3];
    m_bondRadiusBuffer = names[4];
}

std::shared_ptr<TQGraphicsBondLabelBuffers> TQGraphicsBondLabelBuffers::create()
{
    auto buffers = std::make_shared<TQGraphicsBondLabelBuffers>();
    buffers->init();
    return buffers;
}

void TQGraphicsBondLabelBuffers::clear()
{
    releaseBuffer(m_bondLabelTexCoordBuffer);
    releaseBuffer(m_bondAtomOnePositionBuffer);
    releaseBuffer(m_bondAtomTwoPositionBuffer);
    releaseBuffer(m_radiusBuffer);
    releaseBuffer(m_bondRadiusBuffer);
    releaseTexture(m_labelTexture);
    m_total = 0;
}

void TQGraphicsBondLabelBuffers::uploadRecords(const BondLabelRecords &records)
{
    uploadBondLabelArray(m_bondLabelTexCoordBuffer, records.texCoords);
    uploadBondLabelArray(m_bondAtomOnePositionBuffer, records.atomOnePositions);
    uploadBondLabelArray(m_bondAtomTwoPositionBuffer, records.atomTwoPositions);
    uploadBondLabelArray(m_radiusBuffer, records.radii);
    uploadBondLabelArray(m_bondRadiusBuffer, records.bondRadii);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_total = unsigned(records.size());
}
