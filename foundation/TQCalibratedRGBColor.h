#pragma once

#include "foundation/ValueRecords.h"
#include "platform/TQCodingObject.h"

#include <QByteArray>

#include <memory>
#include <optional>

// The colour object that the user defaults and factory-defaults dictionaries
// hold: a keyed archive (TQKeyedArchiver, CBOR) whose root object is of this
// class, with the four components as doubles under "red", "green", "blue" and
// "alpha". The components are kept as given, so a colour reads back exactly.
class TQCalibratedRGBColor : public TQCodingObject
{
public:
    TQ_CODING_CLASS(TQCalibratedRGBColor)

    static std::shared_ptr<TQCalibratedRGBColor> createWithColorRec(ColorRec color);

    void initWithColorRec(ColorRec color) { m_color = color; }
    ColorRec colorRec() const { return m_color; }

    static QByteArray archivedDataWithColorRec(ColorRec color);
    // Nothing when the data is not such an archive.
    static std::optional<ColorRec> colorRecFromArchivedData(const QByteArray &data);

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    ColorRec m_color;
};
