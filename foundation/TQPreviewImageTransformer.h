#pragma once

#include "foundation/TQValueTransformer.h"

// A library object's preview: nothing shows the crystal logo, an image shows
// itself, anything else the warning triangle.
class TQPreviewImageTransformer : public TQValueTransformer
{
public:
    ValueClass transformedValueClass() const override { return ValueClass::Image; }
    QVariant transformedValue(const QVariant &value) const override;
};
