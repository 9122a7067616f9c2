#pragma once

#include "view/TQOverlayAtomLink.h"
#include "view/TQOverlayTextAttributes.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class TQAtom;
class TQOverlayView;

// One mark on the measurement overlay, and the drawing primitives the marks
// share. Every line, arc, arrowhead and circle is drawn twice: wide in the
// halo colour, then narrow in the item's colour; labels are outlined in the
// halo colour, then filled. Points are overlay points with y growing upwards;
// the painter handed to `draw` is set up that way.
class TQOverlayViewObject
{
public:
    TQOverlayViewObject() = default;
    TQOverlayViewObject(const TQOverlayViewObject &) = delete;
    TQOverlayViewObject &operator=(const TQOverlayViewObject &) = delete;
    virtual ~TQOverlayViewObject() = default;

    // The item's colour and the overlay that shows it; sets the halo colour
    // and the label attributes.
    virtual void initWithColor_view(const QColor &color, TQOverlayView *view);
    // Moves the item to its atoms' new screen points after a frame; `factor`
    // is the zoom since the previous frame.
    virtual void updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &table, double factor);
    // The atoms the item follows; none for free marks.
    virtual QList<std::shared_ptr<TQAtom>> atoms() const;
    virtual void draw(QPainter *painter);
    virtual bool containsPoint(QPointF point) const;
    // Whether an atom the item was given has gone (destroyed, or left out of
    // an update): such an item is no longer drawn and leaves the overlay.
    virtual bool hasLostAtom() const;

    TQOverlayView *view() const { return m_view; }
    QColor foreColor() const { return m_foreColor; }
    QColor backColor() const { return m_backColor; }
    const TQOverlayTextAttributes &backgroundTextAttributes() const { return m_backgroundTextAttributes; }
    void setBackgroundTextAttributes(const TQOverlayTextAttributes &attributes);
    const TQOverlayTextAttributes &foregroundTextAttributes() const { return m_foregroundTextAttributes; }
    void setForegroundTextAttributes(const TQOverlayTextAttributes &attributes);

    // Black at alpha 0.75 for colours whose red component exceeds 0.5, else
    // white at alpha 0.75.
    static QColor haloColorForColor(const QColor &color);
    // Helvetica at 15 points, bold; the system font at 15 points, bold, when
    // Helvetica is missing.
    static QFont labelFont();

    // ---- Drawing primitives -------------------------------------------------

    // A circle of the radius about the centre, with the label inside it when
    // it fits and on top of it otherwise.
    void drawAtomAtPoint_withRadius_label(QPainter *painter, QPointF centre, double radius, const QString &label) const;
    // A line with optional arrowheads at either end (dropped when the line is
    // too short for them), solid or dotted.
    void drawLineFromPoint_toPoint_withArrowhead1_arrowhead2_useDots(QPainter *painter, QPointF from, QPointF to,
                                                                   bool arrowhead1, bool arrowhead2, bool dotted) const;
    // The closed outline of an arrowhead whose tip lies near `to`; none when
    // the points coincide.
    static std::optional<QPainterPath> arrowheadFromPoint_toPoint(QPointF from, QPointF to);
    void drawArrowheadPath(QPainter *painter, const QPainterPath &arrowhead) const;
    // A label along the segment: beside it, or on it inside a frame.
    void drawText_betweenPoint1_andPoint2_withOutline_frame(QPainter *painter, const QString &text, QPointF point1,
                                                            QPointF point2, bool outline, bool frame) const;
    void drawText_atPoint_withRotation_outline_frame(QPainter *painter, const QString &text, QPointF centre,
                                                     double degrees, bool outline, bool frame) const;
    void drawCrossAtPoint(QPainter *painter, QPointF centre) const;
    void drawSquareAtPoint(QPainter *painter, QPointF centre) const;
    // The arc of the smaller angle A-B-C at the vertex B, with its label
    // outside the arc along the bisector.
    void drawAngleFromPoint_throughPoint_toPoint_withLabel(QPainter *painter, QPointF pointA, QPointF vertex,
                                                           QPointF pointC, const QString &label) const;

    // The square mark of side 16 about the centre in the given colours.
    static void drawSquareAtPoint_withColors(QPainter *painter, QPointF centre, const QColor &fore, const QColor &back);

protected:
    // Strokes the path wide in the halo colour, then narrow in the item's.
    void strokeWithHalo(QPainter *painter, const QPainterPath &path, double haloWidth, double lineWidth,
                        Qt::PenCapStyle cap = Qt::FlatCap) const;
    // The label drawn with its box's lower left corner at `origin`: outline
    // first, then fill.
    void drawLabelAtOrigin(QPainter *painter, const QString &label, QPointF origin) const;

private:
    TQOverlayView *m_view = nullptr;
    QColor m_foreColor;
    QColor m_backColor;
    TQOverlayTextAttributes m_backgroundTextAttributes;
    TQOverlayTextAttributes m_foregroundTextAttributes;
};
