// Pictures of the view: the rendered picture, the composite with the widgets
// placed over the view, the output picture with its credit line and title,
// the clipboard copy, the temporary JPEG and the off-screen previews.
#include "view/TQGraphView.h"

#include "display/TQPlotSpecs.h"
#include "foundation/AttributedStringFromTaggedText.h"
#include "foundation/TQFonts.h"
#include "platform/TQLog.h"
#include "platform/TQMainThread.h"
#include "render/engine/TQImageExport.h"
#include "render/engine/TQStructureThumbnails.h"
#include "structure/TQStructure.h"
#include "view/GraphViewGeometry.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

constexpr double kOutputCreditSize = 15.0;
constexpr double kOutputCreditHeight = 50.0;
constexpr double kOutputTitleSize = 30.0;
// A string of size 30 gets a halo stroke 30 * 0.2 = 6 points wide, of which half, 3 points, shows
// outside the letters.
constexpr double kOutputHaloStrokeFraction = 0.2;
constexpr double kOutputHaloAlpha = 0.75;
constexpr int kOutputHaloDirections = 24;
constexpr double kOutputCopyDPI = 300.0;
constexpr double kOutputInchesPerMetre = 39.3700787;
constexpr double kOutputPreviewWidth = 640.0;
constexpr double kOutputPreviewHeight = 480.0;

QString outputCreditLine()
{
    return QStringLiteral("Created with Pavrolinsketh");
}

// The folder is made on the first call and shared by every view. Being a static QTemporaryDir it
// is removed with its contents when the program ends, so a path handed out from it must not be
// kept for a later run.
QTemporaryDir &outputTemporaryFolder()
{
    static QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("pavrolinsketh-images-XXXXXX")));
    return folder;
}

// The widgets placed over the view (overlay, legend, scale bar) drawn over a
// picture of the view, whose points map onto the picture's pixels.
void outputDrawChildWidgets(QWidget *view, QImage &picture)
{
    // An empty view would make the scale below divide by zero.
    if (view->width() <= 0 || view->height() <= 0)
        return;
    QPainter painter(&picture);
    // A view 800 points wide over a picture 1600 pixels wide gives a factor of 2, after which each
    // widget can be drawn at its own position in view points.
    painter.scale(double(picture.width()) / view->width(), double(picture.height()) / view->height());
    // Qt keeps the children in stacking order, so widgets that overlap are drawn lowest first, as
    // on screen.
    for (QObject *child : view->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // A dialog may have the view as its parent and still be a window of its own, so it stays
        // out of the picture.
        if (widget == nullptr || !widget->isVisible() || widget->isWindow())
            continue;
        // DrawChildren without DrawWindowBackground leaves the widget's background unpainted where
        // it is not opaque, so the picture shows through.
        widget->render(&painter, widget->pos(), QRegion(), QWidget::DrawChildren);
    }
}

} // namespace

QImage TQGraphView::image()
{
    return imageWithMagnification_transparency(1.0f, false);
}

QImage TQGraphView::imageWithMagnification_transparency(float magnification, bool transparency)
{
    requestUpdateViewDistance();
    // The engine exists only between initializeGL and tearDownEngine. Outside that time the result
    // is a null image, which the callers below test for and pass on.
    if (!m_engine)
        return QImage();
    return TQImageExport(*m_engine).imageForExportWithMagnification_transparency(magnification, transparency);
}

QImage TQGraphView::compositeImageWithMagnification_transparency(double magnification, bool transparency)
{
    const QImage rendered = imageWithMagnification_transparency(float(magnification), transparency);
    if (rendered.isNull())
        return QImage();
    QImage composite = rendered.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Widgets may be painted only on the GUI thread. The block holds composite by reference and
    // the next lines use it, so the block has to be finished when this call returns.
    TQMainThread::runBlockOnMainThread([this, &composite] { outputDrawChildWidgets(this, composite); });
    // The ratio is set after the widgets are drawn. A painter opened on an image with ratio 2
    // scales by 2 itself, which would come on top of the scaling in outputDrawChildWidgets.
    composite.setDevicePixelRatio(backingScaleFactor());
    return composite;
}

