#pragma once

#include "foundation/TQPropertyLock.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// A group of property values that many model objects hold alike (a bond's
// rule, style, colours and material; an atom's flags, styles, colour and
// radii), kept in one record that the objects share instead of a copy each.
//
// Reads and writes are whole under the property lock of the holder, as with
// TQAtomicProperty. A change writes into the record when the holder has the
// only reference to it; otherwise the changed values go into another record,
// looked up first among the records this thread made or shared last, so
// objects changed alike (the bonds of one rule read from a document, the atoms
// of one site, every bond turned to red/blue stereo colours) go on sharing.
//
// R is a plain record whose default is all zero, with sameAs(other): every
// value the same, bit for bit. No record (the root state) reads as that
// default.
template <class R>
class TQSharedRecordProperty
{
public:
    using Ref = std::shared_ptr<R>;

    // While one lives on a thread, the records that this thread's changes
    // let go of are kept in it instead of being counted down there and then:
    // holders on many threads leaving one shared record would all count it
    // down at once, each count a trip of its cache line between the cores.
    // The kept records are taken and dropped in one place once the threads
    // are done (taken by the collector's thread; one per thread at a time).
    class ReleasedRecords
    {
    public:
        ReleasedRecords() : m_outer(std::exchange(current(), this)) {}
        ~ReleasedRecords() { current() = m_outer; }
        ReleasedRecords(const ReleasedRecords &) = delete;
        ReleasedRecords &operator=(const ReleasedRecords &) = delete;

        std::vector<Ref> take() { return std::move(m_kept); }

        // Keeps the record in this thread's collector, if any; else drops it.
        static void release(Ref &&record)
        {
            if (!record)
                return;
            if (ReleasedRecords *collector = current())
                collector->m_kept.push_back(std::move(record));
            else
                record.reset();
        }

    private:
        static ReleasedRecords *&current()
        {
            thread_local ReleasedRecords *collector = nullptr;
            return collector;
        }

        ReleasedRecords *m_outer;
        std::vector<Ref> m_kept;
    };

    TQSharedRecordProperty() = default;
    TQSharedRecordProperty(const TQSharedRecordProperty &other) : m_record(other.load()) {}
    TQSharedRecordProperty &operator=(const TQSharedRecordProperty &other)
    {
        if (this != &other)
            store(other.load());
        return *this;
    }

    // f(record) under the lock; f must only read and take no other lock.
    template <class Read>
    auto read(Read f) const
    {
        TQPropertyLock::Guard guard(this);
        return f(m_record ? *m_record : zeroRecord());
    }

    template <class T>
    T get(T R::*field) const
    {
        return read([field](const R &record) { return record.*field; });
    }

    // A field set to what it was last set to on this thread, in a holder of
    // the record that set started from, takes that set's result without a
    // copy or a search (a frame setting every bond's radius alike).
    template <class T>
    void set(T R::*field, const T &value)
    {
        if constexpr (!std::is_trivially_copyable_v<T>) {
            update([field, &value](R &record) { record.*field = value; });
        } else {
            ReleasedRecords::release(exchangeField(field, value));
        }
    }

    // Applies change(record) to this holder's values.
    template <class Change>
    void update(Change change)
    {
        Ref released;
        TQPropertyLock::Guard guard(this);
        // Nobody else can take a reference without this lock: the record is
        // this holder's alone.
        if (m_record && m_record.use_count() == 1) {
            change(*m_record);
            return;
        }
        R changed = m_record ? *m_record : zeroRecord();
        change(changed);
        if (changed.sameAs(m_record ? *m_record : zeroRecord()))
            return;
        released = std::exchange(m_record, sharedRecord(std::move(changed)));
    }

    // The same change applied to many holders in a row (every atom and bond
    // turned to red/blue stereo colours and back, each frame): a holder whose
    // record is the one the last change of this kind on this thread started
    // from takes that change's result without copying. `kind` names the
    // change and every argument it depends on.
    template <class Change>
    void updateAlike(int kind, Change change)
    {
        struct LastChange {
            int kind = -1;
            Ref from;
            Ref to;
        };
        thread_local LastChange last;
        Ref released;
        TQPropertyLock::Guard guard(this);
        if (m_record && last.kind == kind && m_record == last.from) {
            released = std::exchange(m_record, last.to);
            return;
        }
        if (!m_record || m_record.use_count() > 1) {
            Ref from = m_record;
            R changed = m_record ? *m_record : zeroRecord();
            change(changed);
            released = std::exchange(m_record, sharedRecord(std::move(changed)));
            last = LastChange{kind, std::move(from), m_record};
            return;
        }
        change(*m_record);
    }

