/*
 * Draws a prefab's buffered polyhedra, either as filled faces or as edge lines. The entry method
 * picks the path from the style, the line mode and the current transparency pass, and returns the
 * number of triangles drawn. Both paths bind the prefab's own vertex array, attach the streams
 * that the given program has inputs for, draw, and unbind the array. The program must already be
 * in use, because sampler uniforms are written to the current one.
 */
#include "render/engine/TQGraphicsPolyhedronPrefab.h"

#include "render/engine/TQGraphicsEdgeBuffers.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQGraphicsPolyFaceBuffers.h"

#include <optional>

namespace {

constexpr GLuint kPolyhedronPositionLocation = 0;

void bindPolyhedronStream(GLuint location, GLuint buffer, GLint components)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(location);
}

// Binds the buffer to the program's attribute of that name, when it has one.
void bindNamedPolyhedronStream(GLuint program, const char *name, GLuint buffer, GLint components)
{
    const GLint location = glGetAttribLocation(program, name);
    // A program that lacks the attribute, or does not use it, gives -1, so one set of streams
    // serves programs with different inputs.
    if (location < 0)
        return;
    bindPolyhedronStream(GLuint(location), buffer, components);
    // The divisor is kept in the vertex array. Zero makes the stream advance per vertex; a
    // leftover non-zero value would repeat one entry over many vertices.
    glVertexAttribDivisor(GLuint(location), 0);
}

bool isTranslucentPolyStyle(int style)
{
    return style == 8 || style == 9 || style == 10;
}

// Lends a texture unit for one buffer texture, when the program samples it:
// the unit's enumerant, 0 when none was taken.
GLenum bindFaceTexture(GLuint program, const char *sampler, GLuint texture, TQPassContext &engine)
{
    // The sampler is looked up before a unit is requested, so no unit is taken for a texture the
    // program never reads.
    const GLint location = glGetUniformLocation(program, sampler);
    if (location < 0)
        return 0;
    const std::optional<GLenum> unit = engine.getTextureUnit();
    if (!unit)
        return 0;
    glActiveTexture(*unit);
    glBindTexture(GL_TEXTURE_BUFFER, texture);
    glUniform1i(location, GLint(*unit - GL_TEXTURE0));
    return *unit;
}

} // namespace

int TQGraphicsPolyhedronPrefab::drawWithShader_drawTransparent_curvedFaces_lineMode_graphicsEngine(
    GLuint program, bool drawTransparent, bool curvedFaces, bool lineMode, TQPassContext &engine)
{
    // Styles 0 and 1 draw neither faces nor lines.
    if (unsigned(m_polyStyle) < 2)
        return 0;
    // Lines are handled before the transparency test, so they are drawn whichever pass is asked
    // for, and they add nothing to the triangle count.
    if (lineMode) {
        drawLinesWithShader_curvedFaces(program, curvedFaces);
        return 0;
    }
    // Styles 8, 9 and 10 belong to the transparent pass and the rest to the opaque one, so a
    // caller running both passes draws the faces once.
    if (isTranslucentPolyStyle(m_polyStyle) != drawTransparent)
        return 0;
    return drawFaces(program, curvedFaces, engine);
}

int TQGraphicsPolyhedronPrefab::drawFaces(GLuint program, bool curvedFaces, TQPassContext &engine)
{
    if (!m_faceBuffers || m_faceBuffers->vertexArray() == 0 || m_numberOfElements == 0)
        return 0;
    const TQGraphicsPolyFaceBuffers &buffers = *m_faceBuffers;
    glBindVertexArray(buffers.vertexArray());
    checkGLError();
    bindPolyhedronStream(kPolyhedronPositionLocation, buffers.vertexBuffer(), 3);
    checkGLError();
    // Both normal streams have one entry per vertex, so switching to curved shading needs no new
    // geometry.
    bindNamedPolyhedronStream(
        program, "vNormal", curvedFaces ? buffers.concaveVertexNormalBuffer() : buffers.convexVertexNormalBuffer(), 3);
    checkGLError();
    bindNamedPolyhedronStream(program, "color", buffers.colorBuffer(), 3);
    checkGLError();
    bindNamedPolyhedronStream(program, "selected", buffers.selectionBuffer(), 1);
    bindNamedPolyhedronStream(program, "atomOrigin", buffers.atomOriginBuffer(), 3);
    checkGLError();

    const GLenum verticesUnit = bindFaceTexture(program, "faceVertices", m_vertexBufferTexture, engine);
    const GLenum offsetsUnit = bindFaceTexture(program, "faceOffsets", m_offsetBufferTexture, engine);
    checkGLError();

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.elementBuffer());
    checkGLError();
    glDrawElements(GL_TRIANGLES, GLsizei(m_numberOfElements), GL_UNSIGNED_INT, nullptr);
    checkGLError();

    engine.releaseTextureUnit(verticesUnit);
    engine.releaseTextureUnit(offsetsUnit);
    checkGLError();
    glBindVertexArray(0);
    // Three elements make a triangle: 36 elements are reported as 12.
    return int(m_numberOfElements / 3);
}

void TQGraphicsPolyhedronPrefab::drawLinesWithShader_curvedFaces(GLuint program, bool curvedFaces)
{
    if (!m_edgeBuffers || m_edgeBuffers->vertexArray() == 0)
        return;
    const TQGraphicsEdgeBuffers &buffers = *m_edgeBuffers;
    glBindVertexArray(buffers.vertexArray());
    checkGLError();
    bindPolyhedronStream(kPolyhedronPositionLocation, buffers.vertexBuffer(), 3);
    glVertexAttribDivisor(kPolyhedronPositionLocation, 0);
    checkGLError();
    bindNamedPolyhedronStream(program, "color", buffers.colorBuffer(), 3);
    checkGLError();
    bindNamedPolyhedronStream(program, "selected", buffers.selectionBuffer(), 1);
    checkGLError();
    bindNamedPolyhedronStream(program, "atomOrigin", buffers.atomOriginBuffer(), 3);
    checkGLError();
    bindNamedPolyhedronStream(program, "edgeNormal", buffers.edgeNormalBuffer(), 3);
    checkGLError();
    // The count is in vertices, two to a line, and starts at vertex 0 in both cases. The edge set
    // for curved shading therefore has to come first in the streams.
    const int count = curvedFaces ? buffers.curvedShadingEdges() : buffers.totalEdges();
    if (count > 0)
        glDrawArrays(GL_LINES, 0, count);
    checkGLError();
    glBindVertexArray(0);
}
