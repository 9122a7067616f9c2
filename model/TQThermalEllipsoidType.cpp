/*
 * Classifies a bound ellipsoid in two steps: the pointer type held by the value decides whether it
 * is accepted, then the object's own class decides the number.
 */
#include "model/TQThermalEllipsoidType.h"

#include "foundation/TQBoundValue.h"
#include "model/TQAnisotropicThermalEllipsoid.h"
#include "model/TQThermalEllipsoidUij.h"
#include "platform/TQInternalInconsistency.h"

namespace {

// Matches the exact pointer type. A QVariant holding a pointer to a derived class is not a match
// for the base, hence the three branches below.
template <class T>
bool holds(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<std::shared_ptr<T>>();
}

} // namespace

QVariant TQThermalEllipsoidType::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return 0;
    std::shared_ptr<TQThermalEllipsoid> ellipsoid;
    if (holds<TQThermalEllipsoid>(value))
        ellipsoid = value.value<std::shared_ptr<TQThermalEllipsoid>>();
    else if (holds<TQAnisotropicThermalEllipsoid>(value))
        ellipsoid = value.value<std::shared_ptr<TQAnisotropicThermalEllipsoid>>();
    else if (holds<TQThermalEllipsoidUij>(value))
        ellipsoid = value.value<std::shared_ptr<TQThermalEllipsoidUij>>();
    else
        throw TQInternalInconsistency(
            QStringLiteral("Value (%1) is not a thermal ellipsoid thype.").arg(TQBoundValue::className(value)));
    if (!ellipsoid)
        return 0;
    // Asks the object, so a U_ij ellipsoid held through a base pointer still gives 2.
    return std::dynamic_pointer_cast<TQThermalEllipsoidUij>(ellipsoid) ? 2 : 1;
}
