#pragma once

#include "foundation/ValueRecords.h"
#include "model/TQPreviewImageSource.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TQAtomDescriptor;
class TQGraphicsEngine;
class TQPlotSpecs;
class TQSpherePreviewDrawing;

// The style previews of one graph view: pictures of one atom, ellipsoid, bond
// or polyhedron style (and of a background), drawn with the view's engine,
// its scene's programs and its preview prefabs, under the engine's busy lock,
// into the engine's preview targets at twice the asked size (in pixels) and
// reduced. Each leaves the engine as it found it: viewport, bound
// framebuffers, current program, frame settings and the display targets.
// Asked for inside a locked section of the GUI thread (a frame, an export),
// where the lock cannot be taken again, they answer an empty image:
// drawPreview_completion draws such a request after the section.
//
// The view keeps it beside its engine and hands it out as the preview image
// source of the model's preview operations.
class TQStylePreviews final : public TQPreviewImageSource, public std::enable_shared_from_this<TQStylePreviews>
{
public:
    explicit TQStylePreviews(std::shared_ptr<TQGraphicsEngine> engine);
    ~TQStylePreviews() override;
    TQStylePreviews(const TQStylePreviews &) = delete;
    TQStylePreviews &operator=(const TQStylePreviews &) = delete;

    // The previews of the engine (they live in a shared pointer, which a
    // deferred request refers to).
    static std::shared_ptr<TQStylePreviews> createWithEngine(std::shared_ptr<TQGraphicsEngine> engine);

    TQGraphicsEngine &engine() const { return *m_engine; }

    QImage imageForAtom_withReflectivity_size(const TQAtomDescriptor &atom, ReflectivityRec reflectivity,
                                              QSizeF size) override;
    QImage imageForAtom_withReflectivity_spotlightVectors_spotlightIntensities_ambientIntensity_size(
        const TQAtomDescriptor &atom, ReflectivityRec reflectivity, const std::array<VectorRec, 4> &spotlightVectors,
        const std::array<double, 4> &spotlightIntensities, double ambientIntensity, QSizeF size);
    QImage imageForEllipsoidWithStyle_sphere_color_reflectivity_size(int32_t style, bool sphere, ColorRec color,
                                                                     ReflectivityRec reflectivity,
                                                                     QSizeF size) override;
    // The material argument is not used: bonds show the preview material.
    QImage imageForBondWithStyle_color1_color2_reflectivity_size(int32_t style, ColorRec color1, ColorRec color2,
                                                                 ReflectivityRec reflectivity, QSizeF size) override;
    QImage imageForPolyhedronWithAtom_reflectivity_size_useEllipsoid_frameStyle(const TQAtomDescriptor &atom,
                                                                                ReflectivityRec reflectivity,
                                                                                QSizeF size, bool useEllipsoid,
                                                                                int32_t frameStyle) override;
    // The background alone, as the settings draw it.
    QImage imageForBackgroundWithPlotSpecs_size(const TQPlotSpecs &plotSpecs, QSizeF size);

    // A preview drawing that may be asked for anywhere on the GUI thread: run
    // at once when the busy lock is free, else queued and run (and completed)
    // once control is back in the event loop and the lock is free again.
    using PreviewDrawing = std::function<QImage(TQStylePreviews &)>;
    using PreviewCompletion = std::function<void(const QImage &)>;
    void drawPreview_completion(PreviewDrawing drawing, PreviewCompletion completion);
    std::size_t deferredPreviewCount() const { return m_deferredPreviews.size(); }

    // Drawing steps of the previews, inside a preview's locked section; sizes
    // are the drawn size in pixels.
    void drawPolyhedronForStyle_color_reflectivity_size_frameStyle(int style, ColorRec color,
                                                                    ReflectivityRec reflectivity, QSizeF size,
                                                                    int frameStyle);
    void drawPolyCentralAtomForAtom_reflectivity_size_transparent_useEllipsoid(const TQAtomDescriptor &atom,
                                                                              ReflectivityRec reflectivity,
                                                                              QSizeF size, bool transparent,
                                                                              bool useEllipsoid);
    void drawEllipsoidWithStyle_sphere_color_material_radius_offset_transparent_size(
        int style, bool sphere, ColorRec color, ReflectivityRec material, float radius, std::array<float, 3> offset,
        bool transparent, QSizeF size);
    void drawSphereForAtom_radius_offset_transparent_size(const TQAtomDescriptor &atom, float radius,
                                                          std::array<float, 3> offset, bool transparent, QSizeF size);
    // The four bonds of the polyhedron preview, in stick style 26.
    void drawPolyPreviewStickBondsWithColor_size(ColorRec color, QSizeF size);
    // Composite of the two preview layers reduced to the asked size.
    void finishPreviewWithSize(QSizeF size, QSizeF drawnSize);
    // The preview output read back (rows top-down) as an RGBA image.
    QImage completePreviewImageWithSize(QSizeF size);

    static bool ellipsoidStyleIsTransparent(int style);
    static bool ellipsoidStyleHasAxes(int style);
    static bool ellipsoidStyleHasEquators(int style);
    // The settings the style previews draw with (white, fully transparent
    // background; ambient light).
    std::shared_ptr<TQPlotSpecs> previewPlotSpecs();

private:
    struct DeferredPreview {
        PreviewDrawing drawing;
        PreviewCompletion completion;
    };
    QImage drawStylePreviewWithSize_plotSpecs_drawing(QSizeF size, std::shared_ptr<TQPlotSpecs> plotSpecs,
                                                     const std::function<void(QSizeF)> &drawing);
    // The engine's preview sphere with the single-item draws; check
    // previewSphere() before asking for it.
    TQSpherePreviewDrawing sphereDrawing() const;
    // The bond renderer's program of a bond style (its line program for a
    // line style); empty without one.
    QString bondPreviewProgramForStyle(int style) const;
    void scheduleDeferredPreviews();
    void runDeferredPreviews();

    // The previews draw with this engine and keep it alive.
    std::shared_ptr<TQGraphicsEngine> m_engine;
    std::shared_ptr<TQPlotSpecs> m_previewPlotSpecs;
    std::vector<DeferredPreview> m_deferredPreviews;
};
