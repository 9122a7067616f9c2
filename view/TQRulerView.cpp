/*
 * Paints a translucent scale ruler over a graph view, on a blurred copy of what lies behind it.
 * awakeFromNib sets the defaults and subscribes to two notifications: one delivers the scale and
 * repaints, the other reports a redraw and renews the backdrop. Backdrop requests meet in
 * scheduleBackdropRefresh, which defers capture and blur to the event loop; paintEvent merely
 * draws the stored image and then the ticks. The epoxy header stands first because it has to
 * precede other OpenGL headers, which Qt's may pull in.
 */
#include <epoxy/gl.h>

#include "view/TQRulerView.h"

#include "foundation/TQFonts.h"
#include "foundation/TQScreen.h"
#include "foundation/TQShadow.h"
#include "view/TQOverlayParentView.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace {

constexpr double kRulerFontSize = 11.0;
constexpr double kRulerColorAlpha = 0.5;
constexpr double kRulerBackgroundAlpha = 0.25;
constexpr double kRulerLabelGap = 3.0;
// The backdrop's Gaussian blur has a standard deviation of 4 points; the
// blur helper takes twice that.
constexpr double kRulerBlurRadius = 8.0;
// Below this scale only the baseline is drawn.
constexpr double kRulerSmallestScale = 0.001;
// The centre's zero label needs a scale above this; from 0.001 to 0.02 the centre tick stands
// without it.
constexpr double kRulerLabelledScale = 0.02;

} // namespace

TQRulerView::TQRulerView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

TQRulerView::~TQRulerView() = default;

void TQRulerView::awakeFromNib()
{
    m_numMinorTicks = 1;
    m_tickLabelInterval = 1.0;
    m_drawCentred = true;
    // Zero means no scale has arrived yet: painting stops after the baseline.
    m_scale = 0.0;
    prepareTextAttributes();
    enableBlurredBackground(true);
    // This flag records that blur is wanted, while m_blurEnabled says whether it is running now.
    // Hiding clears the second and keeps the first, so showing the view can turn blur on again.
    m_useBlurredBackground = true;
    TQNotificationCenter &center = TQNotificationCenter::defaultCenter();
    m_scaleObservation = TQNotificationObservation(
        center, center.addObserver(QStringLiteral("GraphViewScaleChanged"), nullptr,
                                   [this](const TQNotification &notification) { handleScaleChanged(notification); }));
    // A blurred backdrop shows the picture behind it: it follows every redraw.
    m_redrawObservation = TQNotificationObservation(
        center, center.addObserver(QStringLiteral("GraphViewRedrawn"), nullptr,
                                   [this](const TQNotification &notification) { handleGraphViewRedrawn(notification); }));
}

TQOverlayParentView *TQRulerView::graphView() const
{
    // The stored view pointer is handed out only while its host widget is known, so a view without
    // a host widget counts as no view.
    return m_graphWidget ? m_graphView : nullptr;
}

void TQRulerView::setGraphView(TQOverlayParentView *view)
{
    m_graphView = view;
    m_graphWidget = view != nullptr ? view->overlayHostWidget() : nullptr;
}

bool TQRulerView::isFromGraphView(const TQNotification &notification) const
{
    const TQOverlayParentView *view = graphView();
    // With no graph view set, every notification is ignored; otherwise the sender must be this
    // ruler's own view, as other views post under the same names.
    return view != nullptr && notification.object == view->notificationSender();
}

void TQRulerView::handleScaleChanged(const TQNotification &notification)
{
    if (!isFromGraphView(notification))
        return;
    const double oldScale = m_scale;
    m_scale = notification.userInfo.value(QStringLiteral("scale")).toDouble();
    if (m_blurEnabled)
        scheduleBackdropRefresh();
    // The first usable scale is painted at once; later changes go through update(), which lets Qt
    // merge several into one paint.
    if (oldScale == 0.0 && m_scale > 0.0)
        repaint();
    else
        update();
}

void TQRulerView::handleGraphViewRedrawn(const TQNotification &notification)
{
    // Grabbing the parent can itself cause a redraw notice; without the capture test, that would
    // schedule the next capture and so on without end.
    if (m_blurEnabled && !m_capturingBackdrop && isFromGraphView(notification))
        scheduleBackdropRefresh();
}

