#pragma once

#include <epoxy/gl.h>

class TQGraphicsEngine;
class TQPlotSpecs;
class TQReflectivity;
class TQStructure;

// The uniform groups every atom pass sets on its current program: projection,
// the structure's orientation, depth fading, depth peeling, lights and a
// material. Each uniform is looked up by name; one the program lacks is
// skipped (a location of -1 makes the set do nothing).
class TQAtomPassUniforms
{
public:
    // Texture units the frame binds for the passes.
    static constexpr int kBackgroundTextureUnit = 6;
    static constexpr int kDepthMinimaTextureUnit = 7;

    // "projectionMatrix" from the plot specs (zeros without them) and
    // "fullProjectionMatrix" from the engine (the export tile's while exporting).
    static void setProjection(GLuint program, const TQGraphicsEngine &engine, const TQPlotSpecs *plotSpecs);
    // "orientationMatrix", "rotationMatrix" (transposed), "oriMat" (transposed)
    // and "structureCentre".
    static void setOrientation(GLuint program, const TQStructure &structure);
    // "isDepthFading"; when fading "depthProfile" (the first six points) and,
    // when asked for, "furthestZ" and "maxDim".
    static void setFading(GLuint program, const TQPlotSpecs &plotSpecs, const TQStructure &structure,
                          bool withDepthRange);
    // "isTransparent", "depthMinima" and "backgroundTexture".
    static void setPeeling(GLuint program, bool transparent);
    // The lights of the plot specs when the program has "lightPositions"
    // (only the first when asked), and "ambientIntensity".
    static void setLights(GLuint program, const TQPlotSpecs &plotSpecs, bool firstLightOnly);
    // A material as (ambient, diffuse, specular, focus); zeros without one.
    static void setMaterial(GLuint program, const char *name, const TQReflectivity *material);
};
