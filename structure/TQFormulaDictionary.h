#pragma once

#include <QMetaType>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// A chemical formula as amounts per symbol: element symbols and the
// pseudo-symbols "OH" (hydroxyl) and "Wa" (water), each mapped to a number
// holding a double. A variant map, so the library can archive it and compare
// it with the dictionaries read from other documents as it is.
using TQFormulaDictionary = QVariantMap;

// The amount an entry holds; nothing when the value is not a number (text
// that looks like one included).
inline std::optional<double> formulaAmountOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}