void TQRulerView::scheduleBackdropRefresh()
{
    // The view posts its redraw from inside its drawing, with its context
    // current: the picture is read once that drawing is over.
    if (m_backdropRefreshScheduled)
        return;
    m_backdropRefreshScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so a request made during it is scheduled anew. Requests
        // before this point share one timer shot, and passing `this` as context cancels the shot
        // if the view is destroyed.
        m_backdropRefreshScheduled = false;
        refreshBlurredBackdrop();
    });
}

void TQRulerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_blurEnabled)
        scheduleBackdropRefresh();
}

void TQRulerView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The backdrop is cut from the parent at this view's geometry, so a move makes it stale just
    // as a resize does.
    if (m_blurEnabled)
        scheduleBackdropRefresh();
}

void TQRulerView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    viewDidHide();
}

void TQRulerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    viewDidUnhide();
}

void TQRulerView::viewDidHide()
{
    if (m_useBlurredBackground)
        enableBlurredBackground(false);
}

void TQRulerView::viewDidUnhide()
{
    if (m_useBlurredBackground) {
        enableBlurredBackground(true);
        update();
    }
}

void TQRulerView::enableBlurredBackground(bool on)
{
    m_blurEnabled = on;
    if (on)
        scheduleBackdropRefresh();
    else
        m_blurredBackdrop = QImage();
}

void TQRulerView::prepareTextAttributes()
{
    m_textAttributes = TQOverlayTextAttributes{};
    m_textAttributes.font = TQFonts::fontWithName_size_default(QStringLiteral("Helvetica"), kRulerFontSize, std::nullopt);
}

void TQRulerView::calculateDivisions()
{
    // When no divisions come back, the previous ones stay in use, at first an interval of 1.0 with
    // 1 minor tick.
    if (const auto divisions = rulerDivisionsForScale_width(m_scale, width())) {
        m_tickLabelInterval = divisions->tickLabelInterval;
        m_numMinorTicks = divisions->numMinorTicks;
    }
}

void TQRulerView::paintEvent(QPaintEvent *)
{
    // Grabbing the parent also renders its children; returning here keeps the ruler out of its own
    // backdrop.
    if (m_capturingBackdrop || width() <= 0 || height() <= 0 || isHidden())
        return;
    QPainter painter(this);
    // Drawn before the flip below, which would turn the picture upside down. Until the first
    // capture is ready the ticks appear without a backdrop.
    if (m_blurEnabled && !m_blurredBackdrop.isNull())
        painter.drawImage(rect(), m_blurredBackdrop);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Ticks rise from a baseline at the bottom: y grows upwards from here on.
    painter.translate(0.0, double(height()));
    // With a height of 30, y = 0 now lands on the bottom edge and y = 30 on the top.
    painter.scale(1.0, -1.0);
    const TQOverlayParentView *view = graphView();
    const std::optional<QColor> hilite = view != nullptr ? view->hiliteColor() : std::nullopt;
    QColor color = hilite && hilite->isValid() ? *hilite : QColor(Qt::black);
    // Replaces whatever alpha the highlight colour had.
    color.setAlphaF(kRulerColorAlpha);
    if (!m_useBlurredBackground)
        fillBackground(&painter);
    // Tick labels take their colour from these attributes, so this must come before the ticks are
    // drawn.
    m_textAttributes.foregroundColor = color;
    drawTicksUsingColor_offsetBy(&painter, color, QPointF(0.0, 0.0));
}

void TQRulerView::refreshBlurredBackdrop()
{
    if (!m_blurEnabled || isHidden() || width() <= 0 || height() <= 0) {
        m_blurredBackdrop = QImage();
        return;
    }
    QImage backdrop = capturedBackdrop().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The image is in device pixels, so the radius grows with the ratio: 8 becomes 16 at a ratio
    // of 2. A failed capture stays null and is simply not painted.
    if (!backdrop.isNull())
        TQShadow::blurImage(backdrop, kRulerBlurRadius * backdrop.devicePixelRatio());
    m_blurredBackdrop = backdrop;
    update();
}

