// Rebuilding the GPU records of the structures whose cards changed.
//
// Processing runs inside the frame, under the engine's busy lock: nothing in
// it may throw or wait. A holder that cannot be made (no buffers, no memory)
// is logged and left out; the structure keeps no current cards, so the next
// processing tries again.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "platform/TQLog.h"
#include "render/atoms_bonds/TQDrawListChanges.h"
#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsElbowBuffers.h"
#include "render/atoms_bonds/TQGraphicsElbowJointInfo.h"
#include "render/atoms_bonds/TQGraphicsLabel.h"
#include "render/atoms_bonds/TQGraphicsMultiColoredAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsVectorBuffers.h"
#include "render/atoms_bonds/TQManagerHolders.h"
#include "render/engine/cards/TQGraphicsAtomCard.h"
#include "render/engine/cards/TQGraphicsAtomVectorCard.h"
#include "render/engine/cards/TQGraphicsEllipsoidCard.h"
#include "structure/TQStructure.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <span>

namespace {

// Used both for a failure of the whole atom step and for a single holder without a buffer, so the
// same text in the log can mean either.
const char *const kNoAtomBuffers = "No buffers available for atom processing, no atoms will be drawn";
const char *const kNoEllipsoidBuffers = "No buffers available for atom processing, no ellipsoids will be drawn";
const char *const kNoVectorBuffers = "No buffers available for vector processing, no vectors will be drawn";
const char *const kNoElbowBuffers = "No buffers available for elbow processing, no elbows will be drawn";
// Records of this sphere style are counted as transparent, and all the others as opaque.
constexpr int kBuildingTranslucentStyle = 13;

// Used for ellipsoid records, which are written without draw orders.
unsigned buildingTranslucentOfRecords(std::span<const AtomInstanceRec> records)
{
    return unsigned(std::count_if(records.begin(), records.end(), [](const AtomInstanceRec &record) {
        return record.sphereStyle == kBuildingTranslucentStyle;
    }));
}

// Gives the same count for atoms from their draw orders, which carry the sphere style, so the
// records need not be read back.
unsigned buildingTranslucentOfOrders(std::span<const std::int64_t> drawOrders)
{
    return unsigned(std::count_if(drawOrders.begin(), drawOrders.end(), [](std::int64_t order) {
        return TQGraphicsAtomBuffers::sphereStyleOfDrawOrder(order) == kBuildingTranslucentStyle;
    }));
}

// Lists of different lengths are unequal, and order matters. Two null cards match through x == y,
// while a null against a card does not; isEqual is reached only with both present.
template <typename Card>
bool buildingCardsEqual(const std::vector<std::shared_ptr<Card>> &a, const std::vector<std::shared_ptr<Card>> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const std::shared_ptr<Card> &x, const std::shared_ptr<Card> &y) {
                          return x == y || (x && y && x->isEqual(*y));
                      });
}

// The change rule of a kind whose cards are compared one by one.
template <typename Entries>
struct BuildingCardKind {
    // A reference to the manager's own map, so isUnchanged sees entries as they stand at the time
    // of the call.
    TQGraphicsAtomsManager::StructureMap<Entries> &current;
    bool isUnchanged(const std::shared_ptr<TQStructure> &structure, const Entries &queued) const
    {
        // A structure without an entry counts as changed, which covers both new structures and
        // those whose last build failed.
        const auto found = current.find(structure);
        return found != current.end() && buildingCardsEqual(queued, found->second);
    }
    // These kinds keep nothing beyond their one holder per structure. Atoms do, and use this hook
    // to drop the pie-chart holder.
    void forgetChanged(const std::weak_ptr<TQStructure> &) {}
};

// Skips null cards and cards without an atom, so the result can be shorter than the list; keeps
// the order of the rest.
template <typename Atoms>
std::vector<std::shared_ptr<TQAtom>> buildingAtomsOfCards(const Atoms &cards)
{
    std::vector<std::shared_ptr<TQAtom>> atoms;
    atoms.reserve(cards.size());
    for (const auto &card : cards) {
        if (card && card->atom())
            atoms.push_back(card->atom());
    }
    return atoms;
}

