#pragma once

#include "foundation/ValueRecords.h"
#include "render/engine/TQGraphicsObject.h"

#include <memory>
#include <vector>

// One queued overlay shape: its own vertex array and vertex buffers (buffer i
// feeds attribute i with four floats per vertex: positions (x, y, z, 1),
// normals (nx, ny, nz, 1)), the primitive kind and count, and the colour,
// material and shader style it is drawn with. Its names belong to its
// creator engine, which deletes them after the frame that released it.
class TQGraphicsRenderCommand : public TQGraphicsObject
{
public:
    enum CommandType { Sphere = 0, Ellipsoid = 1, Generic = 10 };
    // Shader styles: a lit surface, or flat colour for lines and points.
    enum Style { LitSurface = 1, FlatColor = 15 };

    TQGraphicsRenderCommand() = default;
    ~TQGraphicsRenderCommand() override;

    // Belongs to the active engine; makes the command's vertex array and
    // leaves it bound. A generic command.
    void init();
    static std::shared_ptr<TQGraphicsRenderCommand> create();

    // Makes one buffer, binds it to the target and lists it after the
    // earlier ones; the caller fills the bound buffer.
    GLuint addBufferWithBindingPoint(GLenum target);
    // A new array buffer holding the values (four floats per vertex).
    GLuint addVertexBuffer(const std::vector<float> &values);

    // Draws with the program already current: its "reflectivity", "color"
    // and "style" uniforms, then the vertices.
    void draw() const;

    GLuint vertexArray() const { return m_vertexArray; }
    const std::vector<GLuint> &buffers() const { return m_buffers; }
    int commandType() const { return m_commandType; }
    void setCommandType(int type) { m_commandType = type; }
    int style() const { return m_style; }
    void setStyle(int style) { m_style = style; }
    GLenum mode() const { return m_mode; }
    void setMode(GLenum mode) { m_mode = mode; }
    GLuint numberOfElements() const { return m_numberOfElements; }
    void setNumberOfElements(GLuint count) { m_numberOfElements = count; }
    ColorRec color() const { return m_color; }
    void setColor(ColorRec color) { m_color = color; }
    ReflectivityRec reflectivity() const { return m_reflectivity; }
    void setReflectivity(ReflectivityRec reflectivity) { m_reflectivity = reflectivity; }
    // Drawn in the transparency layers rather than the opaque pass.
    bool isTranslucent() const { return m_color.alpha < 1.0; }

private:
    GLuint m_vertexArray = 0;
    std::vector<GLuint> m_buffers;
    int m_commandType = Generic;
    int m_style = 0;
    GLenum m_mode = GL_POINTS;
    GLuint m_numberOfElements = 0;
    ColorRec m_color{};
    ReflectivityRec m_reflectivity{};
};
