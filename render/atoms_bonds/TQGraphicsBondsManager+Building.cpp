// Rebuilding the GPU records of the structures whose bond cards changed.
//
// Each kind (solid, wire, dotted) keeps, per structure, the cards of its last
// build and the holder built from them; a collection rebuilds a structure's
// holder only when its queued cards differ. Processing runs inside the frame,
// under the engine's busy lock: a holder that cannot be made is logged and
// left out, and the structure keeps no current cards, so the next processing
// tries again.
#include "render/atoms_bonds/TQGraphicsBondsManager.h"

#include "model/TQBond.h"
#include "platform/TQConcurrent.h"
#include "platform/TQLog.h"
#include "render/atoms_bonds/TQDrawListChanges.h"
#include "render/atoms_bonds/TQGraphicsBondBuffers.h"
#include "render/atoms_bonds/TQManagerHolders.h"
#include "render/engine/cards/TQGraphicsBondCard.h"
#include "structure/TQModelType.h"
#include "structure/TQStructure.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

const char *const kNoBondBuffers = "No buffers available for bond processing, no bonds will be drawn";

// The passes over a build's bonds run in chunks of at least this many bonds,
// at most this many chunks, on all cores.
constexpr std::size_t kBuildingChunkBonds = 16384;
constexpr std::size_t kBuildingChunks = 64;

std::size_t buildingChunksOf(std::size_t count)
{
    return TQConcurrent::evenChunkCount(count, kBuildingChunkBonds, kBuildingChunks);
}

// body(chunk, begin, end) for each of the chunks of [0, count).
template <typename Body>
void buildingForChunks(std::size_t count, std::size_t chunks, const Body &body)
{
    TQConcurrent::concurrentForEvenChunks(count, chunks, body);
}

using BondCards = TQGraphicsBondsManager::BondCards;
using Bonds = TQGraphicsBondsManager::Bonds;
using Holder = TQGraphicsBondBuffers;
using HolderMap = TQGraphicsBondsManager::StructureMap<std::shared_ptr<Holder>>;

bool buildingBondCardsEqual(const BondCards &a, const BondCards &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const std::shared_ptr<TQGraphicsBondCard> &x, const std::shared_ptr<TQGraphicsBondCard> &y) {
                          return x == y || (x && y && x->isEqual(*y));
                      });
}

bool buildingBondIdentityBefore(const std::shared_ptr<TQGraphicsBondCard> &a,
                                const std::shared_ptr<TQGraphicsBondCard> &b)
{
    return std::less<const TQBond *>()(a ? a->bond().get() : nullptr, b ? b->bond().get() : nullptr);
}

int buildingRecordCount(const BondCards &cards, int (*perStyle)(int))
{
    int count = 0;
    for (const std::shared_ptr<TQGraphicsBondCard> &card : cards)
        count += card ? perStyle(card->style()) : 0;
    return count;
}

// Whether the structure's holder is still the one listed for the passes.
bool buildingHolderIsListed(const std::weak_ptr<TQStructure> &key, const HolderMap &holders,
                            const TQGraphicsBondsManager::BuffersList &list)
{
    const auto found = holders.find(key);
    return found != holders.end() && found->second &&
           std::find(list.begin(), list.end(), found->second) != list.end();
}

// The bonds of the cards in style order (ties in card order): the order the
// plain sort gives their records, so that nothing reorders them later.
// The style each card captured is the bond's style of this collection, so the
// order is taken from the cards (plain values) rather than asked of the bonds
// again; cards already in style order, the usual case, are not sorted.
const TQGraphicsBondCard *buildingCardAt(const TQGraphicsBondCard &card)
{
    return &card;
}

const TQGraphicsBondCard *buildingCardAt(const std::shared_ptr<TQGraphicsBondCard> &card)
{
    return card.get();
}

// The drawn cards (those with a bond) in card order: counted by chunks on all
// cores, then each chunk copies its own from its offset.
template <typename Cards>
std::vector<const TQGraphicsBondCard *> buildingDrawnCards(const Cards &cards)
{
    const std::size_t chunks = buildingChunksOf(cards.size());
    std::vector<std::size_t> offsets(chunks + 1, 0);
    const auto isDrawn = [](const TQGraphicsBondCard *card) { return card && card->bond(); };
    buildingForChunks(cards.size(), chunks, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
        std::size_t drawn = 0;
        for (std::size_t i = begin; i < end; ++i)
            drawn += isDrawn(buildingCardAt(cards[i])) ? 1 : 0;
        offsets[chunk + 1] = drawn;
    });
    for (std::size_t chunk = 0; chunk < chunks; ++chunk)
        offsets[chunk + 1] += offsets[chunk];
    std::vector<const TQGraphicsBondCard *> drawn(offsets[chunks]);
    buildingForChunks(cards.size(), chunks, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
        std::size_t at = offsets[chunk];
        for (std::size_t i = begin; i < end; ++i) {
            if (const TQGraphicsBondCard *card = buildingCardAt(cards[i]); isDrawn(card))
                drawn[at++] = card;
        }
    });
    return drawn;
}

