#pragma once

#include "structure/TQStructureArrays.h"

#include <memory>
#include <vector>

// A structure's immutable element lists, made from the elements a test built.
inline TQAtomArrayRef arrayOf(std::vector<std::shared_ptr<TQAtom>> atoms)
{
    return std::make_shared<const std::vector<std::shared_ptr<TQAtom>>>(std::move(atoms));
}

inline TQSiteArrayRef siteArrayOf(std::vector<std::shared_ptr<TQSite>> sites)
{
    return std::make_shared<const std::vector<std::shared_ptr<TQSite>>>(std::move(sites));
}
