#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

// A horizontal slider with two thumbs that selects the sub-range [minimum
// thumb, maximum thumb] of the value range [min, max]: a rounded track, the
// selection drawn in a colour or as a colour-scale image, two pentagonal
// thumbs and tick marks. Every change by the user is announced with `action`.
//
// Geometry is worked out with y upward from the bottom of the control, as the
// drawing formulas are written; the paint and mouse handlers convert once.
// The thumbs always stay inside [min, max] with the minimum thumb not above
// the maximum thumb, whatever is set or dragged; a range whose max is not
// above its min leaves the control inert.
class TQRangeSlider : public QWidget
{
    Q_OBJECT

public:
    explicit TQRangeSlider(QWidget *parent = nullptr);

    void setDefaults();

    // ---- Values -------------------------------------------------------------------

    double min() const { return m_min; }
    void setMin(double min);
    double max() const { return m_max; }
    void setMax(double max);
    double minThumbValue() const { return m_minThumbValue; }
    void setMinThumbValue(double value);
    double maxThumbValue() const { return m_maxThumbValue; }
    void setMaxThumbValue(double value);
    double deltaRange() const { return m_maxThumbValue - m_minThumbValue; }

    // ---- Appearance ----------------------------------------------------------------

    bool showTrack() const { return m_showTrack; }
    void setShowTrack(bool show) { m_showTrack = show; }
    bool pointsUp() const { return m_pointsUp; }
    void setPointsUp(bool up) { m_pointsUp = up; }
    bool locked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }
    bool rescaleTrackImage() const { return m_rescaleTrackImage; }
    void setRescaleTrackImage(bool rescale) { m_rescaleTrackImage = rescale; }
    bool showSaturation() const { return m_showSaturation; }
    void setShowSaturation(bool show) { m_showSaturation = show; }
    int numTickMarks() const { return m_numTickMarks; }
    void setNumTickMarks(int count) { m_numTickMarks = count; }
    QColor trackColor() const { return m_trackColor; }
    void setTrackColor(const QColor &color) { m_trackColor = color; }
    QColor trackRangeColor() const { return m_trackRangeColor; }
    void setTrackRangeColor(const QColor &color) { m_trackRangeColor = color; }
    QImage trackRangeImage() const { return m_trackRangeImage; }
    void setTrackRangeImage(const QImage &image) { m_trackRangeImage = image; }
    QColor minThumbColor() const { return m_minThumbColor; }
    void setMinThumbColor(const QColor &color) { m_minThumbColor = color; }
    QColor maxThumbColor() const { return m_maxThumbColor; }
    void setMaxThumbColor(const QColor &color) { m_maxThumbColor = color; }

    // ---- Geometry (y upward from the bottom of the control) ----------------------------

    QRectF trackRect() const { return m_trackRect; }
    double scale() const { return m_scale; }
    void calculateTrackRect();
    void calculateScale();
    // Where the value sits along the track.
    double xForValue(double value) const;
    QPainterPath thumbPathAtX(double value) const;
    QPainterPath minThumbPath() const { return thumbPathAtX(m_minThumbValue); }
    QPainterPath maxThumbPath() const { return thumbPathAtX(m_maxThumbValue); }
    std::optional<QColor> colorForThumbAtX(double value) const;
    QImage innerTrackImage();

    bool minThumbDown() const { return m_minThumbDown; }
    bool maxThumbDown() const { return m_maxThumbDown; }
    bool isMouseDown() const { return m_minThumbDown || m_maxThumbDown; }

    // ---- What the user does (points with y upward) ------------------------------------

    void pressAt(const QPointF &point);
    void dragBy(double deltaX);
    void release();
    void scrollBy(double amount);

signals:
    // After every drag step and scroll.
    void action(TQRangeSlider *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    void performAction();
    void clampThumbs();
    bool hasUsableRange() const { return m_max > m_min; }
    QPointF upwardPoint(const QPointF &widgetPoint) const;

    void drawTrackInRect(QPainter &painter, const QRectF &rect);
    void drawSelectionWithImage(QPainter &painter, const QRectF &rect, const QRectF &selection);
    void drawSelectionWithColor(QPainter &painter, const QRectF &rect, const QRectF &selection);
    void drawTickMarks(QPainter &painter, const QRectF &rect);
    void drawMinThumb(QPainter &painter);
    void drawMaxThumb(QPainter &painter);
    void drawThumbAtX_withColor_hilite(QPainter &painter, double value, const QColor &color, bool hilite);

    double m_min = 0.0;
    double m_max = 0.0;
    double m_minThumbValue = 0.0;
    double m_maxThumbValue = 0.0;
    bool m_showTrack = false;
    bool m_pointsUp = false;
    bool m_locked = false;
    bool m_rescaleTrackImage = false;
    bool m_showSaturation = false;
    int m_numTickMarks = 0;
    QColor m_trackColor;
    QColor m_trackRangeColor;
    QImage m_trackRangeImage;
    QColor m_minThumbColor;
    QColor m_maxThumbColor;
    QColor m_strokeColor;
    QRectF m_trackRect;
    double m_scale = 0.0;
    bool m_minThumbDown = false;
    bool m_maxThumbDown = false;
    double m_lastDragX = 0.0;
};
