#pragma once

#include "render/engine/cards/TQBondCardLook.h"
#include "render/engine/cards/TQGraphicsAtomCard.h"

#include <cstdint>
#include <memory>
#include <vector>

class TQBond;

// What bond cards point at, kept alive by every card that points into it:
// the bonds, the looks the cards captured, and the cards of the bonds' end
// atoms. The cards of a batch (all bonds a structure queued in one collection)
// share one store, so a card itself is a few pointers and places; a card made
// on its own has a store of its own.
//
// Nothing in a store moves or changes once its cards are made.
class TQBondCardStore
{
public:
    // A bond's place: in bondArray, or with this bit in bonds.
    static constexpr uint32_t kOtherBond = 0x80000000u;

    // The place of the look equal bit for bit to the given one among the
    // list's last few entries, else of a new entry: bonds taken in a row
    // share their looks.
    static uint32_t placeOfLook(std::vector<TQBondCardLook> &looks, const TQBondCardLook &look);

    const std::shared_ptr<TQBond> &bondAt(uint32_t place) const
    {
        return (place & kOtherBond) != 0 ? bonds[place & ~kOtherBond] : (*bondArray)[place];
    }

    // The bonds: those of a structure's own bond array through the array,
    // others one by one.
    std::shared_ptr<const std::vector<std::shared_ptr<TQBond>>> bondArray;
    std::vector<std::shared_ptr<TQBond>> bonds;
    std::vector<TQBondCardLook> looks;
    // Holders of end-atom cards shared with other stores.
    std::vector<std::shared_ptr<const void>> heldAtomCards;
    // A card made on its own: its end-atom cards (room for two, made once, so
    // they never move).
    std::vector<TQGraphicsAtomCard> ownAtomCards;
};
