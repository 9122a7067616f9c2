#pragma once

#include "platform/TQCodingClass.h"
#include "foundation/TQAtomicProperty.h"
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
// read and written whole (TQAtomicProperty).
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
class TQPlot : public TQCodingObject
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

    QString title() const { return m_title.load(); }
    void setTitle(const QString &title) { m_title.store(title); }
    bool selected() const { return m_selected.load(); }
    void setSelected(bool selected) { m_selected.store(selected); }
    bool visible() const { return m_visible.load(); }
    void setVisible(bool visible) { m_visible.store(visible); }
    QColor color() const { return m_color.load(); }
    void setColor(const QColor &color) { m_color.store(color); }
    int32_t lineStyle() const { return m_lineStyle.load(); }
    void setLineStyle(int32_t style) { m_lineStyle.store(style); }
    int32_t markerStyle() const { return m_markerStyle.load(); }
    void setMarkerStyle(int32_t style) { m_markerStyle.store(style); }
    double lineWidth() const { return m_lineWidth.load(); }
    void setLineWidth(double width) { m_lineWidth.store(width); }
    double markerSize() const { return m_markerSize.load(); }
    void setMarkerSize(double size) { m_markerSize.store(size); }
    bool useShadow() const { return m_useShadow.load(); }
    void setUseShadow(bool useShadow) { m_useShadow.store(useShadow); }
    bool fillFromZero() const { return m_fillFromZero.load(); }
    void setFillFromZero(bool fill) { m_fillFromZero.store(fill); }
    bool fillFromBaseline() const { return m_fillFromBaseline.load(); }
    void setFillFromBaseline(bool fill) { m_fillFromBaseline.store(fill); }
    double opacity() const { return m_opacity.load(); }
    void setOpacity(double opacity) { m_opacity.store(opacity); }
    std::optional<QList<QPointF>> points() const { return m_points.load(); }
    void setPoints(std::optional<QList<QPointF>> points) { m_points.store(std::move(points)); }
    std::optional<QStringList> labels() const { return m_labels.load(); }
    void setLabels(std::optional<QStringList> labels) { m_labels.store(std::move(labels)); }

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


    TQAtomicProperty<QString> m_title;
    TQAtomicProperty<bool> m_selected{false};
    TQAtomicProperty<bool> m_visible{false};
    TQAtomicProperty<QColor> m_color;
    TQAtomicProperty<int32_t> m_lineStyle{0};
    TQAtomicProperty<int32_t> m_markerStyle{0};
    TQAtomicProperty<double> m_lineWidth{0.0};
    TQAtomicProperty<double> m_markerSize{0.0};
    TQAtomicProperty<bool> m_useShadow{false};
    TQAtomicProperty<bool> m_fillFromZero{false};
    TQAtomicProperty<bool> m_fillFromBaseline{false};
    TQAtomicProperty<double> m_opacity{0.0};
    TQAtomicProperty<std::optional<QList<QPointF>>> m_points;
    TQAtomicProperty<std::optional<QStringList>> m_labels;
};