// The atoms of a structure's cards by the kind of their records. A queue of
// every atom of the structure's array, in its order and none of them a pie
// chart, is that array itself rather than a copy.
struct BuildingAtomKinds {
    std::vector<std::shared_ptr<TQAtom>> singleColored;
    std::vector<std::shared_ptr<TQAtom>> pieCharts;
    // Not owned. The array must outlive this object, and while the pointer is set both vectors
    // above stay empty.
    const std::vector<std::shared_ptr<TQAtom>> *wholeArray = nullptr;

    explicit BuildingAtomKinds(const TQGraphicsAtomsManager::AtomCards &cards)
    {
        const auto isPieChart = [](const TQGraphicsAtomCard &card) {
            return TQGraphicsAtomsManager::isSphereStyleMultiColored(card.style());
        };
        wholeArray = cards.atomArrayWhenWhole();
        // One pie chart is enough to rule out the shortcut, since the array would then mix the two
        // kinds of record.
        if (wholeArray && std::none_of(cards.begin(), cards.end(), isPieChart))
            return;
        // Cleared so that single() returns the filtered list built below instead of the mixed
        // array.
        wholeArray = nullptr;
        singleColored.reserve(cards.size());
        // Both lists keep queue order. For cards A, a pie chart P, and B, singleColored becomes A,
        // B and pieCharts becomes P.
        for (std::size_t i = 0; i < cards.size(); ++i) {
            if (cards[i].atom())
                (isPieChart(cards[i]) ? pieCharts : singleColored).push_back(cards.atomAt(i));
        }
    }

    // The reference may point into this object, so the object must stay alive while the caller
    // uses it.
    const std::vector<std::shared_ptr<TQAtom>> &single() const { return wholeArray ? *wholeArray : singleColored; }
};

template <typename Value>
bool buildingHasEntry(const TQGraphicsAtomsManager::StructureMap<Value> &map, const std::weak_ptr<TQStructure> &key)
{
    return map.find(key) != map.end();
}

} // namespace

// Each kind of record is processed in its own guarded call with its own message, so the log tells
// which kind failed. Only the labels need the engine passed in.
void TQGraphicsAtomsManager::processDrawListsWithGraphicsEngine(TQPassContext &engine)
{
    TQManagerHolders::runLoggingFailure(kNoAtomBuffers, [this] { processAtomLists(); });
    TQManagerHolders::runLoggingFailure("No buffers after processing atom labels",
                                        [this, &engine] { processLabelListsWithGraphicsEngine(engine); });
    TQManagerHolders::runLoggingFailure(kNoElbowBuffers, [this] { processElbowLists(); });
    TQManagerHolders::runLoggingFailure(kNoEllipsoidBuffers, [this] { processEllipsoidLists(); });
    TQManagerHolders::runLoggingFailure(kNoVectorBuffers, [this] { processVectorLists(); });
}

// Previews go through exactly the same processing as the main view.
void TQGraphicsAtomsManager::processDrawListsForPreviewsWithGraphicsEngine(TQPassContext &engine)
{
    processDrawListsWithGraphicsEngine(engine);
}

// ---- Atoms -------------------------------------------------------------------------------

