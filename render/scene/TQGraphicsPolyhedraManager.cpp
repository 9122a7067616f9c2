/*
 * Collects polyhedra as cards per structure and turns them into GL prefabs, rebuilding only what
 * changed. Drawing calls fill m_polyCardsByStructure; processLists() compares it with
 * m_currentPolyCardsByStructure, the cards the present prefabs were built from. rebuildLists()
 * then reuses the prefabs of structures still recorded there and builds the others, one prefab per
 * style. m_buffersByStructure holds the prefabs by structure and m_allBuffers the same ones as a
 * flat draw list, so the two must change together.
 */
#include "render/scene/TQGraphicsPolyhedraManager.h"

#include "display/TQPlotSpecs.h"
#include "model/TQAtom.h"
#include "platform/TQLog.h"
#include "render/engine/TQGraphicsPolyhedronPrefab.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQStructure.h"

#include <algorithm>
#include <utility>

namespace {

// Positions in a structure's depth profile (24 floats of its plot settings): the
// opacities and mapped base depths of the two ends.
constexpr int kPolyBackOpacity = 3;
constexpr int kPolyBackBaseDepth = 14;
constexpr int kPolyFrontOpacity = 9;
constexpr int kPolyFrontBaseDepth = 20;

// Buffering order: one prefab per style, each drawn by its program.
const std::pair<const char *, int> kPolyShaderTable[] = {
    {"polySolidShadedShader", 15}, {"polySolidShader", 13},       {"polySolidStripedShader", 14},
    {"polyTranslucentShader", 8},  {"polyTranslucentShader", 9}, {"polyTranslucentShader", 10},
};

// A polyhedron whose host lies beyond a wholly faded-out end of the depth
// range is not drawn.
bool isPolyhedronFadedOut(const TQPolyhedron &polyhedron, const TQStructure &structure)
{
    // Fading counts only when it is switched on in the plot settings of the structure itself.
    const std::shared_ptr<TQPlotSpecs> settings = structure.plotSpecs();
    if (!settings || !settings->useDepthFading())
        return false;
    const std::shared_ptr<TQAtom> host = polyhedron.hostAtom();
    // A polyhedron without a host atom is judged as if it lay at depth 0.
    const double z = host ? host->orthoCoordinates().z : 0.0;
    const float *profile = settings->pointerToDepthProfile();
    // Both comparisons are strict. With a back opacity of 0 and a back base depth of -10, a host
    // at -12 is left out and one at exactly -10 is kept. An end with any opacity above 0 hides
    // nothing.
    if (profile[kPolyBackOpacity] == 0.0f && z < profile[kPolyBackBaseDepth])
        return true;
    return profile[kPolyFrontOpacity] == 0.0f && z > profile[kPolyFrontBaseDepth];
}

// Order and length both count: lists of two and three cards differ even when the first two cards
// match.
bool sameCardLists(const TQGraphicsPolyhedraManager::PolyCardList &a, const TQGraphicsPolyhedraManager::PolyCardList &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TQGraphicsPolyCard &x, const TQGraphicsPolyCard &y) { return x.isEqual(y); });
}

// The maps are keyed by weak pointers, so queuing a structure does not keep it alive. A structure
// not owned by a shared pointer gives an empty key, which the intake refuses.
std::weak_ptr<TQStructure> polyStructureKey(const TQStructure &structure)
{
    return std::const_pointer_cast<TQStructure>(structure.weak_from_this().lock());
}

} // namespace

void TQGraphicsPolyhedraManager::init()
{
    TQGraphicsObject::init();
    // The manager's GL objects belong to its prefabs, which record their own creator.
    setCreator(nullptr);
    m_polyCardsByStructure.clear();
    m_currentPolyCardsByStructure.reset();
    m_buffersByStructure.clear();
    m_allBuffers.clear();
    m_polyShaders.clear();
    // The table's order becomes the order of each structure's prefabs, and so their drawing order:
    // styles 15, 13 and 14 come before the translucent 8, 9 and 10.
    for (const auto &[program, style] : kPolyShaderTable) {
        TQGraphicsPolyhedronShader shader;
        shader.initWithName_andStyle(QString::fromLatin1(program), style);
        m_polyShaders.push_back(shader);
    }
}

std::shared_ptr<TQGraphicsPolyhedraManager> TQGraphicsPolyhedraManager::create()
{
    auto manager = std::make_shared<TQGraphicsPolyhedraManager>();
    manager->init();
    return manager;
}

// ---- Intake -------------------------------------------------------------------

