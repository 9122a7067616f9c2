#pragma once

#include "foundation/TQValueTransformer.h"

// The kind number of a site's thermal ellipsoid, for the interface's
// bindings: 0 for none, 1 for an isotropic or beta_ij ellipsoid, 2 for a U_ij
// ellipsoid. The bound value holds a std::shared_ptr to the ellipsoid (of the
// base class or of either anisotropic kind); anything else breaks the
// binding's contract.
class TQThermalEllipsoidType : public TQValueTransformer
{
public:
    ValueClass transformedValueClass() const override { return ValueClass::Number; }
    QVariant transformedValue(const QVariant &value) const override;
};