void TQGraphicsAtomsManager::processAtomLists()
{
    // With nothing queued there is no structure to keep pie charts or translucencies for. The
    // single-coloured maps are not cleared here; they are handed to the changes object below.
    if (m_atomsToDrawForStructures.empty()) {
        m_sphereTranslucencyForStructures.clear();
        m_allMultiColorAtomBuffers.clear();
        m_multiColorAtomBuffersForStructures.clear();
    }
    struct AtomKind {
        TQGraphicsAtomsManager &manager;
        // Not const, because it also erases an outdated translucency. With 0.3 stored and 0.5 now
        // set on the structure, the entry goes and the structure counts as changed even if its
        // cards are equal. The new value is stored only after a successful build, so a failed one
        // is seen as changed again.
        bool isUnchanged(const std::shared_ptr<TQStructure> &structure, const AtomCards &queued)
        {
            auto &translucencies = manager.m_sphereTranslucencyForStructures;
            const auto stored = translucencies.find(structure);
            if (stored == translucencies.end() || stored->second != structure->sphereTranslucency()) {
                if (stored != translucencies.end())
                    translucencies.erase(stored);
                return false;
            }
            // Cards are compared only once the translucency matches.
            const auto current = manager.m_currentAtomsForStructures.find(structure);
            return current != manager.m_currentAtomsForStructures.end() && queued.isEqual(current->second);
        }
        void forgetChanged(const std::weak_ptr<TQStructure> &key)
        {
            // The pie-chart holders live in maps that the changes object below does not know. A
            // second helper over those maps drops the old one, which matters when the changed
            // structure no longer has a pie chart and nothing would replace it.
            TQDrawListChanges<AtomCards, TQGraphicsMultiColoredAtomBuffers>(
                manager.m_atomsToDrawForStructures, manager.m_currentAtomsForStructures,
                manager.m_multiColorAtomBuffersForStructures, manager.m_allMultiColorAtomBuffers)
                .dropHolderOf(key);
        }
    } kind{*this};
    TQDrawListChanges<AtomCards, TQGraphicsAtomBuffers> changes(
        m_atomsToDrawForStructures, m_currentAtomsForStructures, m_singleColorAtomBuffersForStructures,
        m_allSingleColorAtomBuffers);
    // Must run before the build loop, which recognises a structure to build by its lack of an
    // entry in the current map.
    const bool anyChanged = changes.detect(kind);
    // Pie-chart holders of structures that queue no atoms any more go too.
    std::erase_if(m_allMultiColorAtomBuffers, [this](const std::shared_ptr<TQGraphicsMultiColoredAtomBuffers> &holder) {
        // Null for a null holder and for one whose structure has been destroyed; both are removed.
        const std::shared_ptr<TQStructure> structure = holder ? holder->structure() : nullptr;
        if (structure && buildingHasEntry(m_atomsToDrawForStructures, structure))
            return false;
        if (holder)
            holder->clear();
        // A destroyed structure gives no pointer to look up, so its map entry is left for the
        // sweep after this loop.
        if (structure)
            m_multiColorAtomBuffersForStructures.erase(structure);
        return true;
    });
    // Runs ahead of the early return, so entries of destroyed structures go even in a frame where
    // no card changed.
    std::erase_if(m_multiColorAtomBuffersForStructures, [](const auto &entry) { return entry.first.expired(); });
    if (!anyChanged)
        return;

    for (const auto &[key, cards] : m_atomsToDrawForStructures) {
        const std::shared_ptr<TQStructure> structure = key.lock();
        // A hidden structure is passed over without being recorded as current, so it is not
        // mistaken for one that has been built. An entry in the current map means the existing
        // holders still fit.
        if (!structure || !structure->visible() || buildingHasEntry(m_currentAtomsForStructures, key))
            continue;
        BuildingAtomKinds kinds(cards);
        // May refer to a list inside kinds or to the whole atom array, so kinds must stay in scope
        // until the records are written.
        const std::vector<std::shared_ptr<TQAtom>> &singleColored = kinds.single();
        std::vector<std::shared_ptr<TQAtom>> &pieCharts = kinds.pieCharts;
        // Stays true when both lists are empty. Such a structure is then recorded as current
        // without any holder and is not tried again until something changes.
        bool built = true;
        if (!singleColored.empty()) {
            const auto holder = TQGraphicsAtomBuffers::create();
            // A name of 0 means no GL buffer was made. Nothing is registered then, but the pie
            // charts are still attempted.
            if (holder->atomDataBufferOne() == 0) {
                TQLog::processLog(QLatin1String(kNoAtomBuffers));
                built = false;
            } else {
                holder->setStructure(structure);
                holder->setTotal(unsigned(singleColored.size()));
                holder->setVisible(0);
                processSingleColoredAtoms_forStructure_withBuffers(singleColored, *structure, *holder);
                // Registered only after the records are written and uploaded, so the lists do not
                // receive a half-filled holder.
                changes.replaceHolder(key, holder);
            }
        }
        if (!pieCharts.empty()) {
            // Brings pie charts of one style together. Being stable, it keeps queue order within a
            // style: styles 5, 3, 5 become 3, then the first 5, then the second.
            std::stable_sort(pieCharts.begin(), pieCharts.end(),
                             [](const auto &a, const auto &b) { return a->sphereStyle() < b->sphereStyle(); });
            const auto holder = TQGraphicsMultiColoredAtomBuffers::create();
            if (holder->atomDataBufferOne() == 0) {
                TQLog::processLog(QLatin1String(kNoAtomBuffers));
                built = false;
            } else {
                holder->setStructure(structure);
                holder->setTotal(unsigned(pieCharts.size()));
                holder->setVisible(0);
                processMultiColoredAtoms_forStructure_withBuffers(pieCharts, *structure, *holder);
                // The changes object is tied to the single-coloured maps, so the pie-chart holder
                // is registered through a helper over its own maps.
                TQDrawListChanges<AtomCards, TQGraphicsMultiColoredAtomBuffers>(
                    m_atomsToDrawForStructures, m_currentAtomsForStructures, m_multiColorAtomBuffersForStructures,
                    m_allMultiColorAtomBuffers)
                    .replaceHolder(key, holder);
            }
        }
        // If just one of the two holders failed, the structure is still not marked current, and
        // the next processing builds both again.
        if (!built)
            continue;
        // These two entries together mark the build as done: isUnchanged needs equal cards and an
        // equal translucency before it lets the structure be skipped.
        m_currentAtomsForStructures[key] = cards;
        m_sphereTranslucencyForStructures[key] = structure->sphereTranslucency();
    }
}

