#pragma once

#include "render/engine/TQSceneManager.h"

#include <cstdint>
#include <memory>
#include <vector>

// The scene managers of one engine in frame order. Each stage of the frame
// runs over every manager in that order, so what is drawn later (transparent
// layers over opaque geometry, the grid last) follows from where a manager
// stands in the list.
class TQSceneManagerList
{
public:
    // Appends the manager; a null manager or one already listed is ignored.
    void addManager(std::shared_ptr<TQSceneManager> manager);
    const std::vector<std::shared_ptr<TQSceneManager>> &managers() const { return m_managers; }

    void clearDrawLists();
    // How often the draw lists were emptied: by a frame's replot, or by an
    // export or preview that queues its own elements into the same managers.
    std::uint64_t drawListClears() const { return m_drawListClears; }
    bool hasItemsToRedraw() const;
    bool hasTranslucentContent() const;
    bool drawOnlyWhatStructuresQueue() const;
    void processDrawListsWithGraphicsEngine(TQPassContext &engine);
    void drawForTransformFeedbackWithGraphicsEngine(TQPassContext &engine);
    void drawOpaqueWithGraphicsEngine(TQPassContext &engine);
    void drawTransparentLayer_withGraphicsEngine(int layer, TQPassContext &engine);
    void releaseStructure(const TQStructure &structure);
    // Tears every manager down and empties the list.
    void teardown();

private:
    template <typename Stage>
    void forEachManager(Stage stage)
    {
        for (const std::shared_ptr<TQSceneManager> &manager : m_managers)
            stage(*manager);
    }

    std::vector<std::shared_ptr<TQSceneManager>> m_managers;
    std::uint64_t m_drawListClears = 0;
};
