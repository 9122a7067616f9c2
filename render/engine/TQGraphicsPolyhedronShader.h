#pragma once

#include "render/engine/TQGraphicsStyleProgram.h"

// The program of one polyhedron style.
class TQGraphicsPolyhedronShader : public TQGraphicsStyleProgram
{
};
