// The reference the atom renderers are measured against: bare instanced
// sphere impostors (centre and radius per instance, a square per point, a lit
// disc with its depth), with no styles and no engine work, drawn into a
// target of their own. The disc is lit by one fixed diffuse light, or, in the
// form given the program's lights and material, shaded as the program shades
// its lit spheres (ambient, each light's diffuse and specular), so that it
// costs what the frame's own shading costs.
#pragma once

#include <epoxy/gl.h>

#include "foundation/GLMatrix4.h"
#include "render/atoms_bonds/AtomInstanceRec.h"

#include <vector>

class TQPlotSpecs;
class TQReflectivity;

class TQSphereImpostorBaseline
{
public:
    // The program, the records' vertex array and a colour and depth target of
    // the given drawing size, in the current context, for the process's path.
    TQSphereImpostorBaseline(const std::vector<AtomInstanceRec> &records, int width, int height);
    TQSphereImpostorBaseline(const std::vector<AtomInstanceRec> &records, int width, int height,
                             const TQPlotSpecs &lights, const TQReflectivity &material);
    ~TQSphereImpostorBaseline();
    TQSphereImpostorBaseline(const TQSphereImpostorBaseline &) = delete;
    TQSphereImpostorBaseline &operator=(const TQSphereImpostorBaseline &) = delete;

    // One frame of bare impostors: clear, one instanced draw.
    void draw(const GLMatrix4 &projection, const GLMatrix4 &orientation) const;

private:
    void linkProgram(bool programLights);
    void makeTarget();
    void makeVertexArray(const std::vector<AtomInstanceRec> &records);

    int m_width;
    int m_height;
    GLsizei m_count;
    GLuint m_program = 0;
    GLuint m_framebuffer = 0;
    GLuint m_renderbuffers[2] = {};
    GLuint m_vertexArray = 0;
    GLuint m_buffers[2] = {};
};
