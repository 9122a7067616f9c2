/*
 * Captures drawing commands as data. TQRecordingRenderSink turns each render call into a
 * TQRenderCommandRecord, and TQScopedRecordingRenderSink makes such a sink the installed one for
 * as long as the scope lasts. A test opens the scope, runs the drawing code, perhaps with a
 * TQFixedScaleView for a known scale, and then reads the commands.
 */
#pragma once

#include "model/TQDrawingView.h"
#include "model/TQRenderCommandSink.h"

#include <memory>
#include <utility>
#include <vector>

// A view that answers a fixed scale.
class TQFixedScaleView : public TQDrawingView
{
public:
    // Without an argument the scale is 0, so code that divides by it needs a value given here.
    explicit TQFixedScaleView(double scale = 0.0) : m_scale(scale) {}
    double scale() const override { return m_scale; }

private:
    double m_scale;
};

// One render command as the sink received it; what a command does not carry
// stays zero.
struct TQRenderCommandRecord {
    enum class Kind { Sphere, Ellipsoid, Circle, Dot };
    Kind kind = Kind::Sphere;
    VectorRec centre{};
    double radius = 0.0;
    MatrixRec axes{};
    ColorRec color{};
    ReflectivityRec reflectivity{};
    bool filled = false;
    bool stroked = false;
    double lineWidth = 0.0;
    // The view passed with the command, not owned; compare it freely, but follow it only while the
    // view lives.
    TQDrawingView *view = nullptr;
};

// Keeps every command in the order received.
class TQRecordingRenderSink : public TQRenderCommandSink
{
public:
    using Kind = TQRenderCommandRecord::Kind;

    void renderSphereAtPoint_withRadius_color_reflectivity_inView(VectorRec centre, double radius, ColorRec color,
                                                                 ReflectivityRec reflectivity,
                                                                 TQDrawingView *view) override
    {
        // The initialisers keep the order of the record's fields, as C++ requires, which is not
        // always the order of the parameters.
        commands.push_back({.kind = Kind::Sphere, .centre = centre, .radius = radius, .color = color,
                            .reflectivity = reflectivity, .view = view});
    }

    void renderEllipsoidAtPoint_withAxes_color_reflectivity_inView(VectorRec centre, const MatrixRec &axes,
                                                                  ColorRec color, ReflectivityRec reflectivity,
                                                                  TQDrawingView *view) override
    {
        // The axes are copied into the record, so the caller may reuse its matrix. The radius
        // stays 0, as the axes carry the size.
        commands.push_back({.kind = Kind::Ellipsoid, .centre = centre, .axes = axes, .color = color,
                            .reflectivity = reflectivity, .view = view});
    }

    void renderCircleInView_centre_radius_filled_stroked_lineWidth_color(TQDrawingView *view, VectorRec centre,
                                                                       double radius, bool filled, bool stroked,
                                                                       double lineWidth, ColorRec color) override
    {
        // Here the view is the first parameter but still the last field. Filled and stroked are
        // recorded separately, since a circle may ask for both.
        commands.push_back({.kind = Kind::Circle, .centre = centre, .radius = radius, .color = color,
                            .filled = filled, .stroked = stroked, .lineWidth = lineWidth, .view = view});
    }

    void renderDotAtPoint_color_inView(VectorRec point, ColorRec color, TQDrawingView *view) override
    {
        // A dot has no size of its own: its point is stored as the centre and the radius stays 0.
        commands.push_back({.kind = Kind::Dot, .centre = point, .color = color, .view = view});
    }

    std::vector<TQRenderCommandRecord> commands;
};

// Installs a recording sink for its own lifetime, then puts back whatever was
// installed before.
class TQScopedRecordingRenderSink
{
public:
    // Members are initialised in the order they are declared, so sink must stay declared above
    // m_previous: installSink is given the finished sink and returns the one it replaces.
    TQScopedRecordingRenderSink()
        : sink(std::make_shared<TQRecordingRenderSink>()), m_previous(TQRenderCommandSink::installSink(sink))
    {
    }
    // Nested scopes must end in reverse order of their creation, or an older sink would be put
    // back too early.
    ~TQScopedRecordingRenderSink() { TQRenderCommandSink::installSink(std::move(m_previous)); }
    // A copy would put the previous sink back a second time, so copying is ruled out.
    TQScopedRecordingRenderSink(const TQScopedRecordingRenderSink &) = delete;
    TQScopedRecordingRenderSink &operator=(const TQScopedRecordingRenderSink &) = delete;

    // The reference follows the live list: it grows with later commands, and further recording can
    // invalidate iterators into it.
    const std::vector<TQRenderCommandRecord> &commands() const { return sink->commands; }

    // Shared ownership lets a test keep a copy of this pointer and read the commands after the
    // scope has ended.
    std::shared_ptr<TQRecordingRenderSink> sink;

private:
    std::shared_ptr<TQRenderCommandSink> m_previous;
};
