/*
 * Records which label font a structure had when the card was filled, for comparison with a card
 * filled later.
 */
#include "render/engine/cards/TQGraphicsLabelFontCard.h"

#include "render/engine/cards/TQCardComparisons.h"
#include "structure/TQStructure.h"

void TQGraphicsLabelFontCard::initWithStructure(const std::shared_ptr<TQStructure> &structure)
{
    m_structure = structure;
    // Cleared before the null check, so filling a card again drops an earlier mark even without a
    // structure.
    m_regenerate = false;
    if (!structure)
        return;
    m_fontName = structure->labelFontName();
    m_fontGeneration = structure->labelFontGeneration();
    m_fontSize = float(structure->labelFontSize());
}

std::shared_ptr<TQGraphicsLabelFontCard>
TQGraphicsLabelFontCard::createWithStructure(const std::shared_ptr<TQStructure> &structure)
{
    auto card = std::make_shared<TQGraphicsLabelFontCard>();
    card->initWithStructure(structure);
    return card;
}

bool TQGraphicsLabelFontCard::isEqual(const TQGraphicsLabelFontCard &other) const
{
    // The regenerate mark takes no part, so marking a card doesn't make it unequal.
    return sameWeakReference(m_structure, other.structure()) && m_fontGeneration == other.fontGeneration()
           && m_fontSize == other.fontSize();
}