// Atoms and ellipsoids share one writer, and the kind passed here turns the draw orders on.
void TQGraphicsAtomsManager::processSingleColoredAtoms_forStructure_withBuffers(
    const std::vector<std::shared_ptr<TQAtom>> &atoms, TQStructure &structure, TQGraphicsAtomBuffers &buffers)
{
    writeAndUploadSingleColoredAtoms(atoms, structure, buffers, RecordKind::Atoms);
}

// Gets memory for one record per atom, has it filled, counts opaque and transparent records, puts
// the records in order and hands them to the GL. The holder must already have its buffer names.
// The record kind decides whether draw orders are made, how the translucent records are counted
// and which ordering routine runs.
void TQGraphicsAtomsManager::writeAndUploadSingleColoredAtoms(const std::vector<std::shared_ptr<TQAtom>> &atoms,
                                                              TQStructure &structure, TQGraphicsAtomBuffers &buffers,
                                                              RecordKind kind)
{
    // Written where the GL reads them when its store can be our own memory.
    // Otherwise one array of exactly n records, freed right after the
    // upload; left uninitialised, since the writer writes every record whole.
    // The GL store is made (and cleared by the driver) here meanwhile. Atom
    // records are given their draw order as they are written.
    std::span<AtomInstanceRec> records = buffers.mapOwnRecordStore_count_usage(atoms.size(), GL_DYNAMIC_COPY);
    // Owns the records when they are not written straight into the store. It must live until
    // fillRecordStore has returned, because the span only points into it.
    std::unique_ptr<AtomInstanceRec[]> block;
    std::function<void()> makeStore;
    // An empty span means there is no mapped store to write to. An empty atom list also ends up
    // here; an array of length 0 is valid and gives an empty span again.
    if (records.empty()) {
        block.reset(new AtomInstanceRec[atoms.size()]);
        records = std::span<AtomInstanceRec>(block.get(), atoms.size());
        // Captures locals by reference, so it may be called only while this method runs. For a
        // mapped store makeStore stays empty, and the writer receives a function it must not call.
        makeStore = [&] { buffers.makeRecordStore_count_usage(records.size(), GL_DYNAMIC_COPY); };
    }
    // One entry per atom record; for ellipsoids the vector is empty.
    std::vector<std::int64_t> drawOrders(kind == RecordKind::Atoms ? records.size() : 0);
    writeSingleColoredAtomRecords(atoms, structure, labelCoordsLookupForStructure(structure), records, makeStore,
                                  drawOrders);
    // Counted from what was written, which holds each atom's style as it was read.
    const unsigned translucent =
        kind == RecordKind::Atoms ? buildingTranslucentOfOrders(drawOrders) : buildingTranslucentOfRecords(records);
    // The three counts must agree, with opaque plus transparent equal to the total. For 100
    // records of which 30 have the translucent style, they are 100, 30 and 70.
    buffers.setTotal(unsigned(records.size()));
    buffers.setTransparent(translucent);
    buffers.setOpaque(unsigned(records.size()) - translucent);
    buffers.setIsDepthFeedbackWaiting(true);
    if (kind == RecordKind::Atoms)
        buffers.orderBuiltAtomRecords_withDrawOrders(records, drawOrders);
    else
        buffers.orderBuiltEllipsoidRecords(records);
    // Comes last, so what reaches the store is the records after the ordering step above.
    buffers.fillRecordStore(records);
}

