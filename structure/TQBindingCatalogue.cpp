// The formatter and value-transformer classes by the names interface files
// use for them. The catalogue sits above the model and the structures because
// some of the classes it names work on their objects.
#include "structure/TQBindingCatalogue.h"

#include "foundation/TQColorButtonTransformer.h"
#include "foundation/TQDoubleGreaterThanZero.h"
#include "foundation/TQDoubleNonZero.h"
#include "foundation/TQDoubleToStringTransformer.h"
#include "foundation/TQGreaterThanN.h"
#include "foundation/TQInvertValueTransformer.h"
#include "foundation/TQLessThanN.h"
#include "foundation/TQMillerIndicesFormatter.h"
#include "foundation/TQMultiplierTransformer.h"
#include "foundation/TQNamedInstances.h"
#include "foundation/TQNegateFloatValue.h"
#include "foundation/TQPreviewImageTransformer.h"
#include "foundation/TQSiteCoordinateFormatter.h"
#include "foundation/TQSpacegroupFormatter.h"
#include "foundation/TQValueIsN.h"
#include "foundation/TQValueMinusOne.h"
#include "foundation/TQValuePlusOne.h"
#include "model/TQSiteOccupancyFormatter.h"
#include "model/TQThermalEllipsoidType.h"
#include "structure/TQFormulaFormatter.h"
#include "structure/TQSubscriptedFormulaFormatter.h"

namespace {


using Formatters = TQNamedInstances<TQFormatter>;

// The table is a local static, so it is built on the first call and not during program start-up,
// and C++ guarantees that concurrent first calls build it once. It is returned by reference
// because a copy would be a second table beside the shared one.
Formatters &formatters()
{
    // The keys are plain strings with no tie to the C++ class names: renaming a class leaves its
    // key unchanged, and a changed key no longer matches the interface files that use the old one.
    // A new formatter needs its header included above and a row here.
    static Formatters instances({
        {QStringLiteral("TQSiteOccupancyFormatter"), Formatters::made<TQSiteOccupancyFormatter>()},
        {QStringLiteral("TQSpacegroupFormatter"), Formatters::made<TQSpacegroupFormatter>()},
        {QStringLiteral("TQMillerIndicesFormatter"), Formatters::made<TQMillerIndicesFormatter>()},
        {QStringLiteral("TQSiteCoordinateFormatter"), Formatters::made<TQSiteCoordinateFormatter>()},
        {QStringLiteral("TQFormulaFormatter"), Formatters::made<TQFormulaFormatter>()},
        {QStringLiteral("TQSubscriptedFormulaFormatter"), Formatters::made<TQSubscriptedFormulaFormatter>()},
    });
    return instances;
}


using Transformers = TQNamedInstances<TQValueTransformer>;
using Factory = Transformers::Factory;

// Gives the plain rows the same return type and short spelling as initialised<T>(), so that the
// table below shows at a glance which of the two ways each class is made.
template <typename T>
Factory made()
{
    return Transformers::made<T>();
}

// The fixed-value subclasses are made through their initialiser.
template <typename T>
Factory initialised()
{
    // Nothing is constructed when the table row is written; the row holds this function, and the
    // object comes into being when it is called. It captures nothing, so it can be kept and called
    // at any later time.
    return [] {
        auto transformer = std::make_shared<T>();
        // Runs before the pointer is handed out, so whoever receives the transformer gets it with
        // init() already done.
        transformer->init();
        return transformer;
    };
}

// Built on first use in the same way as formatters(), but as a separate table: asking for a
// formatter does not build this one, and a name listed here is not found among the formatters.
Transformers &transformers()
{
    // Choose the maker by the class: the general ones, such as TQGreaterThanN, use made, while
    // those with a fixed value, such as TQGreaterThanZero, use initialised so that init() is
    // called. The compiler does not catch a fixed-value class listed with made, as both makers
    // return a Factory.
    static Transformers instances({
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
    });
    return instances;
}

} // namespace


// Callers asking for the same name share one object, so a setting changed on it is seen by all of
// them. The name is looked up among the formatters only; a transformer's name gives nullptr, which
// the caller has to expect.
std::shared_ptr<TQFormatter> TQBindingCatalogue::formatterForName(const QString &name)
{
    return formatters().instanceForName(name);
}

// Takes the names from the same table that answers the lookups, so the list cannot drift apart
// from what formatterForName knows.
QStringList TQBindingCatalogue::formatterNames()
{
    return formatters().names();
}


// Searches the transformer table only, and shares its instances between callers as
// formatterForName does.
std::shared_ptr<TQValueTransformer> TQBindingCatalogue::valueTransformerForName(const QString &name)
{
    return transformers().instanceForName(name);
}

// Reads the lookup table itself, so a row added there shows up here without further change.
QStringList TQBindingCatalogue::valueTransformerNames()
{
    return transformers().names();
}
