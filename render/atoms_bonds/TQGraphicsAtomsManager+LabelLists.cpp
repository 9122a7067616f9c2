// Rebuilding the atom labels of the structures whose labels or label font
// changed.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "structure/TQModelType.h"

#include "model/TQAtom.h"
#include "platform/TQLog.h"
#include "render/atoms_bonds/TQDrawListChanges.h"
#include "render/atoms_bonds/TQGraphicsAtomLabelBuffers.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/cards/TQGraphicsAtomLabelCard.h"
#include "render/engine/cards/TQGraphicsLabelFontCard.h"
#include "structure/TQStructure.h"

namespace {


// Two entries match when they share one pointer, which covers a pair of nulls, or when isEqual
// says so; a null against a card counts as a difference. Lists of unequal length, say 3 against 2,
// return false before any card is compared.
bool labelListsCardsEqual(const TQGraphicsAtomsManager::LabelCards &queued,
                          const TQGraphicsAtomsManager::LabelCards &current)
{
    if (queued.size() != current.size())
        return false;
    bool equal = true;
    // Every queued card learns whether its text changed, so no early exit.
    for (std::size_t i = 0; i < queued.size(); ++i) {
        if (queued[i] == current[i])
            continue;
        if (!queued[i] || !current[i] || !queued[i]->isEqual(*current[i]))
            equal = false;
    }
    return equal;
}

} // namespace

void TQGraphicsAtomsManager::processLabelListsWithGraphicsEngine(TQPassContext &engine)
{
    struct LabelKind {
        TQGraphicsAtomsManager &manager;
        // Compares a fresh font card with the stored one before anything else, so the font map is
        // brought up to date even for structures that the view-dependent test below rebuilds
        // anyway.
        bool isUnchanged(const std::shared_ptr<TQStructure> &structure, const LabelCards &queued)
        {
            auto probe = TQGraphicsLabelFontCard::createWithStructure(structure);
            auto &fonts = manager.m_fontCardsForStructures;
            const auto stored = fonts.find(structure);
            if (stored == fonts.end() || !stored->second || !stored->second->isEqual(*probe)) {
                // The mark travels with the stored card to the rebuild loop, where it forces new
                // label textures.
                probe->setRegenerate(true);
                fonts[structure] = probe;
                return false;
            }
            // Automatic placement and the ellipsoid model follow the view.
            if (structure->atomLabelAutoPosition() || structure->modelType() == kThermalEllipsoidModel)
                return false;
            const auto current = manager.m_currentLabelsForStructures.find(structure);
            return current != manager.m_currentLabelsForStructures.end() &&
                   labelListsCardsEqual(queued, current->second);
        }
        // Does nothing, so the font card that isUnchanged has just stored is still there for the
        // rebuild loop to read.
        void forgetChanged(const std::weak_ptr<TQStructure> &) {}
    } kind{*this};
    TQDrawListChanges<LabelCards, TQGraphicsAtomLabelBuffers> changes(
        m_labelsToDrawForStructures, m_currentLabelsForStructures, m_labelBuffersForStructures, m_allLabelBuffers);
    if (!changes.detect(kind))
        return;

    // With a label scale of 3 and a backing scale of 2 this gives 1.5, so a 12 point label font is
    // generated at size 18.
    const float labelScale = float(engine.labelScale()[0]) / engine.backingScaleFactor();
    for (const auto &[key, cards] : m_labelsToDrawForStructures) {
        const std::shared_ptr<TQStructure> structure = key.lock();
        // An entry still present in the current map counts as valid, so a changed structure is
        // rebuilt here only if its entry is gone by now.
        if (!structure || !structure->visible() || m_currentLabelsForStructures.find(key) !=
                                                       m_currentLabelsForStructures.end())
            continue;
        std::vector<std::shared_ptr<TQAtom>> atoms;
        atoms.reserve(cards.size());
        for (const auto &card : cards) {
            // Null cards and cards without an atom drop out, so atoms can be shorter than cards
            // and the indices of the two need not agree.
            if (card && card->atom())
                atoms.push_back(card->atom());
        }
        // Capture is requested for the 4.1 path alone, whose feedback pass insists on a source
        // buffer distinct from the data buffer.
        const auto holder = TQGraphicsAtomLabelBuffers::createWithCapture(!m_use320Profile);
        if (!holder || holder->atomLabelDataBuffer() == 0) {
            TQLog::processLog(QStringLiteral("No buffers after processing atom labels"));
            // Leaving without a current entry makes isUnchanged answer false for this structure
            // when it is next asked.
            continue;
        }
        holder->setStructure(structure);
        const auto font = m_fontCardsForStructures.find(key);
        if ((font != m_fontCardsForStructures.end() && font->second && font->second->regenerate()) ||
            holder->labelTextures().empty()) {
            generateLabelsForAtoms_inStructure_withFont_atSize_withScreenScale_forBuffers(
                atoms, *structure, structure->labelFontName(), float(structure->labelFontSize()) * labelScale, 2.0f,
                *holder);
            checkGLError();
        }
        processLabels_forStructure_withBuffers(atoms, *structure, *holder);
        changes.replaceHolder(key, holder);
        // Recorded last, once the new holder is in place, because this entry is what lets later
        // calls skip the structure.
        m_currentLabelsForStructures[key] = cards;
    }
}
