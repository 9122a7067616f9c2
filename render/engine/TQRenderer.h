#pragma once

#include "foundation/ValueRecords.h"

#include <memory>

class TQAtom;
class TQBond;
class TQDrawingView;
class TQGraphicsEngine;
class TQPolyhedron;
class TQStructure;

// Simple overlay shapes queued as render commands (or disc requests) with the
// engine of a graph view, drawn in the view's next frame: dots, lines, dashed
// and dotted lines, polygons, cylinders, cones, spheres, ellipsoids, circles,
// ellipses and discs. Positions are in the structure's oriented frame; sizes
// in pixels go through the view's backing scale, angstroms through its scale.
// Nothing is queued for a view that is not a graph view with an engine.
// Called while the view's engine holds the busy lock (the commands make GL
// names).
class TQRenderer
{
public:
    static void renderDotAtPoint_color_inView(VectorRec point, ColorRec color, TQDrawingView *view);
    static void renderLineFromPoint_toPoint_color_width_inView(VectorRec from, VectorRec to, ColorRec color,
                                                               double width, TQDrawingView *view);
    static void renderDashedLineFromPoint_toPoint_color_dashLength_lineWidth_inView(VectorRec from, VectorRec to,
                                                                                    ColorRec color, double dashLength,
                                                                                    double lineWidth,
                                                                                    TQDrawingView *view);
    static void renderDottedLineFromPoint_toPoint_color_width_inView(VectorRec from, VectorRec to, ColorRec color,
                                                                     double width, TQDrawingView *view);
    // Logs and queues nothing when every point lies on one line.
    static void renderPolygonForPoints_count_color_reflectivity_inView(const VectorRec *points, int count,
                                                                       ColorRec color, ReflectivityRec reflectivity,
                                                                       TQDrawingView *view);
    static void renderCylinderFromPoint_toPoint_radius_color_reflectivity_showCaps_inView(
        VectorRec from, VectorRec to, float radius, ColorRec color, ReflectivityRec reflectivity, bool showCaps,
        TQDrawingView *view);
    static void renderConeFromBase_toApex_radius_color_reflectivity_inView(VectorRec base, VectorRec apex,
                                                                           float radius, ColorRec color,
                                                                           ReflectivityRec reflectivity,
                                                                           TQDrawingView *view);
    static void renderSphereAtPoint_withRadius_color_reflectivity_inView(VectorRec centre, double radius,
                                                                        ColorRec color, ReflectivityRec reflectivity,
                                                                        TQDrawingView *view);
    // Each row of axes is the end point of one semi-axis.
    static void renderEllipsoidAtPoint_withAxes_color_reflectivity_inView(VectorRec centre, const MatrixRec &axes,
                                                                         ColorRec color, ReflectivityRec reflectivity,
                                                                         TQDrawingView *view);
    static void renderCircleInView_centre_radius_filled_stroked_lineWidth_color(TQDrawingView *view,
                                                                              VectorRec centre, double radius,
                                                                              bool filled, bool stroked,
                                                                              double lineWidth, ColorRec color);
    // In the view plane; a filled ellipse is a flat polygon, a stroked one its outline.
    static void drawEllipseInView_centre_axis1_axis2_filled_stroked_lineWidth_color(TQDrawingView *view,
                                                                                  VectorRec centre, VectorRec axis1,
                                                                                  VectorRec axis2, bool filled,
                                                                                  bool stroked, double lineWidth,
                                                                                  ColorRec color);
    static void renderDiscInView_centre_normal_radius_color_reflectivity(TQDrawingView *view, VectorRec centre,
                                                                         VectorRec normal, float radius,
                                                                         ColorRec color, ReflectivityRec reflectivity);
    // Hand the item to the draw-sink relay of the view engine's scene, as the structure's own
    // drawing does.
    static void drawAtom_forStructure_inView(const std::shared_ptr<TQAtom> &atom, TQStructure &structure,
                                             TQDrawingView *view);
    static void drawBond_forStructure_inView(const std::shared_ptr<TQBond> &bond, TQStructure &structure,
                                             TQDrawingView *view);
    static void drawWireBond_forStructure_inView(const std::shared_ptr<TQBond> &bond, TQStructure &structure,
                                                 TQDrawingView *view);
    static void drawPolyhedron_forStructure_inView(const std::shared_ptr<TQPolyhedron> &polyhedron,
                                                   TQStructure &structure, TQDrawingView *view);
    // Clears the depth of the framebuffer bound for drawing.
    static void clearDepthBuffer();

    // The engine of the graph view behind a drawing view; null when the view
    // is not a graph view or has no engine yet.
    static std::shared_ptr<TQGraphicsEngine> engineForView(TQDrawingView *view);
};
