#pragma once

#include "foundation/TQFormatter.h"
#include "model/TQAtomDescriptor.h"

#include <QByteArray>

class TQSiteOccupant;

// The occupants of a site as text ("Fe 0.7  Ni 0.3"), as attributed text with
// lowered occupancies, and read back from what the user types ("Fe0.7 Ni0.3",
// "Fe Ni").
//
// A value is an array: a TQOccupantListRef, a TQOccupantList or a
// QVariantList whose items hold std::shared_ptr<TQSiteOccupant>. Read text
// gives a TQOccupantListRef, sorted by decreasing occupancy.
class TQSiteOccupancyFormatter : public TQFormatter
{
public:
    // Longest text, in bytes of UTF-8, that the reader takes.
    static constexpr int maxOccupancyTextLength = 255;

    void init() {}

    std::optional<QString> stringForObjectValue(const QVariant &value) const override;
    std::optional<TQAttributedString> attributedStringForObjectValue_withDefaultAttributes(
        const QVariant &value, const QTextCharFormat &defaultAttributes) const override;
    bool getObjectValue_forString_errorDescription(QVariant *objectValue, const std::optional<QString> &string,
                                                   QString *errorDescription) const override;

    // The runs of bytes 0x21..0x7F of the text, as strings; every other byte
    // separates runs.
    static QStringList componentsSeparatedByWhiteSpaceForString(const QByteArray &utf8);
    static QStringList componentsSeparatedByWhiteSpaceForString(const QString &string);

    // The array a value holds, items that are no occupant as nullptr; nothing
    // when the value is no array.
    static std::optional<TQOccupantList> occupantArrayForObjectValue(const QVariant &value);
};

// Order of occupants by decreasing occupancy, compared in single precision:
// -1 when the first fills more of the site, +1 when less, 0 when equal.
int compareOccupantsByOccupancy(const TQSiteOccupant &first, const TQSiteOccupant &second);
