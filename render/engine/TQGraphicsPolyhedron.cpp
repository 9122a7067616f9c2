/*
 * Builds a fixed tetrahedron mesh on the CPU, uploads it once and draws it with a polyhedron
 * program. init() fills the buffers from the mesh tables and lays buffer textures over the
 * positions and face offsets, so that a program can look up a whole face as well as the current
 * vertex. Each draw sets its attribute pointers and uniforms afresh, borrows texture units from
 * the engine and returns them afterwards. init() has to run first, and the program must be in use
 * before a draw, because uniforms are written to the current program.
 */
#include "render/engine/TQGraphicsPolyhedron.h"

#include "platform/TQLog.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQGraphicsPrefabProgramInputs.h"

#include <cmath>

namespace {

using Inputs = TQGraphicsPrefabProgramInputs;

// Stands for one third in the face centres. The corners of face 0 have the mean (-1/3, 1/3, 1/3),
// which the table writes as (-kThird, kThird, kThird).
constexpr float kThird = 0.333f;

template <class Array>
GLsizeiptr byteSize(const Array &values)
{
    // The size is in bytes, as glBufferData wants it: the 48 position floats give 192, the 36
    // indices 144 and the 5 offsets 20.
    return GLsizeiptr(values.size() * sizeof(typename Array::value_type));
}

// Names through the engine's registry when there is one, else directly.
void makeBuffers(const std::shared_ptr<TQPassContext> &engine, GLuint *names, GLsizei count)
{
    if (engine)
        engine->glNames().generateBuffers_count(names, count);
    else
        glGenBuffers(count, names);
}

void makeTextures(const std::shared_ptr<TQPassContext> &engine, GLuint *names, GLsizei count)
{
    if (engine)
        engine->glNames().generateTextures_count(names, count);
    else
        glGenTextures(count, names);
}

// Binds a lent texture unit to a buffer texture and points the sampler at it.
void bindFaceTexture(GLuint shader, const char *sampler, std::optional<GLenum> unit, GLuint texture)
{
    // Without a unit the sampler keeps its old value and the draw still goes ahead.
    if (!unit)
        return;
    glActiveTexture(*unit);
    glBindTexture(GL_TEXTURE_BUFFER, texture);
    // A sampler takes the unit's index, not its enumerant: GL_TEXTURE2 becomes 2.
    Inputs::setInts(shader, sampler, {GLint(*unit - GL_TEXTURE0)});
}

} // namespace

TQGraphicsPolyhedron::~TQGraphicsPolyhedron()
{
    releaseBuffer(m_vertexBuffer);
    releaseBuffer(m_normalBuffer);
    releaseBuffer(m_elementBuffer);
    releaseBuffer(m_offsetsBuffer);
    releaseTexture(m_vertexBufferTexture);
    releaseTexture(m_offsetBufferTexture);
    releaseVertexArray(m_vertexArray);
}

std::array<float, 3 * TQGraphicsPolyhedron::kVertexCount> TQGraphicsPolyhedron::tetrahedronPositions()
{
    return {-1, 1, -1, 1, 1, 1, -1, -1, 1, -kThird, kThird, kThird,   // face 0
            -1, 1, -1, 1, 1, 1, 1, -1, -1, kThird, kThird, -kThird,   // face 1
            -1, 1, -1, -1, -1, 1, 1, -1, -1, -kThird, -kThird, -kThird, // face 2
            1, 1, 1, -1, -1, 1, 1, -1, -1, kThird, -kThird, kThird};  // face 3
}

std::array<GLuint, TQGraphicsPolyhedron::kIndexCount> TQGraphicsPolyhedron::tetrahedronIndices()
{
    // Face f owns vertices 4f to 4f + 3, the last being its centre, which ends each triangle.
    // Faces 1 and 3 list their corners the other way round, so their pairs are swapped (5, 4, 7
    // rather than 4, 5, 7) and all twelve triangles wind the same way seen from outside.
    return {0, 1, 3, 1, 2, 3, 2, 0, 3, 5, 4, 7, 6, 5, 7, 4, 6, 7,
            8, 9, 11, 9, 10, 11, 10, 8, 11, 13, 12, 15, 14, 13, 15, 12, 14, 15};
}

