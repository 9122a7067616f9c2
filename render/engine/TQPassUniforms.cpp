/*
 * Sends the settings of a frame, its structure and its lights to the named uniforms of a shader
 * program. The small setters pass single values on to the program inputs helper, and the larger
 * ones combine them for one concern each, such as fading, lights or materials. Where this code
 * calls glUniform itself, the location comes from the program given but the value goes to the
 * current one, so that program must already be in use.
 */
#include "render/engine/TQPassUniforms.h"

#include "display/TQPlotSpecs.h"
#include "foundation/TQReflectivity.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQGraphicsPrefabProgramInputs.h"
#include "structure/TQStructure.h"

#include <algorithm>

namespace {

using Inputs = TQGraphicsPrefabProgramInputs;

// Each point is a pair of floats, so the plot specs must supply at least 12 of them.
constexpr int kPassDepthProfilePoints = 6;

} // namespace

void TQPassUniforms::setInt(GLuint program, const char *name, GLint value)
{
    Inputs::setInts(program, name, {value});
}

void TQPassUniforms::setFloat(GLuint program, const char *name, double value)
{
    Inputs::setFloats(program, name, {float(value)});
}

void TQPassUniforms::setVec2(GLuint program, const char *name, double x, double y)
{
    Inputs::setFloats(program, name, {float(x), float(y)});
}

void TQPassUniforms::setVec3(GLuint program, const char *name, VectorRec v)
{
    Inputs::setFloats(program, name, {float(v.x), float(v.y), float(v.z)});
}

void TQPassUniforms::setVec4(GLuint program, const char *name, double x, double y, double z, double w)
{
    Inputs::setFloats(program, name, {float(x), float(y), float(z), float(w)});
}

void TQPassUniforms::setColor(GLuint program, const char *name, ColorRec color)
{
    setVec4(program, name, color.red, color.green, color.blue, color.alpha);
}

void TQPassUniforms::setMatrix(GLuint program, const char *name, const GLMatrix4 &matrix, bool transpose)
{
    Inputs::setMatrix(program, name, matrix, transpose);
}

void TQPassUniforms::setProjection(GLuint program, const TQPassContext &engine, const TQPlotSpecs *plotSpecs)
{
    // Without plot specs a default matrix is sent, so the program does not keep the projection of
    // an earlier draw.
    setMatrix(program, "projectionMatrix", plotSpecs != nullptr ? plotSpecs->projectionMatrix() : GLMatrix4{}, false);
    setMatrix(program, "fullProjectionMatrix", engine.overallProjectionMatrix(), false);
}

void TQPassUniforms::setOrientation(GLuint program, const TQStructure &structure)
{
    setMatrix(program, "orientationMatrix", structure.glOriMat(), true);
    setMatrix(program, "rotationMatrix", structure.glRotationMat(), true);
    const GLint oriMat = glGetUniformLocation(program, "oriMat");
    if (oriMat >= 0) {
        const MatrixRec ori = structure.oriMat();
        float rows[9];
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                rows[3 * row + column] = float(ori.m[row][column]);
        glUniformMatrix3fv(oriMat, 1, GL_TRUE, rows);
    }
    const VectorRec centre = structure.plotCentre();
    setVec4(program, "structureCentre", centre.x, centre.y, centre.z, 0.0);
}

// With fading off only the flag is sent, and the other fading uniforms keep their earlier values.
// The depth range is sent only on request, for programs that take it from the structure.
void TQPassUniforms::setFading(GLuint program, const TQPlotSpecs &plotSpecs, const TQStructure &structure,
                               bool withDepthRange)
{
    const bool fading = plotSpecs.useDepthFading();
    setInt(program, "isDepthFading", fading ? 1 : 0);
    if (!fading)
        return;
    setDepthProfile(program, plotSpecs);
    setInt(program, "backgroundTexture", kBackgroundTextureUnit);
    if (!withDepthRange)
        return;
    setFloat(program, "furthestZ", structure.atomZMin());
    setFloat(program, "maxDim", structure.maxDim());
}

