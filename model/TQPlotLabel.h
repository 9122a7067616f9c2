#pragma once

#include "foundation/TQAttributedString.h"
#include "foundation/TQShadow.h"
#include "platform/TQCodingClass.h"
#include "foundation/TQAtomicProperty.h"
#include "platform/TQCodingObject.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QPainter;
class QPainterPath;

// An annotation on an x-y plot: a short tagged text tied to a data point,
// drawn with a leader line and an optional arrowhead, frame, outline and
// shadow.
//
// Geometry (`pt`, `rect`, the plot rectangle) is in the plot's drawing space,
// whose y axis points up: a rectangle's top edge is its y plus its height. The
// painter given to drawInRect must have that space as its user space.
//
// The label colour, the background colour, the two shadows and the metrics
// (arrowhead and leader lengths, line widths, for the font and magnification
// they were made for) are shared by all labels.
//
// Archived under "point.x" and "point.y" (`pt`), "x", "y", "text",
// "showArrowhead", "useOutline", "useFrame", "useShadow", "rotateText",
// "alignment", "color" (the shared label colour as a TQCalibratedRGBColor
// object, null without one) and "rect.x", "rect.y", "rect.width",
// "rect.height". Decoding sets the shared label colour and leaves `aText`
// absent.
class TQPlotLabel : public TQCodingObject
{
public:
    TQ_CODING_CLASS(TQPlotLabel)

    // The lengths a label is drawn with.
    struct Metrics {
        // The font and magnification the metrics were made for; no font until
        // resetMetricsWithFont_magnification first runs.
        std::optional<QFont> font;
        double magnification = 1.0;
        double arrowheadHalfWidth = 3.0;
        double arrowheadLength = 5.0;
        double leaderLength = 7.0; // beyond the arrowhead
        double lineWidth = 1.0;    // leader, arrowhead and frame
        double outlineWidth = 3.0;
        double textOutlineWidth = 3.0;
    };

    // Root initialiser: everything zero, NO or absent.
    TQPlotLabel() = default;

    static std::shared_ptr<TQPlotLabel> create();

    // Arrowhead and outline on, frame, shadow and rotation off, alignment 3.
    void init();
    // Copies x, y, the text, the five flags, the alignment, `pt` and `rect`;
    // `aText` stays absent. A null label gives the root values.
    void initWithPlotLabel(const std::shared_ptr<const TQPlotLabel> &other);
    std::shared_ptr<TQPlotLabel> copyWithZone() const;

    double x() const { return m_x.load(); }
    void setX(double x) { m_x.store(x); }
    double y() const { return m_y.load(); }
    void setY(double y) { m_y.store(y); }
    QPointF pt() const { return m_pt.load(); }
    void setPt(const QPointF &point) { m_pt.store(point); }
    // The tagged text; null when there is none.
    QString text() const { return m_text.load(); }
    void setText(const QString &text) { m_text.store(text); }
    std::optional<TQAttributedString> aText() const { return m_aText.load(); }
    void setAText(std::optional<TQAttributedString> text) { m_aText.store(std::move(text)); }
    bool showArrowhead() const { return m_showArrowhead.load(); }
    void setShowArrowhead(bool show) { m_showArrowhead.store(show); }
    bool useOutline() const { return m_useOutline.load(); }
    void setUseOutline(bool use) { m_useOutline.store(use); }
    bool useFrame() const { return m_useFrame.load(); }
    void setUseFrame(bool use) { m_useFrame.store(use); }
    bool useShadow() const { return m_useShadow.load(); }
    void setUseShadow(bool use) { m_useShadow.store(use); }
    bool rotateText() const { return m_rotateText.load(); }
    void setRotateText(bool rotate) { m_rotateText.store(rotate); }
    int32_t alignment() const { return m_alignment.load(); }
    void setAlignment(int32_t alignment) { m_alignment.store(alignment); }
    QRectF rect() const { return m_rect.load(); }
    void setRect(const QRectF &rect) { m_rect.store(rect); }

    // ---- Shared by all labels ----------------------------------------------

    static QColor labelColor();
    static void setLabelColor(const QColor &color);
    static QColor backgroundColor();
    static void setBackgroundColor(const QColor &color);
    // The label shadow (offset 0, -2.5, blur 5, black at alpha 0.5) and the
    // empty shadow; both absent until initializeShadows.
    static void initializeShadows();
    static std::optional<TQShadow> labelShadow();
    static std::optional<TQShadow> emptyShadow();
    // Stores the font and magnification and recomputes the lengths from their
    // base values, all scaled by point size / 12 for fonts above 12 points.
    static void resetMetricsWithFont_magnification(const QFont &font, double magnification);
    static Metrics metrics();

    // ---- Text, layout and drawing (TQPlotLabel+Drawing.cpp) ----------------

    // Puts the units in place of every "<XAxisUnits>" of the text, for good,
    // and converts the tagged text in the font into `aText`.
    void createAttributedStringWithFont_magnification_units(const QFont &font, double magnification,
                                                            const QString &units);
    // The rectangle the label takes beside its anchor, kept below the plot's
    // top edge; stored as `rect`. A label with text and no metrics yet gives
    // the zero rectangle and keeps `rect`.
    QRectF rectForPlotBounds(const QRectF &plotBounds);
    // Draws the label, when its anchor lies across the plot's width, and
    // stores the area it covers as `rect`. On a printer or PDF the label is
    // black on white; on screen it takes the palette's text colours.
    void drawInRect(QPainter *painter, const QRectF &plotBounds);

    // Black for a light colour (red^2 + green^2 + blue^2 > 1.5), else white.
    static QColor outlineColorForTextColor(const QColor &color);
    // Descending y: 1 when the other's y is greater, -1 when smaller, 0 when
    // equal; a null label sorts first (1).
    int compareByYValue(const std::shared_ptr<const TQPlotLabel> &other) const;
    QString description() const;

    static TQCodingClassList secureCodingClasses();
    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    struct Placement;
    Placement placementForPlotBounds(const QRectF &plotBounds, double textWidth, double textHeight);
    void strokeLeader(QPainter *painter, const QPainterPath &path, const QPainterPath &frame,
                      const QRectF &plotBounds) const;
    void drawPreparedText(QPainter *painter, const TQAttributedString &text, const QRectF &textBox, double textY,
                          bool printing) const;
    void assignFrom(const TQPlotLabel &source);
    // The point size of a font sized in pixels is its pixel size.
    static double pointSizeOfFont(const QFont &font);


    TQAtomicProperty<double> m_x{0.0};
    TQAtomicProperty<double> m_y{0.0};
    TQAtomicProperty<QPointF> m_pt;
    TQAtomicProperty<QString> m_text;
    TQAtomicProperty<std::optional<TQAttributedString>> m_aText;
    TQAtomicProperty<bool> m_showArrowhead{false};
    TQAtomicProperty<bool> m_useOutline{false};
    TQAtomicProperty<bool> m_useFrame{false};
    TQAtomicProperty<bool> m_useShadow{false};
    TQAtomicProperty<bool> m_rotateText{false};
    TQAtomicProperty<int32_t> m_alignment{0};
    TQAtomicProperty<QRectF> m_rect;
};