std::array<float, 3 * TQGraphicsPolyhedron::kVertexCount> TQGraphicsPolyhedron::tetrahedronNormals()
{
    // normalise((b - a) x (b - c)) of each face's first three vertices, for
    // all four of its vertices, turned to point away from the tetrahedron's
    // centre (the origin): two of the faces list their corners the other way
    // round, and lit from inside they would show dark.
    const std::array<float, 3 * kVertexCount> p = tetrahedronPositions();
    std::array<float, 3 * kVertexCount> normals{};
    for (int face = 0; face < kFaceCount; ++face) {
        const float *a = &p[size_t(12 * face)];
        const float *b = a + 3;
        const float *c = a + 6;
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float v[3] = {b[0] - c[0], b[1] - c[1], b[2] - c[2]};
        float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // The mesh is centred on the origin, so the face's centre vertex doubles as its outward
        // direction. Face 0 gives n = (-4, 4, 4), which agrees with its centre and becomes about
        // (-0.577, 0.577, 0.577); face 1 gives (-4, -4, 4), which points inwards and is turned.
        const float *centre = a + 9;
        const float outwards = n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2] < 0.0f ? -1.0f : 1.0f;
        for (float &component : n)
            component *= outwards / length;
        for (int vertex = 0; vertex < 4; ++vertex)
            for (int axis = 0; axis < 3; ++axis)
                normals[size_t(12 * face + 3 * vertex + axis)] = n[axis];
    }
    return normals;
}

std::array<GLint, TQGraphicsPolyhedron::kFaceCount + 1> TQGraphicsPolyhedron::faceOffsets()
{
    // Face f covers the vertices from entry f up to, but not including, entry f + 1. The closing
    // 16 lets the last face be measured like the others: 16 - 12 = 4.
    return {0, 4, 8, 12, 16};
}

GLMatrix4 TQGraphicsPolyhedron::previewModelMatrix()
{
    const float degrees = 0.0174532925199f;
    // Ra turns the corner (1, 1, 1) onto +y; then a slight tilt, a shift and a
    // flip of y to suit the mirrored projection.
    const GLMatrix4 cornerUp = glMatrixMakeRotation(-std::acos(0.57735026f), 0.70710677f, 0.0f, -0.70710677f);
    // The factors act on a vertex from the last to the first, so the scale also stretches the
    // shift: 0.3 in x becomes 0.39, and -0.4 in y becomes 0.52.
    GLMatrix4 model = glMatrixMakeScale(1.3f, -1.3f, 1.3f);
    model = glMatrixMultiply(model, glMatrixMakeTranslation(0.3f, -0.4f, 0.0f));
    model = glMatrixMultiply(model, glMatrixMakeRotation(15.0f * degrees, 1.0f, 0.0f, 0.0f));
    model = glMatrixMultiply(model, glMatrixMakeRotation(35.0f * degrees, 0.0f, 1.0f, 0.0f));
    return glMatrixMultiply(model, cornerUp);
}

GLMatrix4 TQGraphicsPolyhedron::previewProjection()
{
    GLMatrix4 projection;
    projection.at(0, 0) = 0.5f;
    // This flip meets the one in the model matrix: -1.3 times -0.5 gives +0.65, so the picture
    // ends up upright. Changing the sign in one place alone would turn the preview over.
    projection.at(1, 1) = -0.5f;
    projection.at(2, 2) = -0.5f;
    projection.at(3, 3) = 1.0f;
    return projection;
}