TQGraphicsAtomsManager::LabelCoordsLookup
TQGraphicsAtomsManager::labelCoordsLookupForStructure(const TQStructure &structure) const
{
    // shared_from_this needs the structure to be owned by a shared_ptr and throws otherwise. The
    // cast only serves the lookup, as the map's keys are not const.
    const auto images = m_siteLabelData.find(std::const_pointer_cast<TQStructure>(structure.shared_from_this()));
    // Without label images, each atom gets four zeros as its coordinates, the same result as an
    // atom whose own image is not found.
    if (images == m_siteLabelData.end() || images->second.empty())
        return [](const TQAtom &) { return std::array<float, 4>{}; };
    // The returned function keeps this raw pointer, so the structure's entry in m_siteLabelData
    // must not be removed while the function is in use.
    const LabelImages *map = &images->second;
    const int labelType = structure.atomLabelType();
    // Decides what the images are keyed by. With label type 1 or 2 in a non-molecule the key is
    // the site, so all atoms of a site share one image; with another type, or in a molecule, it is
    // the atom itself.
    const bool bySite = !structure.isMolecule() && (labelType == 1 || labelType == 2);
    return [map, bySite](const TQAtom &atom) {
        const void *key = &atom;
        // Declared outside the branch so the site stays alive while its bare address serves as the
        // key.
        std::shared_ptr<TQSite> site;
        if (bySite) {
            site = atom.site();
            key = site.get();
        }
        const auto found = map->find(key);
        if (found == map->end() || !found->second)
            return std::array<float, 4>{};
        const QPointF topLeft = found->second->texCoordTopLeft();
        const QPointF bottomRight = found->second->texCoordBottomRight();
        // Packed as left, top, right, bottom. Corners (0.25, 0.5) and (0.5, 0.75) give {0.25, 0.5,
        // 0.5, 0.75}, which the draws read as one four-component attribute.
        return std::array<float, 4>{float(topLeft.x()), float(topLeft.y()), float(bottomRight.x()),
                                    float(bottomRight.y())};
    };
}

// ---- Ellipsoids --------------------------------------------------------------------------

