#pragma once

#include <epoxy/gl.h>

#include "render/engine/TQGraphicsObject.h"
#include "render/engine/TQGraphicsPolyhedronPrefab.h"
#include "render/engine/TQGraphicsPolyhedronShader.h"
#include "render/engine/TQSceneIntake.h"
#include "render/engine/TQSceneManager.h"
#include "render/engine/cards/TQGraphicsPolyCard.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class TQPlotSpecs;

// Draws the coordination polyhedra that the structures queue: one prefab per
// polyhedron style and structure, rebuilt only when that structure's cards
// change. Faces go through the program of their style, frames through the
// outline program.
//
// The style questions are class operations so that the label placement and
// the style previews can ask them without a manager.
class TQGraphicsPolyhedraManager : public TQGraphicsObject, public TQSceneManager, public TQSceneIntake
{
public:
    using PolyCardList = std::vector<TQGraphicsPolyCard>;
    using PrefabList = std::vector<std::shared_ptr<TQGraphicsPolyhedronPrefab>>;
    template <typename T>
    using StructureMap = std::map<std::weak_ptr<TQStructure>, T, std::owner_less<>>;

    TQGraphicsPolyhedraManager() = default;

    // Empty maps and the style table used for buffering.
    void init();
    static std::shared_ptr<TQGraphicsPolyhedraManager> create();

    // ---- Styles -------------------------------------------------------------

    // Whether the style draws faces at all: 8, 9, 10, 13, 14, 15.
    static bool polyStyleHasPoly(int style);
    // Translucent face styles: 8, 9, 10.
    static bool polyStyleIsTransparent(int style);
    // Whether a style draws its frame: every style except 2, 7 and 12.
    static bool polyStyleHasOutlines(int style);
    // The program that draws a style's faces; empty for styles that draw none
    // (0, 1, 2, 7, 12). Unknown numbers fall back to the shaded program.
    static QString shaderForPolyStyle(int style);

    // ---- Intake ---------------------------------------------------------------

    // Queues a visible polyhedron unless depth fading has faded out the end
    // of the depth range its host atom lies in.
    void drawPolyhedron_forStructure(const std::shared_ptr<TQPolyhedron> &polyhedron, TQStructure &structure) override;
    // Forgets what was queued and built for the structure: it is built again
    // the next time it queues.
    void clearPolyhedraForStructure(TQStructure &structure) override;
    void clearDrawList();
    void clearDrawListsForPreviews();
    bool havePolyhedraToDraw() const { return !m_polyCardsByStructure.empty(); }

    // ---- Processing -----------------------------------------------------------

    // Rebuilds the prefabs of each structure whose cards changed since its
    // last build; structures that stopped queuing are dropped from drawing.
    void processLists();
    // One prefab per style of the table that occurs among the polyhedra, in
    // table order. Degenerate polyhedra (no face of three atoms, or all
    // corners in one point) are left out with a log line.
    PrefabList bufferPolyhedra_forStructure(const TQPolyhedronList &polyhedra,
                                            const std::shared_ptr<TQStructure> &structure);
    // Whether the polyhedron has no area to draw.
    static bool isDegeneratePolyhedron(const TQPolyhedron &polyhedron);

    // ---- Drawing --------------------------------------------------------------

    void drawPolyhedraWithGraphicsEngine(TQPassContext &engine);
    void drawPolyhedralFramesWithGraphicsEngine_curvatureShading(TQPassContext &engine, bool curvatureShading);

    // Logs every pending GL error.
    static void checkGLError();
    void cleanUp() {}

    // ---- Scene manager ----------------------------------------------------------

    void clearDrawLists() override { clearDrawList(); }
    bool hasItemsToRedraw() const override { return havePolyhedraToDraw(); }
    // Shown polyhedra of a translucent style (frames reach the layers only
    // with depth fading).
    bool hasTranslucentContent() const override;
    void processDrawListsWithGraphicsEngine(TQPassContext &) override { processLists(); }
    // Faces, then frames unless depth fading moves them to the layers.
    void drawOpaqueWithGraphicsEngine(TQPassContext &engine) override;
    // Frames (only with depth fading), then faces.
    void drawTransparentLayer_withGraphicsEngine(int layer, TQPassContext &engine) override;
    void releaseStructure(const TQStructure &structure) override;
    // Drops every prefab (their names go back to their engine).
    void teardown() override;

    // ---- State (tests read it) ---------------------------------------------------

    const StructureMap<PolyCardList> &polyCardsByStructure() const { return m_polyCardsByStructure; }
    const std::optional<StructureMap<PolyCardList>> &currentPolyCardsByStructure() const
    {
        return m_currentPolyCardsByStructure;
    }
    const StructureMap<PrefabList> &buffersByStructure() const { return m_buffersByStructure; }
    const std::vector<TQGraphicsPolyhedronShader> &polyShaders() const { return m_polyShaders; }
    const PrefabList &allBuffers() const { return m_allBuffers; }

private:
    bool listsAreUpToDate();
    void rebuildLists();
    void clearPrefabs(PrefabList &prefabs);
    void setFaceUniforms(GLuint program, const TQGraphicsPolyhedronPrefab &prefab, const TQStructure &structure,
                         const TQPlotSpecs &plotSpecs, const TQPassContext &engine);
    void drawFacesOfPrefab(TQGraphicsPolyhedronPrefab &prefab, const TQStructure &structure,
                           const TQPlotSpecs &plotSpecs, TQPassContext &engine);

    StructureMap<PolyCardList> m_polyCardsByStructure;
    std::optional<StructureMap<PolyCardList>> m_currentPolyCardsByStructure;
    StructureMap<PrefabList> m_buffersByStructure;
    std::vector<TQGraphicsPolyhedronShader> m_polyShaders;
    PrefabList m_allBuffers;
};
