// Small pieces the atoms and bonds managers share about their holders: one
// holder per structure in a map keyed weakly by the structure, and a list of
// them in draw order.
#pragma once

#include "platform/TQLog.h"

#include <QString>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace TQManagerHolders {

// Drops the structure's holder from the map and from the draw-order list.
template <typename Map, typename Holder>
void forgetHolderOfStructure(const typename Map::key_type &key, Map &holders, std::vector<Holder> &list)
{
    const auto found = holders.find(key);
    if (found == holders.end())
        return;
    std::erase(list, found->second);
    holders.erase(found);
}

// Whether any holder of the list (null entries skipped) satisfies the predicate.
template <typename Holder, typename Predicate>
bool anyHolder(const std::vector<std::shared_ptr<Holder>> &list, Predicate predicate)
{
    return std::any_of(list.begin(), list.end(),
                       [&predicate](const std::shared_ptr<Holder> &holder) { return holder && predicate(*holder); });
}

// Runs one kind's processing; whatever goes wrong in it (no memory for a huge
// structure) is logged with the kind's message instead of leaving the frame
// with the busy lock held.
template <typename Work>
void runLoggingFailure(const char *failureMessage, Work work)
{
    try {
        work();
    } catch (const std::exception &error) {
        TQLog::processLog(QStringLiteral("%1 (%2)").arg(QLatin1String(failureMessage), QString::fromUtf8(error.what())));
    } catch (...) {
        TQLog::processLog(QLatin1String(failureMessage));
    }
}

} // namespace TQManagerHolders
