#pragma once

#include "foundation/ValueRecords.h"

#include <memory>

class TQDrawingView;

// The immediate render commands that model objects issue while they draw
// themselves (an atom's sphere, its selection ring, its wire-frame dot, its
// thermal ellipsoid). The core library has no OpenGL: the renderer implements
// this interface, queuing each command with the graphics engine of the view
// it names, and installs it once at start-up with installSink. Without an
// installed sink (tools, headless tests) nothing is drawn.
//
// Positions are in the structure's oriented orthogonal frame (angstroms, z
// towards the viewer). Commands are issued on the GUI thread while the named
// view draws its frame; the view is never null.
class TQRenderCommandSink
{
public:
    virtual ~TQRenderCommandSink() = default;

    virtual void renderSphereAtPoint_withRadius_color_reflectivity_inView(VectorRec centre, double radius,
                                                                         ColorRec color, ReflectivityRec reflectivity,
                                                                         TQDrawingView *view) = 0;
    // Each row of axes is the end point of one semi-axis, not its direction.
    virtual void renderEllipsoidAtPoint_withAxes_color_reflectivity_inView(VectorRec centre, const MatrixRec &axes,
                                                                          ColorRec color, ReflectivityRec reflectivity,
                                                                          TQDrawingView *view) = 0;
    // A circle in the view plane about the centre (x and y of it); lineWidth
    // is in backing pixels.
    virtual void renderCircleInView_centre_radius_filled_stroked_lineWidth_color(TQDrawingView *view, VectorRec centre,
                                                                               double radius, bool filled,
                                                                               bool stroked, double lineWidth,
                                                                               ColorRec color) = 0;
    virtual void renderDotAtPoint_color_inView(VectorRec point, ColorRec color, TQDrawingView *view) = 0;

    // The sink that model objects draw with; null when none is installed.
    static std::shared_ptr<TQRenderCommandSink> installedSink();
    // Installs the sink (null removes it) and returns the one it replaces.
    static std::shared_ptr<TQRenderCommandSink> installSink(std::shared_ptr<TQRenderCommandSink> sink);
};
