// The formatter classes by the names interface files use for them.
#include "foundation/TQFormatter.h"

#include "foundation/TQMillerIndicesFormatter.h"
#include "foundation/TQSiteCoordinateFormatter.h"
#include "foundation/TQSiteOccupancyFormatter.h"
#include "foundation/TQSpacegroupFormatter.h"

#include <QHash>

#include <functional>
#include <mutex>

namespace {

using Factory = std::function<std::shared_ptr<TQFormatter>()>;

template <typename T>
Factory made()
{
    return [] { return std::make_shared<T>(); };
}

const QHash<QString, Factory> &factories()
{
    static const QHash<QString, Factory> table{
        {QStringLiteral("TQSiteOccupancyFormatter"), made<TQSiteOccupancyFormatter>()},
        {QStringLiteral("TQSpacegroupFormatter"), made<TQSpacegroupFormatter>()},
        {QStringLiteral("TQMillerIndicesFormatter"), made<TQMillerIndicesFormatter>()},
        {QStringLiteral("TQSiteCoordinateFormatter"), made<TQSiteCoordinateFormatter>()},
    };
    return table;
}

} // namespace

std::shared_ptr<TQFormatter> TQFormatter::formatterForName(const QString &name)
{
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<TQFormatter>> instances;
    const auto factory = factories().constFind(name);
    if (factory == factories().constEnd())
        return nullptr;
    std::lock_guard lock(mutex);
    std::shared_ptr<TQFormatter> &instance = instances[name];
    if (!instance)
        instance = (*factory)();
    return instance;
}

QStringList TQFormatter::formatterNames()
{
    QStringList names = factories().keys();
    names.sort();
    return names;
}
