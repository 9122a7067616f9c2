/*
 * Entry points through which model objects draw into a view. A request first finds the engine
 * behind the view and is dropped silently if there is none. Lines, dots, polygons and solids are
 * then turned into vertices by TQRenderCommandGeometry, wrapped in a render command and queued for
 * a later draw; discs are queued as plain records, and atoms, bonds and polyhedra go to the
 * engine's scene instead. Queuing a shape already makes GL calls, so a context must be current at
 * that point.
 */
#include "render/engine/TQRenderer.h"

#include "platform/TQLog.h"
#include "render/engine/TQFrameScene.h"
#include "render/engine/TQGraphViewInterface.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsRenderCommand.h"
#include "render/engine/TQRenderCommandGeometry.h"
#include "render/engine/TQRenderCommandQueue.h"
#include "render/engine/TQRendererDiscRequest.h"

#include <vector>

namespace {

// The material of dots and of filled ellipses, which show their colour as it is.
constexpr ReflectivityRec kDotMaterial{0.5, 0.5, 1.0, 30};
constexpr ReflectivityRec kFlatMaterial{1.0, 0.0, 0.0, 0};

double backingOfView(TQDrawingView *view)
{
    const auto *graphView = dynamic_cast<TQGraphViewInterface *>(view);
    // The result is above zero in every case: a view without the interface, or one reporting zero
    // or less, counts as 1, so widths multiplied by it do not vanish.
    const double backing = graphView ? graphView->backingScaleFactor() : 0.0;
    return backing > 0.0 ? backing : 1.0;
}

// Queues a command of the shape: its positions and, for lit surfaces, normals.
void queueShape(TQGraphicsEngine &engine, GLenum mode, int style, const std::vector<float> &positions,
                const std::vector<float> *normals, ColorRec color, ReflectivityRec reflectivity)
{
    // Callers pair LitSurface with normals and FlatColor with none. The element count comes from
    // the positions alone, at four floats each, so the normals must have the same length. The
    // bindings are reset afterwards so that later GL calls do not alter this command's state by
    // accident.
    const std::shared_ptr<TQGraphicsRenderCommand> command = TQGraphicsRenderCommand::create();
    command->setMode(mode);
    command->setStyle(style);
    command->setNumberOfElements(GLuint(positions.size() / 4));
    command->setColor(color);
    command->setReflectivity(reflectivity);
    command->addVertexBuffer(positions);
    if (normals)
        command->addVertexBuffer(*normals);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    engine.renderCommandQueue().queueRenderCommand(command);
}

void queueSurface(TQGraphicsEngine &engine, const TQRenderCommandGeometry::Mesh &mesh, ColorRec color,
                  ReflectivityRec reflectivity)
{
    // An empty mesh would only add a command with nothing to draw.
    if (mesh.positions.empty())
        return;
    queueShape(engine, GL_TRIANGLES, TQGraphicsRenderCommand::LitSurface, mesh.positions, &mesh.normals, color,
               reflectivity);
}

void queueFlat(TQGraphicsEngine &engine, GLenum mode, const std::vector<VectorRec> &points, ColorRec color,
               ReflectivityRec reflectivity = {})
{
    // Reached for instance when dashEnds returns no pairs for a segment of zero length.
    if (points.empty())
        return;
    queueShape(engine, mode, TQGraphicsRenderCommand::FlatColor, TQRenderCommandGeometry::homogeneous(points), nullptr,
               color, reflectivity);
}

// A flat polygon with one normal for every point; false when the points have no plane.
bool queuePolygon(TQGraphicsEngine &engine, const std::vector<VectorRec> &points, ColorRec color,
                  ReflectivityRec reflectivity)
{
    const std::optional<VectorRec> normal = TQRenderCommandGeometry::polygonNormal(points);
    if (!normal)
        return false;
    const std::vector<float> normals = TQRenderCommandGeometry::homogeneous(std::vector<VectorRec>(points.size(), *normal));
    // The fan joins point 0 to each following edge, which covers the shape properly when point 0
    // sees the whole outline, as in a convex polygon. The single normal is repeated per point
    // because the normals are read vertex by vertex.
    queueShape(engine, GL_TRIANGLE_FAN, TQGraphicsRenderCommand::LitSurface,
               TQRenderCommandGeometry::homogeneous(points), &normals, color, reflectivity);
    return true;
}

} // namespace

std::shared_ptr<TQGraphicsEngine> TQRenderer::engineForView(TQDrawingView *view)
{
    // A null view, or one without the interface, ends as a null engine. Callers rely on this: they
    // read view->scale() only after an engine was found, so the view is known to exist by then.
    const auto *graphView = dynamic_cast<TQGraphViewInterface *>(view);
    return graphView ? graphView->graphicsEngine() : nullptr;
}

