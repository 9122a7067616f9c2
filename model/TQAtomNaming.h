#pragma once

#include "model/TQSiteOccupant.h"

#include <QString>

#include <memory>
#include <type_traits>
#include <vector>

class TQSite;

using TQOccupantList = std::vector<std::shared_ptr<TQSiteOccupant>>;
using TQOccupantListRef = std::shared_ptr<TQOccupantList>;

// What names a site or atom: its label, its occupant list and, for an atom,
// the site it copies. The atoms of a crystal mostly repeat a few of these
// (one site, one label, the site's occupants), so atoms share the record
// (TQSharedRecordProperty) instead of holding the three references each.
// Records compare their references by identity: sharing one never makes two
// atoms share an occupant list or a site that they did not share before.
struct TQAtomNaming {
    QString label;
    TQOccupantListRef occupants;
    std::weak_ptr<TQSite> site;

    static bool same(const QString &a, const QString &b) { return a.isNull() == b.isNull() && a == b; }
    static bool same(const TQOccupantListRef &a, const TQOccupantListRef &b) { return a == b; }
    template <class Other>
    static bool same(const std::weak_ptr<TQSite> &a, const Other &b)
    {
        return !a.owner_before(b) && !b.owner_before(a);
    }

    bool sameAs(const TQAtomNaming &other) const
    {
        return same(label, other.label) && same(occupants, other.occupants) && same(site, other.site);
    }

    // Every value but the one of type Field (each field has a type of its own).
    template <class Field>
    bool sameApartFrom(const TQAtomNaming &other) const
    {
        return (std::is_same_v<Field, QString> || same(label, other.label)) &&
               (std::is_same_v<Field, TQOccupantListRef> || same(occupants, other.occupants)) &&
               (std::is_same_v<Field, std::weak_ptr<TQSite>> || same(site, other.site));
    }

    // A crystal has a few sites, each with a label or two: more records stay
    // at hand than for records of plain values.
    static constexpr std::size_t kRecentRecordCount = 8;
};
