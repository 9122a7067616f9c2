// Instanced draws of the sphere set's prefabs. The caller has made the program
// current, bound the prefab and pointed the attributes at it; these only read
// counts and set the octant uniforms.
#include "render/engine/TQGraphicsSphere.h"

#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGraphicsEllipsoidPrefab.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsSphereGeometry.h"

#include <algorithm>
#include <cstdint>

namespace {

// With an element buffer bound, GL takes this pointer as a byte offset into it: index 9 becomes
// 36.
const void *sphereIndexOffset(GLuint indexCount)
{
    return reinterpret_cast<const void *>(uintptr_t(indexCount) * sizeof(GLuint));
}

// Counts and starts are in indexes, not primitives, read from the element buffer of the bound
// vertex array. A count of 0 draws nothing, which is what callers pass for a detail that has no
// prefab.
void drawSphereIndexes(GLenum mode, GLuint indexCount, GLuint firstIndex, GLuint instances)
{
    glDrawElementsInstanced(mode, GLsizei(indexCount), GL_UNSIGNED_INT, sphereIndexOffset(firstIndex),
                            GLsizei(instances));
}

} // namespace

bool TQGraphicsSphere::bindAtDetail(int detail) const
{
    const std::shared_ptr<TQGraphicsPrefab> prefab = prefabAtDetail(detail);
    if (!prefab)
        return false;
    // The vertex array goes first because the element buffer binding is stored in it; the other
    // order would change the array bound before. The vertex buffer binding is context state, there
    // for the attribute pointers set next.
    glBindVertexArray(prefab->vertexArray());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, prefab->elementBuffer());
    glBindBuffer(GL_ARRAY_BUFFER, prefab->vertexBuffer());
    return true;
}

GLuint TQGraphicsSphere::elementCountAtDetail(int detail) const
{
    const std::shared_ptr<TQGraphicsPrefab> prefab = prefabAtDetail(detail);
    return prefab ? prefab->numberOfElements() : 0;
}

void TQGraphicsSphere::setRotationMatricesUniform(GLuint shader) const
{
    // Eight matrices of 16 floats make 128; with fewer, the upload below would read past the end
    // of the vector.
    if (m_ellipsoidMatrices.size() < 8 * 16)
        return;
    glUniformMatrix4fv(glGetUniformLocation(shader, "ellipsoidRotationMatrices"), 8, GL_FALSE,
                       m_ellipsoidMatrices.data());
}

void TQGraphicsSphere::setOctantUniforms(GLuint shader, int cutout) const
{
    // The location comes from shader but the value goes to the current program, so the two must be
    // the same.
    glUniform1i(glGetUniformLocation(shader, "ellipsoidCutout"), cutout);
    setRotationMatricesUniform(shader);
}

