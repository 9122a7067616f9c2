#pragma once

#include <epoxy/gl.h>

class TQGraphicsEngine;
class TQPlotSpecs;
class TQReflectivity;
class TQStructure;

// The uniforms the scene programs share, set on the program in use the same
// way by every scene renderer. A uniform the program lacks is skipped.
class TQSceneProgramUniforms
{
public:
    // "projectionMatrix" (as stored), "orientationMatrix" and
    // "rotationMatrix" (transposed) and "structureCentre" (w = 0).
    static void setStructureMatrices(GLuint program, const TQPlotSpecs &plotSpecs, const TQStructure &structure);
    // "isDepthFading"; when fading also "depthProfile" (the first six pairs),
    // "furthestZ", "maxDim" and "backgroundTexture" (unit 6).
    static void setDepthFading(GLuint program, const TQPlotSpecs &plotSpecs, const TQStructure &structure);
    // "isTransparent" and "depthMinima" (unit 7 in a peel layer, else 0).
    static void setPeeling(GLuint program, bool transparent);
    // "lightEnabled" and "lightPositions" of the first lightCount lights.
    static void setLights(GLuint program, const TQPlotSpecs &plotSpecs, int lightCount);
    // A material as (ambient, diffuse, specular, focus); zeros without one.
    static void setMaterial(GLuint program, const char *name, const TQReflectivity *material);
    // "screenSize" and "pixelSize" of the engine's viewport.
    static void setScreen(GLuint program, const TQGraphicsEngine &engine);
};
