#pragma once

#include "render/engine/TQGraphicsStyleProgram.h"

// The program of one atom style.
class TQGraphicsAtomShader : public TQGraphicsStyleProgram
{
};
