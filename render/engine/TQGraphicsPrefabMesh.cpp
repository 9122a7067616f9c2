/*
 * Gives a prefab its GL names and fills its buffers from a CPU mesh. The names must be set before
 * uploadPrefabMesh, which binds whatever the prefab holds and sends indexes only if there is an
 * element buffer.
 */
#include "render/engine/TQGraphicsPrefabMesh.h"

#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsPrefab.h"

void uploadPrefabMesh(TQGraphicsPrefab &prefab, const TQGraphicsPrefabMesh &mesh)
{
    glBindVertexArray(prefab.vertexArray());
    glBindBuffer(GL_ARRAY_BUFFER, prefab.vertexBuffer());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.positions.size() * sizeof(float)), mesh.positions.data(),
                 GL_STATIC_DRAW);
    if (prefab.elementBuffer() != 0) {
        // Bound while the prefab's vertex array is current, which records this binding for later
        // indexed draws.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, prefab.elementBuffer());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(GLuint)), mesh.indices.data(),
                     GL_STATIC_DRAW);
    }
    prefab.setNumberOfElements(mesh.indices.empty() ? mesh.vertexCount() : GLuint(mesh.indices.size()));
    // Unbound first, so that later element buffer bindings cannot alter the prefab's vertex array.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void makePrefabNames(TQGraphicsPrefab &prefab, bool withElementBuffer)
{
    GLuint vertexArray = 0;
    GLuint buffers[2] = {};
    // With a count of 1, buffers[1] stays 0, which marks the prefab as having no element buffer.
    const GLsizei bufferCount = withElementBuffer ? 2 : 1;
    if (std::shared_ptr<TQPassContext> engine = prefab.creator()) {
        engine->glNames().generateVertexArrays_count(&vertexArray, 1);
        engine->glNames().generateBuffers_count(buffers, bufferCount);
    } else {
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(bufferCount, buffers);
    }
    prefab.setVertexArray(vertexArray);
    prefab.setVertexBuffer(buffers[0]);
    prefab.setElementBuffer(buffers[1]);
}
