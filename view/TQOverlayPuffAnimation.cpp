/*
 * Shows a small cloud that swells and fades once, then removes itself. The widget is its own
 * top-level window; the animation stores its progress and requests a repaint at each new value,
 * and painting derives size and opacity from that progress. When the animation finishes the widget
 * closes and is thereby deleted, so a caller must not rely on the returned pointer beyond that.
 */
#include "view/TQOverlayPuffAnimation.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <numbers>

namespace {

// The cloud: a ring of puffs about the centre, each a circle whose radius is
// a fraction of the half side.
constexpr int kPuffLobes = 6;
constexpr double kPuffLobeDistance = 0.45;
// Together with the lobe distance this reaches 0.77 of the half side, so the cloud and its outline
// stay inside the window at full size.
constexpr double kPuffLobeRadius = 0.32;

} // namespace

TQOverlayPuffAnimation *TQOverlayPuffAnimation::showAtGlobalPoint(QPoint centre)
{
    auto *puff = new TQOverlayPuffAnimation(centre);
    puff->show();
    puff->m_animation.start();
    return puff;
}

TQOverlayPuffAnimation::TQOverlayPuffAnimation(QPoint centre)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Nothing else here frees the widget: closing it at the end of the animation is what deletes
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    // Shifts by half a side because the geometry is given from the top left corner while the point
    // is the centre.
    setGeometry(centre.x() - kSide / 2, centre.y() - kSide / 2, kSide, kSide);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(kDurationMilliseconds);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toDouble();
        update();
    });
    connect(&m_animation, &QVariantAnimation::finished, this, &QWidget::close);
}

void TQOverlayPuffAnimation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double half = kSide / 2.0;
    // The cloud swells from half its size to full size as it fades out.
    const double size = half * (0.5 + 0.5 * m_progress);
    const QPointF centre(half, half);
    QPainterPath cloud;
    // Fills the middle of the ring, where the lobes reach inwards only to 0.13 of the size.
    cloud.addEllipse(centre, size * kPuffLobeDistance, size * kPuffLobeDistance);
    for (int lobe = 0; lobe < kPuffLobes; ++lobe) {
        const double angle = 2.0 * std::numbers::pi * lobe / kPuffLobes;
        const QPointF lobeCentre(centre.x() + size * kPuffLobeDistance * std::cos(angle),
                                 centre.y() + size * kPuffLobeDistance * std::sin(angle));
        cloud.addEllipse(lobeCentre, size * kPuffLobeRadius, size * kPuffLobeRadius);
    }
    // The circles overlap, and the default odd-even rule would leave holes where two of them meet.
    cloud.setFillRule(Qt::WindingFill);
    painter.setOpacity(1.0 - m_progress);
    // Merging the circles first leaves one outer contour, so the stroke does not draw arcs inside
    // the cloud.
    painter.fillPath(cloud.simplified(), QColor(245, 245, 245));
    painter.strokePath(cloud.simplified(), QPen(QColor(90, 90, 90), 1.5));
}