void TQGraphicsPolyhedraManager::drawPolyhedron_forStructure(const std::shared_ptr<TQPolyhedron> &polyhedron,
                                                             TQStructure &structure)
{
    // Faded-out polyhedra are dropped before they become cards. When depth fading hides or reveals
    // one, the card list changes and the structure is rebuilt.
    if (!polyhedron || !polyhedron->visible() || isPolyhedronFadedOut(*polyhedron, structure))
        return;
    const std::weak_ptr<TQStructure> key = polyStructureKey(structure);
    if (key.expired())
        return;
    TQGraphicsPolyCard card;
    card.initWithPolyhedron(polyhedron);
    m_polyCardsByStructure[key].push_back(std::move(card));
}

void TQGraphicsPolyhedraManager::clearPolyhedraForStructure(TQStructure &structure)
{
    releaseStructure(structure);
}

// Forgets the queued cards and the record of what was built, but not the prefabs. Without that
// record, rebuildLists() cannot reuse them and builds anew if the structure queues again.
void TQGraphicsPolyhedraManager::releaseStructure(const TQStructure &structure)
{
    const std::weak_ptr<TQStructure> key = polyStructureKey(structure);
    if (m_currentPolyCardsByStructure)
        m_currentPolyCardsByStructure->erase(key);
    m_polyCardsByStructure.erase(key);
}

// Empties the queue only. The built cards and prefabs stay, so that the next processLists() can
// find that nothing changed.
void TQGraphicsPolyhedraManager::clearDrawList()
{
    m_polyCardsByStructure.clear();
}

void TQGraphicsPolyhedraManager::clearDrawListsForPreviews()
{
    m_polyCardsByStructure.clear();
    // An empty record, unlike a reset one, still sends processLists() through the comparison; any
    // visible structure queued afterwards is missing from it and gets built.
    m_currentPolyCardsByStructure.emplace();
    for (auto &[structure, prefabs] : m_buffersByStructure)
        clearPrefabs(prefabs);
    m_buffersByStructure.clear();
    m_allBuffers.clear();
}

void TQGraphicsPolyhedraManager::teardown()
{
    clearDrawListsForPreviews();
    // With no record at all, the next processLists() goes straight to rebuildLists().
    m_currentPolyCardsByStructure.reset();
}

void TQGraphicsPolyhedraManager::clearPrefabs(PrefabList &prefabs)
{
    // clear() acts on prefabs that m_allBuffers may share, so callers must also empty or replace
    // that list before anything is drawn.
    for (const std::shared_ptr<TQGraphicsPolyhedronPrefab> &prefab : prefabs)
        prefab->clear();
    prefabs.clear();
}

// ---- Processing -----------------------------------------------------------------

void TQGraphicsPolyhedraManager::processLists()
{
    // Nothing has been built since init() or teardown(), so there is nothing to compare with.
    if (!m_currentPolyCardsByStructure) {
        rebuildLists();
        return;
    }
    // An empty queue means that nothing is to be shown, so all prefabs are given up without a
    // comparison.
    if (m_polyCardsByStructure.empty()) {
        m_allBuffers.clear();
        m_currentPolyCardsByStructure.emplace();
        for (auto &[structure, prefabs] : m_buffersByStructure)
            clearPrefabs(prefabs);
        m_buffersByStructure.clear();
        return;
    }
    if (!listsAreUpToDate())
        rebuildLists();
}

// Drops the prefabs of every queued structure whose cards changed; false
// when any structure must be built, or when a structure drawn last time
// queued nothing this time (its prefabs must leave the draw list).
bool TQGraphicsPolyhedraManager::listsAreUpToDate()
{
    bool upToDate = true;
    StructureMap<PolyCardList> &current = *m_currentPolyCardsByStructure;
    // The loop goes on after the first difference. rebuildLists() reuses whatever is still in
    // current, so every changed structure must be removed from it here, or its old prefabs would
    // be drawn again.
    for (const auto &[key, cards] : m_polyCardsByStructure) {
        const std::shared_ptr<TQStructure> structure = key.lock();
        if (!structure || !structure->visible())
            continue;
        const auto built = current.find(key);
        if (built == current.end()) {
            upToDate = false;
            continue;
        }
        if (sameCardLists(built->second, cards))
            continue;
        // Erasing from current does not disturb the loop, which walks the queue. The cleared
        // prefabs are still in m_allBuffers, but the false result makes processLists() replace
        // that list at once.
        current.erase(built);
        const auto prefabs = m_buffersByStructure.find(key);
        if (prefabs != m_buffersByStructure.end()) {
            clearPrefabs(prefabs->second);
            m_buffersByStructure.erase(prefabs);
        }
        upToDate = false;
    }
    // Example: A and B were built and only A queues now, with equal cards. The first loop finds no
    // difference, but B is missing from the queue, so the lists are rebuilt without it.
    for (const auto &[key, cards] : current) {
        if (m_polyCardsByStructure.find(key) == m_polyCardsByStructure.end())
            upToDate = false;
    }
    return upToDate;
}

