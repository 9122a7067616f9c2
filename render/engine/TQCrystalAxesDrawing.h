#pragma once

#include <epoxy/gl.h>

#include "foundation/GLMatrix4.h"
#include "foundation/ValueRecords.h"

#include <array>
#include <memory>
#include <optional>

class TQCrystalAxes;
class TQGraphicsEngine;
class TQStructure;

// The crystal axes pass of a view's engine: the triad of the frame's
// structure, its arrows (the axes' own drawing over the engine's arrow mesh)
// and its letters (point sprites at the unit cube's letter anchors). Corner
// axes are drawn on top of the finished picture, centre axes inside the
// scene; an export draws corner axes over the tile that holds them, and
// centre axes in every tile.
class TQCrystalAxesDrawing
{
public:
    explicit TQCrystalAxesDrawing(TQGraphicsEngine &engine);
    TQCrystalAxesDrawing(const TQCrystalAxesDrawing &) = delete;
    TQCrystalAxesDrawing &operator=(const TQCrystalAxesDrawing &) = delete;

    // Draws the axes of the frame's structure when their place belongs to
    // this call: the corner axes on top of the finished picture, the centre
    // axes (onTop NO) inside the scene.
    void drawAxesOnTop(bool onTop);
    // The arrows and the letters of the structure's axes in a view of that
    // size in pixels.
    void drawAxesForStructure_withViewport(const std::shared_ptr<TQStructure> &structure,
                                           std::array<double, 2> viewport);
    void drawAxisLabelsForStructure_withViewport(const std::shared_ptr<TQStructure> &structure,
                                                 std::array<double, 2> viewport);
    // The projection of the structure's axes; their scale and origin go to
    // the two out arguments. Clamps the axes' inset into 0..1.
    GLMatrix4 axialProjectionWithScale_plotCentre_forStructure_inViewPortSize(
        double *scale, VectorRec *plotCentre, const std::shared_ptr<TQStructure> &structure,
        std::array<double, 2> viewport);

private:
    // The view the axes are drawn in: the whole view in a frame, a tile's
    // share of it in an export, which draws only centre axes (none when the
    // axes stand in a corner: the export puts those on afterwards).
    std::optional<std::array<double, 2>> viewportOfAxes(const TQCrystalAxes &axes,
                                                        std::array<double, 2> viewport) const;
    void drawAxesArrowsWithProjection(const TQStructure &structure, const GLMatrix4 &projection, double scale,
                                      VectorRec centre);
    void drawAxisLettersWithProgram(GLuint program, const std::shared_ptr<TQStructure> &structure,
                                    std::array<double, 2> viewport);

    // The view owns the engine, which owns this.
    TQGraphicsEngine &m_engine;
};
