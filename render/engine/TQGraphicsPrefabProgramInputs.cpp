/*
 * Feeds single-item draws by name: each by-name setter asks GL for the location on every call and
 * returns quietly when the program is 0 or has no such active input. Uniform values go to
 * whichever program is current, so the program passed in must be the one in use. Attribute setters
 * instead switch off the array in the bound vertex array and set the context's constant value for
 * that location, which outlasts a change of program.
 */
#include "render/engine/TQGraphicsPrefabProgramInputs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// Integer inputs take their constants through the glVertexAttribI family; every other type,
// matrices included, counts as float here.
bool isIntegerAttributeType(GLenum type)
{
    switch (type) {
    case GL_INT:
    case GL_INT_VEC2:
    case GL_INT_VEC3:
    case GL_INT_VEC4:
    case GL_UNSIGNED_INT:
    case GL_UNSIGNED_INT_VEC2:
    case GL_UNSIGNED_INT_VEC3:
    case GL_UNSIGNED_INT_VEC4:
        return true;
    default:
        return false;
    }
}

// The type of the program's active attribute of that name, 0 when none.
GLenum attributeType(GLuint program, const char *name)
{
    // GL offers the type only through the list of active attributes, so the list is searched by
    // name; the index counts entries and is not a location.
    GLint count = 0;
    GLint longest = 0;
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &longest);
    // The reported length includes the terminator. A program without attributes reports 0, and the
    // buffer still gets one character.
    std::vector<char> found(size_t(std::max(longest, 1)));
    for (GLint index = 0; index < count; ++index) {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(program, GLuint(index), GLsizei(found.size()), nullptr, &size, &type, found.data());
        if (std::strcmp(found.data(), name) == 0)
            return type;
    }
    return 0;
}

// Missing middle components become 0 and a missing fourth becomes fill: {0.5} with fill 1 gives
// (0.5, 0, 0, 1). Values past the fourth are dropped.
std::array<float, 4> padded(std::initializer_list<float> values, float fill)
{
    std::array<float, 4> result{0.0f, 0.0f, 0.0f, fill};
    size_t index = 0;
    for (float value : values) {
        if (index < 4)
            result[index++] = value;
    }
    return result;
}

} // namespace

bool TQGraphicsPrefabProgramInputs::hasUniform(GLuint program, const char *name)
{
    // A uniform that is declared but unused may be removed by the linker and then counts as
    // absent.
    return program != 0 && glGetUniformLocation(program, name) != -1;
}

void TQGraphicsPrefabProgramInputs::setFloats(GLuint program, const char *name, std::initializer_list<float> values)
{
    const GLint location = program == 0 ? -1 : glGetUniformLocation(program, name);
    if (location == -1)
        return;
    // The number of values picks the GL call, so it must match the declared type: two values for a
    // vec3 raise a GL error and leave it unchanged. An empty list or more than four values sets
    // nothing.
    const float *v = values.begin();
    switch (values.size()) {
    case 1: glUniform1f(location, v[0]); break;
    case 2: glUniform2f(location, v[0], v[1]); break;
    case 3: glUniform3f(location, v[0], v[1], v[2]); break;
    case 4: glUniform4f(location, v[0], v[1], v[2], v[3]); break;
    default: break;
    }
}

void TQGraphicsPrefabProgramInputs::setInts(GLuint program, const char *name, std::initializer_list<int> values)
{
    const GLint location = program == 0 ? -1 : glGetUniformLocation(program, name);
    if (location == -1)
        return;
    // A sampler uniform is set here too, with its texture unit as the single value.
    const int *v = values.begin();
    switch (values.size()) {
    case 1: glUniform1i(location, v[0]); break;
    case 2: glUniform2i(location, v[0], v[1]); break;
    case 3: glUniform3i(location, v[0], v[1], v[2]); break;
    case 4: glUniform4i(location, v[0], v[1], v[2], v[3]); break;
    default: break;
    }
}

void TQGraphicsPrefabProgramInputs::setMatrix(GLuint program, const char *name, const GLMatrix4 &matrix, bool transpose)
{
    const GLint location = program == 0 ? -1 : glGetUniformLocation(program, name);
    if (location != -1)
        glUniformMatrix4fv(location, 1, transpose ? GL_TRUE : GL_FALSE, matrix.m);
}

void TQGraphicsPrefabProgramInputs::setAttribute(GLuint program, const char *name, std::initializer_list<float> values)
{
    const GLint location = program == 0 ? -1 : glGetAttribLocation(program, name);
    if (location < 0)
        return;
    // While the array is enabled, draws read the buffer and ignore the constant value.
    glDisableVertexAttribArray(GLuint(location));
    if (isIntegerAttributeType(attributeType(program, name))) {
        // The cast drops fractions, so 2.9 arrives as 2, and a missing fourth component is 0, not
        // the 1 of the float path.
        const std::array<float, 4> v = padded(values, 0.0f);
        glVertexAttribI4i(GLuint(location), GLint(v[0]), GLint(v[1]), GLint(v[2]), GLint(v[3]));
        return;
    }
    setAttributeAt(GLuint(location), values);
}

void TQGraphicsPrefabProgramInputs::setAttributeAt(GLuint location, std::initializer_list<float> values)
{
    // Sets the value alone; the array at this location must already be off, as setAttribute sees
    // to before calling.
    const std::array<float, 4> v = padded(values, 1.0f);
    glVertexAttrib4f(location, v[0], v[1], v[2], v[3]);
}

void TQGraphicsPrefabProgramInputs::setMatrixAttributeAt(GLuint firstLocation, const GLMatrix4 &matrix)
{
    // Columns lie four floats apart: column 2 sends m[8] to m[11] to firstLocation + 2.
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttrib4fv(firstLocation + column, matrix.m + 4 * column);
}

void TQGraphicsPrefabProgramInputs::setMatrixAttribute(GLuint program, const char *name, const GLMatrix4 &matrix)
{
    const GLint location = program == 0 ? -1 : glGetAttribLocation(program, name);
    if (location < 0)
        return;
    // Each of the four locations has its own enable flag; one left on would take that column from
    // a buffer.
    for (GLuint column = 0; column < 4; ++column)
        glDisableVertexAttribArray(GLuint(location) + column);
    setMatrixAttributeAt(GLuint(location), matrix);
}
