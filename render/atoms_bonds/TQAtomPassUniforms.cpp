/*
 * Writes the uniform groups shared by the atom passes into a GL program, with values taken from
 * the plot specs, the structure, the engine and a material. The glUniform calls act on the program
 * in use, so the program passed in must already be current when a setter runs. The setters keep no
 * state and do not call one another, so their order is free. A uniform that a setter skips keeps
 * the value the program held before.
 */
#include "render/atoms_bonds/TQAtomPassUniforms.h"

#include "display/TQPlotSpecs.h"
#include "foundation/TQReflectivity.h"
#include "render/engine/TQGraphicsEngine.h"
#include "structure/TQStructure.h"

namespace {

constexpr int kFadingProfilePoints = 6;
constexpr int kLightCount = 4;

GLint atomUniformAt(GLuint program, const char *name)
{
    return glGetUniformLocation(program, name);
}

} // namespace

void TQAtomPassUniforms::setProjection(GLuint program, const TQGraphicsEngine &engine, const TQPlotSpecs *plotSpecs)
{
    const GLMatrix4 projection = plotSpecs != nullptr ? plotSpecs->projectionMatrix() : GLMatrix4{};
    // Sent untransposed because projections are already column-major; the structure's matrices are
    // stored row by row, so setOrientation passes GL_TRUE.
    glUniformMatrix4fv(atomUniformAt(program, "projectionMatrix"), 1, GL_FALSE, projection.m);
    const GLMatrix4 full = engine.overallProjectionMatrix();
    glUniformMatrix4fv(atomUniformAt(program, "fullProjectionMatrix"), 1, GL_FALSE, full.m);
}

void TQAtomPassUniforms::setOrientation(GLuint program, const TQStructure &structure)
{
    glUniformMatrix4fv(atomUniformAt(program, "orientationMatrix"), 1, GL_TRUE, structure.glOriMat().m);
    glUniformMatrix4fv(atomUniformAt(program, "rotationMatrix"), 1, GL_TRUE, structure.glRotationMat().m);
    const MatrixRec ori = structure.oriMat();
    // Packed row after row, hence the transposing upload: element (1, 2) lands in rows[5].
    float rows[9];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            rows[3 * row + column] = float(ori.m[row][column]);
    glUniformMatrix3fv(atomUniformAt(program, "oriMat"), 1, GL_TRUE, rows);
    const VectorRec centre = structure.plotCentre();
    glUniform4f(atomUniformAt(program, "structureCentre"), float(centre.x), float(centre.y), float(centre.z), 0.0f);
}

void TQAtomPassUniforms::setFading(GLuint program, const TQPlotSpecs &plotSpecs, const TQStructure &structure,
                                   bool withDepthRange)
{
    const bool fading = plotSpecs.useDepthFading();
    glUniform1i(atomUniformAt(program, "isDepthFading"), fading ? 1 : 0);
    if (!fading)
        return;
    // The count is in pairs, so twelve floats are read through the pointer.
    glUniform2fv(atomUniformAt(program, "depthProfile"), kFadingProfilePoints, plotSpecs.pointerToDepthProfile());
    if (!withDepthRange)
        return;
    glUniform1f(atomUniformAt(program, "furthestZ"), float(structure.atomZMin()));
    glUniform1f(atomUniformAt(program, "maxDim"), float(structure.maxDim()));
}

void TQAtomPassUniforms::setPeeling(GLuint program, bool transparent)
{
    glUniform1i(atomUniformAt(program, "isTransparent"), transparent ? 1 : 0);
    glUniform1i(atomUniformAt(program, "depthMinima"), transparent ? kDepthMinimaTextureUnit : 0);
    glUniform1i(atomUniformAt(program, "backgroundTexture"), kBackgroundTextureUnit);
}

void TQAtomPassUniforms::setLights(GLuint program, const TQPlotSpecs &plotSpecs, bool firstLightOnly)
{
    const GLint positions = atomUniformAt(program, "lightPositions");
    if (positions != -1) {
        const GLint enabled = atomUniformAt(program, "lightEnabled");
        const int lights = firstLightOnly ? 1 : kLightCount;
        for (int i = 0; i < lights; ++i) {
            // The plot specs number lights from 1 and the uniform arrays from 0, so light 1 goes
            // to element 0. With firstLightOnly, elements 1 to 3 are left as they were.
            const int light = i + 1;
            const VectorRec direction = plotSpecs.lightDirection(light);
            // GL ignores location -1, but -1 + i is 0 or more from the second light on and could
            // address another uniform, so the check must come before the offset.
            if (enabled != -1)
                glUniform1i(enabled + i, plotSpecs.useSpotlight(light) ? 1 : 0);
            glUniform4f(positions + i, float(direction.x), float(direction.y), float(direction.z),
                        float(plotSpecs.pointIntensity(light)));
        }
    }
    const GLint ambient = atomUniformAt(program, "ambientIntensity");
    if (ambient != -1)
        glUniform1f(ambient, plotSpecs.useAmbientLighting() ? float(plotSpecs.ambientIntensity()) : 0.0f);
}

void TQAtomPassUniforms::setMaterial(GLuint program, const char *name, const TQReflectivity *material)
{
    // Zeros are written rather than nothing, so that the material of an earlier draw does not
    // linger in the program.
    if (material == nullptr) {
        glUniform4f(atomUniformAt(program, name), 0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    glUniform4f(atomUniformAt(program, name), float(material->ambient()), float(material->diffuse()),
                float(material->specular()), float(material->focus()));
}
