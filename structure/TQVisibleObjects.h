#pragma once

#include "model/TQSelection.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The objects one frame drew, in the order drawn, for picking. A crystal draws
// millions of atoms and bonds a frame, so an entry is four bytes: the place of
// the object in one of a few element lists that the frame drew from (the list
// itself is kept, so every object it names lives as long as the entries), or
// of an object recorded on its own. Nothing is counted on the objects
// themselves while a frame records them; picking hands out the reference the
// list holds. The list also knows whether its entries stand front-most first
// (sortFrontFirst), which picking asks for once per frame.
class TQVisibleObjects
{
public:
    using Entry = uint32_t;

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void reserve(std::size_t count) { m_entries.reserve(count); }
    // Forgets the entries and their order and lets the kept lists go.
    void clear();

    // Keeps the list while the entries live, so that its objects can be
    // recorded by place (add, entryOf). A list kept already is not kept twice.
    template <class T>
    void keepList(const std::shared_ptr<const std::vector<std::shared_ptr<T>>> &list)
    {
        if (!list || list->empty() || list->size() > kMaxPlace + 1 || slotOfList(list->data()) != kNoSlot)
            return;
        if (m_lists.size() == kListSlots)
            return;
        m_lists.push_back({list, list->data(), list->size(), &KeptList::rawOf<T>, &KeptList::sharedOf<T>});
    }

    // Records the object: by its place when `object` is an element of a kept
    // list, else on its own. A null object is recorded as missing.
    template <class T>
    void add(const std::shared_ptr<T> &object)
    {
        if (const Entry entry = entryOf(&object); entry != kNoEntry) {
            m_entries.push_back(entry);
            return;
        }
        addOnItsOwn(object);
    }
    void addOnItsOwn(std::shared_ptr<TQSelection> object);

    // The entry of an element of a kept list (`element` points into it), or
    // kNoEntry. Safe on many threads at once.
    static constexpr Entry kNoEntry = UINT32_MAX;
    template <class T>
    Entry entryOf(const std::shared_ptr<T> *element) const
    {
        const auto address = reinterpret_cast<std::uintptr_t>(element);
        for (std::size_t slot = 0; slot < m_lists.size(); ++slot) {
            const KeptList &list = m_lists[slot];
            const auto first = reinterpret_cast<std::uintptr_t>(list.data);
            if (address < first || address >= first + list.count * sizeof(std::shared_ptr<T>))
                continue;
            const std::size_t place = (address - first) / sizeof(std::shared_ptr<T>);
            if (static_cast<const void *>(static_cast<const std::shared_ptr<T> *>(list.data) + place) != element)
                continue;
            return Entry(slot << kPlaceBits) | Entry(place);
        }
        return kNoEntry;
    }

    // Room for `count` more entries at the end, for callers that fill them in
    // (on many threads) with entryOf.
    std::span<Entry> extend(std::size_t count);

    // Records the elements at `places` of the list, in order: by place when
    // the list can be kept, else each on its own.
    template <class T>
    void addPlacesOfList(const std::shared_ptr<const std::vector<std::shared_ptr<T>>> &list,
                         std::span<const uint32_t> places)
    {
        if (!list || places.empty())
            return;
        keepList(list);
        const std::size_t slot = slotOfList(list->data());
        if (slot == kNoSlot) {
            for (const uint32_t place : places)
                addOnItsOwn((*list)[place]);
            return;
        }
        const Entry listBits = Entry(slot << kPlaceBits);
        const std::span<Entry> entries = extend(places.size());
        for (std::size_t i = 0; i < places.size(); ++i)
            entries[i] = listBits | places[i];
    }

    // The object of an entry; null when missing.
    TQSelection *objectAt(std::size_t index) const;
    // The same with the reference its list (or its own record) holds.
    std::shared_ptr<TQSelection> sharedObjectAt(std::size_t index) const;
    bool holds(const TQSelection *object) const;

    // Orders the entries by depth, front-most first (a missing object first,
    // so that a walk meets it, and an unreadable depth last), unless they
    // stand so already. Entries added after an ordering wait for the next
    // one, after clear or forgetFrontFirstOrder.
    void sortFrontFirst();
    bool isSortedFrontFirst() const { return m_sortedFrontFirst; }
    // The objects moved in depth (the view turned): the next sortFrontFirst
    // orders the entries again.
    void forgetFrontFirstOrder() { m_sortedFrontFirst = false; }

    void swapEntries(std::size_t a, std::size_t b) { std::swap(m_entries[a], m_entries[b]); }
    // Orders the entries by key(object), larger first, equal keys keeping
    // their order; each key is asked once.
    template <class Key>
    void stableSortLargestFirst(Key key);

private:
    static constexpr unsigned kPlaceBits = 29;
    static constexpr Entry kMaxPlace = (Entry(1) << kPlaceBits) - 1;
    static constexpr std::size_t kListSlots = 7;
    static constexpr std::size_t kOwnSlot = 7;
    static constexpr std::size_t kNoSlot = SIZE_MAX;

    struct KeptList {
        std::shared_ptr<const void> owner;
        const void *data = nullptr;
        std::size_t count = 0;
        TQSelection *(*raw)(const void *data, std::size_t place) = nullptr;
        std::shared_ptr<TQSelection> (*shared)(const void *data, std::size_t place) = nullptr;

        template <class T>
        static TQSelection *rawOf(const void *data, std::size_t place)
        {
            return static_cast<const std::shared_ptr<T> *>(data)[place].get();
        }
        template <class T>
        static std::shared_ptr<TQSelection> sharedOf(const void *data, std::size_t place)
        {
            return static_cast<const std::shared_ptr<T> *>(data)[place];
        }
    };

    std::size_t slotOfList(const void *data) const;
    void sortEntriesByKeys(std::vector<double> &keys);

    std::vector<Entry> m_entries;
    std::vector<KeptList> m_lists;
    std::vector<std::shared_ptr<TQSelection>> m_ownObjects;
    bool m_sortedFrontFirst = false;
};

template <class Key>
void TQVisibleObjects::stableSortLargestFirst(Key key)
{
    std::vector<double> keys(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        keys[i] = key(objectAt(i));
    sortEntriesByKeys(keys);
}
