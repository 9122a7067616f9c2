#pragma once

#include <epoxy/gl.h>

#include "foundation/GLMatrix4.h"
#include "foundation/ValueRecords.h"

class TQPlotSpecs;

// Uniform setters for the scene-element programs: each looks the name up in
// the program and skips a name the program lacks (location -1).
namespace TQSceneUniforms {

void setInt(GLuint program, const char *name, GLint value);
void setFloat(GLuint program, const char *name, double value);
void setVec2(GLuint program, const char *name, double x, double y);
void setVec3(GLuint program, const char *name, VectorRec v);
void setVec4(GLuint program, const char *name, double x, double y, double z, double w);
void setColor(GLuint program, const char *name, ColorRec color);
// The structure's matrices are stored row-wise and go up transposed; the
// frame's projection goes up as it is.
void setMatrix(GLuint program, const char *name, const GLMatrix4 &matrix, bool transpose);
// "ambientIntensity", "lightEnabled" and "lightPositions" from the frame's lights.
void setLighting(GLuint program, const TQPlotSpecs &plotSpecs);
// The first six (depth, opacity) pairs of the frame's depth profile as "depthProfile".
void setDepthProfile(GLuint program, const TQPlotSpecs &plotSpecs);
// Luminance of a background colour as the scene elements weigh it.
double backgroundLuminance(ColorRec color);

} // namespace TQSceneUniforms
