#pragma once

#include "render/engine/cards/TQBondCardLook.h"
#include "render/engine/cards/TQGraphicsAtomCard.h"

#include <deque>
#include <memory>
#include <vector>

class TQBond;

// What bond cards point at, kept alive by every card that points into it:
// the bonds, the looks the cards captured, and the cards of the bonds' end
// atoms. The cards of a batch (all bonds a structure queued in one collection)
// share one store, so a card itself is a handful of pointers; a card made on
// its own has a store of its own.
//
// Nothing in a store moves once a card points at it: bonds and end-atom cards
// are filled before the cards are, and looks are added to lists whose entries
// stay where they are.
class TQBondCardStore
{
public:
    using Looks = std::deque<TQBondCardLook>;

    // The look equal bit for bit to the given one among the list's last few
    // entries, else a new entry: bonds taken in a row share their looks.
    static const TQBondCardLook *lookIn(Looks &looks, const TQBondCardLook &look);

    // The bonds: those of a structure's own bond array through the array,
    // others one by one.
    std::shared_ptr<const std::vector<std::shared_ptr<TQBond>>> bondArray;
    std::vector<std::shared_ptr<TQBond>> bonds;
    // One list per stretch of bonds, each filled by one thread.
    std::vector<Looks> looks;
    // Holders of end-atom cards shared with other stores.
    std::vector<std::shared_ptr<const void>> heldAtomCards;
    // A card made on its own: its look and its end-atom cards (room for two,
    // made once, so they never move).
    TQBondCardLook ownLook;
    std::vector<TQGraphicsAtomCard> ownAtomCards;
};