void TQPassUniforms::setDepthProfile(GLuint program, const TQPlotSpecs &plotSpecs)
{
    const GLint location = glGetUniformLocation(program, "depthProfile");
    if (location >= 0)
        glUniform2fv(location, kPassDepthProfilePoints, plotSpecs.pointerToDepthProfile());
}

void TQPassUniforms::setPeeling(GLuint program, bool transparent)
{
    setInt(program, "isTransparent", transparent ? 1 : 0);
    setInt(program, "depthMinima", transparent ? kDepthMinimaTextureUnit : 0);
    // setFading names the same unit for this sampler, so the two can be called in either order.
    setInt(program, "backgroundTexture", kBackgroundTextureUnit);
}

void TQPassUniforms::setLights(GLuint program, const TQPlotSpecs &plotSpecs, int lightCount)
{
    // Switched-off ambient light is sent as zero intensity, with no separate flag.
    setFloat(program, "ambientIntensity", plotSpecs.useAmbientLighting() ? plotSpecs.ambientIntensity() : 0.0);
    const GLint positions = glGetUniformLocation(program, "lightPositions");
    // A program without light positions gets no light directions either.
    if (positions < 0)
        return;
    const GLint enabled = glGetUniformLocation(program, "lightEnabled");
    const int count = std::clamp(lightCount, 0, kLightCount);
    for (int i = 0; i < count; ++i) {
        // The plot specs number lights from 1, the uniform arrays from 0. Elements of a uniform
        // array have consecutive locations, hence the additions below.
        const int light = i + 1;
        const VectorRec direction = plotSpecs.lightDirection(light);
        if (enabled >= 0)
            glUniform1i(enabled + i, plotSpecs.useSpotlight(light) ? 1 : 0);
        glUniform4f(positions + i, float(direction.x), float(direction.y), float(direction.z),
                    float(plotSpecs.pointIntensity(light)));
    }
    // The directions are looked up for the full set, even if the program uses fewer lights, so
    // programs with different counts share one kept answer.
    TQLightDirections::Vectors lights{};
    for (int i = 0; i < kLightCount; ++i) {
        const VectorRec direction = plotSpecs.lightDirection(i + 1);
        lights[std::size_t(i)] = {float(direction.x), float(direction.y), float(direction.z)};
    }
    setLightDirections(program, lights, count);
}

void TQPassUniforms::setLightDirections(GLuint program, const TQLightDirections::Vectors &lights, int count)
{
    const GLint towards = glGetUniformLocation(program, "lightDirections");
    const GLint halfway = glGetUniformLocation(program, "lightHalfways");
    // Leaves before the lookup, which may cost a shader run, when the program uses neither array.
    if (towards < 0 && halfway < 0)
        return;
    // A capture uses a program of its own but puts the current one back, so the uploads below
    // still reach the right program.
    const TQLightDirections::Directions directions = TQLightDirections::directionsForLights(lights);
    const int used = std::clamp(count, 0, kLightCount);
    // The vectors lie one after another in memory, so the first one's address serves for the whole
    // array.
    if (towards >= 0)
        glUniform3fv(towards, used, directions.towardsLight[0].data());
    if (halfway >= 0)
        glUniform3fv(halfway, used, directions.halfway[0].data());
}

void TQPassUniforms::setMaterial(GLuint program, const char *name, const TQReflectivity *material)
{
    // Zeros replace whatever an earlier material left in the uniform.
    if (material == nullptr) {
        setVec4(program, name, 0.0, 0.0, 0.0, 0.0);
        return;
    }
    setVec4(program, name, material->ambient(), material->diffuse(), material->specular(), material->focus());
}

void TQPassUniforms::setScreen(GLuint program, const TQPassContext &engine)
{
    const double width = engine.viewportWidth();
    const double height = engine.viewportHeight();
    setVec2(program, "screenSize", width, height);
    // Avoids dividing by zero; with an empty viewport pixelSize keeps its previous value. A
    // viewport of 800 by 500 gives 0.00125 and 0.002.
    if (width > 0.0 && height > 0.0)
        setVec2(program, "pixelSize", 1.0 / width, 1.0 / height);
}
