/*
 * Saves and restores small value records under text keys, splitting most of them into one entry
 * per component named by the key plus a suffix. Keyed archives are handled by the encode and
 * decode functions directly. Dictionaries and user defaults share the store and load templates,
 * which reach either container through a thin adapter. Colours differ by route: archives hold four
 * components, while the other two hold one archived block. Writer and reader must agree on
 * suffixes and number types, so a change to either has to be made on both sides.
 */
#include "foundation/RecordCoding.h"

#include "foundation/TQCalibratedRGBColor.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQUserDefaults.h"

namespace {

// These suffixes are part of the stored format: after a rename, data saved earlier is no longer
// found. Their order must match the component order of the arrays they are paired with.
const char *const kVectorSuffixes[3] = {".x", ".y", ".z"};
const char *const kColorSuffixes[4] = {".red", ".green", ".blue", ".alpha"};
// Counted from 1, row first, so m[0][2] is stored under ".m13".
const char *const kMatrixSuffixes[3][3] = {
    {".m11", ".m12", ".m13"}, {".m21", ".m22", ".m23"}, {".m31", ".m32", ".m33"}};
const char *const kAmbientSuffix = ".ambient";
const char *const kDiffuseSuffix = ".diffuse";
const char *const kSpecularSuffix = ".specular";
const char *const kFocusSuffix = ".focus";

QString suffixed(const QString &key, const char *suffix)
{
    return key + QLatin1String(suffix);
}

// A dictionary and the user defaults store and look up objects by key alike;
// these two adapters let one code path serve both.
class DictionaryStore
{
public:
    // A const dictionary selects this constructor and leaves m_write null, so setValue must not be
    // called on such a store.
    explicit DictionaryStore(const QVariantMap &dictionary) : m_read(&dictionary) {}
    // Both pointers refer to the caller's dictionary. The adapter owns nothing and must not
    // outlive it.
    explicit DictionaryStore(QVariantMap &dictionary) : m_read(&dictionary), m_write(&dictionary) {}
    QVariant value(const QString &key) const { return m_read->value(key); }
    // Replaces a value already stored under the key.
    void setValue(const QString &key, const QVariant &value) { m_write->insert(key, value); }

private:
    const QVariantMap *m_read;
    QVariantMap *m_write = nullptr;
};

class DefaultsStore
{
public:
    // As with DictionaryStore, constness decides: only a store built from non-const defaults can
    // write.
    explicit DefaultsStore(const TQUserDefaults &defaults) : m_read(&defaults) {}
    explicit DefaultsStore(TQUserDefaults &defaults) : m_read(&defaults), m_write(&defaults) {}
    QVariant value(const QString &key) const { return m_read->objectForKey(key); }
    // setObject takes the value before the key, the reverse of this method.
    void setValue(const QString &key, const QVariant &value) { m_write->setObject(value, key); }

private:
    const TQUserDefaults *m_read;
    TQUserDefaults *m_write = nullptr;
};

// Stored numbers may come back as text (the defaults file) or as booleans.
double doubleFromValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    // Text such as "0.5" is converted; an invalid variant or text that is no number gives 0.0.
    return value.toDouble();
}

// With the key "axis" this writes "axis.x", "axis.y" and "axis.z". The store is passed by value,
// but a copy carries only pointers, so the writes reach the caller's container.
template <class Store>
void storeVectorRec(Store store, const QString &key, VectorRec vector)
{
    for (int i = 0; i < 3; ++i)
        store.setValue(suffixed(key, kVectorSuffixes[i]), QVariant(vector.xyz[i]));
}

// Components are read independently, so an entry without a usable number gives 0 for that
// component and leaves the others intact.
template <class Store>
VectorRec loadVectorRec(const Store &store, const QString &key)
{
    VectorRec vector;
    for (int i = 0; i < 3; ++i)
        vector.xyz[i] = doubleFromValue(store.value(suffixed(key, kVectorSuffixes[i])));
    return vector;
}

// One entry under the bare key, without suffixes. Component entries already stored beside it are
// neither updated nor removed, which does no harm to loading because loadColorRec looks at the
// bare key first.
template <class Store>
void storeColorRec(Store store, const QString &key, ColorRec color)
{
    store.setValue(key, QVariant(TQCalibratedRGBColor::archivedDataWithColorRec(color)));
}

