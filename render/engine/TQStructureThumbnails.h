#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include <memory>
#include <vector>

class TQGraphicsEngine;
class TQPlotSpecs;
class TQStructure;

// The 640 x 480 pictures of a set of structures that documents and the
// library keep: drawn by a view's engine, through the view's scene with its
// preview elements, into the thumbnail targets at a scale that suits the
// screen the structures were seen on, and handed back through JPEG. While a
// picture draws, the engine's frame state (its structures, sizes, settings)
// is the picture's and the scene records nothing for picking; both are the
// view's again afterwards.
class TQStructureThumbnails
{
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    // What the scene's preview managers hold when a picture starts: what
    // earlier pictures left (the view's own structures), or nothing, emptied
    // first for structures the view's frames do not show.
    enum class PreviewManagers { AsLeft, TidiedFirst };

    // The engine is the view's; it outlives this object.
    explicit TQStructureThumbnails(TQGraphicsEngine &engine,
                                   PreviewManagers previewManagers = PreviewManagers::AsLeft);

    // The picture of the structures, through JPEG; a null image without
    // settings. Takes the engine's busy lock unless the caller holds it, and
    // gives it back.
    QImage previewImageForStructures_plotSpecs_screenSize(const std::vector<std::shared_ptr<TQStructure>> &structures,
                                                          const std::shared_ptr<TQPlotSpecs> &plotSpecs,
                                                          QSizeF screenSize);
    // The same picture as JPEG data (quality 75 of 100).
    QByteArray thumbnailJPEGForStructures_plotSpecs_screenSize(
        const std::vector<std::shared_ptr<TQStructure>> &structures, const std::shared_ptr<TQPlotSpecs> &plotSpecs,
        QSizeF screenSize);

    // Thumbnail pixels per pixel of the screen the structures were seen on:
    // the screen's narrower fit into 640 x 480 (1 for an empty screen).
    static double thumbnailScaleForScreenSize_backingScale(QSizeF screenSize, double backingScale);

private:
    TQGraphicsEngine &m_engine;
    PreviewManagers m_previewManagers;
};
