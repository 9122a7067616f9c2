// The reference the atom renderers are measured against: bare instanced
// sphere impostors (centre and radius per instance, a square per point, a lit
// disc with its depth), with no styles and no engine work.
#pragma once

#include <epoxy/gl.h>

#include "foundation/GLMatrix4.h"

class TQSphereImpostorBaseline
{
public:
    // Compiles the program for the process's drawing path and makes the
    // point it draws from, in the current context.
    TQSphereImpostorBaseline();
    ~TQSphereImpostorBaseline();
    TQSphereImpostorBaseline(const TQSphereImpostorBaseline &) = delete;
    TQSphereImpostorBaseline &operator=(const TQSphereImpostorBaseline &) = delete;

    // Draws count spheres from a buffer of atom instance records (their
    // position and radius) into the framebuffer bound for drawing.
    void drawRecords(GLuint recordBuffer, int count, const GLMatrix4 &projection, const GLMatrix4 &orientation) const;

    GLuint program() const { return m_program; }

private:
    GLuint m_program = 0;
    GLuint m_vertexArray = 0;
    GLuint m_pointBuffer = 0;
};