void TQGraphView::drawOutputString_withSize_inRect(QPainter &painter, const QString &taggedText, double size,
                                                   QRectF rect) const
{
    QFont font = TQFonts::fontWithName_size_default(QStringLiteral("Helvetica"), size, std::nullopt);
    std::optional<TQAttributedString> text =
        AttributedStringFromTaggedText::mutableAttributedStringFromTagContentWithFont_color(taggedText, font,
                                                                                            std::nullopt);
    // Text that yields no attributed string or an empty one draws nothing, and so does a painter
    // that is not active, since the halo layer takes its size from the device.
    if (!text || text->isEmpty() || painter.device() == nullptr)
        return;
    const ColorRec highlight = hiliteColor();
    // The halo contrasts with the text, judged by the red component alone: a highlight with red
    // 1.0 gets a black halo, one with red 0.2 a white one.
    const QColor halo = highlight.red > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    QColor fill;
    fill.setRgbF(float(highlight.red), float(highlight.green), float(highlight.blue), 1.0f);
    const QSizeF extent = text->size();
    // The text is centred across the rectangle and starts at its top; the rectangle's height is
    // not used. Text 200 points wide in a width of 800 starts at 300, and text wider than the
    // rectangle spills over equally on both sides.
    const QPointF topLeft(rect.left() + (rect.width() - extent.width()) * 0.5, rect.top());

    // The halo: the text spread by a tenth of its size all round (a stroke
    // 20 % of the size wide), drawn opaque into a layer of its own that goes
    // onto the picture at 75 % so overlapping copies do not add up.
    QPaintDevice *device = painter.device();
    // The layer has the pixel size and the ratio of the target, so it later lands on it pixel for
    // pixel.
    QImage haloLayer(device->width(), device->height(), QImage::Format_ARGB32_Premultiplied);
    haloLayer.setDevicePixelRatio(device->devicePixelRatioF());
    haloLayer.fill(Qt::transparent);
    {
        TQAttributedString haloText = *text;
        haloText.addAttribute(TQAttributedString::ForegroundColorAttribute, halo, 0, haloText.length());
        QPainter layerPainter(&haloLayer);
        layerPainter.setRenderHints(painter.renderHints());
        // With the target's transform the halo is laid out exactly where the fill is drawn later.
        layerPainter.setTransform(painter.transform());
        const double reach = size * kOutputHaloStrokeFraction * 0.5;
        // Two rings of 24 copies, 15 degrees apart, stand in for a stroke. For size 30 they lie
        // 1.5 and 3 points out; the inner ring fills the gap that the outer one could leave around
        // thin letters.
        for (double ring : {reach * 0.5, reach}) {
            for (int direction = 0; direction < kOutputHaloDirections; ++direction) {
                const double angle = 2.0 * M_PI * direction / kOutputHaloDirections;
                haloText.drawAtPoint(&layerPainter,
                                     topLeft + QPointF(ring * std::cos(angle), ring * std::sin(angle)));
            }
        }
    }
    painter.save();
    // The layer already contains the transform, so applying it again would displace the halo. The
    // restore also brings back the former opacity for the fill.
    painter.resetTransform();
    painter.setOpacity(kOutputHaloAlpha);
    painter.drawImage(QPointF(0.0, 0.0), haloLayer);
    painter.restore();

    // The fill goes on last, because the halo also covers the inside of the letters.
    text->addAttribute(TQAttributedString::ForegroundColorAttribute, fill, 0, text->length());
    text->drawAtPoint(&painter, topLeft);
}

QImage TQGraphView::imageForOutputWithMagnification_title(double magnification, const std::optional<QString> &title)
{
    QImage output = compositeImageWithMagnification_transparency(magnification, false);
    if (output.isNull())
        return output;
    // Text sizes are in the picture's points: its pixels over the view's
    // backing scale.
    const double pixelsPerPoint = output.devicePixelRatio();
    const QSizeF points(output.width() / pixelsPerPoint, output.height() / pixelsPerPoint);
    QPainter painter(&output);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The text starts at the top of this strip, so the credit line begins 50 points above the
    // lower edge whatever the picture's height.
    drawOutputString_withSize_inRect(
        painter, outputCreditLine(), kOutputCreditSize,
        QRectF(0.0, points.height() - kOutputCreditHeight, points.width(), kOutputCreditHeight));
    if (title && !title->isEmpty())
        drawOutputString_withSize_inRect(painter, *title, kOutputTitleSize, QRectF(QPointF(0.0, 0.0), points));
    return output;
}

void TQGraphView::copyImage()
{
    const double magnification = graphViewCopyMagnification(m_displayDPI, isRetinaDisplay());
    QImage output = imageForOutputWithMagnification_title(magnification, std::nullopt);
    // Leaving before the clipboard is cleared keeps its former content when no picture could be
    // made.
    if (output.isNull())
        return;
    // 300 dots per inch times 39.37 inches per metre rounds to 11811. This only records the
    // printing size and leaves the pixels as they are.
    const int dotsPerMetre = int(std::lround(kOutputCopyDPI * kOutputInchesPerMetre));
    output.setDotsPerMeterX(dotsPerMetre);
    output.setDotsPerMeterY(dotsPerMetre);
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setImage(output);
    }
}

