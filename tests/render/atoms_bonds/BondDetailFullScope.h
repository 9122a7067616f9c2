// Full bond detail (prefabs and patches of every side, no strips, no ray
// casting) for as long as the scope lives: the reference pictures.
#pragma once

#include "render/atoms_bonds/TQBondDetail.h"

class BondDetailFullScope
{
public:
    BondDetailFullScope() { TQBondDetail::setAlwaysFullDetail(true); }
    ~BondDetailFullScope() { TQBondDetail::setAlwaysFullDetail(false); }
    BondDetailFullScope(const BondDetailFullScope &) = delete;
    BondDetailFullScope &operator=(const BondDetailFullScope &) = delete;
};
