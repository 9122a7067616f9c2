/*
 * Turns an atom's occupant list into a value snapshot and compares snapshots, formatting text only
 * when the values cannot settle the answer. A snapshot is either captured occupants or a text
 * given outright, and m_hasText tells which. Capturing and setText each overwrite all the state,
 * so nothing of the earlier kind remains. The first occupant sits in the object itself, and the
 * later ones go to the shared m_rest.
 */
#include "render/engine/cards/TQCardOccupancy.h"

#include "foundation/NumberHelpers.h"
#include "model/TQAtom.h"
#include "model/TQSiteOccupant.h"

#include <bit>

namespace {

// The same text the atom gives for its occupancy.
constexpr const char *kCardOccupancyFormat = "%.5f";

bool cardOccupancySameBits(double a, double b)
{
    // Bit for bit: 0 and -0, or two NaNs, print alike only sometimes, and the
    // text decides those.
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace

void TQCardOccupancy::captureOccupantsOfAtom(const TQAtom &atom)
{
    // Reset before the list is read, so a null list leaves an empty snapshot with empty text.
    m_hasText = false;
    m_rest.reset();
    m_first = Occupant();
    m_count = 0;
    const TQOccupantListRef occupants = atom.occupants();
    if (!occupants)
        return;
    std::vector<Occupant> others;
    for (const std::shared_ptr<TQSiteOccupant> &occupant : *occupants) {
        // A null occupant still takes a place, with an empty symbol and 0.0;
        // capturesOccupantsOfAtom substitutes the same values.
        Occupant value;
        if (occupant) {
            value.symbol = occupant->symbol();
            value.occupancy = occupant->occupancy();
        }
        if (m_count == 0)
            m_first = std::move(value);
        else
            others.push_back(std::move(value));
        ++m_count;
    }
    if (!others.empty())
        m_rest = std::make_shared<const Rest>(Rest{std::move(others), QString()});
}

bool TQCardOccupancy::capturesOccupantsOfAtom(const TQAtom &atom) const
{
    if (m_hasText)
        return false;
    const TQOccupantListRef occupants = atom.occupants();
    // A null list counts as zero occupants, so the loop dereferences the list only when there is
    // one.
    if ((occupants ? occupants->size() : 0) != m_count)
        return false;
    for (std::size_t index = 0; index < m_count; ++index) {
        const std::shared_ptr<TQSiteOccupant> &occupant = (*occupants)[index];
        const Occupant &mine = occupantAt(index);
        const double occupancy = occupant ? occupant->occupancy() : 0.0;
        if (!cardOccupancySameBits(mine.occupancy, occupancy))
            return false;
        if (mine.symbol != (occupant ? occupant->symbol() : QString()))
            return false;
    }
    return true;
}

void TQCardOccupancy::setText(const QString &text)
{
    m_hasText = true;
    m_count = 0;
    m_first = Occupant();
    // text() reads m_rest without a null check once m_hasText is set, so even an empty text needs
    // a Rest.
    m_rest = std::make_shared<const Rest>(Rest{{}, text});
}

QString TQCardOccupancy::text() const
{
    if (m_hasText)
        return m_rest->text;
    QString text;
    for (std::size_t index = 0; index < m_count; ++index) {
        const Occupant &occupant = occupantAt(index);
        if (index > 0)
            text += QLatin1Char(' ');
        text += occupant.symbol + formatTrimmedNumber(kCardOccupancyFormat, occupant.occupancy);
    }
    return text;
}

bool TQCardOccupancy::isEqual(const TQCardOccupancy &other) const
{
    // Equal values print equally, so true is final; false only leads on to the texts, also when
    // either side was given outright.
    if (holdsSameValues(other))
        return true;
    // Different values may still print alike (0.1234561 and 0.1234559).
    return text() == other.text();
}

bool TQCardOccupancy::holdsSameValues(const TQCardOccupancy &other) const
{
    if (m_hasText || other.m_hasText || m_count != other.m_count)
        return false;
    for (std::size_t index = 0; index < m_count; ++index) {
        const Occupant &mine = occupantAt(index);
        const Occupant &theirs = other.occupantAt(index);
        if (!cardOccupancySameBits(mine.occupancy, theirs.occupancy) || mine.symbol != theirs.symbol)
            return false;
    }
    return true;
}

// The index must be below m_count: index 2 reads others[1], and m_rest is null when there is at
// most one occupant.
const TQCardOccupancy::Occupant &TQCardOccupancy::occupantAt(std::size_t index) const
{
    return index == 0 ? m_first : m_rest->others[index - 1];
}
