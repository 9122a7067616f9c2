#pragma once

#include "render/engine/TQGraphicsPrefab.h"

// An ellipsoid mesh whose element buffer holds the body first and the faces of
// the cut-out octant after it; both counts are index counts. Only the meshes
// built on the processor set them; every other prefab leaves them 0.
class TQGraphicsEllipsoidPrefab : public TQGraphicsPrefab
{
public:
    GLuint bodyTriangles() const { return m_bodyTriangles; }
    void setBodyTriangles(GLuint indexCount) { m_bodyTriangles = indexCount; }
    GLuint cutoutTriangles() const { return m_cutoutTriangles; }
    void setCutoutTriangles(GLuint indexCount) { m_cutoutTriangles = indexCount; }

private:
    GLuint m_bodyTriangles = 0;
    GLuint m_cutoutTriangles = 0;
};
