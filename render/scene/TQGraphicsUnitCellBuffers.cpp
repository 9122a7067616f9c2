/*
 * Owns the OpenGL objects for a crystal's cell frame: one vertex array with two buffers for the
 * edges and another with one buffer for the faces. Names are requested at creation, filled from a
 * computed geometry, and handed back by clear, which the destructor also calls. The crystal is
 * held weakly, so the buffers do not prolong its life.
 */
#include "render/scene/TQGraphicsUnitCellBuffers.h"

#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPassContext.h"
#include "render/scene/TQUnitCellGeometry.h"
#include "structure/TQCrystal.h"

#include <array>

TQGraphicsUnitCellBuffers::~TQGraphicsUnitCellBuffers()
{
    clear();
}

void TQGraphicsUnitCellBuffers::initWithStructure(const std::shared_ptr<TQCrystal> &crystal)
{
    init();
    m_crystal = crystal;
    m_total = 0;
    const std::shared_ptr<TQPassContext> engine = engineForNames();
    // With no engine, a new object keeps all names at 0 and its total at 0.
    if (!engine)
        return;
    std::array<GLuint, 2> vertexArrays{};
    engine->glNames().generateVertexArrays_count(vertexArrays.data(), 2);
    m_edgeVertexArray = vertexArrays[0];
    m_faceVertexArray = vertexArrays[1];
    std::array<GLuint, 3> buffers{};
    engine->glNames().generateBuffers_count(buffers.data(), 3);
    m_edgeVertexBuffer = buffers[0];
    m_edgeNormalBuffer = buffers[1];
    m_faceVertexBuffer = buffers[2];
}

std::shared_ptr<TQGraphicsUnitCellBuffers>
TQGraphicsUnitCellBuffers::createWithStructure(const std::shared_ptr<TQCrystal> &crystal)
{
    auto buffers = std::make_shared<TQGraphicsUnitCellBuffers>();
    buffers->initWithStructure(crystal);
    return buffers;
}

std::shared_ptr<TQStructure> TQGraphicsUnitCellBuffers::structure() const
{
    // Defined here because converting the crystal pointer to its base type needs the full class,
    // which the header only declares. Answers null once the crystal is gone.
    return m_crystal.lock();
}

void TQGraphicsUnitCellBuffers::uploadGeometry(const TQUnitCellGeometry &geometry)
{
    m_numX = geometry.numX;
    m_numY = geometry.numY;
    m_numZ = geometry.numZ;
    m_total = geometry.total();
    // The cell counts are already stored, but an empty geometry uploads nothing.
    if (m_total == 0)
        return;
    const auto upload = [](GLuint buffer, const std::vector<float> &values) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(values.size() * sizeof(float)), values.data(), GL_STATIC_DRAW);
    };
    glBindVertexArray(m_edgeVertexArray);
    upload(m_edgeVertexBuffer, geometry.edgePositions);
    upload(m_edgeNormalBuffer, geometry.edgeNormals);
    glBindVertexArray(m_faceVertexArray);
    upload(m_faceVertexBuffer, geometry.facePositions);
    // Three floats make one vertex, so 108 floats give 36; a geometry without faces gives 0.
    m_numFaceVertices = int(geometry.facePositions.size() / 3);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

void TQGraphicsUnitCellBuffers::clear()
{
    releaseVertexArray(m_edgeVertexArray);
    releaseVertexArray(m_faceVertexArray);
    releaseBuffer(m_edgeVertexBuffer);
    releaseBuffer(m_edgeNormalBuffer);
    releaseBuffer(m_faceVertexBuffer);
    m_total = 0;
    m_numFaceVertices = 0;
}