template <typename Less>
bool buildingIsSorted(const std::vector<const TQGraphicsBondCard *> &drawn, const Less &less)
{
    std::vector<char> sorted(buildingChunksOf(drawn.size()), 1);
    buildingForChunks(drawn.size(), sorted.size(), [&](std::size_t chunk, std::size_t begin, std::size_t end) {
        // Each chunk checks its own cards and the step into the next chunk.
        const auto last = drawn.begin() + std::ptrdiff_t(std::min(end + 1, drawn.size()));
        sorted[chunk] = char(std::is_sorted(drawn.begin() + std::ptrdiff_t(begin), last, less));
    });
    return std::all_of(sorted.begin(), sorted.end(), [](char chunkSorted) { return chunkSorted != 0; });
}

using DrawnCards = std::vector<const TQGraphicsBondCard *>;

// The drawn cards in style order: the writers take the bonds' looks and atoms
// from them, and no list of the bonds themselves is made.
template <typename Cards>
DrawnCards buildingCardsInStyleOrder(const Cards &cards)
{
    DrawnCards drawn = buildingDrawnCards(cards);
    const auto styleBefore = [](const TQGraphicsBondCard *a, const TQGraphicsBondCard *b) {
        return a->style() < b->style();
    };
    if (!buildingIsSorted(drawn, styleBefore))
        std::stable_sort(drawn.begin(), drawn.end(), styleBefore);
    return drawn;
}

// The bonds of the cards in style order, for the dotted writer.
Bonds buildingBondsOfCards(const DrawnCards &drawn)
{
    Bonds bonds(drawn.size());
    buildingForChunks(drawn.size(), buildingChunksOf(drawn.size()),
                      [&](std::size_t, std::size_t begin, std::size_t end) {
                          for (std::size_t i = begin; i < end; ++i)
                              bonds[i] = drawn[i]->bond();
                      });
    return bonds;
}

// The change rule of the solid kind: same line count, then card by card in
// bond order. Structures queue their bonds in the same order every time, so
// the cards are first compared as queued; only when that fails are both
// sorted into bond order, which then decides.
struct BuildingSolidKind {
    TQGraphicsBondsManager::StructureMap<TQGraphicsBondCollection> &current;
    const HolderMap &holders;
    const TQGraphicsBondsManager::BuffersList &list;

    bool isUnchanged(const std::shared_ptr<TQStructure> &structure, TQGraphicsBondCollection &queued) const
    {
        const auto found = current.find(structure);
        if (found == current.end())
            return false;
        if (!queued.isEqual(found->second)) {
            if (queued.numberOfBonds() != found->second.numberOfBonds())
                return false;
            queued.sort();
            TQGraphicsBondCollection sorted = found->second;
            sorted.sort();
            if (!queued.isEqual(sorted))
                return false;
        }
        return buildingHolderIsListed(structure, holders, list);
    }
    void forgetChanged(const std::weak_ptr<TQStructure> &) {}
};

// The change rule of the wire and dotted kinds: the record count, then card
// by card (the dotted cards in bond order, first tried as queued; the wire
// cards as queued). An unchanged structure without a holder is logged and
// built again.
struct BuildingCardListKind {
    TQGraphicsBondsManager::StructureMap<BondCards> &current;
    const HolderMap &holders;
    const TQGraphicsBondsManager::BuffersList &list;
    int (*recordsPerStyle)(int);
    bool inBondOrder;
    const char *missingHolderMessage;

    bool isUnchanged(const std::shared_ptr<TQStructure> &structure, BondCards &queued) const
    {
        const auto found = current.find(structure);
        if (found == current.end())
            return false;
        if (buildingRecordCount(queued, recordsPerStyle) != buildingRecordCount(found->second, recordsPerStyle))
            return false;
        if (!buildingBondCardsEqual(queued, found->second)) {
            if (!inBondOrder)
                return false;
            std::stable_sort(queued.begin(), queued.end(), buildingBondIdentityBefore);
            BondCards sorted = found->second;
            std::stable_sort(sorted.begin(), sorted.end(), buildingBondIdentityBefore);
            if (!buildingBondCardsEqual(queued, sorted))
                return false;
        }
        if (holders.find(structure) == holders.end()) {
            TQLog::processLog(QLatin1String(missingHolderMessage));
            return false;
        }
        return buildingHolderIsListed(structure, holders, list);
    }
    void forgetChanged(const std::weak_ptr<TQStructure> &) {}
};

