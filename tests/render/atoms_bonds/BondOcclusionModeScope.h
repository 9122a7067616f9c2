#pragma once

#include "render/atoms_bonds/TQBondOcclusionCulling.h"

// The bonds' occlusion test forced on or off for as long as it lives.
class BondOcclusionModeScope
{
public:
    explicit BondOcclusionModeScope(TQBondOcclusionCulling::Mode mode) { TQBondOcclusionCulling::setMode(mode); }
    ~BondOcclusionModeScope() { TQBondOcclusionCulling::setMode(TQBondOcclusionCulling::Mode::Automatic); }
    BondOcclusionModeScope(const BondOcclusionModeScope &) = delete;
    BondOcclusionModeScope &operator=(const BondOcclusionModeScope &) = delete;
};
