/*
 * Builds, copies, describes and archives a plot. Fresh plots and copies both pass through
 * assignFrom, which transfers the whole listed state; init then lays its own style values on top.
 * Archiving writes each property under a string key, and decoding reads the same keys back, so the
 * two methods have to change together. Points and labels travel as CBOR arrays through the helpers
 * below, which keep an absent series distinct from an empty one and report malformed data to the
 * unarchiver.
 */
#include "model/TQPlot.h"

#include "foundation/RecordConversions.h"
#include "foundation/TQCalibratedRGBColor.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

#include <QCborArray>

namespace {

// No series becomes CBOR null and an empty series an empty array, so decoding can tell the two
// apart. The points (1, 2) and (3, 4) become [[1, 2], [3, 4]].
QCborValue cborFromPoints(const std::optional<QList<QPointF>> &points)
{
    if (!points)
        return QCborValue(QCborValue::Null);
    QCborArray array;
    for (const QPointF &point : *points)
        array.append(QCborArray{point.x(), point.y()});
    return array;
}

QCborValue cborFromLabels(const std::optional<QStringList> &labels)
{
    if (!labels)
        return QCborValue(QCborValue::Null);
    QCborArray array;
    for (const QString &label : *labels)
        array.append(label);
    return array;
}

// CBOR has separate integer and floating-point types, so a coordinate stored as 3 has to pass as
// well as 3.0.
bool isNumber(const QCborValue &value)
{
    return value.isDouble() || value.isInteger();
}

// Absent or null is no array; anything but an array of [x, y] pairs of
// numbers fails the decode.
std::optional<QList<QPointF>> pointsFromCbor(const QCborValue &value, TQKeyedUnarchiver &coder)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isArray()) {
        coder.failWithError(QStringLiteral("TQPlot: \"points\" is not an array"));
        return std::nullopt;
    }
    const QCborArray array = value.toArray();
    QList<QPointF> points;
    points.reserve(array.size());
    for (const QCborValue &entry : array) {
        // toArray gives an empty array for a non-array entry, and the size test comes before at(0)
        // and at(1) are looked at. [1, 2.5] passes; [1] and ["a", 2] fail, and one bad entry
        // discards the points already read.
        const QCborArray pair = entry.toArray();
        if (!entry.isArray() || pair.size() != 2 || !isNumber(pair.at(0)) || !isNumber(pair.at(1))) {
            coder.failWithError(QStringLiteral("TQPlot: \"points\" holds a value that is not a point"));
            return std::nullopt;
        }
        points.append(QPointF(pair.at(0).toDouble(), pair.at(1).toDouble()));
    }
    return points;
}

// Follows the rules of pointsFromCbor: absent or null gives no labels without an error, while a
// single non-string entry fails the decode and drops the whole list.
std::optional<QStringList> labelsFromCbor(const QCborValue &value, TQKeyedUnarchiver &coder)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isArray()) {
        coder.failWithError(QStringLiteral("TQPlot: \"labels\" is not an array"));
        return std::nullopt;
    }
    QStringList labels;
    for (const QCborValue &entry : value.toArray()) {
        if (!entry.isString()) {
            coder.failWithError(QStringLiteral("TQPlot: \"labels\" holds a value that is not a string"));
            return std::nullopt;
        }
        labels.append(entry.toString());
    }
    return labels;
}

} // namespace

std::shared_ptr<TQPlot> TQPlot::create()
{
    auto plot = std::make_shared<TQPlot>();
    plot->init();
    return plot;
}

void TQPlot::init()
{
    static const TQPlot root;
    // Clears what an already used plot holds, its points and labels included. This has to precede
    // the setters, since it would overwrite their values.
    assignFrom(root);
    setLineStyle(1);
    setMarkerStyle(0);
    setLineWidth(1.0);
    setMarkerSize(4.0);
    setOpacity(1.0);
}

// A null plot gives the default-constructed state, without the style values that init applies.
void TQPlot::initWithPlot(const std::shared_ptr<const TQPlot> &other)
{
    static const TQPlot root;
    assignFrom(other ? *other : root);
}

std::shared_ptr<TQPlot> TQPlot::copyWithZone() const
{
    // init is not needed here, as assignFrom overwrites the properties it would set.
    auto copy = std::make_shared<TQPlot>();
    copy->assignFrom(*this);
    return copy;
}

