/*
 * Gives transformers a default reverse that applies the forward conversion again, which suits a
 * conversion that is its own inverse, such as negation.
 */
#include "foundation/TQValueTransformer.h"

#include "platform/TQInternalInconsistency.h"

QVariant TQValueTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (!allowsReverseTransformation())
        throw TQInternalInconsistency(
            QStringLiteral("A value transformer that allows no reverse transformation was asked to reverse a value."));
    return transformedValue(value);
}