    // Sets a field that holds references (a label, a list, a weak link),
    // sharing a record of this thread's recent ones that holds the result:
    // records are compared in place (R::same, R::sameApartFrom), so none of
    // the references is copied and dropped on the way, which would count on
    // objects that many holders share from many threads.
    template <class T, class V>
    void setSharedField(T R::*field, const V &value)
    {
        Ref released;
        TQPropertyLock::Guard guard(this);
        const R &current = m_record ? *m_record : zeroRecord();
        if (R::same(current.*field, value))
            return;
        if (m_record && m_record.use_count() == 1) {
            (*m_record).*field = value;
            return;
        }
        Ref record = recentRecordWhere([&current, field, &value](const R &recent) {
            return R::same(recent.*field, value) && recent.template sameApartFrom<T>(current);
        });
        if (!record) {
            R changed = current;
            changed.*field = value;
            record = madeRecord(std::move(changed));
        }
        released = std::exchange(m_record, std::move(record));
    }

    // Changes several fields at once the same way: matches(recent, current)
    // tells whether a recent record holds current with the change applied,
    // compared in place; change(record) applies it to a copy when none does.
    template <class Matches, class Change>
    void updateSharing(Matches matches, Change change)
    {
        Ref released;
        TQPropertyLock::Guard guard(this);
        const R &current = m_record ? *m_record : zeroRecord();
        Ref record = recentRecordWhere([&matches, &current](const R &recent) { return matches(recent, current); });
        if (!record) {
            R changed = current;
            change(changed);
            if (changed.sameAs(current))
                return;
            record = madeRecord(std::move(changed));
        }
        if (record != m_record)
            released = std::exchange(m_record, std::move(record));
    }

    // The values whole.
    R value() const
    {
        return read([](const R &record) { return record; });
    }
    void setValue(const R &values)
    {
        setValueWhere([&values](const R &recent) { return recent.sameAs(values); }, [&values] { return values; });
    }

    // The record itself, for another holder to share.
    Ref load() const
    {
        TQPropertyLock::Guard guard(this);
        return m_record;
    }
    void store(Ref record)
    {
        TQPropertyLock::Guard guard(this);
        std::swap(m_record, record);
    }

    // A record holding the values: one this thread made or shared lately
    // when it holds the same, else a new one.
    static Ref sharedRecord(R values)
    {
        Ref record = recentRecordWhere([&values](const R &recent) { return recent.sameAs(values); });
        return record ? record : madeRecord(std::move(values));
    }

    // Shares the record of this thread's recent ones that matches(record)
    // accepts, else one of make(): the values need not be built (nor the
    // references they hold taken) when a recent record holds them.
    template <class Matches, class Make>
    void setValueWhere(Matches matches, Make make)
    {
        Ref record = recentRecordWhere(matches);
        if (!record)
            record = madeRecord(make());
        Ref released;
        TQPropertyLock::Guard guard(this);
        released = std::exchange(m_record, std::move(record));
    }

private:
    template <class T>
    struct LastSet {
        Ref from;
        Ref to;
        T R::*field = nullptr;
        T value{};
    };

    // The field set under the lock; the record let go of, to be released
    // once the lock is given back.
    template <class T>
    Ref exchangeField(T R::*field, const T &value)
    {
        thread_local LastSet<T> last;
        Ref released;
        LastSet<T> replaced;
        TQPropertyLock::Guard guard(this);
        if (m_record && m_record == last.from && last.field == field && sameBits(last.value, value))
            return std::exchange(m_record, last.to);
        if (m_record && m_record.use_count() == 1) {
            (*m_record).*field = value;
            return nullptr;
        }
        R changed = m_record ? *m_record : zeroRecord();
        changed.*field = value;
        if (changed.sameAs(m_record ? *m_record : zeroRecord()))
            return nullptr;
        Ref from = m_record;
        released = std::exchange(m_record, sharedRecord(std::move(changed)));
        if (from)
            replaced = std::exchange(last, LastSet<T>{std::move(from), m_record, field, value});
        return released;
    }

    template <class T>
    static bool sameBits(const T &a, const T &b)
    {
        return std::memcmp(static_cast<const void *>(&a), static_cast<const void *>(&b), sizeof(T)) == 0;
    }

    static constexpr std::size_t recentRecordCount()
    {
        if constexpr (requires { R::kRecentRecordCount; })
            return R::kRecentRecordCount;
        else
            return 4;
    }

    struct RecentRecords {
        std::array<Ref, recentRecordCount()> records;
        std::size_t next = 0;
    };

    static RecentRecords &recentRecords()
    {
        thread_local RecentRecords recent;
        return recent;
    }

    template <class Matches>
    static Ref recentRecordWhere(const Matches &matches)
    {
        for (const Ref &record : recentRecords().records) {
            if (record && matches(std::as_const(*record)))
                return record;
        }
        return nullptr;
    }

    static Ref madeRecord(R values)
    {
        RecentRecords &recent = recentRecords();
        Ref made = std::make_shared<R>(std::move(values));
        recent.records[recent.next] = made;
        recent.next = (recent.next + 1) % recent.records.size();
        return made;
    }

    static const R &zeroRecord()
    {
        static const R zero{};
        return zero;
    }

    Ref m_record;
};
