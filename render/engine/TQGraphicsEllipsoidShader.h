#pragma once

#include "render/engine/TQGraphicsStyleProgram.h"

// The program of one ellipsoid style.
class TQGraphicsEllipsoidShader : public TQGraphicsStyleProgram
{
};
