// The formatter classes by the names interface files use for them.
#include "foundation/TQFormatter.h"

#include "structure/TQFormulaFormatter.h"
#include "foundation/TQMillerIndicesFormatter.h"
#include "foundation/TQNamedInstances.h"
#include "foundation/TQSiteCoordinateFormatter.h"
#include "model/TQSiteOccupancyFormatter.h"
#include "foundation/TQSpacegroupFormatter.h"
#include "structure/TQSubscriptedFormulaFormatter.h"

namespace {

using Formatters = TQNamedInstances<TQFormatter>;

// The one registry behind both static lookups. It is built on the first call, so code that runs
// during static initialisation can already use it.
Formatters &formatters()
{
    // Each key is the exact text a caller passes to formatterForName, so changing a key breaks
    // lookups by the old name. A new formatter needs its own entry here to be found.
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

} // namespace

std::shared_ptr<TQFormatter> TQFormatter::formatterForName(const QString &name)
{
    return formatters().instanceForName(name);
}

// Read from the same registry that formatterForName searches, so the two cannot drift apart.
QStringList TQFormatter::formatterNames()
{
    return formatters().names();
}