void TQGraphicsAtomsManager::processEllipsoidLists()
{
    // Cards alone decide here; unlike for atoms, the structure's sphere translucency is not
    // compared.
    BuildingCardKind<EllipsoidCards> kind{m_currentEllipsoidsForStructures};
    TQDrawListChanges<EllipsoidCards, TQGraphicsAtomBuffers> changes(
        m_ellipsoidsToDrawForStructures, m_currentEllipsoidsForStructures, m_ellipsoidBuffersForStructures,
        m_allEllipsoidBuffers);
    if (!changes.detect(kind))
        return;
    for (const auto &[key, cards] : m_ellipsoidsToDrawForStructures) {
        const std::shared_ptr<TQStructure> structure = key.lock();
        if (!structure || !structure->visible() || buildingHasEntry(m_currentEllipsoidsForStructures, key))
            continue;
        const auto holder = TQGraphicsAtomBuffers::create();
        // The total is not set before writing, because the shared writer sets it from the number
        // of records, which can be below the number of cards.
        if (holder->atomDataBufferOne() == 0) {
            TQLog::processLog(QLatin1String(kNoEllipsoidBuffers));
            continue;
        }
        holder->setStructure(structure);
        holder->setVisible(0);
        // Written in ellipsoid-style order, as the plain ellipsoid sort leaves them.
        writeAndUploadSingleColoredAtoms(buildingAtomsOfCards(cards), *structure, *holder, RecordKind::Ellipsoids);
        // The holder is registered before the cards are marked current, so a current entry implies
        // a holder that matches it.
        changes.replaceHolder(key, holder);
        m_currentEllipsoidsForStructures[key] = cards;
    }
}

// ---- Vectors -----------------------------------------------------------------------------

void TQGraphicsAtomsManager::processVectorLists()
{
    // Vectors follow the plain card rule, with one holder per structure.
    BuildingCardKind<VectorCards> kind{m_currentVectorsForStructures};
    TQDrawListChanges<VectorCards, TQGraphicsVectorBuffers> changes(
        m_vectorsToDrawForStructures, m_currentVectorsForStructures, m_vectorBuffersForStructures, m_allVectorBuffers);
    if (!changes.detect(kind))
        return;
    for (const auto &[key, cards] : m_vectorsToDrawForStructures) {
        const std::shared_ptr<TQStructure> structure = key.lock();
        if (!structure || !structure->visible() || buildingHasEntry(m_currentVectorsForStructures, key))
            continue;
        std::vector<std::shared_ptr<TQAtomVector>> vectors;
        vectors.reserve(cards.size());
        for (const auto &card : cards) {
            // Cards that are null or have no vector give no record, yet the whole card list is
            // stored below, so the next comparison still matches.
            if (card && card->vector())
                vectors.push_back(card->vector());
        }
        const std::shared_ptr<TQGraphicsVectorBuffers> holder = processAtomVectors_forStructure(vectors, *structure);
        // This holder is made by the call above rather than here, so it can be null as well as
        // without a buffer.
        if (!holder || holder->vectorDataBufferOne() == 0) {
            TQLog::processLog(QLatin1String(kNoVectorBuffers));
            continue;
        }
        changes.replaceHolder(key, holder);
        m_currentVectorsForStructures[key] = cards;
    }
}

// ---- Elbow joints ------------------------------------------------------------------------