// A new holder for the structure, or null (logged) when the engine gives no
// buffers.
std::shared_ptr<Holder> buildingNewHolder(const std::shared_ptr<TQStructure> &structure)
{
    std::shared_ptr<Holder> holder = Holder::create();
    if (holder->bondDataBufferOne() == 0) {
        TQLog::processLog(QLatin1String(kNoBondBuffers));
        return nullptr;
    }
    holder->setStructure(structure);
    return holder;
}

} // namespace

// ---- Solid bonds ---------------------------------------------------------------------------

void TQGraphicsBondsManager::processBondLists()
{
    processSolidBondLists(RecordWriting::Now);
}

void TQGraphicsBondsManager::processBondListsInBackground()
{
    processSolidBondLists(RecordWriting::InBackground);
}

void TQGraphicsBondsManager::processSolidBondLists(RecordWriting writing)
{
    finishRecordBuilds();
    // Every bond is carded: the cards keep the atom cards they share.
    cardQueuedBonds();
    m_endAtomCards.clear();
    BuildingSolidKind kind{m_currentBonds, m_buffersByStructure, m_allBuffers};
    TQDrawListChanges<TQGraphicsBondCollection, Holder> changes(m_bondsToDraw, m_currentBonds, m_buffersByStructure,
                                                                m_allBuffers);
    if (!changes.detect(kind))
        return;
    for (const auto &[key, collection] : m_bondsToDraw) {
        const std::shared_ptr<TQStructure> structure = key.lock();
        if (!structure || !structure->visible() || buildingHolderIsListed(key, m_buffersByStructure, m_allBuffers))
            continue;
        const std::shared_ptr<Holder> holder = buildingNewHolder(structure);
        if (!holder)
            continue;
        DrawnCards drawn = buildingCardsInStyleOrder(collection.bonds());
        if (writing == RecordWriting::InBackground)
            beginBondRecords(collection, std::move(drawn), structure, *holder);
        else
            processBonds_inStructure_withBuffers(drawn, *structure, *holder);
        changes.replaceHolder(key, holder);
        m_currentBonds[key] = collection;
        ++m_buildCounts.solid;
    }
}

void TQGraphicsBondsManager::finishRecordBuilds()
{
    if (!m_recordBuildsPending)
        return;
    m_recordBuildsPending = false;
    std::vector<std::weak_ptr<TQStructure>> failed;
    for (const std::shared_ptr<Holder> &holder : m_allBuffers) {
        if (holder && !holder->finishFillingRecords())
            failed.push_back(holder->structure());
    }
    for (const std::weak_ptr<TQStructure> &key : failed) {
        m_currentBonds.erase(key);
        TQManagerHolders::forgetHolderOfStructure(key, m_buffersByStructure, m_allBuffers);
    }
}

const TQGraphicsBondsManager &TQGraphicsBondsManager::builtHolders() const
{
    // Managers are made as changeable objects (as with cardedQueues).
    const_cast<TQGraphicsBondsManager *>(this)->finishRecordBuilds();
    return *this;
}

// ---- Wire and dotted bonds --------------------------------------------------------------------

void TQGraphicsBondsManager::processWireBondLists()
{
    cardQueuedBonds();
    BuildingCardListKind kind{m_currentWireBonds,
                              m_wireBuffersByStructure,
                              m_allWireBuffers,
                              numberOfWireBondsForStyle,
                              false,
                              "TQGraphicsBondsManager - failed to buffer wire bonds"};
    TQDrawListChanges<BondCards, Holder> changes(m_wireBondsToDraw, m_currentWireBonds, m_wireBuffersByStructure,
                                                 m_allWireBuffers);
    if (!changes.detect(kind))
        return;
    for (const auto &[key, cards] : m_wireBondsToDraw) {
        const std::shared_ptr<TQStructure> structure = key.lock();
        if (!structure || !structure->visible() ||
            buildingHolderIsListed(key, m_wireBuffersByStructure, m_allWireBuffers))
            continue;
        const std::shared_ptr<Holder> holder = buildingNewHolder(structure);
        if (!holder)
            continue;
        processBonds_inStructure_withBuffers(buildingCardsInStyleOrder(cards), *structure, *holder);
        changes.replaceHolder(key, holder);
        m_currentWireBonds[key] = cards;
        ++m_buildCounts.wire;
    }
}

