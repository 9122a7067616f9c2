#pragma once

#include <QString>

#include <cstdint>
#include <cstddef>
#include <memory>
#include <vector>

class TQAtom;

// The occupants of an atom as a card sees them: symbol and occupancy of each,
// in list order. Two snapshots are equal when their occupancy texts would be,
// but the text is only formatted when the values differ, so comparing the
// cards of an unchanged scene formats nothing and allocates nothing for an
// atom with a single occupant.
class TQCardOccupancy
{
public:
    TQCardOccupancy() = default;

    void captureOccupantsOfAtom(const TQAtom &atom);
    // Whether capturing the atom's occupants now would give this very
    // snapshot: the same symbols and occupancies bit for bit (never so for a
    // text given outright).
    bool capturesOccupantsOfAtom(const TQAtom &atom) const;
    // A text given outright stands for the occupants.
    void setText(const QString &text);
    // The atom's occupancy text ("Fe0.5 Mg0.5").
    QString text() const;

    bool isEqual(const TQCardOccupancy &other) const;

private:
    struct Occupant {
        QString symbol;
        double occupancy = 0.0;
    };
    // What few atoms have: occupants after the first, or a text given
    // outright. Never changed once made, so copies of a card share it.
    struct Rest {
        std::vector<Occupant> others;
        QString text;
    };

    bool holdsSameValues(const TQCardOccupancy &other) const;
    const Occupant &occupantAt(std::size_t index) const;

    std::uint32_t m_count = 0;
    bool m_hasText = false;
    Occupant m_first;
    std::shared_ptr<const Rest> m_rest;
};
