#pragma once

#include <epoxy/gl.h>

#include <vector>

class TQGraphicsPrefab;

// Geometry of one prefab as built on the processor: positions (three floats a
// vertex, tightly packed) and 32-bit indexes (none for a prefab drawn from its
// vertices alone).
struct TQGraphicsPrefabMesh {
    std::vector<float> positions;
    std::vector<GLuint> indices;

    GLuint vertexCount() const { return GLuint(positions.size() / 3); }
    void addVertex(float x, float y, float z)
    {
        positions.push_back(x);
        positions.push_back(y);
        positions.push_back(z);
    }
};

// Makes the prefab's vertex array, vertex buffer and (when asked) element
// buffer through its creator, whose registry then also deletes them when the
// engine goes; directly when the prefab has no creator.
void makePrefabNames(TQGraphicsPrefab &prefab, bool withElementBuffer);

// Uploads the mesh (GL_STATIC_DRAW) into the names already stored in the
// prefab, with its vertex array bound so that the element buffer is recorded
// there, and sets numberOfElements (the vertex count when the mesh has no
// indexes). Leaves no vertex array bound.
void uploadPrefabMesh(TQGraphicsPrefab &prefab, const TQGraphicsPrefabMesh &mesh);