void TQRenderer::renderDotAtPoint_color_inView(VectorRec point, ColorRec color, TQDrawingView *view)
{
    if (const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view))
        queueFlat(*engine, GL_POINTS, {point}, color, kDotMaterial);
}

void TQRenderer::renderLineFromPoint_toPoint_color_width_inView(VectorRec from, VectorRec to, ColorRec color,
                                                                double width, TQDrawingView *view)
{
    // The width is multiplied by the backing factor because lineEnds expects device pixels, the
    // unit that the view's scale is also used for. Width 2 with backing 2 lengthens the line by 2
    // pixels at either end.
    if (const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view))
        queueFlat(*engine, GL_LINES,
                  TQRenderCommandGeometry::lineEnds(from, to, width * backingOfView(view), view->scale()), color);
}

void TQRenderer::renderDashedLineFromPoint_toPoint_color_dashLength_lineWidth_inView(VectorRec from, VectorRec to,
                                                                                     ColorRec color,
                                                                                     double dashLength,
                                                                                     double lineWidth,
                                                                                     TQDrawingView *view)
{
    const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view);
    if (!engine)
        return;
    const double backing = backingOfView(view);
    // Line width and dash length are both converted to device pixels, so the pattern keeps its
    // proportions on displays with another backing factor: a dash of 4 with backing 2 covers at
    // least 8 pixels when the line is long enough.
    queueFlat(*engine, GL_LINES,
              TQRenderCommandGeometry::dashEnds(from, to, lineWidth * backing, dashLength * backing, view->scale()),
              color);
}

void TQRenderer::renderDottedLineFromPoint_toPoint_color_width_inView(VectorRec from, VectorRec to, ColorRec color,
                                                                      double width, TQDrawingView *view)
{
    const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view);
    if (!engine)
        return;
    const double backing = backingOfView(view);
    glPointSize(float(width * backing));
    // Width and backing are passed separately because dotPoints picks its gap from the unscaled
    // width: a dot of width 1.5 keeps the wide gap even when backing 2 makes it 3 pixels.
    queueFlat(*engine, GL_POINTS, TQRenderCommandGeometry::dotPoints(from, to, width, backing, view->scale()), color);
}

void TQRenderer::renderPolygonForPoints_count_color_reflectivity_inView(const VectorRec *points, int count,
                                                                        ColorRec color, ReflectivityRec reflectivity,
                                                                        TQDrawingView *view)
{
    const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view);
    // Short or missing input returns quietly, so the message below is left for enough points that
    // have no plane. The points are copied, and the caller's array need not outlive the call.
    if (!engine || !points || count < 3)
        return;
    if (!queuePolygon(*engine, std::vector<VectorRec>(points, points + count), color, reflectivity))
        TQLog::processLog(QString::asprintf("Rendering error: all %ld polygon points are colinear!", long(count)));
}

void TQRenderer::renderCylinderFromPoint_toPoint_radius_color_reflectivity_showCaps_inView(
    VectorRec from, VectorRec to, float radius, ColorRec color, ReflectivityRec reflectivity, bool showCaps,
    TQDrawingView *view)
{
    // The view's scale sets the number of sides when the shape is queued; a later zoom does not
    // refine a tube that is already in the queue.
    if (const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view))
        queueSurface(*engine, TQRenderCommandGeometry::cylinder(from, to, radius, showCaps, view->scale()), color,
                     reflectivity);
}

void TQRenderer::renderConeFromBase_toApex_radius_color_reflectivity_inView(VectorRec base, VectorRec apex,
                                                                            float radius, ColorRec color,
                                                                            ReflectivityRec reflectivity,
                                                                            TQDrawingView *view)
{
    // The base disc is part of the mesh, so a cone is closed without a caps flag like the
    // cylinder's.
    if (const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view))
        queueSurface(*engine, TQRenderCommandGeometry::cone(base, apex, radius, view->scale()), color, reflectivity);
}

void TQRenderer::renderSphereAtPoint_withRadius_color_reflectivity_inView(VectorRec centre, double radius,
                                                                         ColorRec color, ReflectivityRec reflectivity,
                                                                         TQDrawingView *view)
{
    const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view);
    // The radius is tested here because the segment count never falls below 6: a zero radius would
    // still queue 24 triangles without area.
    if (engine && radius > 0.0)
        queueSurface(*engine, TQRenderCommandGeometry::sphere(centre, radius, view->scale()), color, reflectivity);
}

