#pragma once

#include <epoxy/gl.h>

#include "foundation/ValueRecords.h"

#include <array>

// What the style previews of every kind share: the preview lighting and
// material, the sphere style drawn see-through, the texture units of the
// peel passes, and the small GL steps the previews repeat.
class TQStylePreviewSteps
{
public:
    // The sphere style drawn only in the transparency layers.
    static constexpr int kTranslucentSphereStyle = 13;
    // The previous peel layer's depth, and the background, as the passes bind them.
    static constexpr GLint kDepthUnit = 7;
    static constexpr GLenum kBackgroundUnit = GL_TEXTURE6;
    // Used where a preview does not take the caller's material.
    static constexpr ReflectivityRec kMaterial{0.25, 0.75, 1.0, 30};
    static constexpr std::array<double, 4> kLightIntensities = {1.0, 0.0, 0.0, 0.0};

    static const std::array<VectorRec, 4> &lightDirections()
    {
        static const std::array<VectorRec, 4> directions = {VectorRec(-0.57, 0.57, 0.57), VectorRec(0.0, 0.0, 1.0),
                                                            VectorRec(0.0, 0.0, 1.0), VectorRec(0.0, 0.0, 1.0)};
        return directions;
    }

    static void bindTexture(GLenum unit, GLuint texture)
    {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, texture);
        glActiveTexture(GL_TEXTURE0);
    }

    // The program's "depthMinima" reads the previous layer's depth.
    static void setDepthMinima(GLuint program)
    {
        const GLint location = glGetUniformLocation(program, "depthMinima");
        if (location != -1)
            glUniform1i(location, kDepthUnit);
    }

    static ColorRec withAlpha(ColorRec color, double alpha)
    {
        color.alpha = alpha;
        return color;
    }
};