QString TQGraphView::temporaryImageFolder()
{
    const QTemporaryDir &folder = outputTemporaryFolder();
    // An empty string tells the caller that the folder could not be created.
    return folder.isValid() ? folder.path() : QString();
}

std::optional<QString> TQGraphView::temporaryImageFileWithMagnification(double magnification)
{
    // The first visible structure gives the file its name. A later picture with the same name
    // replaces the earlier file.
    const Contents visible = visibleStructures();
    const QString folder = temporaryImageFolder();
    if (visible.empty() || folder.isEmpty())
        return std::nullopt;
    // The name comes from the document: it is made safe, so the file stays
    // inside the program's own folder whatever the structure is called.
    const QString path = QDir(folder).filePath(graphViewSafeImageFileName(visible.front()->name(), QStringLiteral("jpg")));
    // A name with a separator, such as a/b.jpg, would put the file into a subfolder, and the
    // comparison of the folders refuses it.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return std::nullopt;
    const QImage output = imageForOutputWithMagnification_title(magnification, std::nullopt);
    if (output.isNull())
        return std::nullopt;
    // QSaveFile writes beside the target and moves the file into place on commit, so a failed
    // write leaves no half picture under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&file, "jpeg");
    // JPEG has no alpha channel, hence the conversion. The commit is reached only when the writer
    // succeeded.
    if (!writer.write(output.convertToFormat(QImage::Format_RGB888)) || !file.commit()) {
        TQLog::processLog(QStringLiteral("TQGraphView could not write the picture %1").arg(path));
        return std::nullopt;
    }
    return path;
}

// ---- Previews ---------------------------------------------------------------------------

QImage TQGraphView::previewImageForStructures_plotSpecs_screenSize(const Contents &structures,
                                                                   const std::shared_ptr<TQPlotSpecs> &plotSpecs,
                                                                   QSizeF screenSize)
{
    // This sets the distance in the view's own settings and in those of its visible structures.
    // The settings passed in are changed only if they are among these.
    requestUpdateViewDistance();
    if (!m_engine)
        return QImage();
    // The structures may be others than the view's own.
    TQStructureThumbnails thumbnails(*m_engine, TQStructureThumbnails::PreviewManagers::TidiedFirst);
    return thumbnails.previewImageForStructures_plotSpecs_screenSize(structures, plotSpecs, screenSize);
}

QImage TQGraphView::previewImageForStructure_screenSize(const std::shared_ptr<TQStructure> &structure,
                                                        QSizeF screenSize)
{
    if (!structure)
        return QImage();
    return previewImageForStructures_plotSpecs_screenSize({structure}, structure->plotSpecs(), screenSize);
}

QImage TQGraphView::previewImage()
{
    if (!m_engine || !m_plotSpecs)
        return QImage();
    TQStructureThumbnails thumbnails(*m_engine);
    // All contents are handed over, hidden ones included, whereas drawFrame passes only the
    // visible ones.
    const QImage preview = thumbnails.previewImageForStructures_plotSpecs_screenSize(m_contents, m_plotSpecs, size());
    // The preview used the view's engine, so the next frame is marked as a scene change and not
    // drawn as a mere turn.
    update();
    return preview;
}

QImage TQGraphView::previewImageForStructure_withMainGraphView_screenSize(const std::shared_ptr<TQStructure> &structure,
                                                                          TQGraphView *view, QSizeF screenSize)
{
    if (!m_engine || !structure)
        return QImage();
    const bool wasVisible = structure->visible();
    // A hidden structure is shown just for the rendering. Its former state is put back before the
    // result is tested, so a failed rendering does not leave it visible.
    structure->setVisible(true);
    const QImage rendered = TQStructureThumbnails(*m_engine).previewImageForStructures_plotSpecs_screenSize(
        {structure}, structure->plotSpecs(), screenSize);
    structure->setVisible(wasVisible);
    if (rendered.isNull())
        return QImage();

    const double pixels = backingScaleFactor() > 0.0 ? backingScaleFactor() : 1.0;
    // With a backing scale of 2 the preview is 320 by 240 pixels. The rendered picture is
    // stretched to fill it, so another aspect ratio in screenSize is not kept.
    QImage preview(QSize(int(kOutputPreviewWidth / pixels), int(kOutputPreviewHeight / pixels)),
                   QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::transparent);
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0.0, 0.0), QSizeF(preview.size())), rendered);
    // An image takes one painter at a time, and outputDrawChildWidgets opens its own.
    painter.end();
    if (view != nullptr) {
        // While the flag is set, a frame drawn by that view does not update the screen, see
        // drawFrame. The widgets come from this other view, not from the one that rendered the
        // structure.
        view->setIsDrawingPreview(true);
        outputDrawChildWidgets(view, preview);
        view->setIsDrawingPreview(false);
    }
    return preview;
}
