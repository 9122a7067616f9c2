/*
 * Copies the structure-wide settings into plain numbers and compares them field by field. The card
 * keeps no pointer to its structure, so two structures with the same settings give equal cards.
 */
#include "render/engine/cards/TQGraphicsStructureCard.h"

#include "structure/TQStructure.h"

void TQGraphicsStructureCard::initWithStructure(const TQStructure &structure)
{
    m_isMolecule = structure.isMolecule();
    // A molecule's cell is never read; on a new card the six cell values stay zero.
    if (!m_isMolecule) {
        m_a = structure.a();
        m_b = structure.b();
        m_c = structure.c();
        m_alpha = structure.alpha();
        m_beta = structure.beta();
        m_gamma = structure.gamma();
    }
    m_visible = structure.visible();
    m_modelType = structure.modelType();
    m_ellipsoidProbability = structure.ellipsoidProbability();
    m_ellipsoidSphereRadius = structure.ellipsoidSphereRadius();
}

std::shared_ptr<TQGraphicsStructureCard> TQGraphicsStructureCard::createWithStructure(const TQStructure &structure)
{
    auto card = std::make_shared<TQGraphicsStructureCard>();
    card->initWithStructure(structure);
    return card;
}

bool TQGraphicsStructureCard::isEqual(const TQGraphicsStructureCard &other) const
{
    // The doubles are compared without tolerance: a cell edge going from 5.0 to 5.0001 already
    // makes the cards differ.
    return m_isMolecule == other.isMolecule() && m_a == other.a() && m_b == other.b() && m_c == other.c()
           && m_alpha == other.alpha() && m_beta == other.beta() && m_gamma == other.gamma()
           && m_modelType == other.modelType() && m_visible == other.visible()
           && m_ellipsoidProbability == other.ellipsoidProbability()
           && m_ellipsoidSphereRadius == other.ellipsoidSphereRadius();
}
