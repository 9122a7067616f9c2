#pragma once

#include "foundation/GLMatrix4.h"
#include "foundation/ValueRecords.h"
#include "render/engine/TQLightDirections.h"

#include <epoxy/gl.h>

class TQPassContext;
class TQPlotSpecs;
class TQReflectivity;
class TQStructure;

// The uniforms the scene passes (atoms, bonds, polyhedra, surfaces, cell,
// planes, grid, point clouds) set on their current program in the same way:
// plain values by name, and the groups every pass shares: projection, the
// structure's orientation, depth fading, depth peeling, lights, a material
// and the screen. Each uniform is looked up by name; one the program lacks is
// skipped.
class TQPassUniforms
{
public:
    // Texture units the frame binds for the passes.
    static constexpr int kBackgroundTextureUnit = 6;
    static constexpr int kDepthMinimaTextureUnit = 7;
    static constexpr int kLightCount = 4;

    static void setInt(GLuint program, const char *name, GLint value);
    static void setFloat(GLuint program, const char *name, double value);
    static void setVec2(GLuint program, const char *name, double x, double y);
    static void setVec3(GLuint program, const char *name, VectorRec v);
    static void setVec4(GLuint program, const char *name, double x, double y, double z, double w);
    static void setColor(GLuint program, const char *name, ColorRec color);
    // The structure's matrices are stored row-wise and go up transposed.
    static void setMatrix(GLuint program, const char *name, const GLMatrix4 &matrix, bool transpose);

    // "projectionMatrix" from the plot specs (zeros without them) and
    // "fullProjectionMatrix" from the engine (the export tile's while exporting).
    static void setProjection(GLuint program, const TQPassContext &engine, const TQPlotSpecs *plotSpecs);
    // "orientationMatrix", "rotationMatrix" (transposed), "oriMat" (transposed)
    // and "structureCentre".
    static void setOrientation(GLuint program, const TQStructure &structure);
    // "isDepthFading"; when fading "depthProfile", "backgroundTexture" (faded
    // colours lean towards the background) and, when asked for, "furthestZ"
    // and "maxDim".
    static void setFading(GLuint program, const TQPlotSpecs &plotSpecs, const TQStructure &structure,
                          bool withDepthRange);
    // "depthProfile" alone: the first six points of the frame's profile.
    static void setDepthProfile(GLuint program, const TQPlotSpecs &plotSpecs);
    // "isTransparent", "depthMinima" and "backgroundTexture".
    static void setPeeling(GLuint program, bool transparent);
    // The first lights of the plot specs ("lightEnabled", "lightPositions" as
    // direction and intensity) and "ambientIntensity", zero when ambient
    // lighting is off.
    static void setLights(GLuint program, const TQPlotSpecs &plotSpecs, int lightCount = kLightCount);
    // With them, "lightDirections" and "lightHalfways" of the first lights
    // of the directions given as "lightPositions" takes them: the unit
    // vectors towards them and halfway between each and the viewer.
    static void setLightDirections(GLuint program, const TQLightDirections::Vectors &lights, int count);
    // A flag is not a count: "first light only" is a count of 1.
    static void setLights(GLuint program, const TQPlotSpecs &plotSpecs, bool) = delete;
    // A material as (ambient, diffuse, specular, focus); zeros without one.
    static void setMaterial(GLuint program, const char *name, const TQReflectivity *material);
    // "screenSize" and "pixelSize" of the engine's viewport.
    static void setScreen(GLuint program, const TQPassContext &engine);
};