// init, initWithPlot and copyWithZone all rely on this list, so a new member has to be added here
// or copies lose it.
void TQPlot::assignFrom(const TQPlot &source)
{
    if (&source == this)
        return;
    m_title = source.m_title;
    m_selected = source.m_selected;
    m_visible = source.m_visible;
    m_color = source.m_color;
    m_lineStyle = source.m_lineStyle;
    m_markerStyle = source.m_markerStyle;
    m_lineWidth = source.m_lineWidth;
    m_markerSize = source.m_markerSize;
    m_useShadow = source.m_useShadow;
    m_fillFromZero = source.m_fillFromZero;
    m_fillFromBaseline = source.m_fillFromBaseline;
    m_opacity = source.m_opacity;
    m_points = source.m_points;
    m_labels = source.m_labels;
}

QString TQPlot::description() const
{
    QString text = QStringLiteral("TQPlot object:");
    // Without a series the text ends after the heading; an empty series still gets the line "Total
    // of 0 points:".
    const std::optional<QList<QPointF>> series = points();
    if (!series)
        return text;
    text += QString::asprintf("\nTotal of %ld points:", long(series->size()));
    for (qsizetype i = 0; i < series->size(); ++i)
        text += QString::asprintf("\n%5d: {%10.4f, %10.4f}", int(i), series->at(i).x(), series->at(i).y());
    return text;
}

TQCodingClassList TQPlot::secureCodingClasses()
{
    // The colour is the one nested object the plot archives; points and labels are plain CBOR
    // values.
    return {TQCodingClass::of<TQPlot>(), TQCodingClass::of<TQCalibratedRGBColor>()};
}

void TQPlot::encodeWithCoder(TQKeyedArchiver &coder) const
{
    const QColor lineColor = color();
    coder.encodeString(title(), QStringLiteral("title"));
    coder.encodeBool(selected(), QStringLiteral("selected"));
    coder.encodeBool(visible(), QStringLiteral("visible"));
    // An invalid colour is archived as a null object, which initWithCoder turns back into an
    // invalid QColor.
    coder.encodeObject(lineColor.isValid() ? TQCalibratedRGBColor::createWithColorRec(colorRecFromColor(lineColor))
                                           : nullptr,
                       QStringLiteral("color"));
    coder.encodeInt32(lineStyle(), QStringLiteral("lineStyle"));
    coder.encodeInt32(markerStyle(), QStringLiteral("markerStyle"));
    coder.encodeDouble(lineWidth(), QStringLiteral("lineWidth"));
    coder.encodeDouble(markerSize(), QStringLiteral("markerSize"));
    coder.encodeBool(useShadow(), QStringLiteral("useShadow"));
    coder.encodeBool(fillFromZero(), QStringLiteral("fillFromZero"));
    coder.encodeBool(fillFromBaseline(), QStringLiteral("fillFromBaseline"));
    coder.encodeDouble(opacity(), QStringLiteral("opacity"));
    coder.encodeValue(cborFromPoints(points()), QStringLiteral("points"));
    coder.encodeValue(cborFromLabels(labels()), QStringLiteral("labels"));
}

void TQPlot::initWithCoder(TQKeyedUnarchiver &coder)
{
    setTitle(coder.decodeStringForKey(QStringLiteral("title")));
    setSelected(coder.decodeBoolForKey(QStringLiteral("selected")));
    setVisible(coder.decodeBoolForKey(QStringLiteral("visible")));
    const auto lineColor = coder.decodeObjectOfClass<TQCalibratedRGBColor>(QStringLiteral("color"));
    setColor(lineColor ? colorFromColorRec(lineColor->colorRec()) : QColor());
    setLineStyle(coder.decodeInt32ForKey(QStringLiteral("lineStyle")));
    setMarkerStyle(coder.decodeInt32ForKey(QStringLiteral("markerStyle")));
    setLineWidth(coder.decodeDoubleForKey(QStringLiteral("lineWidth")));
    setMarkerSize(coder.decodeDoubleForKey(QStringLiteral("markerSize")));
    setUseShadow(coder.decodeBoolForKey(QStringLiteral("useShadow")));
    setFillFromZero(coder.decodeBoolForKey(QStringLiteral("fillFromZero")));
    setFillFromBaseline(coder.decodeBoolForKey(QStringLiteral("fillFromBaseline")));
    setOpacity(coder.decodeDoubleForKey(QStringLiteral("opacity")));
    // A malformed series leaves the plot without points but does not stop the decode: the labels
    // are still read, and the failure is known only through the coder.
    setPoints(pointsFromCbor(coder.decodeValueForKey(QStringLiteral("points")), coder));
    setLabels(labelsFromCbor(coder.decodeValueForKey(QStringLiteral("labels")), coder));
}
