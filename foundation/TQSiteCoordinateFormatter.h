#pragma once

#include "foundation/TQFormatter.h"

// A fractional coordinate as trimmed decimal text ("0.25", "1.0"), read back
// from a decimal or a fraction ("2/3").
class TQSiteCoordinateFormatter : public TQFormatter
{
public:
    void init() {}

    std::optional<QString> stringForObjectValue(const QVariant &value) const override;
    // Gives a double; text that reads as no number gives 0.
    bool getObjectValue_forString_errorDescription(QVariant *objectValue, const std::optional<QString> &string,
                                                   QString *errorDescription) const override;
};
