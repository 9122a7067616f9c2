#pragma once

#include "foundation/TQAttributedString.h"
#include "platform/TQCodingObject.h"

#include <memory>

// An attributed string as it goes into a keyed archive: the text under
// "string" and its attribute runs under "runs", each a map of "start",
// "length" and the attributes it sets ("font" as QFont's description,
// "color" as [red, green, blue, alpha], "underline", "superscript", "kern",
// "baselineOffset", "expansion"). Attributes other than TQAttributedString's
// own are not kept. A run or attribute of the wrong kind fails the decode.
class TQCodedAttributedString : public TQCodingObject
{
public:
    TQ_CODING_CLASS(TQCodedAttributedString)

    TQCodedAttributedString() = default;

    static std::shared_ptr<TQCodedAttributedString> createWithAttributedString(const TQAttributedString &string);

    const TQAttributedString &attributedString() const { return m_string; }

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    TQAttributedString m_string;
};
