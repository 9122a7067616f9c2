#pragma once

#include <epoxy/gl.h>

#include "foundation/GLMatrix4.h"

#include <initializer_list>

// Inputs of the current program by name, for the prefabs' single-item draws:
// an input the program lacks is skipped, so one set-up serves every program
// of a family.
class TQGraphicsPrefabProgramInputs
{
public:
    static bool hasUniform(GLuint program, const char *name);
    // Up to four floats as a float, vec2, vec3 or vec4 uniform.
    static void setFloats(GLuint program, const char *name, std::initializer_list<float> values);
    // Up to four ints as an int, ivec2, ivec3 or ivec4 uniform.
    static void setInts(GLuint program, const char *name, std::initializer_list<int> values);
    static void setMatrix(GLuint program, const char *name, const GLMatrix4 &matrix, bool transpose = false);

    // A constant value for a named vertex attribute (its array switched off),
    // given as up to four numbers; an integer attribute receives them as
    // integers.
    static void setAttribute(GLuint program, const char *name, std::initializer_list<float> values);
    // The same for a numbered attribute location holding floats.
    static void setAttributeAt(GLuint location, std::initializer_list<float> values);
    // A mat4 attribute: its four columns in four consecutive locations.
    static void setMatrixAttributeAt(GLuint firstLocation, const GLMatrix4 &matrix);
    static void setMatrixAttribute(GLuint program, const char *name, const GLMatrix4 &matrix);
};
