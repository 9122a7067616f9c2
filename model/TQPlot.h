#pragma once

#include "platform/TQCodingClass.h"
#include "foundation/TQLockedProperties.h"
#include "foundation/TQPasteboardTypes.h"
#include "platform/TQCodingObject.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>

class QMimeData;

// An x-y data series with its display settings, its own private pasteboard
// type and a plain-text export of a stretch of the series. Every property is
// read and written whole under the object's lock.
//
// A colour is absent when invalid; the title is absent when null; points and
// labels are absent (std::nullopt) until set, which differs from empty.
//
// Archived under "title", "selected", "visible", "color" (a
// TQCalibratedRGBColor object, null without a colour), "lineStyle",
// "markerStyle", "lineWidth", "markerSize", "useShadow", "fillFromZero",
// "fillFromBaseline", "opacity", "points" (an array of [x, y] pairs) and
// "labels" (an array of strings). A "points" or "labels" entry of any other
// kind fails the decode.
class TQPlot : public TQCodingObject, public TQLockedProperties
{
public:
    TQ_CODING_CLASS(TQPlot)

    // The pasteboard types the plot reads and writes: its private type, and
    // the plain-text type under which it gives its description. There is no
    // pasteboard layer yet; these name the types, and the operations below
    // give the data each would carry.
    static const QString plotPasteboardType;
    static const QString stringPasteboardType;

    using PasteboardWritingOptions = TQPasteboardWritingOptions;
    using PasteboardReadingOptions = TQPasteboardReadingOptions;

    // Root initialiser: no title, colour, points or labels; flags NO, numbers 0.
    TQPlot() = default;

    static std::shared_ptr<TQPlot> create();

    // Line style 1, marker style 0, line width 1, marker size 4, opacity 1;
    // no title, colour, points or labels; every flag NO.
    void init();
    // Copies every property (points and labels as new arrays); a null plot
    // gives the root values.
    void initWithPlot(const std::shared_ptr<const TQPlot> &other);
    std::shared_ptr<TQPlot> copyWithZone() const;

    QString title() const { return locked(m_title); }
    void setTitle(const QString &title) { lockedSet(m_title, title); }
    bool selected() const { return locked(m_selected); }
    void setSelected(bool selected) { lockedSet(m_selected, selected); }
    bool visible() const { return locked(m_visible); }
    void setVisible(bool visible) { lockedSet(m_visible, visible); }
    QColor color() const { return locked(m_color); }
    void setColor(const QColor &color) { lockedSet(m_color, color); }
    int32_t lineStyle() const { return locked(m_lineStyle); }
    void setLineStyle(int32_t style) { lockedSet(m_lineStyle, style); }
    int32_t markerStyle() const { return locked(m_markerStyle); }
    void setMarkerStyle(int32_t style) { lockedSet(m_markerStyle, style); }
    double lineWidth() const { return locked(m_lineWidth); }
    void setLineWidth(double width) { lockedSet(m_lineWidth, width); }
    double markerSize() const { return locked(m_markerSize); }
    void setMarkerSize(double size) { lockedSet(m_markerSize, size); }
    bool useShadow() const { return locked(m_useShadow); }
    void setUseShadow(bool useShadow) { lockedSet(m_useShadow, useShadow); }
    bool fillFromZero() const { return locked(m_fillFromZero); }
    void setFillFromZero(bool fill) { lockedSet(m_fillFromZero, fill); }
    bool fillFromBaseline() const { return locked(m_fillFromBaseline); }
    void setFillFromBaseline(bool fill) { lockedSet(m_fillFromBaseline, fill); }
    double opacity() const { return locked(m_opacity); }
    void setOpacity(double opacity) { lockedSet(m_opacity, opacity); }
    std::optional<QList<QPointF>> points() const { return locked(m_points); }
    void setPoints(std::optional<QList<QPointF>> points) { lockedSet(m_points, std::move(points)); }
    std::optional<QStringList> labels() const { return locked(m_labels); }
    void setLabels(std::optional<QStringList> labels) { lockedSet(m_labels, std::move(labels)); }

    // The points themselves.
    std::optional<QList<QPointF>> pointsToPlot() const { return points(); }

    // Data queries (TQPlot+Data.cpp).

    // The largest (smallest) y of the points with xMin <= x <= xMax; both
    // bounds 0 mean the whole series. 0 when no point lies in the range.
    double yMaxInRangeXMin_xMax(double xMin, double xMax) const;
    double yMinInRangeXMin_xMax(double xMin, double xMax) const;
    double yMax() const { return yMaxInRangeXMin_xMax(0.0, 0.0); }
    double yMin() const { return yMinInRangeXMin_xMax(0.0, 0.0); }
    // The series' y at x: the end values beyond its ends, a point's own y at
    // its x, linear interpolation in between; 0 with fewer than two points.
    double yValueAtX(double x) const;
    // The x of the first and the last point, the smaller as minimum; false
    // without points (the out-parameters are then untouched).
    bool getDataRangeXMin_xMax(double *xMin, double *xMax) const;
    // Writes the points with xMin <= x, up to the first point beyond xMax, as
    // lines "%.4f\t%10.4e\n". The file is replaced only when the whole export
    // succeeds: a failed export leaves whatever was at the path as it was and
    // puts the reason in `error` (when given).
    bool saveProfileFromXMin_toXMax_withFilePath_error(double xMin, double xMax, const QString &path,
                                                       QString *error) const;

    QString description() const;

    // Pasteboard (TQPlot+Pasteboard.cpp). The pasteboard argument is not
    // consulted: the answers depend on the type alone.
    QStringList writableTypesForPasteboard(const QMimeData *pasteboard) const;
    static QStringList readableTypesForPasteboard(const QMimeData *pasteboard);
    // The private type: the plot's keyed archive (QByteArray); the plain-text
    // type: the description (QString); any other type: an invalid QVariant.
    QVariant pasteboardPropertyListForType(const QString &type) const;
    PasteboardWritingOptions writingOptionsForType_pasteboard(const QString &type, const QMimeData *pasteboard) const;
    static PasteboardReadingOptions readingOptionsForType_pasteboard(const QString &type, const QMimeData *pasteboard);

    // The classes a plot archive may hold.
    static TQCodingClassList secureCodingClasses();
    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    void assignFrom(const TQPlot &source);


    QString m_title;
    bool m_selected = false;
    bool m_visible = false;
    QColor m_color;
    int32_t m_lineStyle = 0;
    int32_t m_markerStyle = 0;
    double m_lineWidth = 0.0;
    double m_markerSize = 0.0;
    bool m_useShadow = false;
    bool m_fillFromZero = false;
    bool m_fillFromBaseline = false;
    double m_opacity = 0.0;
    std::optional<QList<QPointF>> m_points;
    std::optional<QStringList> m_labels;
};
