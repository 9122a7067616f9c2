#pragma once

#include "structure/TQStructure.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

// The change detection every kind of atoms-manager element goes through
// before its records are rebuilt. The maps are keyed by structure: queued
// (cards of this replot), current (cards of the last build) and holders (the
// GPU records built from them), plus the list of holders the passes walk.
//
// Kind supplies:
//   bool isUnchanged(const std::shared_ptr<TQStructure> &, Entries &queued)
//   void forgetChanged(const std::weak_ptr<TQStructure> &)  (extra state of a
//        changed structure, e.g. the pie-chart holder of atoms)
template <typename Entries, typename Holder>
class TQDrawListChanges
{
public:
    using Key = std::weak_ptr<TQStructure>;
    template <typename Value>
    using Map = std::map<Key, Value, std::owner_less<>>;
    using HolderList = std::vector<std::shared_ptr<Holder>>;

    TQDrawListChanges(Map<Entries> &queued, Map<Entries> &current, Map<std::shared_ptr<Holder>> &holders,
                      HolderList &list)
        : m_queued(queued), m_current(current), m_holders(holders), m_list(list)
    {
    }

    // Drops what changed or left; answers whether any visible queued
    // structure must be rebuilt. With nothing queued every holder goes.
    template <typename Kind>
    bool detect(Kind &kind)
    {
        if (m_queued.empty()) {
            m_list.clear();
            m_current.clear();
            m_holders.clear();
            return false;
        }
        HolderList working = m_list;
        bool anyChanged = false;
        for (auto &[key, entries] : m_queued) {
            const std::shared_ptr<TQStructure> structure = key.lock();
            if (!structure || !structure->visible())
                continue;
            const auto current = m_current.find(key);
            if (current != m_current.end() && kind.isUnchanged(structure, entries))
                continue;
            anyChanged = true;
            m_current.erase(key);
            kind.forgetChanged(key);
            dropHolderOf(key, working);
        }
        for (const std::shared_ptr<Holder> &holder : m_list) {
            const std::shared_ptr<TQStructure> structure = holder ? holder->structure() : nullptr;
            if (structure && m_queued.find(Key(structure)) != m_queued.end())
                continue;
            if (holder)
                holder->clear();
            std::erase(working, holder);
            if (structure) {
                m_holders.erase(Key(structure));
                m_current.erase(Key(structure));
            }
        }
        // Structures that have gone can no longer be looked up by their holder.
        std::erase_if(m_holders, [](const auto &entry) { return entry.first.expired(); });
        std::erase_if(m_current, [](const auto &entry) { return entry.first.expired(); });
        m_list = std::move(working);
        return anyChanged;
    }

    // Registers a new holder for the structure, replacing the one it had.
    void replaceHolder(const Key &key, const std::shared_ptr<Holder> &holder)
    {
        if (const auto previous = m_holders.find(key); previous != m_holders.end())
            std::erase(m_list, previous->second);
        m_list.push_back(holder);
        m_holders[key] = holder;
    }

    // Clears and forgets the structure's holder.
    void dropHolderOf(const Key &key, HolderList &list)
    {
        const auto holder = m_holders.find(key);
        if (holder == m_holders.end())
            return;
        if (holder->second) {
            holder->second->clear();
            std::erase(list, holder->second);
        }
        m_holders.erase(holder);
    }
    void dropHolderOf(const Key &key) { dropHolderOf(key, m_list); }

private:
    Map<Entries> &m_queued;
    Map<Entries> &m_current;
    Map<std::shared_ptr<Holder>> &m_holders;
    HolderList &m_list;
};
