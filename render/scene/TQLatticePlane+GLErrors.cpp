#include <epoxy/gl.h>

#include "model/TQLatticePlane.h"

void TQLatticePlane::checkGLError() const
{
    // glGetError answers one recorded error per call until none is left.
    while (glGetError() != GL_NO_ERROR) {
    }
}
