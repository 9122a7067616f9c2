#include "render/engine/cards/TQBondCardStore.h"

const TQBondCardLook *TQBondCardStore::lookIn(Looks &looks, const TQBondCardLook &look)
{
    // A few looks back: bonds of two or three rules taken in turns share too.
    constexpr std::size_t kLooksBack = 4;
    for (std::size_t back = 1; back <= kLooksBack && back <= looks.size(); ++back) {
        const TQBondCardLook &recent = looks[looks.size() - back];
        if (recent.sameBitsAs(look))
            return &recent;
    }
    looks.push_back(look);
    return &looks.back();
}