void TQGraphicsPolyhedron::init()
{
    TQGraphicsObject::init();
    const std::shared_ptr<TQPassContext> engine = engineForNames();
    const auto positions = tetrahedronPositions();
    const auto normals = tetrahedronNormals();
    const auto indices = tetrahedronIndices();
    const auto offsets = faceOffsets();

    if (engine)
        engine->glNames().generateVertexArrays_count(&m_vertexArray, 1);
    else
        glGenVertexArrays(1, &m_vertexArray);
    // The vertex array must be bound before the element buffer, because that binding is recorded
    // in the vertex array. The attribute pointers are left to the draw method.
    glBindVertexArray(m_vertexArray);
    makeBuffers(engine, &m_vertexBuffer, 1);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, byteSize(positions), positions.data(), GL_STATIC_DRAW);
    makeBuffers(engine, &m_normalBuffer, 1);
    glBindBuffer(GL_ARRAY_BUFFER, m_normalBuffer);
    glBufferData(GL_ARRAY_BUFFER, byteSize(normals), normals.data(), GL_STATIC_DRAW);
    makeBuffers(engine, &m_elementBuffer, 1);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_elementBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, byteSize(indices), indices.data(), GL_STATIC_DRAW);

    makeTextures(engine, &m_vertexBufferTexture, 1);
    glBindTexture(GL_TEXTURE_BUFFER, m_vertexBufferTexture);
    // The texture shares the vertex buffer's store instead of copying it. With GL_RGB32F one texel
    // is one vertex, so texel 7 is the centre of face 1.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGB32F, m_vertexBuffer);

    makeTextures(engine, &m_offsetBufferTexture, 1);
    glBindTexture(GL_TEXTURE_BUFFER, m_offsetBufferTexture);
    makeBuffers(engine, &m_offsetsBuffer, 1);
    glBindBuffer(GL_TEXTURE_BUFFER, m_offsetsBuffer);
    glBufferData(GL_TEXTURE_BUFFER, byteSize(offsets), offsets.data(), GL_STATIC_DRAW);
    // This attaches the buffer to the texture bound on the active unit. The GL_TEXTURE_BUFFER
    // buffer binding is a separate one and served just for the upload.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_R32I, m_offsetsBuffer);

    glBindTexture(GL_TEXTURE_BUFFER, 0);
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The element buffer is not unbound before this, as that would remove it from the vertex
    // array.
    glBindVertexArray(0);
}

std::shared_ptr<TQGraphicsPolyhedron> TQGraphicsPolyhedron::create()
{
    auto polyhedron = std::make_shared<TQGraphicsPolyhedron>();
    polyhedron->init();
    return polyhedron;
}

void TQGraphicsPolyhedron::setStyleInputs(GLuint shader, int style, ColorRec color) const
{
    // The mesh has no colour stream, so one constant attribute value serves the whole tetrahedron.
    Inputs::setAttribute(shader, "color", {float(color.red), float(color.green), float(color.blue), float(color.alpha)});
    checkGLError();
    // The style pair reaches the programs as a uniform or as a constant attribute.
    if (Inputs::hasUniform(shader, "polyStyle"))
        Inputs::setInts(shader, "polyStyle", {0, style});
    else
        Inputs::setAttribute(shader, "polyStyle", {0.0f, float(style)});
}

void TQGraphicsPolyhedron::setPlacementUniforms(GLuint shader) const
{
    // Both matrix uniforms get the same placement. The centre can be the origin because the four
    // corners of the mesh sum to zero.
    const GLMatrix4 model = previewModelMatrix();
    checkGLError();
    Inputs::setMatrix(shader, "rotationMatrix", model);
    Inputs::setMatrix(shader, "orientationMatrix", model);
    Inputs::setFloats(shader, "structureCentre", {0.0f, 0.0f, 0.0f, 0.0f});
    Inputs::setMatrix(shader, "projectionMatrix", previewProjection());
}