template <class Store>
ColorRec loadColorRec(const Store &store, const QString &key)
{
    const QVariant archived = store.value(key);
    // Any value under the bare key settles the result. If it is not a byte array, or its data
    // cannot be decoded, the colour is ColorRec(0, 0, 0, 1), and the component entries are not
    // consulted.
    if (archived.isValid()) {
        const std::optional<ColorRec> color = archived.typeId() == QMetaType::QByteArray
                                                  ? TQCalibratedRGBColor::colorRecFromArchivedData(archived.toByteArray())
                                                  : std::nullopt;
        return color.value_or(ColorRec(0.0, 0.0, 0.0, 1.0));
    }
    // Without a bare entry the colour is put together from ".red" to ".alpha". If those are
    // missing too, all four components are 0, alpha included, unlike the fallback above.
    ColorRec color;
    for (int i = 0; i < 4; ++i)
        color.components[i] = doubleFromValue(store.value(suffixed(key, kColorSuffixes[i])));
    return color;
}

// The three coefficients are narrowed to float here, so 0.1 comes back as about 0.1000000015. The
// archive route in encodeReflectivityRec passes them as doubles.
template <class Store>
void storeReflectivityRec(Store store, const QString &key, ReflectivityRec material)
{
    store.setValue(suffixed(key, kAmbientSuffix), QVariant(float(material.ambient)));
    store.setValue(suffixed(key, kDiffuseSuffix), QVariant(float(material.diffuse)));
    store.setValue(suffixed(key, kSpecularSuffix), QVariant(float(material.specular)));
    store.setValue(suffixed(key, kFocusSuffix), QVariant(int(material.focus)));
}

template <class Store>
ReflectivityRec loadReflectivityRec(const Store &store, const QString &key)
{
    // Rounding through float again makes the text "0.1" load as the same number as a stored float
    // 0.1.
    const auto floatValue = [&](const char *suffix) { return double(float(doubleFromValue(store.value(suffixed(key, suffix))))); };
    ReflectivityRec material;
    material.ambient = floatValue(kAmbientSuffix);
    material.diffuse = floatValue(kDiffuseSuffix);
    material.specular = floatValue(kSpecularSuffix);
    const QVariant focus = store.value(suffixed(key, kFocusSuffix));
    // Read as a double and then truncated, so the text "12.7" gives 12; a direct integer
    // conversion of that text would fail and give 0.
    material.focus = focus.typeId() == QMetaType::Bool ? int32_t(focus.toBool()) : int32_t(focus.toDouble());
    return material;
}

} // namespace

void encodeVectorRec(TQKeyedArchiver &coder, const QString &key, VectorRec vector)
{
    for (int i = 0; i < 3; ++i)
        coder.encodeDouble(vector.xyz[i], suffixed(key, kVectorSuffixes[i]));
}

VectorRec decodeVectorRec(const TQKeyedUnarchiver &coder, const QString &key)
{
    VectorRec vector;
    for (int i = 0; i < 3; ++i)
        vector.xyz[i] = coder.decodeDoubleForKey(suffixed(key, kVectorSuffixes[i]));
    return vector;
}

// Writes separate components, not the single block of storeColorRec. The names are the ones
// loadColorRec falls back on.
void encodeColorRec(TQKeyedArchiver &coder, const QString &key, ColorRec color)
{
    for (int i = 0; i < 4; ++i)
        coder.encodeDouble(color.components[i], suffixed(key, kColorSuffixes[i]));
}

ColorRec decodeColorRec(const TQKeyedUnarchiver &coder, const QString &key)
{
    ColorRec color;
    for (int i = 0; i < 4; ++i)
        color.components[i] = coder.decodeDoubleForKey(suffixed(key, kColorSuffixes[i]));
    return color;
}

// focus travels as a 32-bit integer and the rest as doubles; decodeReflectivityRec asks for the
// same types.
void encodeReflectivityRec(TQKeyedArchiver &coder, const QString &key, ReflectivityRec material)
{
    coder.encodeDouble(material.ambient, suffixed(key, kAmbientSuffix));
    coder.encodeDouble(material.diffuse, suffixed(key, kDiffuseSuffix));
    coder.encodeDouble(material.specular, suffixed(key, kSpecularSuffix));
    coder.encodeInt32(material.focus, suffixed(key, kFocusSuffix));
}

ReflectivityRec decodeReflectivityRec(const TQKeyedUnarchiver &coder, const QString &key)
{
    ReflectivityRec material;
    material.ambient = coder.decodeDoubleForKey(suffixed(key, kAmbientSuffix));
    material.diffuse = coder.decodeDoubleForKey(suffixed(key, kDiffuseSuffix));
    material.specular = coder.decodeDoubleForKey(suffixed(key, kSpecularSuffix));
    material.focus = coder.decodeInt32ForKey(suffixed(key, kFocusSuffix));
    return material;
}

