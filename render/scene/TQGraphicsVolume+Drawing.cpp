// The two draws the volume renderer asks for, with its program current.
#include "render/scene/TQGraphicsVolume.h"

#include "platform/TQLog.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQPassContext.h"
#include "structure/TQStructure.h"

// Empties the error flags completely, so that an error left behind is not blamed on the next step
// checked.
void TQGraphicsVolume::checkGLError()
{
    for (GLenum code = glGetError(); code != GL_NO_ERROR; code = glGetError())
        TQLog::processLog(QStringLiteral("TQGraphicsVolume detected an error: %1")
                              .arg(TQGLChecks::translateGLError(code)));
}

// The locations come from the given program, but glUniform writes to the current one, so the two
// must be the same. GL_TRUE transposes the matrix during upload. OpenGL ignores a uniform the
// program lacks, since its location is -1.
void TQGraphicsVolume::setStructureUniforms(GLuint program, const TQStructure *structure)
{
    const GLMatrix4 orientation = structure ? structure->glOriMat() : GLMatrix4{};
    const VectorRec centre = structure ? structure->plotCentre() : VectorRec();
    glUniformMatrix4fv(glGetUniformLocation(program, "orientationMatrix"), 1, GL_TRUE, orientation.m);
    checkGLError();
    glUniform4f(glGetUniformLocation(program, "structureCentre"), float(centre.x), float(centre.y), float(centre.z),
                0.0f);
    checkGLError();
}

void TQGraphicsVolume::drawPointCloudWithShader_forStructure(GLuint program, const TQStructure *structure)
{
    // A zero along one axis is enough to leave the grid without points.
    if (m_dimensions.x == 0 || m_dimensions.y == 0 || m_dimensions.z == 0)
        return;
    // glIsVertexArray is also false for a name that was generated but never bound, so such an
    // array is refused as well.
    if (m_VAO == 0 || !glIsVertexArray(m_VAO)) {
        TQLog::processLog(QStringLiteral("TQGraphicsVolume - vertex array object is invalid for point cloud"));
        return;
    }
    glBindVertexArray(m_VAO);
    glBindBuffer(GL_ARRAY_BUFFER, m_pointCloudVertexBuffer);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, m_pointCloudIntensityBuffer);
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(1);
    // Each attribute kept its buffer when its pointer was set, so this does not detach them.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    setStructureUniforms(program, structure);
    glDrawArrays(GL_POINTS, 0, GLsizei(m_numberOfPoints));
    checkGLError();
    glBindVertexArray(0);
}

void TQGraphicsVolume::drawSurfaceWithShader_forStructure(GLuint program, const TQStructure *structure)
{
    // The local pointer keeps the section alive until the draw ends, even if the member is
    // replaced.
    const std::shared_ptr<TQSurfaceSection> section = m_activePrefab;
    if (!section || section->numberOfTriangles() == 0)
        return;
    // Culling belongs to this draw only: later passes and renderers expect
    // it as the engine left it.
    const GLboolean cullingWasOn = glIsEnabled(GL_CULL_FACE);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(section->vertexArray());
    glBindBuffer(GL_ARRAY_BUFFER, section->vertexBuffer());
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, section->vertexNormalBuffer());
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(1);
    checkGLError();
    glBindBuffer(GL_ARRAY_BUFFER, section->vertexFlagBuffer());
    glVertexAttribIPointer(3, 1, GL_INT, 0, nullptr);
    glEnableVertexAttribArray(3);
    checkGLError();
    glBindBuffer(GL_ARRAY_BUFFER, section->vertexValueBuffer());
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(2);
    checkGLError();
    // This binding is part of the vertex array's state, so it has to follow glBindVertexArray and,
    // unlike the array buffer, must not be unbound before the draw.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, section->meshElementBuffer());
    checkGLError();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    setStructureUniforms(program, structure);
    glDrawElements(GL_TRIANGLES, GLsizei(section->numberOfTriangles()), GL_UNSIGNED_INT, nullptr);
    checkGLError();
    glBindVertexArray(0);
    // Culling is switched off only if it was off on entry.
    if (!cullingWasOn)
        glDisable(GL_CULL_FACE);
}