void TQGraphicsPolyhedraManager::rebuildLists()
{
    const StructureMap<PolyCardList> emptyCurrent;
    const StructureMap<PolyCardList> &current = m_currentPolyCardsByStructure ? *m_currentPolyCardsByStructure : emptyCurrent;
    PrefabList toDraw;
    StructureMap<PrefabList> kept;
    for (const auto &[key, cards] : m_polyCardsByStructure) {
        const auto cached = m_buffersByStructure.find(key);
        // Both conditions are needed: the record shows that the cards are unchanged, the cache
        // that there are prefabs to reuse.
        if (current.find(key) != current.end() && cached != m_buffersByStructure.end()) {
            // The prefabs are copied to the draw list before the next line moves them away.
            // Erasing the entry afterwards leaves only unused prefabs in m_buffersByStructure for
            // the clean-up below.
            toDraw.insert(toDraw.end(), cached->second.begin(), cached->second.end());
            kept.emplace(key, std::move(cached->second));
            m_buffersByStructure.erase(cached);
        } else {
            TQPolyhedronList polyhedra;
            polyhedra.reserve(cards.size());
            for (const TQGraphicsPolyCard &card : cards)
                polyhedra.push_back(card.poly());
            // If the structure has died since it was queued, the lock gives null and the prefab
            // list comes back empty.
            PrefabList prefabs = bufferPolyhedra_forStructure(polyhedra, key.lock());
            toDraw.insert(toDraw.end(), prefabs.begin(), prefabs.end());
            kept.emplace(key, std::move(prefabs));
        }
        checkGLError();
    }
    // What is left belongs to structures that no longer queue: rebuilt anyway
    // should they come back, so their GL names go back now.
    for (auto &[structure, prefabs] : m_buffersByStructure)
        clearPrefabs(prefabs);
    m_buffersByStructure = std::move(kept);
    // Copied, not moved, so that calling processLists() again with the same queue finds equal
    // cards and rebuilds nothing.
    m_currentPolyCardsByStructure = m_polyCardsByStructure;
    m_allBuffers = std::move(toDraw);
}

TQGraphicsPolyhedraManager::PrefabList
TQGraphicsPolyhedraManager::bufferPolyhedra_forStructure(const TQPolyhedronList &polyhedra,
                                                         const std::shared_ptr<TQStructure> &structure)
{
    // Groups the polyhedra by style and makes one prefab per style in use. A polyhedron whose
    // style has no entry in m_polyShaders ends up in no prefab.
    PrefabList prefabs;
    if (!structure)
        return prefabs;
    TQPolyhedronList drawable;
    drawable.reserve(polyhedra.size());
    for (const std::shared_ptr<TQPolyhedron> &polyhedron : polyhedra) {
        if (!polyhedron)
            continue;
        // Filtered before the grouping, so each such polyhedron is logged once per build and not
        // once per style.
        if (isDegeneratePolyhedron(*polyhedron)) {
            TQLog::processLog(QStringLiteral("TQPolyhedraManager: A polyhedron without area is not drawn"));
            continue;
        }
        drawable.push_back(polyhedron);
    }
    for (const TQGraphicsPolyhedronShader &shader : m_polyShaders) {
        TQPolyhedronList ofStyle;
        std::copy_if(drawable.begin(), drawable.end(), std::back_inserter(ofStyle),
                     [&shader](const std::shared_ptr<TQPolyhedron> &p) { return p->style() == shader.style(); });
        if (ofStyle.empty())
            continue;
        auto prefab = TQGraphicsPolyhedronPrefab::createWithStyle(shader.style());
        prefab->bufferPolyhedra_fromStructure(ofStyle, structure);
        checkGLError();
        prefabs.push_back(std::move(prefab));
    }
    return prefabs;
}

// True when the corners of all faces with three or more entries coincide, or when there are no
// such corners. Coordinates are compared exactly, and the first differing corner settles it: with
// (0,0,0), (0,0,0) and (0.5,0,0) the third returns false. No area is computed.
bool TQGraphicsPolyhedraManager::isDegeneratePolyhedron(const TQPolyhedron &polyhedron)
{
    const TQFaceListRef faces = polyhedron.faces();
    if (!faces)
        return true;
    bool haveCorner = false;
    VectorRec first;
    for (const TQPolyhedronFace &face : *faces) {
        if (face.size() < 3)
            continue;
        for (const std::shared_ptr<TQAtom> &atom : face) {
            if (!atom)
                continue;
            const VectorRec p = atom->fracCoordinates();
            // The reference corner is kept across faces, so faces that each collapse to a point,
            // but to different points, do not count as degenerate.
            if (!haveCorner) {
                first = p;
                haveCorner = true;
            } else if (p.x != first.x || p.y != first.y || p.z != first.z) {
                return false;
            }
        }
    }
    return true;
}
