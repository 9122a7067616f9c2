#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// A converter between a bound model or preference value and what a control
// shows. Interface files name a transformer by class name; the widgets look
// it up in TQBindingCatalogue, which makes one instance of that class
// on first use. Values are QVariants: an invalid QVariant is nothing, numbers
// are numeric QVariants, images QImage, colours QColor.
//
// A value without the reading a transformer needs breaks the binding's
// contract: the transformer raises TQInternalInconsistency.
class TQValueTransformer
{
public:
    enum class ValueClass { Image, Number, String };

    virtual ~TQValueTransformer() = default;

    virtual ValueClass transformedValueClass() const = 0;
    virtual bool allowsReverseTransformation() const { return false; }
    virtual QVariant transformedValue(const QVariant &value) const = 0;
    // Without an override: the forward transformation when reversing is
    // allowed; otherwise asking breaks the contract and raises.
    virtual QVariant reverseTransformedValue(const QVariant &value) const;
};
