/*
 * Writes uniforms by name and packs the plot specs' lights and depth profile into uniform arrays.
 * Lookup uses the program argument while glUniform writes to the program in use, so the caller
 * must have that same program bound. Double values are narrowed to GLfloat on the way. The
 * luminance function stands apart and touches no GL state.
 */
#include "render/scene/TQSceneUniforms.h"

#include "display/TQPlotSpecs.h"

#include <array>

namespace TQSceneUniforms {

void setInt(GLuint program, const char *name, GLint value)
{
    const GLint location = glGetUniformLocation(program, name);
    if (location >= 0)
        glUniform1i(location, value);
}

void setFloat(GLuint program, const char *name, double value)
{
    const GLint location = glGetUniformLocation(program, name);
    if (location >= 0)
        glUniform1f(location, GLfloat(value));
}

void setVec2(GLuint program, const char *name, double x, double y)
{
    const GLint location = glGetUniformLocation(program, name);
    if (location >= 0)
        glUniform2f(location, GLfloat(x), GLfloat(y));
}

void setVec3(GLuint program, const char *name, VectorRec v)
{
    const GLint location = glGetUniformLocation(program, name);
    if (location >= 0)
        glUniform3f(location, GLfloat(v.x), GLfloat(v.y), GLfloat(v.z));
}

void setVec4(GLuint program, const char *name, double x, double y, double z, double w)
{
    const GLint location = glGetUniformLocation(program, name);
    if (location >= 0)
        glUniform4f(location, GLfloat(x), GLfloat(y), GLfloat(z), GLfloat(w));
}

void setColor(GLuint program, const char *name, ColorRec color)
{
    // Opacity travels in the w component, so the shader's uniform has to be a vec4.
    setVec4(program, name, color.red, color.green, color.blue, color.alpha);
}

void setMatrix(GLuint program, const char *name, const GLMatrix4 &matrix, bool transpose)
{
    const GLint location = glGetUniformLocation(program, name);
    // GL takes the 16 floats column by column, so a row-wise matrix needs transpose set to arrive
    // unchanged.
    if (location >= 0)
        glUniformMatrix4fv(location, 1, transpose ? GL_TRUE : GL_FALSE, matrix.m);
}

void setLighting(GLuint program, const TQPlotSpecs &plotSpecs)
{
    // Sent before the lightPositions check, so a program with ambient light alone still gets it;
    // ambient light switched off goes up as 0.
    setFloat(program, "ambientIntensity", plotSpecs.useAmbientLighting() ? plotSpecs.ambientIntensity() : 0.0);
    const GLint positions = glGetUniformLocation(program, "lightPositions");
    if (positions < 0)
        return;
    // Both arrays are filled completely and then sent in one call each. Light 2, for example,
    // fills enabled[1] and lights[4] to lights[7], with its intensity last.
    std::array<GLint, TQPlotSpecs::kLightCount> enabled{};
    std::array<GLfloat, 4 * TQPlotSpecs::kLightCount> lights{};
    for (int light = 1; light <= TQPlotSpecs::kLightCount; ++light) {
        const auto i = std::size_t(light - 1);
        enabled[i] = plotSpecs.useSpotlight(light) ? 1 : 0;
        const VectorRec direction = plotSpecs.lightDirection(light);
        lights[4 * i] = GLfloat(direction.x);
        lights[4 * i + 1] = GLfloat(direction.y);
        lights[4 * i + 2] = GLfloat(direction.z);
        lights[4 * i + 3] = GLfloat(plotSpecs.pointIntensity(light));
    }
    // The flags are optional: a program lacking lightEnabled still receives the positions below.
    const GLint enabledLocation = glGetUniformLocation(program, "lightEnabled");
    if (enabledLocation >= 0)
        glUniform1iv(enabledLocation, TQPlotSpecs::kLightCount, enabled.data());
    glUniform4fv(positions, TQPlotSpecs::kLightCount, lights.data());
}

void setDepthProfile(GLuint program, const TQPlotSpecs &plotSpecs)
{
    const GLint location = glGetUniformLocation(program, "depthProfile");
    // Reads 12 floats through the pointer, two for each of the six pairs.
    if (location >= 0)
        glUniform2fv(location, 6, plotSpecs.pointerToDepthProfile());
}

double backgroundLuminance(ColorRec color)
{
    // The weights add up to 0.99976, so white (1, 1, 1) comes out just under 1. Pure green gives
    // 0.7152, and alpha has no part.
    return 0.21236 * color.red + 0.7152 * color.green + 0.0722 * color.blue;
}

} // namespace TQSceneUniforms
