/*
 * Imports a plain document and draws its structures one at a time through a single reused view,
 * returning the pictures as JPEG data. While the renderer exists it also receives the process log,
 * which is how engine errors that do not stop drawing become exceptions. One failed structure ends
 * the whole call, so no partial list is returned.
 */
#include "TQLibraryPreviewRenderer.h"

#include "display/TQPlotSpecs.h"
#include "document/TQDocumentImporter.h"
#include "platform/TQLog.h"
#include "render/engine/TQGraphicsContext.h"
#include "render/engine/TQStructureThumbnails.h"
#include "structure/TQStructure.h"

#include <cstdio>
#include <stdexcept>

TQLibraryPreviewRenderer::TQLibraryPreviewRenderer() : m_view(QSize(kPreviewWidth, kPreviewHeight), 1.0)
{
    // The engine reports its OpenGL errors to the process log and draws on;
    // a preview drawn past one is not kept.
    m_keptLogSink = TQLog::setProcessLogSink([this](const QString &line) {
        // Lines are kept for the check after drawing and echoed to stderr, so they still reach the
        // console.
        m_logLines.append(line);
        std::fprintf(stderr, "%s\n", qPrintable(line));
    });
}

TQLibraryPreviewRenderer::~TQLibraryPreviewRenderer()
{
    // The installed sink captures this object, so the earlier one must be put back before the
    // object goes away.
    TQLog::setProcessLogSink(std::move(m_keptLogSink));
}

std::vector<QByteArray> TQLibraryPreviewRenderer::previewsForDocument(const QByteArray &plainBytes)
{
    const auto importer = std::make_shared<TQDocumentImporter>();
    importer->setData(plainBytes);
    importer->setHideErrors(true);
    // A document that imports but holds no structures counts as a failure too.
    if (!importer->importData() || importer->structures().empty())
        throw std::runtime_error("the document does not import");
    std::vector<QByteArray> previews;
    for (const std::shared_ptr<TQStructure> &structure : importer->structures())
        previews.push_back(previewOfStructure(structure));
    return previews;
}

QByteArray TQLibraryPreviewRenderer::previewOfStructure(const std::shared_ptr<TQStructure> &structure)
{
    // The log is judged per structure; lines left from an earlier one must not count against this
    // one.
    m_logLines.clear();
    // A frame of an animation is shown alone, as the viewer shows it.
    structure->setVisible(true);
    structure->setIsPrimarySelection(true);
    if (!structure->plotSpecs())
        structure->setPlotSpecs(TQPlotSpecs::create());
    const std::shared_ptr<TQPlotSpecs> settings = structure->plotSpecs();
    // Contents and settings go in before the scale is fitted, since the fit is to this structure
    // and not the previous one.
    m_view.setContents({structure});
    m_view.setPlotSpecs(settings);
    m_view.resetScaleToFitContent();
    if (!m_view.drawFrame(true))
        throw std::runtime_error("the engine drew no frame");

    m_view.graphicsContext()->makeCurrent();
    TQStructureThumbnails thumbnails(*m_view.graphicsEngine(), TQStructureThumbnails::PreviewManagers::TidiedFirst);
    const QByteArray jpeg =
        thumbnails.thumbnailJPEGForStructures_plotSpecs_screenSize({structure}, settings, m_view.frameSize());
    // The view is emptied before the checks below, so an exception from them does not leave this
    // structure in it.
    m_view.setContents({});
    if (jpeg.isEmpty())
        throw std::runtime_error("no preview of " + structure->name().toStdString());
    // Checked last, so that errors from both the frame and the thumbnail are caught, even when a
    // JPEG was produced.
    for (const QString &line : m_logLines)
        if (line.contains(QLatin1String("OpenGL error")))
            throw std::runtime_error("the engine reported: " + line.toStdString());
    return jpeg;
}