void TQGraphicsPolyhedron::setSurfaceUniforms(GLuint shader, ColorRec color, ReflectivityRec material,
                                              QSizeF previewSize) const
{
    // The test is exact: an alpha of 0.99 already counts as transparent.
    Inputs::setInts(shader, "isTransparent", {color.alpha != 1.0 ? 1 : 0});
    Inputs::setFloats(shader, "polyAlpha", {float(color.alpha)});
    Inputs::setInts(shader, "isDepthFading", {0});
    checkGLError();
    const float width = float(previewSize.width());
    const float height = float(previewSize.height());
    Inputs::setFloats(shader, "screenSize", {width, height});
    // Both dimensions must be non-zero, since they are divisors here. A preview 200 wide gives 4 /
    // 200 = 0.02 in x.
    Inputs::setFloats(shader, "pixelSize", {4.0f / width, 4.0f / height});
    Inputs::setFloats(shader, "polyMaterial", {float(material.ambient), float(material.diffuse),
                                               float(material.specular), float(material.focus)});
}

void TQGraphicsPolyhedron::setLightUniforms(GLuint shader) const
{
    Inputs::setInts(shader, "perspective", {0});
    Inputs::setFloats(shader, "lightPositions", {0.57f, 0.57f, 0.57f, 1.0f});
    checkGLError();
    // The location of an array uniform is that of its first element, so one call sets all four
    // switches. A program without the array gives -1 and is left alone.
    const GLint lightEnabled = glGetUniformLocation(shader, "lightEnabled");
    if (lightEnabled != -1) {
        const GLint firstLightOnly[4] = {1, 0, 0, 0};
        glUniform1iv(lightEnabled, 4, firstLightOnly);
    }
    Inputs::setFloats(shader, "ambientIntensity", {1.0f});
}

void TQGraphicsPolyhedron::drawTetrahedronWithStyle_color_material_shader_previewSize_graphicsEngine(
    int style, ColorRec color, ReflectivityRec material, GLuint shader, QSizeF previewSize, TQPassContext &engine)
{
    if (shader == 0 || m_vertexArray == 0)
        return;
    glBindVertexArray(m_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // The program must read positions at location 0 and normals at location 1. The pointer refers
    // to the buffer bound to GL_ARRAY_BUFFER at the time of the call, so each bind has to come
    // just before its pointer.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    checkGLError();
    glBindBuffer(GL_ARRAY_BUFFER, m_normalBuffer);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(1);
    checkGLError();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_elementBuffer);

    setStyleInputs(shader, style, color);
    setPlacementUniforms(shader);
    setSurfaceUniforms(shader, color, material, previewSize);

    // Both units stay on loan until the draw call has been issued, as the samplers refer to them.
    // They are handed back separately because either request may have come back empty.
    const std::optional<GLenum> vertexUnit = engine.getTextureUnit();
    bindFaceTexture(shader, "faceVertices", vertexUnit, m_vertexBufferTexture);
    checkGLError();
    const std::optional<GLenum> offsetUnit = engine.getTextureUnit();
    bindFaceTexture(shader, "faceOffsets", offsetUnit, m_offsetBufferTexture);
    checkGLError();
    setLightUniforms(shader);

    // With culling off, the mirroring in the model and projection matrices cannot make faces
    // vanish by reversing their winding.
    glDisable(GL_CULL_FACE);
    glDrawElements(GL_TRIANGLES, kIndexCount, GL_UNSIGNED_INT, nullptr);
    checkGLError();

    if (vertexUnit)
        engine.releaseTextureUnit(*vertexUnit);
    if (offsetUnit)
        engine.releaseTextureUnit(*offsetUnit);
    glBindVertexArray(0);
}

void TQGraphicsPolyhedron::checkGLError()
{
    // Reading the error also clears it, and it may stem from any GL call since the last check,
    // even one made before this class was entered. The check logs and lets drawing go on.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        TQLog::processLog(QStringLiteral("TQGraphicsPolyhedron detected an OpenGL error: %1")
                              .arg(TQGLChecks::translateGLError(error)));
    }
}