void TQGraphicsBondsManager::processSphereBondLists()
{
    cardQueuedBonds();
    BuildingCardListKind kind{m_currentSphereBonds,
                              m_sphereBuffersByStructure,
                              m_allSphereBuffers,
                              numberOfBondsForStyle,
                              true,
                              "TQGraphicsBondManager - failed to buffer sphere bonds"};
    TQDrawListChanges<BondCards, Holder> changes(m_sphereBondsToDraw, m_currentSphereBonds,
                                                 m_sphereBuffersByStructure, m_allSphereBuffers);
    if (!changes.detect(kind))
        return;
    for (const auto &[key, cards] : m_sphereBondsToDraw) {
        const std::shared_ptr<TQStructure> structure = key.lock();
        if (!structure || !structure->visible() ||
            buildingHolderIsListed(key, m_sphereBuffersByStructure, m_allSphereBuffers))
            continue;
        const std::shared_ptr<Holder> holder = buildingNewHolder(structure);
        if (!holder)
            continue;
        processSphereBonds_inStructure_withBuffers(buildingBondsOfCards(buildingCardsInStyleOrder(cards)), *structure,
                                                   *holder);
        changes.replaceHolder(key, holder);
        m_currentSphereBonds[key] = cards;
        m_opaqueBuffers = holder;
        ++m_buildCounts.dotted;
    }
}

// ---- Building one holder ----------------------------------------------------------------------

namespace {

struct BuildingRecordCounts {
    int64_t records = 0;
    int64_t outlines = 0;
};

// The records and outlines the bonds' styles ask for, one style read a bond,
// summed by chunks on all cores (integer sums: the same in any order). A
// wire frame draws no outlines.
BuildingRecordCounts buildingRecordCountsOf(std::span<const TQGraphicsBondCard *const> cards, bool wireFrame)
{
    std::vector<BuildingRecordCounts> ofChunk(buildingChunksOf(cards.size()));
    buildingForChunks(cards.size(), ofChunk.size(), [&](std::size_t chunk, std::size_t begin, std::size_t end) {
        BuildingRecordCounts counts;
        for (std::size_t i = begin; i < end; ++i) {
            const TQGraphicsBondCard *card = cards[i];
            if (!card || !card->bond())
                continue;
            const int style = card->style();
            if (wireFrame) {
                counts.records += TQGraphicsBondsManager::numberOfWireBondsForStyle(style);
                continue;
            }
            counts.records += TQGraphicsBondsManager::numberOfBondsForStyle(style);
            counts.outlines += TQGraphicsBondsManager::numberOfBondOutlinesForStyle(style);
        }
        ofChunk[chunk] = counts;
    });
    BuildingRecordCounts total;
    for (const BuildingRecordCounts &counts : ofChunk) {
        total.records += counts.records;
        total.outlines += counts.outlines;
    }
    return total;
}

} // namespace

void TQGraphicsBondsManager::processBonds_inStructure_withBuffers(std::span<const TQGraphicsBondCard *const> cards,
                                                                  TQStructure &structure,
                                                                  TQGraphicsBondBuffers &buffers)
{
    const BuildingRecordCounts counts = buildingRecordCountsOf(cards, structure.modelType() == kWireFrameModel);
    const int count = int(counts.records);
    if (count <= 0)
        return;
    const int outlineCount = int(counts.outlines);
    // Written where the GPU reads them: no array of a million records is
    // held beside the buffers.
    buffers.fillBondRecords(std::size_t(count), std::size_t(std::max(outlineCount, 0)),
                            [&](std::span<BondInstanceRec> records, std::span<BondOutlineInstanceRec> outlines) {
                                writeBondRecordsOfCards(cards, structure, records, outlines);
                            });
}

// The holder's records written on worker threads from the cards in style
// order; the task keeps the cards (the collection shares their array) and the
// structure until it has run.
void TQGraphicsBondsManager::beginBondRecords(const TQGraphicsBondCollection &collection,
                                              std::vector<const TQGraphicsBondCard *> cards,
                                              const std::shared_ptr<TQStructure> &structure,
                                              TQGraphicsBondBuffers &buffers)
{
    const BuildingRecordCounts counts = buildingRecordCountsOf(cards, structure->modelType() == kWireFrameModel);
    const int count = int(counts.records);
    if (count <= 0)
        return;
    const int outlineCount = std::max(int(counts.outlines), 0);
    buffers.beginFillingBondRecords(
        std::size_t(count), std::size_t(outlineCount),
        [collection, cards = std::move(cards),
         structure](std::span<BondInstanceRec> records, std::span<BondOutlineInstanceRec> outlines) {
            writeBondRecordsOfCards(cards, *structure, records, outlines);
        });
    m_recordBuildsPending = true;
}

void TQGraphicsBondsManager::processSphereBonds_inStructure_withBuffers(const Bonds &bonds, TQStructure &structure,
                                                                        TQGraphicsBondBuffers &buffers)
{
    const std::vector<SphereBondInstanceRec> records = writeSphereBondRecords(bonds, structure);
    buffers.uploadSphereRecords(records);
}