QImage TQRulerView::capturedBackdrop()
{
    QWidget *below = parentWidget();
    if (below == nullptr)
        return {};
    auto *glView = qobject_cast<QOpenGLWidget *>(below);
    if (glView == nullptr) {
        m_capturingBackdrop = true;
        const QPixmap captured = below->grab(geometry());
        m_capturingBackdrop = false;
        return captured.toImage();
    }
    // An OpenGL view's last picture is read back from its framebuffer rather
    // than drawn again.
    if (!glView->isValid())
        return {};
    const double ratio = glView->devicePixelRatioF();
    const QRect area = geometry().intersected(glView->rect());
    const int pixelX = int(std::lround(area.x() * ratio));
    const int pixelWidth = int(std::lround(area.width() * ratio));
    const int pixelHeight = int(std::lround(area.height() * ratio));
    // OpenGL counts rows from the bottom: in a view 600 high, a ruler at y = 560 and 30 high
    // starts at 10, or pixel 20 at a ratio of 2.
    const int pixelY = int(std::lround((glView->height() - area.y() - area.height()) * ratio));
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return {};
    QOpenGLContext *previous = QOpenGLContext::currentContext();
    QSurface *previousSurface = previous != nullptr ? previous->surface() : nullptr;
    glView->makeCurrent();
    QImage pixels(pixelWidth, pixelHeight, QImage::Format_RGBA8888_Premultiplied);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, glView->defaultFramebufferObject());
    // Four bytes per pixel make every row a multiple of 4, which matches QImage's row alignment,
    // so the read needs no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(pixelX, pixelY, pixelWidth, pixelHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.bits());
    // Leaves the caller's OpenGL state as found: another context is made current again, no context
    // means releasing this one, and the view's own context simply stays current.
    if (previous != nullptr && previous != glView->context())
        previous->makeCurrent(previousSurface);
    else if (previous == nullptr)
        glView->doneCurrent();
    // The framebuffer's rows run upwards.
    pixels = pixels.mirrored(false, true);
    pixels.setDevicePixelRatio(ratio);
    return pixels;
}

void TQRulerView::fillBackground(QPainter *painter) const
{
    QColor shade(Qt::black);
    shade.setAlphaF(kRulerBackgroundAlpha);
    painter->fillRect(QRectF(0.0, 0.0, width(), height()), shade);
}

void TQRulerView::drawTicksUsingColor_offsetBy(QPainter *painter, const QColor &color, QPointF offset)
{
    const double x = 0.0;
    const double y = 0.0;
    const double w = width();
    const double h = height();
    const double ox = offset.x();
    const double oy = offset.y();
    const QPen pen(color, 1.0, Qt::SolidLine, Qt::FlatCap);
    // Raised by half a unit so that the 1 wide line fills the row from 0 to 1 instead of
    // straddling the edge.
    QPainterPath baseline(QPointF(x + ox, y + oy + 0.5));
    baseline.lineTo(x + ox + w, y + oy + 0.5);
    painter->strokePath(baseline, pen);
    if (m_scale == 0.0 || m_scale < kRulerSmallestScale)
        return;

    const double right = x + w + ox;
    const double labelY = y + h + oy - kLabelLineFromTop;
    calculateDivisions();
    double start = x + ox;
    if (m_drawCentred) {
        // The middle of the shifted ruler: a width of 400 with an offset of 10 runs from 10 to 410
        // and centres on 210.
        start = (x + ox + right) / 2.0;
        QPainterPath centreTick(QPointF(start, y + oy + h));
        centreTick.lineTo(start, y + oy);
        painter->strokePath(centreTick, pen);
        if (m_scale > kRulerLabelledScale)
            showTickLabel_atX_y_withAlignment(painter, QStringLiteral("0 Å"), start, labelY, -2);
    }
    const auto ticks = rulerTicksFromStart_right_scale_divisions_labelFactor(
        start, right, m_scale, TQRulerDivisions{m_tickLabelInterval, m_numMinorTicks}, TQScreen::backingScaleFactor());
    QPainterPath path;
    for (const TQRulerTick &tick : ticks) {
        path.moveTo(tick.x, y + oy);
        // A tick's height is a share of the view's: a fraction of 0.5 in a height of 30 rises to
        // 15.
        path.lineTo(tick.x, y + oy + tick.heightFraction * h);
        if (!tick.label.isEmpty())
            showTickLabel_atX_y_withAlignment(painter, tick.label, tick.x, labelY, -2);
    }
    painter->strokePath(path, pen);
}

void TQRulerView::showTickLabel_atX_y_withAlignment(QPainter *painter, const QString &text, double x, double y,
                                                    int alignment) const
{
    const double textWidth = overlayTextSize(text, m_textAttributes).width();
    // The default, used for -2, starts the text 3 to the right of the tick. For x = 100 and a
    // width of 20, that is 103; -1 gives 77 and 1 gives 90.
    double left = x + kRulerLabelGap;
    if (alignment == -1)
        left = x - textWidth - kRulerLabelGap;
    else if (alignment == 1)
        left = x - textWidth / 2.0;
    drawOverlayText(painter, text, QPointF(left, y), m_textAttributes);
}
