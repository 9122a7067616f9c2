/*
 * Fans each frame stage out to the managers in the order they were added, and folds their yes or
 * no answers into one for the whole frame. The stages walk the vector itself, so a manager must
 * not add to or clear this list from inside a stage.
 */
#include "render/engine/TQSceneManagerList.h"

#include <algorithm>

void TQSceneManagerList::addManager(std::shared_ptr<TQSceneManager> manager)
{
    // Listing a manager twice would run its every stage twice per frame, drawing its elements
    // again.
    if (!manager || std::find(m_managers.begin(), m_managers.end(), manager) != m_managers.end())
        return;
    m_managers.push_back(std::move(manager));
}

void TQSceneManagerList::clearDrawLists()
{
    // Counts even when the list is empty; a caller that kept an earlier count can tell from a
    // difference that queued items were dropped since.
    ++m_drawListClears;
    forEachManager([](TQSceneManager &manager) { manager.clearDrawLists(); });
}

bool TQSceneManagerList::hasItemsToRedraw() const
{
    // One yes is enough, and an empty list answers no.
    return std::any_of(m_managers.begin(), m_managers.end(),
                       [](const std::shared_ptr<TQSceneManager> &manager) { return manager->hasItemsToRedraw(); });
}

bool TQSceneManagerList::hasTranslucentContent() const
{
    return std::any_of(m_managers.begin(), m_managers.end(),
                       [](const std::shared_ptr<TQSceneManager> &manager) { return manager->hasTranslucentContent(); });
}

bool TQSceneManagerList::drawOnlyWhatStructuresQueue() const
{
    // Here a single no decides, and an empty list answers yes.
    return std::all_of(m_managers.begin(), m_managers.end(), [](const std::shared_ptr<TQSceneManager> &manager) {
        return manager->drawsOnlyWhatStructuresQueue();
    });
}

void TQSceneManagerList::processDrawListsWithGraphicsEngine(TQPassContext &engine)
{
    forEachManager([&engine](TQSceneManager &manager) { manager.processDrawListsWithGraphicsEngine(engine); });
}

void TQSceneManagerList::drawForTransformFeedbackWithGraphicsEngine(TQPassContext &engine)
{
    forEachManager([&engine](TQSceneManager &manager) { manager.drawForTransformFeedbackWithGraphicsEngine(engine); });
}

void TQSceneManagerList::drawOpaqueWithGraphicsEngine(TQPassContext &engine)
{
    forEachManager([&engine](TQSceneManager &manager) { manager.drawOpaqueWithGraphicsEngine(engine); });
}

void TQSceneManagerList::drawTransparentLayer_withGraphicsEngine(int layer, TQPassContext &engine)
{
    forEachManager([layer, &engine](TQSceneManager &manager) { manager.drawTransparentLayer_withGraphicsEngine(layer, engine); });
}

void TQSceneManagerList::releaseStructure(const TQStructure &structure)
{
    forEachManager([&structure](TQSceneManager &manager) { manager.releaseStructure(structure); });
}

void TQSceneManagerList::teardown()
{
    // Every manager is torn down before any reference is dropped, as clearing may destroy them.
    forEachManager([](TQSceneManager &manager) { manager.teardown(); });
    m_managers.clear();
}