// Nine entries per matrix, one for each element.
void encodeMatrixRec(TQKeyedArchiver &coder, const QString &key, const MatrixRec &matrix)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            coder.encodeDouble(matrix.m[i][j], suffixed(key, kMatrixSuffixes[i][j]));
    }
}

MatrixRec decodeMatrixRec(const TQKeyedUnarchiver &coder, const QString &key)
{
    MatrixRec matrix;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            matrix.m[i][j] = coder.decodeDoubleForKey(suffixed(key, kMatrixSuffixes[i][j]));
    }
    return matrix;
}

// Uses the same ".x" and ".y" as a vector, so a point and a vector in one archive need different
// keys.
void encodePoint(TQKeyedArchiver &coder, const QString &key, const QPointF &point)
{
    coder.encodeDouble(point.x(), key + QStringLiteral(".x"));
    coder.encodeDouble(point.y(), key + QStringLiteral(".y"));
}

QPointF decodePoint(const TQKeyedUnarchiver &coder, const QString &key)
{
    return QPointF(coder.decodeDoubleForKey(key + QStringLiteral(".x")),
                   coder.decodeDoubleForKey(key + QStringLiteral(".y")));
}

// The corner goes through encodePoint under the same key, giving ".x", ".y", ".width" and
// ".height" side by side. decodePoint on a rectangle's key therefore yields its top left corner.
void encodeRect(TQKeyedArchiver &coder, const QString &key, const QRectF &rect)
{
    encodePoint(coder, key, rect.topLeft());
    coder.encodeDouble(rect.width(), key + QStringLiteral(".width"));
    coder.encodeDouble(rect.height(), key + QStringLiteral(".height"));
}

QRectF decodeRect(const TQKeyedUnarchiver &coder, const QString &key)
{
    return QRectF(decodePoint(coder, key), QSizeF(coder.decodeDoubleForKey(key + QStringLiteral(".width")),
                                                  coder.decodeDoubleForKey(key + QStringLiteral(".height"))));
}

// The non-const reference selects the writable adapter; making this parameter const would select
// the reading one and leave setValue with a null pointer.
void setVectorRecInDictionary(QVariantMap &dictionary, const QString &key, VectorRec vector)
{
    storeVectorRec(DictionaryStore(dictionary), key, vector);
}

void setVectorRecInDictionary(TQUserDefaults &defaults, const QString &key, VectorRec vector)
{
    storeVectorRec(DefaultsStore(defaults), key, vector);
}

VectorRec vectorRecFromDictionary(const QVariantMap &dictionary, const QString &key)
{
    return loadVectorRec(DictionaryStore(dictionary), key);
}

VectorRec vectorRecFromDefaults(const TQUserDefaults &defaults, const QString &key)
{
    return loadVectorRec(DefaultsStore(defaults), key);
}

// Goes through storeColorRec, so the dictionary receives a byte array under the key itself.
void setColorRecInDictionary(QVariantMap &dictionary, const QString &key, ColorRec color)
{
    storeColorRec(DictionaryStore(dictionary), key, color);
}

void setColorRecInDictionary(TQUserDefaults &defaults, const QString &key, ColorRec color)
{
    storeColorRec(DefaultsStore(defaults), key, color);
}

ColorRec colorRecFromDictionary(const QVariantMap &dictionary, const QString &key)
{
    return loadColorRec(DictionaryStore(dictionary), key);
}

// Colours kept in the defaults as separate components are still read, provided nothing is stored
// under the bare key.
ColorRec colorRecFromDefaults(const TQUserDefaults &defaults, const QString &key)
{
    return loadColorRec(DefaultsStore(defaults), key);
}

void setReflectivityRecInDictionary(QVariantMap &dictionary, const QString &key, ReflectivityRec material)
{
    storeReflectivityRec(DictionaryStore(dictionary), key, material);
}

void setReflectivityRecInDictionary(TQUserDefaults &defaults, const QString &key, ReflectivityRec material)
{
    storeReflectivityRec(DefaultsStore(defaults), key, material);
}

ReflectivityRec reflectivityRecFromDictionary(const QVariantMap &dictionary, const QString &key)
{
    return loadReflectivityRec(DictionaryStore(dictionary), key);
}

// An overload for the user defaults, although its name speaks of a dictionary; the argument type
// picks the container.
ReflectivityRec reflectivityRecFromDictionary(const TQUserDefaults &defaults, const QString &key)
{
    return loadReflectivityRec(DefaultsStore(defaults), key);
}
