#pragma once

#include <epoxy/gl.h>

#include "render/engine/TQSceneIntake.h"
#include "render/engine/TQSceneManager.h"
#include "render/engine/cards/TQGraphicsSurfaceCard.h"

#include <QList>

#include <map>
#include <memory>
#include <vector>

class TQAtom;
class TQPlotSpecs;
class TQGraphicsSurfaceBuffers;

// Draws the surface meshes held in surface buffers, one per structure:
// opaque surfaces in the opaque pass, translucent ones in every peel layer,
// as triangles (style 2) or lines (style 3).
class TQGraphicsSurfaceManager : public TQSceneManager, public TQSceneIntake
{
public:
    template <typename T>
    using StructureMap = std::map<std::weak_ptr<TQStructure>, T, std::owner_less<>>;
    using BufferList = std::vector<std::shared_ptr<TQGraphicsSurfaceBuffers>>;

    TQGraphicsSurfaceManager() = default;

    void init();
    static std::shared_ptr<TQGraphicsSurfaceManager> create();

    // Keeps the points in the structure's card (one card per structure).
    void drawSurfacePoints_forStructure(const std::shared_ptr<const std::vector<VectorRec>> &points,
                                        TQStructure &structure) override;
    void clearSurfacesForStructure(TQStructure &structure) override;
    // The mesh drawn for the structure from now on, replacing any earlier one.
    void setSurfaceBuffers_forStructure(const std::shared_ptr<TQGraphicsSurfaceBuffers> &buffers,
                                        const std::shared_ptr<TQStructure> &structure);

    void drawSurfacesWithGraphicsEngine(TQPassContext &engine);
    // The van der Waals radius of each atom's element, for atoms whose
    // element the structure has.
    static QList<float> getVanDerWaalsRadiiForStructure_AndAtoms(const TQStructure &structure,
                                                                 const std::vector<std::shared_ptr<TQAtom>> &atoms);
    static void checkGLError();

    // ---- Scene manager --------------------------------------------------------
    void clearDrawLists() override { m_surfacesToDraw.clear(); }
    void processDrawListsWithGraphicsEngine(TQPassContext &) override {}
    void drawOpaqueWithGraphicsEngine(TQPassContext &engine) override { drawSurfacesWithGraphicsEngine(engine); }
    void drawTransparentLayer_withGraphicsEngine(int, TQPassContext &engine) override
    {
        drawSurfacesWithGraphicsEngine(engine);
    }
    void releaseStructure(const TQStructure &structure) override;
    void teardown() override;
    // Surfaces that are not fully opaque are drawn in the layers.
    bool hasTranslucentContent() const override;

    const StructureMap<std::shared_ptr<TQGraphicsSurfaceCard>> &surfacesToDraw() const { return m_surfacesToDraw; }
    const BufferList &allBuffers() const { return m_allBuffers; }

private:
    void drawSurface(TQGraphicsSurfaceBuffers &buffers, const TQStructure &structure, const TQPlotSpecs &plotSpecs,
                     TQPassContext &engine);

    StructureMap<std::shared_ptr<TQGraphicsSurfaceCard>> m_surfacesToDraw;
    StructureMap<std::shared_ptr<TQGraphicsSurfaceCard>> m_currentSurfaces;
    StructureMap<std::shared_ptr<TQGraphicsSurfaceBuffers>> m_buffersByStructure;
    BufferList m_allBuffers;
};
