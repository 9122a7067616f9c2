/*
 * Archives attributed text as a string plus an array of run maps, and rebuilds it. Encoding walks
 * the text's runs and writes the attributes each one carries; decoding restores the text first,
 * then sets the attributes of each stored run on its range. Both directions go through one table
 * that pairs an attribute with its key and kind, so they agree on names and value forms. A
 * malformed run or value is reported to the unarchiver and ends the decoding.
 */
#include "foundation/TQCodedAttributedString.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

#include <QCborArray>
#include <QCborMap>

#include <algorithm>
#include <array>

namespace {

// The kind fixes both the stored CBOR form and the QVariant type handed back: a font is a string,
// a colour an array of four numbers, the others single numbers.
enum class AttributeKind { Font, Color, Integer, Double };

struct AttributeEntry {
    TQAttributedString::Attribute attribute;
    const char *key;
    AttributeKind kind;
};

// The keys are part of the archive format: after renaming one, older archives lose that attribute,
// because unknown keys are ignored on reading. The paragraph style and background colour have no
// entry and so are not archived. Keep the size equal to the number of entries, as a spare slot
// would hold a null key.
constexpr std::array<AttributeEntry, 7> kAttributes{{
    {TQAttributedString::FontAttribute, "font", AttributeKind::Font},
    {TQAttributedString::ForegroundColorAttribute, "color", AttributeKind::Color},
    {TQAttributedString::UnderlineStyleAttribute, "underline", AttributeKind::Integer},
    {TQAttributedString::SuperscriptAttribute, "superscript", AttributeKind::Integer},
    {TQAttributedString::KernAttribute, "kern", AttributeKind::Double},
    {TQAttributedString::BaselineOffsetAttribute, "baselineOffset", AttributeKind::Double},
    {TQAttributedString::ExpansionAttribute, "expansion", AttributeKind::Double},
}};

QCborValue encodedAttribute(const QVariant &value, AttributeKind kind)
{
    switch (kind) {
    case AttributeKind::Font:
        return value.value<QFont>().toString();
    case AttributeKind::Color: {
        // Converting first makes the stored parts red, green, blue and alpha whatever colour model
        // the value was specified in.
        const QColor color = value.value<QColor>().toRgb();
        return QCborArray{color.redF(), color.greenF(), color.blueF(), color.alphaF()};
    }
    case AttributeKind::Integer:
        return value.toLongLong();
    case AttributeKind::Double:
        return value.toDouble();
    }
    return QCborValue();
}

// Nothing when the stored value is not of the attribute's kind.
std::optional<QVariant> decodedAttribute(const QCborValue &value, AttributeKind kind)
{
    switch (kind) {
    case AttributeKind::Font: {
        QFont font;
        if (!value.isString() || !font.fromString(value.toString()))
            return std::nullopt;
        return QVariant(font);
    }
    case AttributeKind::Color: {
        const QCborArray components = value.toArray();
        if (!value.isArray() || components.size() != 4)
            return std::nullopt;
        for (const QCborValue &component : components) {
            if (!component.isDouble() && !component.isInteger())
                return std::nullopt;
        }
        return QVariant(QColor::fromRgbF(float(components[0].toDouble()), float(components[1].toDouble()),
                                         float(components[2].toDouble()), float(components[3].toDouble())));
    }
    case AttributeKind::Integer:
        if (!value.isInteger())
            return std::nullopt;
        return QVariant(int(value.toInteger()));
    case AttributeKind::Double:
        if (!value.isDouble() && !value.isInteger())
            return std::nullopt;
        return QVariant(value.toDouble());
    }
    return std::nullopt;
}

QCborMap encodedRun(const QTextLayout::FormatRange &run)
{
    QCborMap map;
    map.insert(QStringLiteral("start"), run.start);
    map.insert(QStringLiteral("length"), run.length);
    for (const AttributeEntry &entry : kAttributes) {
        // An attribute the run lacks gets no key, which decoding takes as absent rather than as
        // zero or a default.
        if (run.format.hasProperty(entry.attribute))
            map.insert(QString::fromLatin1(entry.key), encodedAttribute(run.format.property(entry.attribute), entry.kind));
    }
    return map;
}

} // namespace

std::shared_ptr<TQCodedAttributedString>
TQCodedAttributedString::createWithAttributedString(const TQAttributedString &string)
{
    auto coded = std::make_shared<TQCodedAttributedString>();
    coded->m_string = string;
    return coded;
}

void TQCodedAttributedString::encodeWithCoder(TQKeyedArchiver &coder) const
{
    coder.encodeString(m_string.string(), QStringLiteral("string"));
    QCborArray runs;
    for (const QTextLayout::FormatRange &run : m_string.formats())
        runs.append(encodedRun(run));
    coder.encodeValue(runs, QStringLiteral("runs"));
}

void TQCodedAttributedString::initWithCoder(TQKeyedUnarchiver &coder)
{
    // The text must be in place before the runs, whose ranges are clamped to its length.
    m_string = TQAttributedString(coder.decodeStringForKey(QStringLiteral("string")));
    const QCborValue runs = coder.decodeValueForKey(QStringLiteral("runs"));
    // Missing runs are not an error; the text simply stays without attributes.
    if (runs.isUndefined() || runs.isNull())
        return;
    if (!runs.isArray()) {
        coder.failWithError(QStringLiteral("TQCodedAttributedString: the runs are not an array"));
        return;
    }
    for (const QCborValue &runValue : runs.toArray()) {
        const QCborMap run = runValue.toMap();
        const QCborValue start = run.value(QStringLiteral("start"));
        const QCborValue length = run.value(QStringLiteral("length"));
        // toMap gives an empty map for anything but a map, so the lookups above then yield
        // undefined values and the checks can wait until here.
        if (!runValue.isMap() || !start.isInteger() || !length.isInteger()) {
            coder.failWithError(QStringLiteral("TQCodedAttributedString: a run is malformed"));
            return;
        }
        QTextCharFormat attributes;
        for (const AttributeEntry &entry : kAttributes) {
            const QCborValue stored = run.value(QString::fromLatin1(entry.key));
            if (stored.isUndefined())
                continue;
            const std::optional<QVariant> value = decodedAttribute(stored, entry.kind);
            if (!value) {
                coder.failWithError(QStringLiteral("TQCodedAttributedString: attribute %1 is of the wrong kind")
                                        .arg(QString::fromLatin1(entry.key)));
                // The attributes are gathered locally, so nothing of this run is applied, while
                // the runs before it stay in m_string.
                return;
            }
            attributes.setProperty(entry.attribute, *value);
        }
        // The range is clamped to the text, so a stored range past its end
        // changes nothing outside it.
        const qint64 textLength = m_string.length();
        // Clamping before the cast keeps a large 64-bit number from being cut to an unrelated int.
        // In a text of 5 characters, start 3 and length 9 become 3 and 5, and setAttributes then
        // limits the range to the last two characters.
        m_string.setAttributes(attributes, int(std::clamp<qint64>(start.toInteger(), 0, textLength)),
                               int(std::clamp<qint64>(length.toInteger(), 0, textLength)));
    }
}