void TQGraphicsSphere::drawInstances_atDetail_useFastMode_withShader(GLuint count, int detail, bool fastMode,
                                                                     GLuint shader) const
{
    if (shader == 0)
        return;
    const bool use320 = TQDrawingPath::use320Profile();
    // Handled before the prefab lookup, since one point per instance needs neither a prefab nor
    // the octant uniforms.
    if (fastMode) {
        glDrawArraysInstanced(GL_POINTS, 0, 1, GLsizei(count));
        return;
    }
    const std::shared_ptr<TQGraphicsPrefab> prefab = prefabAtDetail(detail);
    if (!prefab)
        return;
    // The patch size is context state that the equator and outline draws set to 4, so it is set
    // again for every triangle draw.
    if (!use320)
        glPatchParameteri(GL_PATCH_VERTICES, 3);

    // Null for a plain prefab; the counts read from it below then fall back to 0.
    const auto ellipsoid = ellipsoidPrefabAtDetail(detail);
    switch (detail) {
    case 0:
        // The point prefab has no element buffer: its vertices are the points.
        glDrawArraysInstanced(GL_POINTS, 0, GLsizei(prefab->numberOfElements()), GLsizei(count));
        break;
    case 1:
        setOctantUniforms(shader, 0);
        // Despite their names, bodyTriangles and cutoutTriangles hold index counts, as the
        // builders set them, so they go to GL unchanged.
        if (use320)
            drawSphereIndexes(GL_TRIANGLES, ellipsoid ? ellipsoid->bodyTriangles() : 0, 0, count);
        else
            drawSphereIndexes(GL_PATCHES, prefab->numberOfElements(), 0, count);
        break;
    case 2: {
        setOctantUniforms(shader, 0);
        // The cut-out faces follow the body in the element buffer.
        const GLuint body = use320 ? (ellipsoid ? ellipsoid->bodyTriangles() : 0)
                                   : (prefab->numberOfElements() >= 9 ? prefab->numberOfElements() - 9 : 0);
        // For patches, the last nine indexes are the three cut-out triangles. A prefab of 30
        // elements gives a body of 21 from index 0 and a cut-out of 9 from index 21.
        const GLuint cutout = use320 ? (ellipsoid ? ellipsoid->cutoutTriangles() : 0)
                                     : std::min<GLuint>(9, prefab->numberOfElements());
        const GLenum mode = use320 ? GL_TRIANGLES : GL_PATCHES;
        drawSphereIndexes(mode, body, 0, count);
        // The same program draws both parts and tells them apart by this flag; the next detail 1
        // or 2 draw sets it back to 0.
        glUniform1i(glGetUniformLocation(shader, "ellipsoidCutout"), 1);
        drawSphereIndexes(mode, cutout, body, count);
        break;
    }
    case 3:
    case 5:
        if (!use320)
            break;
        // One index buffer holds several strips, parted by this index. Restart is enabled for this
        // draw alone, so other indexed draws are not split by it.
        glPrimitiveRestartIndex(TQGraphicsSphereGeometry::kStripRestartIndex);
        glEnable(GL_PRIMITIVE_RESTART);
        drawSphereIndexes(GL_TRIANGLE_STRIP, prefab->numberOfElements(), 0, count);
        glDisable(GL_PRIMITIVE_RESTART);
        break;
    default:
        break;
    }
}

void TQGraphicsSphere::drawEllipsoidEquatorInstances_withShader(GLuint count, GLuint shader) const
{
    // The 3.2 path draws its equators as strips, through detail 5 of drawInstances.
    if (shader == 0 || TQDrawingPath::use320Profile())
        return;
    setRotationMatricesUniform(shader);
    glPatchParameteri(GL_PATCH_VERTICES, 4);
    drawSphereIndexes(GL_PATCHES, elementCountAtDetail(5), 0, count);
}

void TQGraphicsSphere::drawEllipsoidOutlinePatchInstances_withShader(GLuint count, GLuint shader) const
{
    if (shader == 0 || TQDrawingPath::use320Profile())
        return;
    glPatchParameteri(GL_PATCH_VERTICES, 4);
    drawSphereIndexes(GL_PATCHES, elementCountAtDetail(4), 0, count);
}

void TQGraphicsSphere::drawEllipsoidAxesInstances_withShader(GLuint count, GLuint shader) const
{
    if (shader == 0)
        return;
    setRotationMatricesUniform(shader);
    // Each pair of indexes is a separate line. No patches are involved, so both drawing paths use
    // this.
    drawSphereIndexes(GL_LINES, elementCountAtDetail(6), 0, count);
}

void TQGraphicsSphere::drawEllipsoidOutlineInstances_withShader(GLuint count, GLuint shader) const
{
    if (shader == 0)
        return;
    // The loop joins the last index back to the first.
    drawSphereIndexes(GL_LINE_LOOP, elementCountAtDetail(3), 0, count);
}

void TQGraphicsSphere::drawDottedInstances_atDetail(GLuint count, int detail) const
{
    const std::shared_ptr<TQGraphicsPrefab> prefab = prefabAtDetail(detail);
    if (!prefab)
        return;
    // Without an element buffer the count means vertices, otherwise indexes; a vertex shared by
    // several triangles is then drawn once for each index that names it.
    if (prefab->elementBuffer() == 0)
        glDrawArraysInstanced(GL_POINTS, 0, GLsizei(prefab->numberOfElements()), GLsizei(count));
    else
        drawSphereIndexes(GL_POINTS, prefab->numberOfElements(), 0, count);
}
