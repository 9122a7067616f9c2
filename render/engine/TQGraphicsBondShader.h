#pragma once

#include "render/engine/TQGraphicsObject.h"
#include "render/engine/TQGraphicsStyleProgram.h"

// The program of one bond style; like every bond-side record it remembers the
// engine it was made under.
class TQGraphicsBondShader : public TQGraphicsObject, public TQGraphicsStyleProgram
{
};
