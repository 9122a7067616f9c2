/*
 * Holds the vertex array and buffers of one overlay shape and draws them without indexes. After
 * init, buffers are added in attribute order, the mode and count are set, and draw points the
 * attributes at the buffers each time it runs.
 */
#include "render/engine/TQGraphicsRenderCommand.h"

#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQGraphicsEngine.h"

TQGraphicsRenderCommand::~TQGraphicsRenderCommand()
{
    releaseVertexArray(m_vertexArray);
    for (GLuint &buffer : m_buffers)
        releaseBuffer(buffer);
}

void TQGraphicsRenderCommand::init()
{
    TQGraphicsObject::init();
    m_buffers.clear();
    m_commandType = Generic;
    if (const std::shared_ptr<TQPassContext> engine = engineForNames())
        engine->glNames().generateVertexArrays_count(&m_vertexArray, 1);
    else
        glGenVertexArrays(1, &m_vertexArray);
    glBindVertexArray(m_vertexArray);
}

std::shared_ptr<TQGraphicsRenderCommand> TQGraphicsRenderCommand::create()
{
    auto command = std::make_shared<TQGraphicsRenderCommand>();
    command->init();
    return command;
}

GLuint TQGraphicsRenderCommand::addBufferWithBindingPoint(GLenum target)
{
    GLuint buffer = 0;
    if (const std::shared_ptr<TQPassContext> engine = engineForNames())
        engine->glNames().generateBuffers_count(&buffer, 1);
    else
        glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    // The place in this list becomes the attribute location in draw: the first buffer added feeds
    // location 0, the second location 1.
    m_buffers.push_back(buffer);
    return buffer;
}

GLuint TQGraphicsRenderCommand::addVertexBuffer(const std::vector<float> &values)
{
    const GLuint buffer = addBufferWithBindingPoint(GL_ARRAY_BUFFER);
    // The size is in bytes: three vertices are 12 floats, or 48 bytes. The buffer is still bound
    // from the call above.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(values.size() * sizeof(float)), values.data(), GL_STATIC_DRAW);
    return buffer;
}

void TQGraphicsRenderCommand::draw() const
{
    // Both sides of the shape are drawn; culling stays off afterwards.
    glDisable(GL_CULL_FACE);
    GLint program = 0;
    // The program is read back from GL, so the caller must have made it current. A uniform it
    // lacks has location -1, which glUniform ignores.
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const GLuint current = GLuint(program);

    glUniform4f(glGetUniformLocation(current, "reflectivity"), float(m_reflectivity.ambient),
                float(m_reflectivity.diffuse), float(m_reflectivity.specular), float(m_reflectivity.focus));
    glUniform4f(glGetUniformLocation(current, "color"), float(m_color.red), float(m_color.green),
                float(m_color.blue), float(m_color.alpha));
    glUniform4i(glGetUniformLocation(current, "style"), m_style, 0, 0, 0);

    glBindVertexArray(m_vertexArray);
    for (size_t i = 0; i < m_buffers.size(); ++i) {
        // glVertexAttribPointer records the buffer bound at that moment, so the binding must come
        // first. Stride 0 means tightly packed, 16 bytes a vertex.
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[i]);
        glVertexAttribPointer(GLuint(i), 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(GLuint(i));
    }
    glDrawArrays(m_mode, 0, GLsizei(m_numberOfElements));
    glBindVertexArray(0);
}
