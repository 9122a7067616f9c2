// The transformer classes by the names interface files use for them.
#include "foundation/TQValueTransformer.h"

#include "foundation/TQColorButtonTransformer.h"
#include "foundation/TQDoubleGreaterThanZero.h"
#include "foundation/TQDoubleNonZero.h"
#include "foundation/TQDoubleToStringTransformer.h"
#include "foundation/TQGreaterThanN.h"
#include "foundation/TQInvertValueTransformer.h"
#include "foundation/TQLessThanN.h"
#include "foundation/TQMultiplierTransformer.h"
#include "foundation/TQNegateFloatValue.h"
#include "foundation/TQPreviewImageTransformer.h"
#include "foundation/TQValueIsN.h"
#include "foundation/TQValueMinusOne.h"
#include "foundation/TQValuePlusOne.h"
#include "model/TQThermalEllipsoidType.h"

#include <QHash>

#include <functional>
#include <mutex>

namespace {

using Factory = std::function<std::shared_ptr<TQValueTransformer>()>;

// Gives a factory that only default-constructs T, for classes that need no further setup to exist.
// A TQValueIsN made this way compares with 0 until someone calls initWithNValue. T must derive
// from TQValueTransformer, as the pointer is converted to the base on return.
template <typename T>
Factory made()
{
    return [] { return std::make_shared<T>(); };
}

// The fixed-value subclasses are made through their initialiser.
template <typename T>
Factory initialised()
{
    // init is called while the pointer still has type T, so the class's own init runs:
    // TQValueIsThree gets N = 3 here. Made through the plain factory, it would keep N = 0.
    return [] {
        auto transformer = std::make_shared<T>();
        transformer->init();
        return transformer;
    };
}

// The table is built on first call, in the thread-safe way of local statics, and never changes
// afterwards, so it can be read without a lock. A new transformer needs an entry here to be found
// by name, and one with an init must use initialised rather than made.
const QHash<QString, Factory> &factories()
{
    static const QHash<QString, Factory> table{
        {QStringLiteral("TQColorButtonTransformer"), made<TQColorButtonTransformer>()},
        {QStringLiteral("TQPreviewImageTransformer"), made<TQPreviewImageTransformer>()},
        {QStringLiteral("TQGreaterThanN"), made<TQGreaterThanN>()},
        {QStringLiteral("TQLessThanN"), made<TQLessThanN>()},
        {QStringLiteral("TQValueIsN"), made<TQValueIsN>()},
        {QStringLiteral("TQDoubleGreaterThanZero"), made<TQDoubleGreaterThanZero>()},
        {QStringLiteral("TQDoubleNonZero"), made<TQDoubleNonZero>()},
        {QStringLiteral("TQNegateFloatValue"), made<TQNegateFloatValue>()},
        {QStringLiteral("TQMultiplierTransformer"), made<TQMultiplierTransformer>()},
        {QStringLiteral("TQValueMinusOne"), made<TQValueMinusOne>()},
        {QStringLiteral("TQValuePlusOne"), made<TQValuePlusOne>()},
        {QStringLiteral("TQInvertValueTransformer"), made<TQInvertValueTransformer>()},
        {QStringLiteral("TQDoubleToStringTransformer"), made<TQDoubleToStringTransformer>()},
        {QStringLiteral("TQThermalEllipsoidType"), made<TQThermalEllipsoidType>()},
        {QStringLiteral("TQGreaterThanZero"), initialised<TQGreaterThanZero>()},
        {QStringLiteral("TQGreaterThanOne"), initialised<TQGreaterThanOne>()},
        {QStringLiteral("TQGreaterThanTwo"), initialised<TQGreaterThanTwo>()},
        {QStringLiteral("TQGreaterThanThree"), initialised<TQGreaterThanThree>()},
        {QStringLiteral("TQGreaterThanFour"), initialised<TQGreaterThanFour>()},
        {QStringLiteral("TQGreaterThanFive"), initialised<TQGreaterThanFive>()},
        {QStringLiteral("TQLessThanZero"), initialised<TQLessThanZero>()},
        {QStringLiteral("TQLessThanOne"), initialised<TQLessThanOne>()},
        {QStringLiteral("TQLessThanTwo"), initialised<TQLessThanTwo>()},
        {QStringLiteral("TQLessThanThree"), initialised<TQLessThanThree>()},
        {QStringLiteral("TQLessThanFour"), initialised<TQLessThanFour>()},
        {QStringLiteral("TQLessThanFive"), initialised<TQLessThanFive>()},
        {QStringLiteral("TQValueIsZero"), initialised<TQValueIsZero>()},
        {QStringLiteral("TQValueIsOne"), initialised<TQValueIsOne>()},
        {QStringLiteral("TQValueIsTwo"), initialised<TQValueIsTwo>()},
        {QStringLiteral("TQValueIsThree"), initialised<TQValueIsThree>()},
        {QStringLiteral("TQValueIsFour"), initialised<TQValueIsFour>()},
        {QStringLiteral("TQValueIsFive"), initialised<TQValueIsFive>()},
        {QStringLiteral("TQValueIsSix"), initialised<TQValueIsSix>()},
        {QStringLiteral("TQValueIsSeven"), initialised<TQValueIsSeven>()},
        {QStringLiteral("TQValueIsEight"), initialised<TQValueIsEight>()},
        {QStringLiteral("TQValueIsNine"), initialised<TQValueIsNine>()},
        {QStringLiteral("TQFractionToPercent"), initialised<TQFractionToPercent>()},
        {QStringLiteral("TQBytesToMegabytes"), initialised<TQBytesToMegabytes>()},
        {QStringLiteral("TQBytesToKilobytes"), initialised<TQBytesToKilobytes>()},
        {QStringLiteral("TQMegabytesToBytes"), initialised<TQMegabytesToBytes>()},
        {QStringLiteral("TQKilobytesToBytes"), initialised<TQKilobytesToBytes>()},
    };
    return table;
}

} // namespace

// Returns one shared object per name, created on first request and kept until the program ends.
// Asking twice for "TQValueIsThree" gives the same pointer, so a change to a settable transformer,
// such as a new N on "TQValueIsN", reaches all its holders. The mutex guards the creation and
// lookup of instances, not their later use.
std::shared_ptr<TQValueTransformer> TQValueTransformer::valueTransformerForName(const QString &name)
{
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<TQValueTransformer>> instances;
    const auto factory = factories().constFind(name);
    // Unknown names leave before the instance map is touched, since indexing it would add a null
    // entry for each of them.
    if (factory == factories().constEnd())
        return nullptr;
    std::lock_guard lock(mutex);
    // The reference points into the map and stays valid because nothing else can insert while the
    // lock is held. The factory also runs under this lock, so a constructor or init must not call
    // this method: std::mutex is not recursive.
    std::shared_ptr<TQValueTransformer> &instance = instances[name];
    // A null pointer means the name is being asked for the first time, or that an earlier factory
    // call threw; either way it is made now.
    if (!instance)
        instance = (*factory)();
    return instance;
}

QStringList TQValueTransformer::valueTransformerNames()
{
    // Lists the names on offer, whether or not their objects exist yet. QHash keeps its keys in no
    // fixed order, so sorting makes the result repeatable.
    QStringList names = factories().keys();
    names.sort();
    return names;
}
