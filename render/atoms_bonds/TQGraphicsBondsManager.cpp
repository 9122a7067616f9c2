#include "render/atoms_bonds/TQGraphicsBondsManager.h"

#include "render/atoms_bonds/TQBondStyles.h"

// The bond renderer, the elbow joints and the previews share one set of
// style classes.
bool TQGraphicsBondsManager::isBondStyleThin(int style)
{
    return TQBondStyles::isBondStyleThin(style);
}

bool TQGraphicsBondsManager::isBondStylePlain(int style)
{
    return TQBondStyles::isBondStylePlain(style);
}

bool TQGraphicsBondsManager::isBondStyleWire(int style)
{
    return TQBondStyles::isBondStyleWire(style);
}