void TQGraphicsAtomsManager::processElbowLists()
{
    // The list holds only the pairs made in this step.
    struct ElbowKind {
        StructureMap<ElbowJointList> &current;
        bool isUnchanged(const std::shared_ptr<TQStructure> &structure, const ElbowJoints &queued) const
        {
            const auto found = current.find(structure);
            // The sizes must match before std::equal runs, since it is given no end for the second
            // list and would read past a shorter one.
            if (found == current.end() || found->second.size() != queued.size())
                return false;
            // Compares position by position. This works because the stored list was filled by
            // walking the queue in the same order.
            return std::equal(queued.begin(), queued.end(), found->second.begin(),
                              [](const auto &entry, const auto &joint) { return entry.second == joint; });
        }
        void forgetChanged(const std::weak_ptr<TQStructure> &) {}
    };
    // An empty queue drops all three stores at once, and the steps below need not run.
    if (m_elbowsToDrawForStructures.empty()) {
        m_allElbowBuffers.clear();
        m_currentElbowsForStructures.clear();
        m_elbowBuffersForStructures.clear();
        return;
    }
    ElbowKind kind{m_currentElbowsForStructures};
    bool anyChanged = false;
    for (const auto &[key, joints] : m_elbowsToDrawForStructures) {
        const std::shared_ptr<TQStructure> structure = key.lock();
        if (!structure || !structure->visible() || kind.isUnchanged(structure, joints))
            continue;
        anyChanged = true;
        // Only the mark of being current goes. The old pair stays in the buffer map until the
        // build loop replaces it or, on failure, erases it.
        m_currentElbowsForStructures.erase(key);
    }
    // Pairs of structures that queue no joints any more go.
    std::erase_if(m_elbowBuffersForStructures, [this](const auto &entry) {
        // Keys whose structure is destroyed are tested first; the others stay only while the
        // structure still queues joints.
        return entry.first.expired() || !buildingHasEntry(m_elbowsToDrawForStructures, entry.first);
    });
    std::erase_if(m_currentElbowsForStructures, [this](const auto &entry) {
        return entry.first.expired() || !buildingHasEntry(m_elbowsToDrawForStructures, entry.first);
    });
    // The sweep above may have removed pairs even though no joint changed, so the list of pairs is
    // made again from what is left in the map.
    if (!anyChanged) {
        m_allElbowBuffers.clear();
        for (const auto &[key, pair] : m_elbowBuffersForStructures)
            m_allElbowBuffers.push_back(pair);
        return;
    }
    // Collected apart and moved into the member at the end, so the member keeps its previous list
    // if a build is cut short by an exception.
    std::vector<ElbowPair> pairs;
    for (const auto &[key, joints] : m_elbowsToDrawForStructures) {
        const std::shared_ptr<TQStructure> structure = key.lock();
        if (!structure || !structure->visible())
            continue;
        // Still marked current, so its joints did not change and its existing pair is reused
        // without writing any records.
        if (buildingHasEntry(m_currentElbowsForStructures, key)) {
            if (const auto kept = m_elbowBuffersForStructures.find(key); kept != m_elbowBuffersForStructures.end())
                pairs.push_back(kept->second);
            continue;
        }
        // The joints are split by isPlain into the two holders, while the third list keeps them
        // all in queue order for the next comparison.
        ElbowJointList plain, rendered, all;
        for (const auto &[atom, joint] : joints) {
            all.push_back(joint);
            (joint->isPlain() ? plain : rendered).push_back(joint);
        }
        // The last argument tells plain from rendered. Both holders are made for each structure,
        // even if one of the two lists is empty.
        const std::shared_ptr<TQGraphicsElbowBuffers> plainHolder =
            processElbowJoints_forStructure_plain(plain, *structure, true);
        const auto usable = [](const std::shared_ptr<TQGraphicsElbowBuffers> &holder) {
            // The elbow holder wraps an atom holder, so each level is tested before the buffer
            // name is read.
            return holder && holder->atomBuffers() && holder->atomBuffers()->atomDataBufferOne() != 0;
        };
        if (!usable(plainHolder)) {
            TQLog::processLog(QLatin1String(kNoElbowBuffers));
            // The old pair was built from joints that have since changed, so it is removed rather
            // than shown. With no current entry, the structure is tried again at the next
            // processing.
            m_elbowBuffersForStructures.erase(key);
            continue;
        }
        const std::shared_ptr<TQGraphicsElbowBuffers> renderedHolder =
            processElbowJoints_forStructure_plain(rendered, *structure, false);
        if (!usable(renderedHolder)) {
            TQLog::processLog(QLatin1String(kNoElbowBuffers));
            // A pair is kept whole or not at all: the plain holder just made is dropped too if its
            // rendered partner cannot be used.
            m_elbowBuffersForStructures.erase(key);
            continue;
        }
        const ElbowPair pair{plainHolder, renderedHolder};
        pairs.push_back(pair);
        m_elbowBuffersForStructures[key] = pair;
        // Moved in last, once both holders are in place, and only then does the structure count as
        // unchanged.
        m_currentElbowsForStructures[key] = std::move(all);
    }
    // Replaces the previous list in one step with the reused and new pairs, in the order in which
    // the structures are queued.
    m_allElbowBuffers = std::move(pairs);
}
