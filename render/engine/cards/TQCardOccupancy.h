#pragma once

#include <QString>

#include <cstdint>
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

    bool holdsSameValues(const TQCardOccupancy &other) const;
    const Occupant &occupantAt(std::size_t index) const;

    std::size_t m_count = 0;
    Occupant m_first;
    std::vector<Occupant> m_others;
    bool m_hasText = false;
    QString m_text;
};
