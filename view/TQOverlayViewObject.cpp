/*
 * Gives overlay marks their shared colours, label attributes and do-nothing defaults.
 * initWithColor_view derives the halo colour from the item's colour and builds two label styles
 * from the pair; strokeWithHalo and drawLabelAtOrigin read that state later, so it has to run
 * before anything is drawn. The empty overrides describe a mark that follows no atoms, paints
 * nothing and is hit by no point.
 */
#include "view/TQOverlayViewObject.h"

#include "foundation/TQFonts.h"

#include <QPainter>

namespace {

constexpr double kOverlayLabelFontSize = 15.0;
// A positive stroke width draws the outline only: 20 % of the font size.
constexpr double kOverlayHaloTextStrokeWidth = 20.0;
constexpr double kOverlayHaloAlpha = 0.75;

} // namespace

void TQOverlayViewObject::initWithColor_view(const QColor &color, TQOverlayView *view)
{
    m_view = view;
    // An invalid colour falls back to black, whose red component is 0, so such an item gets a
    // white halo.
    m_foreColor = color.isValid() ? color.toRgb() : QColor(Qt::black);
    m_backColor = haloColorForColor(m_foreColor);
    const QFont font = labelFont();
    // The outline style carries the halo colour and a stroke of 20 % of 15 points, which is 3
    // points; the fill style has stroke width 0.
    m_backgroundTextAttributes = TQOverlayTextAttributes{font, QColor(), m_backColor, kOverlayHaloTextStrokeWidth};
    m_foregroundTextAttributes = TQOverlayTextAttributes{font, m_foreColor, QColor(), 0.0};
}

void TQOverlayViewObject::updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &, double)
{
}

QList<std::shared_ptr<TQAtom>> TQOverlayViewObject::atoms() const
{
    return {};
}

void TQOverlayViewObject::draw(QPainter *)
{
}

bool TQOverlayViewObject::containsPoint(QPointF) const
{
    return false;
}

bool TQOverlayViewObject::hasLostAtom() const
{
    return false;
}

void TQOverlayViewObject::setBackgroundTextAttributes(const TQOverlayTextAttributes &attributes)
{
    m_backgroundTextAttributes = attributes;
}

void TQOverlayViewObject::setForegroundTextAttributes(const TQOverlayTextAttributes &attributes)
{
    m_foregroundTextAttributes = attributes;
}

QColor TQOverlayViewObject::haloColorForColor(const QColor &color)
{
    // Compared in 16-bit components: 0.5 itself is stored as 32768 / 65535.
    constexpr int kHalfRed = 32768;
    // Only red decides: an 8-bit red of 128 widens to 32896 and gives black, 127 widens to 32639
    // and gives white. Pure green has red 0, so its halo is white.
    QColor halo = color.toRgb().rgba64().red() > kHalfRed ? QColor(Qt::black) : QColor(Qt::white);
    halo.setAlphaF(kOverlayHaloAlpha);
    return halo;
}

QFont TQOverlayViewObject::labelFont()
{
    QFont font = TQFonts::fontWithName_size_default(QStringLiteral("Helvetica"), kOverlayLabelFontSize, std::nullopt);
    font.setBold(true);
    return font;
}

void TQOverlayViewObject::strokeWithHalo(QPainter *painter, const QPainterPath &path, double haloWidth,
                                         double lineWidth, Qt::PenCapStyle cap) const
{
    // The halo has to go first or it would cover the narrow line. With widths 4 and 1, a 1.5 wide
    // rim of halo shows on either side.
    painter->strokePath(path, QPen(m_backColor, haloWidth, Qt::SolidLine, cap, Qt::MiterJoin));
    painter->strokePath(path, QPen(m_foreColor, lineWidth, Qt::SolidLine, cap, Qt::MiterJoin));
}

void TQOverlayViewObject::drawLabelAtOrigin(QPainter *painter, const QString &label, QPointF origin) const
{
    drawOverlayText(painter, label, origin, m_backgroundTextAttributes);
    drawOverlayText(painter, label, origin, m_foregroundTextAttributes);
}
