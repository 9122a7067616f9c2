/*
 * Passes view, depth-fading, peeling, lighting, material and screen values to a shader program.
 * The direct glUniform calls look locations up in the program argument but write to the program in
 * use, so the caller must have that same program bound. The setters share no state and can run in
 * any order. Samplers get fixed texture units, which the textures bound for the draw have to
 * match.
 */
#include "render/scene/TQSceneProgramUniforms.h"

#include "display/TQPlotSpecs.h"
#include "foundation/TQReflectivity.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsPrefabProgramInputs.h"
#include "structure/TQStructure.h"

#include <array>

namespace {

using SceneInputs = TQGraphicsPrefabProgramInputs;

constexpr int kSceneDepthProfilePairs = 6;
constexpr int kSceneMaximumLights = 4;
constexpr GLint kSceneBackgroundUnit = 6;
constexpr GLint kScenePreviousDepthUnit = 7;

} // namespace

void TQSceneProgramUniforms::setStructureMatrices(GLuint program, const TQPlotSpecs &plotSpecs,
                                                  const TQStructure &structure)
{
    SceneInputs::setMatrix(program, "projectionMatrix", plotSpecs.projectionMatrix(), false);
    SceneInputs::setMatrix(program, "orientationMatrix", structure.glOriMat(), true);
    SceneInputs::setMatrix(program, "rotationMatrix", structure.glRotationMat(), true);
    const VectorRec centre = structure.plotCentre();
    SceneInputs::setFloats(program, "structureCentre", {float(centre.x), float(centre.y), float(centre.z), 0.0f});
}

void TQSceneProgramUniforms::setDepthFading(GLuint program, const TQPlotSpecs &plotSpecs, const TQStructure &structure)
{
    const bool fading = plotSpecs.useDepthFading();
    SceneInputs::setInts(program, "isDepthFading", {fading ? 1 : 0});
    // Without fading the remaining uniforms are not sent and keep their earlier values, so a
    // shader should read them only when isDepthFading is set.
    if (!fading)
        return;
    // Six pairs are read through the pointer, so the profile array must hold at least 12 floats.
    const GLint profile = glGetUniformLocation(program, "depthProfile");
    if (profile >= 0)
        glUniform2fv(profile, kSceneDepthProfilePairs, plotSpecs.pointerToDepthProfile());
    SceneInputs::setFloats(program, "furthestZ", {float(structure.atomZMin())});
    SceneInputs::setFloats(program, "maxDim", {float(structure.maxDim())});
    SceneInputs::setInts(program, "backgroundTexture", {kSceneBackgroundUnit});
}

void TQSceneProgramUniforms::setPeeling(GLuint program, bool transparent)
{
    SceneInputs::setInts(program, "isTransparent", {transparent ? 1 : 0});
    SceneInputs::setInts(program, "depthMinima", {transparent ? kScenePreviousDepthUnit : 0});
}

void TQSceneProgramUniforms::setLights(GLuint program, const TQPlotSpecs &plotSpecs, int lightCount)
{
    // A program without lightPositions returns here, so its lightEnabled is not set either.
    const GLint positions = glGetUniformLocation(program, "lightPositions");
    if (positions < 0)
        return;
    const GLint enabled = glGetUniformLocation(program, "lightEnabled");
    // A lightCount of 6 sends lights 1 to 4; zero or a negative count sends none. Array elements
    // past the count keep their earlier values.
    const int count = lightCount < kSceneMaximumLights ? lightCount : kSceneMaximumLights;
    for (int i = 0; i < count; ++i) {
        // The plot specs number lights from 1, the uniform arrays from 0; element i is addressed
        // as the array's first location plus i.
        const int light = i + 1;
        const VectorRec direction = plotSpecs.lightDirection(light);
        if (enabled >= 0)
            glUniform1i(enabled + i, plotSpecs.useSpotlight(light) ? 1 : 0);
        glUniform4f(positions + i, float(direction.x), float(direction.y), float(direction.z),
                    float(plotSpecs.pointIntensity(light)));
    }
}

void TQSceneProgramUniforms::setMaterial(GLuint program, const char *name, const TQReflectivity *material)
{
    // Explicit zeros replace the material that an earlier draw may have left in this uniform.
    if (material == nullptr) {
        SceneInputs::setFloats(program, name, {0.0f, 0.0f, 0.0f, 0.0f});
        return;
    }
    SceneInputs::setFloats(program, name,
                           {float(material->ambient()), float(material->diffuse()), float(material->specular()),
                            float(material->focus())});
}

void TQSceneProgramUniforms::setScreen(GLuint program, const TQGraphicsEngine &engine)
{
    const float width = float(engine.viewportWidth());
    const float height = float(engine.viewportHeight());
    SceneInputs::setFloats(program, "screenSize", {width, height});
    // An empty viewport would divide by zero, so pixelSize is then left as it was; 800 x 500 gives
    // (0.00125, 0.002).
    if (width > 0.0f && height > 0.0f)
        SceneInputs::setFloats(program, "pixelSize", {1.0f / width, 1.0f / height});
}
