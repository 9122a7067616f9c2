#pragma once

#include "bench/support/TQBenchGraphView.h"
#include "platform/TQLog.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <vector>

class TQStructure;

// Draws the preview pictures the library documents carry: each structure of
// a document alone, with its own scene settings, fitted to the view as the
// viewer fits a document stored without a view size, and taken through the
// engine's own thumbnail path (640 x 480 JPEG). Needs the program's graphics
// (TQBenchApplication::startProgram) and a display.
class TQLibraryPreviewRenderer
{
public:
    static constexpr int kPreviewWidth = 640;
    static constexpr int kPreviewHeight = 480;

    TQLibraryPreviewRenderer();
    ~TQLibraryPreviewRenderer();
    TQLibraryPreviewRenderer(const TQLibraryPreviewRenderer &) = delete;
    TQLibraryPreviewRenderer &operator=(const TQLibraryPreviewRenderer &) = delete;

    // One JPEG per structure of the plain document, in order. Throws
    // std::runtime_error when the document does not import, a picture cannot
    // be made or the engine reports an OpenGL error.
    std::vector<QByteArray> previewsForDocument(const QByteArray &plainBytes);

private:
    QByteArray previewOfStructure(const std::shared_ptr<TQStructure> &structure);

    TQBenchGraphView m_view;
    QStringList m_logLines;
    TQLog::Sink m_keptLogSink;
};