void TQRenderer::renderEllipsoidAtPoint_withAxes_color_reflectivity_inView(VectorRec centre, const MatrixRec &axes,
                                                                          ColorRec color, ReflectivityRec reflectivity,
                                                                          TQDrawingView *view)
{
    // The rows of axes are end points in space, not directions; ellipsoid subtracts the centre
    // from them. An ellipsoid with one flat axis is still queued, with the normals of the sphere.
    if (const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view))
        queueSurface(*engine, TQRenderCommandGeometry::ellipsoid(centre, axes, view->scale()), color, reflectivity);
}

void TQRenderer::renderCircleInView_centre_radius_filled_stroked_lineWidth_color(TQDrawingView *view,
                                                                               VectorRec centre, double radius,
                                                                               bool filled, bool stroked,
                                                                               double lineWidth, ColorRec color)
{
    // A circle is an ellipse with equal semi-axes along x and y in the plane of its centre. A
    // radius of zero gives an empty outline, so nothing is queued.
    drawEllipseInView_centre_axis1_axis2_filled_stroked_lineWidth_color(
        view, centre, VectorRec(centre.x + radius, centre.y, centre.z), VectorRec(centre.x, centre.y + radius, centre.z),
        filled, stroked, lineWidth, color);
}

void TQRenderer::drawEllipseInView_centre_axis1_axis2_filled_stroked_lineWidth_color(
    TQDrawingView *view, VectorRec centre, VectorRec axis1, VectorRec axis2, bool filled, bool stroked,
    double /*lineWidth*/, ColorRec color)
{
    const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view);
    if (!engine)
        return;
    // Fill and stroke share these points, so the line runs exactly along the edge of the filled
    // area.
    const std::vector<VectorRec> outline = TQRenderCommandGeometry::ellipseOutline(centre, axis1, axis2, view->scale());
    if (outline.empty())
        return;
    // The outline is convex, which suits the triangle fan. A false result is ignored: when both
    // semi-axes lie in one line there is no area to fill, but the stroke can still be drawn.
    if (filled)
        queuePolygon(*engine, outline, color, kFlatMaterial);
    // The outline stops one step short of its first point, and the line loop adds the closing
    // edge. When both flags are set, the stroke is queued after the fill.
    if (stroked)
        queueFlat(*engine, GL_LINE_LOOP, outline, color);
}

void TQRenderer::renderDiscInView_centre_normal_radius_color_reflectivity(TQDrawingView *view, VectorRec centre,
                                                                          VectorRec normal, float radius,
                                                                          ColorRec color, ReflectivityRec reflectivity)
{
    const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view);
    if (!engine)
        return;
    // A disc needs no triangles or GL calls here: the queue builds its buffers from this record at
    // each draw, so it stays in use until clearRenderRequests.
    auto disc = std::make_shared<TQRendererDiscRequest>();
    disc->setLocation(centre);
    disc->setNormal(normal);
    disc->setRadius(radius);
    disc->setColor(color);
    disc->setReflectivity(reflectivity);
    engine->renderCommandQueue().queueDiscRenderCommand(disc);
}

void TQRenderer::drawAtom_forStructure_inView(const std::shared_ptr<TQAtom> &atom, TQStructure &structure,
                                              TQDrawingView *view)
{
    // Goes straight to the scene of the view's engine and bypasses the command queue, so clearing
    // the queue does not affect it. The bond and polyhedron calls below work the same way.
    if (const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view))
        engine->scene()->drawAtom_forStructure(atom, structure);
}

void TQRenderer::drawBond_forStructure_inView(const std::shared_ptr<TQBond> &bond, TQStructure &structure,
                                              TQDrawingView *view)
{
    if (const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view))
        engine->scene()->drawBond_forStructure(bond, structure);
}

void TQRenderer::drawWireBond_forStructure_inView(const std::shared_ptr<TQBond> &bond, TQStructure &structure,
                                                  TQDrawingView *view)
{
    if (const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view))
        engine->scene()->drawWireBond_forStructure(bond, structure);
}

void TQRenderer::drawPolyhedron_forStructure_inView(const std::shared_ptr<TQPolyhedron> &polyhedron,
                                                    TQStructure &structure, TQDrawingView *view)
{
    if (const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view))
        engine->scene()->drawPolyhedron_forStructure(polyhedron, structure);
}

void TQRenderer::clearDepthBuffer()
{
    // Acts on whichever framebuffer is bound, not on a given view. GL applies the depth mask to
    // clears too, so depth writes must be enabled for this to have an effect.
    glClear(GL_DEPTH_BUFFER_BIT);
}
