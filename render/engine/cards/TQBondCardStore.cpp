#include "render/engine/cards/TQBondCardStore.h"

uint32_t TQBondCardStore::placeOfLook(std::vector<TQBondCardLook> &looks, const TQBondCardLook &look)
{
    // A few looks back: bonds of two or three rules taken in turns share too.
    constexpr std::size_t kLooksBack = 4;
    for (std::size_t back = 1; back <= kLooksBack && back <= looks.size(); ++back) {
        if (looks[looks.size() - back].sameBitsAs(look))
            return uint32_t(looks.size() - back);
    }
    looks.push_back(look);
    return uint32_t(looks.size() - 1);
}
