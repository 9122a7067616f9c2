#include "render/engine/TQEngineRenderCommandSink.h"

#include "render/engine/TQGraphViewInterface.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsRenderCommand.h"
#include "render/engine/TQRenderCommandGeometry.h"

namespace {

// The material of dots and of filled circles, which take their colour as it is.
constexpr ReflectivityRec kDotMaterial{0.5, 0.5, 1.0, 30};
constexpr ReflectivityRec kFlatMaterial{1.0, 0.0, 0.0, 0};

std::vector<float> repeated(VectorRec vector, size_t count)
{
    return TQRenderCommandGeometry::homogeneous(std::vector<VectorRec>(count, vector));
}

std::shared_ptr<TQGraphicsRenderCommand> newCommand(GLenum mode, int style, size_t vertexCount, ColorRec color,
                                                    ReflectivityRec reflectivity)
{
    std::shared_ptr<TQGraphicsRenderCommand> command = TQGraphicsRenderCommand::create();
    command->setMode(mode);
    command->setStyle(style);
    command->setNumberOfElements(GLuint(vertexCount));
    command->setColor(color);
    command->setReflectivity(reflectivity);
    return command;
}

} // namespace

std::shared_ptr<TQGraphicsEngine> TQEngineRenderCommandSink::engineForView(TQDrawingView *view)
{
    const auto *graphView = dynamic_cast<TQGraphViewInterface *>(view);
    return graphView ? graphView->graphicsEngine() : nullptr;
}

void TQEngineRenderCommandSink::queueSurface(TQGraphicsEngine &engine, const std::vector<float> &positions,
                                             const std::vector<float> &normals, ColorRec color,
                                             ReflectivityRec reflectivity)
{
    const std::shared_ptr<TQGraphicsRenderCommand> command = newCommand(
        GL_TRIANGLES, TQGraphicsRenderCommand::LitSurface, positions.size() / 4, color, reflectivity);
    command->addVertexBuffer(positions);
    command->addVertexBuffer(normals);
    glBindVertexArray(0);
    engine.queueRenderCommand(command);
}

void TQEngineRenderCommandSink::renderSphereAtPoint_withRadius_color_reflectivity_inView(
    VectorRec centre, double radius, ColorRec color, ReflectivityRec reflectivity, TQDrawingView *view)
{
    const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view);
    if (!engine || radius <= 0.0)
        return;
    const TQRenderCommandGeometry::Mesh mesh = TQRenderCommandGeometry::sphere(centre, radius, view->scale());
    queueSurface(*engine, mesh.positions, mesh.normals, color, reflectivity);
}

void TQEngineRenderCommandSink::renderEllipsoidAtPoint_withAxes_color_reflectivity_inView(
    VectorRec centre, const MatrixRec &axes, ColorRec color, ReflectivityRec reflectivity, TQDrawingView *view)
{
    const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view);
    if (!engine)
        return;
    const TQRenderCommandGeometry::Mesh mesh = TQRenderCommandGeometry::ellipsoid(centre, axes, view->scale());
    queueSurface(*engine, mesh.positions, mesh.normals, color, reflectivity);
}

void TQEngineRenderCommandSink::renderCircleInView_centre_radius_filled_stroked_lineWidth_color(
    TQDrawingView *view, VectorRec centre, double radius, bool filled, bool stroked, double /*lineWidth*/,
    ColorRec color)
{
    const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view);
    if (!engine)
        return;
    const std::vector<VectorRec> outline = TQRenderCommandGeometry::ellipseOutline(
        centre, VectorRec(centre.x + radius, centre.y, centre.z), VectorRec(centre.x, centre.y + radius, centre.z),
        view->scale());
    if (outline.empty())
        return;
    if (filled) {
        if (const std::optional<VectorRec> normal = TQRenderCommandGeometry::polygonNormal(outline)) {
            const std::shared_ptr<TQGraphicsRenderCommand> command =
                newCommand(GL_TRIANGLE_FAN, TQGraphicsRenderCommand::LitSurface, outline.size(), color, kFlatMaterial);
            command->addVertexBuffer(TQRenderCommandGeometry::homogeneous(outline));
            command->addVertexBuffer(repeated(*normal, outline.size()));
            glBindVertexArray(0);
            engine->queueRenderCommand(command);
        }
    }
    if (stroked) {
        const std::shared_ptr<TQGraphicsRenderCommand> command =
            newCommand(GL_LINE_LOOP, TQGraphicsRenderCommand::FlatColor, outline.size(), color, ReflectivityRec{});
        command->addVertexBuffer(TQRenderCommandGeometry::homogeneous(outline));
        glBindVertexArray(0);
        engine->queueRenderCommand(command);
    }
}

void TQEngineRenderCommandSink::renderDotAtPoint_color_inView(VectorRec point, ColorRec color, TQDrawingView *view)
{
    const std::shared_ptr<TQGraphicsEngine> engine = engineForView(view);
    if (!engine)
        return;
    const std::shared_ptr<TQGraphicsRenderCommand> command =
        newCommand(GL_POINTS, TQGraphicsRenderCommand::FlatColor, 1, color, kDotMaterial);
    command->addVertexBuffer(TQRenderCommandGeometry::homogeneous({point}));
    glBindVertexArray(0);
    engine->queueRenderCommand(command);
}
