#include "render/atoms_bonds/TQGraphicsBondCollection.h"

#include "render/engine/cards/TQGraphicsBondCard.h"

#include <algorithm>
#include <functional>

namespace {

const TQBond *bondCollectionIdentity(const std::shared_ptr<TQGraphicsBondCard> &card)
{
    return card ? card->bond().get() : nullptr;
}

bool bondCollectionBefore(const std::shared_ptr<TQGraphicsBondCard> &a, const std::shared_ptr<TQGraphicsBondCard> &b)
{
    return std::less<const TQBond *>()(bondCollectionIdentity(a), bondCollectionIdentity(b));
}

} // namespace

void TQGraphicsBondCollection::init()
{
    m_bonds.clear();
    m_numberOfBonds = 0;
    m_sorted = true;
}

void TQGraphicsBondCollection::add(const std::shared_ptr<TQGraphicsBondCard> &card)
{
    if (m_sorted && !m_bonds.empty() && bondCollectionBefore(card, m_bonds.back()))
        m_sorted = false;
    m_bonds.push_back(card);
    m_numberOfBonds += linesForStyle(card ? card->style() : 0);
}

void TQGraphicsBondCollection::sort()
{
    if (m_sorted)
        return;
    std::stable_sort(m_bonds.begin(), m_bonds.end(), bondCollectionBefore);
    m_sorted = true;
}

bool TQGraphicsBondCollection::isEqual(const TQGraphicsBondCollection &other) const
{
    if (m_numberOfBonds != other.m_numberOfBonds)
        return false;
    return std::equal(m_bonds.begin(), m_bonds.end(), other.m_bonds.begin(), other.m_bonds.end(),
                      [](const std::shared_ptr<TQGraphicsBondCard> &a, const std::shared_ptr<TQGraphicsBondCard> &b) {
                          return a == b || (a && b && a->isEqual(*b));
                      });
}

int TQGraphicsBondCollection::linesForStyle(int style)
{
    if (style == 15 || style == 24)
        return 2;
    if (style == 16 || style == 25)
        return 3;
    return 1;
}
