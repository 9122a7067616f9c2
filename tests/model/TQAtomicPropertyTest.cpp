/*
 * Tests properties that many threads may read and write at once: plain values, bitwise records,
 * locked values, weak references, and records shared between holders. Most of the threaded tests
 * go through one harness, in which writers store values whose parts can be checked against each
 * other and readers count those that do not fit together. The others start their own threads and
 * check after joining that no change was lost. For shared records the tests also compare
 * references, to see which holders share a record and who lets go of it.
 */
#include "foundation/ValueRecords.h"
#include "model/TQAtomAxesAndBearing.h"
#include "foundation/TQAtomicProperty.h"
#include "model/TQSharedRecordProperty.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Writers on some threads store values whose parts all say which write they
// came from, while readers on others check that every value they read is
// whole: one write's parts, never a mix of two.
template <class Write, class ReadIsWhole>
void raceWritersAndReaders(Write write, ReadIsWhole readIsWhole)
{
    // Write must accept any int from 0 to 199999, and readIsWhole must also accept the value the
    // property holds before the first write. Both are called from several threads at once.
    constexpr int kWriters = 2;
    constexpr int kReaders = 4;
    constexpr int kWritesPerWriter = 100000;
    std::atomic<int> writersDone{0};
    std::atomic<long> tornReads{0};
    std::atomic<long> reads{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        // The writer's number is captured by value because the loop variable changes and ends
        // while the thread runs. The rest can be captured by reference, since all threads are
        // joined before this function returns.
        threads.emplace_back([&, w] {
            // Each write gets its own number: writer 0 stores 0 to 99999 and writer 1 stores
            // 100000 to 199999, so parts of two writes can be told apart.
            for (int i = 0; i < kWritesPerWriter; ++i)
                write(w * kWritesPerWriter + i);
            ++writersDone;
        });
    }
    for (int r = 0; r < kReaders; ++r) {
        threads.emplace_back([&] {
            long own = 0;
            // Readers go on until both writers are done, and make at least 1000 reads even if they
            // are scheduled only after the last write.
            while (writersDone.load() < kWriters || own < 1000) {
                if (!readIsWhole())
                    ++tornReads;
                ++own;
            }
            // Added once at the end, so that counting does not make the readers contend on every
            // read.
            reads += own;
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // Checked on the test's own thread after the join, when the counters are final.
    EXPECT_EQ(tornReads.load(), 0) << "of " << reads.load() << " reads";
}

// Every int the harness passes is exact as a double, so all elements get the same bits.
MatrixRec matrixOfOne(double value)
{
    MatrixRec matrix;
    for (auto &row : matrix.m)
        for (double &element : row)
            element = value;
    return matrix;
}

bool allElementsAlike(const MatrixRec &matrix)
{
    // Compares bits, not numbers: 0.0 and -0.0 count as different, and a NaN equals itself.
    for (const auto &row : matrix.m)
        for (double element : row)
            if (std::memcmp(&element, &matrix.m[0][0], sizeof element) != 0)
                return false;
    return true;
}

TEST(TQAtomicPropertyTest, EachKindOfValueIsStoredTheCheapestWholeWay)
{
    // Scalars are stored lock-free and plain records bitwise. Strings and smart pointers manage
    // memory when copied, so their bits cannot simply be copied and they need the lock.
    EXPECT_EQ(tqPropertyStorageFor<double>(), TQPropertyStorage::LockFreeScalar);
    EXPECT_EQ(tqPropertyStorageFor<bool>(), TQPropertyStorage::LockFreeScalar);
    EXPECT_EQ(tqPropertyStorageFor<VectorRec>(), TQPropertyStorage::BitwiseRecord);
    EXPECT_EQ(tqPropertyStorageFor<MatrixRec>(), TQPropertyStorage::BitwiseRecord);
    EXPECT_EQ(tqPropertyStorageFor<ReflectivityRec>(), TQPropertyStorage::BitwiseRecord);
    EXPECT_EQ(tqPropertyStorageFor<QString>(), TQPropertyStorage::Locked);
    EXPECT_EQ(tqPropertyStorageFor<std::shared_ptr<int>>(), TQPropertyStorage::Locked);
    EXPECT_EQ(tqPropertyStorageFor<std::weak_ptr<int>>(), TQPropertyStorage::Locked);
    // A record read without a lock costs no more memory than the record.
    EXPECT_EQ(sizeof(TQAtomicProperty<VectorRec>), sizeof(VectorRec));
    EXPECT_EQ(sizeof(TQAtomicProperty<MatrixRec>), sizeof(MatrixRec));
    EXPECT_EQ(sizeof(TQAtomicProperty<ReflectivityRec>), sizeof(ReflectivityRec));
}

TEST(TQAtomicPropertyTest, RecordsKeepEveryBitThroughStoreLoadAndCopy)
{
    // Chosen to expose a lossy copy: -0.0 compares equal to 0.0 and is told apart only by its sign
    // bit, and 1e300 would overflow to infinity in a float.
    const ReflectivityRec material{0.25, -0.0, 1e300, -7};
    TQAtomicProperty<ReflectivityRec> property;
    // A property made without a value must read as zeros, not as leftover memory.
    const ReflectivityRec zero = property.load();
    EXPECT_EQ(zero.ambient, 0.0);
    EXPECT_EQ(zero.focus, 0);
    property.store(material);
    // Copying the property takes its current value; both the source and the copy are then checked
    // in the loop.
    const TQAtomicProperty<ReflectivityRec> copy(property);
    for (const ReflectivityRec &read : {property.load(), copy.load()}) {
        EXPECT_EQ(read.ambient, 0.25);
        EXPECT_TRUE(std::signbit(read.diffuse));
        EXPECT_EQ(read.specular, 1e300);
        EXPECT_EQ(read.focus, -7);
    }
    TQAtomicProperty<VectorRec> vector(VectorRec(1, 2, 3));
    TQAtomicProperty<VectorRec> other;
    other = vector;
    EXPECT_EQ(other.load().z, 3.0);
}

TEST(TQAtomicPropertyTest, UnlockedRecordReadsNeverSeeHalfAWrite)
{
    TQAtomicProperty<MatrixRec> matrix;
    // A matrix is far larger than a machine word, so a store takes several steps. A reader that
    // caught one midway would see elements from two writes.
    raceWritersAndReaders([&](int value) { matrix.store(matrixOfOne(value)); },
                          [&] { return allElementsAlike(matrix.load()); });
}

TEST(TQAtomicPropertyTest, LockedValueReadsNeverSeeHalfAWrite)
{
    TQAtomicProperty<QString> text;
    // Length and letter both follow from the number: 100000 gives 16 + 5 = 21 times the letter e.
    // Changing lengths also make the string's buffer differ from write to write.
    raceWritersAndReaders([&](int value) { text.store(QString(16 + value % 7, QChar(u'a' + value % 26))); },
                          [&] {
                              const QString read = text.load();
                              // The property starts out empty, and front() may not be called on an
                              // empty string, so that test comes first.
                              return read.isEmpty() || read.count(read.front()) == read.size();
                          });
}

// Changes read, made and stored as one step lose none of one another, for a
// record read without the lock and for a value copied under it alike.
TEST(TQAtomicPropertyTest, ChangesMadeAtOnceOnManyThreadsAreAllKept)
{
    static constexpr int kThreads = 4;
    static constexpr int kChangesPerThread = 2000;
    TQAtomicProperty<VectorRec> counts;
    TQAtomicProperty<QList<int>> list;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kChangesPerThread; ++i) {
                // Threads 0 and 3 both add to x, thread 1 to y and thread 2 to z. This covers two
                // threads changing one field as well as threads changing different fields of one
                // record.
                counts.update([t](VectorRec &record) { record.xyz[t % 3] += 1.0; });
                // Each thread appends its own range, thread 1 for instance 2000 to 3999, so
                // together they append each number from 0 to 7999 once.
                list.update([t, i](QList<int> &values) { values.append(t * kChangesPerThread + i); });
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const VectorRec total = counts.load();
    EXPECT_EQ(total.x + total.y + total.z, double(kThreads * kChangesPerThread));
    // Two threads with 2000 additions each make 4000. Sums this small are exact in a double, so
    // comparing for equality is sound.
    EXPECT_EQ(total.x, double(2 * kChangesPerThread)) << "threads 0 and 3";
    QList<int> values = list.load();
    // The threads interleave in no fixed order. Once sorted, the value at n must be n, which rules
    // out both lost and doubled entries.
    std::sort(values.begin(), values.end());
    ASSERT_EQ(values.size(), kThreads * kChangesPerThread);
    for (int n = 0; n < values.size(); ++n)
        ASSERT_EQ(values[n], n);
}

TEST(TQAtomicPropertyTest, WeakReferenceLocksInPlaceWhileReplaced)
{
    // The reference is read whole while writers replace it and free what it
    // named: a lock either finds the object alive or finds nothing.
    TQAtomicProperty<std::weak_ptr<MatrixRec>> reference;
    raceWritersAndReaders(
        [&](int value) {
            // This local pointer is the only lasting owner, so the matrix is freed when the lambda
            // returns unless a reader has locked it.
            auto object = std::make_shared<MatrixRec>(matrixOfOne(value));
            reference.store(object);
        },
        [&] {
            // The strong reference keeps the matrix alive during the check. Finding nothing is a
            // valid result, since the object may already be gone or none stored yet.
            const std::shared_ptr<MatrixRec> object = reference.lockReference();
            return !object || allElementsAlike(*object);
        });
}

TEST(TQAtomicPropertyTest, AxisEndsReadWholeWhileMovingBetweenSharedAndOwnValues)
{
    // Writers move the ends between the two shared values (read without a
    // lock) and values of the atom's own (changed in place under it).
    TQAtomAxesAndBearingProperty ends;
    raceWritersAndReaders(
        [&](int value) {
            // Number 3 stores the default ends, 4 the values of a new atom, and 5 ends of its own
            // with both matrices and the bearing all equal to 5.
            switch (value % 3) {
            case 0: ends.store(TQAtomAxesAndBearing()); break;
            case 1: ends.store(TQAtomAxesAndBearing::newAtomValues()); break;
            default: ends.store(TQAtomAxesAndBearing{matrixOfOne(value), matrixOfOne(value), double(value)}); break;
            }
        },
        [&] {
            const TQAtomAxesAndBearing read = ends.load();
            // A second, separate read, so it may come from a later write than the one above. It
            // can therefore only be checked for being a whole number, not against the other
            // fields.
            const double bearing = ends.get(&TQAtomAxesAndBearing::labelBearing);
            const bool shared =
                read.sameAs(TQAtomAxesAndBearing()) || read.sameAs(TQAtomAxesAndBearing::newAtomValues());
            // Each matrix must be uniform and also equal the bearing; otherwise two whole matrices
            // from different writes would pass.
            const bool own = allElementsAlike(read.xpa) && allElementsAlike(read.orthoAxes) &&
                             read.xpa.m11 == read.labelBearing && read.orthoAxes.m33 == read.labelBearing;
            return (shared || own) && bearing == std::floor(bearing);
        });
}

// A record shared by holders, with values that say whether it is whole.
struct TQAtomicPropertyTestRecord {
    double first = 0.0;
    double second = 0.0;
    long count = 0;

    bool sameAs(const TQAtomicPropertyTestRecord &other) const
    {
        // All three fields count, so records that differ only in count are not the same.
        return first == other.first && second == other.second && count == other.count;
    }
};

TEST(TQAtomicPropertyTest, SharedRecordWritersExcludeEachOtherAndReadersSeeWholeRecords)
{
    TQSharedRecordProperty<TQAtomicPropertyTestRecord> property;
    std::atomic<long> increments{0};
    raceWritersAndReaders(
        [&](int value) {
            // Odd numbers raise the count and even ones set the pair, so each kind of update must
            // keep what the other wrote.
            if (value % 2) {
                property.update([](TQAtomicPropertyTestRecord &record) { ++record.count; });
                ++increments;
            } else {
                property.update([value](TQAtomicPropertyTestRecord &record) {
                    record.first = value;
                    record.second = value;
                });
            }
        },
        [&] {
            // One read of the whole record. Reading the two fields with separate calls could
            // straddle a write and differ without any fault.
            const TQAtomicPropertyTestRecord read = property.value();
            return read.first == read.second;
        });
    // Read-modify-writes from both writers: none lost.
    EXPECT_EQ(property.get(&TQAtomicPropertyTestRecord::count), increments.load());
}

TEST(TQAtomicPropertyTest, AFieldSetAlikeInManyHoldersKeepsEachHoldersOtherValues)
{
    // Holders of two records, interleaved, each set to the same value and
    // then some to another: every holder ends with its own other values.
    std::vector<TQSharedRecordProperty<TQAtomicPropertyTestRecord>> holders(12);
    // Odd holders start as {1, 0, 7} and even ones as {2, 0, 7}, so neighbours never share a
    // starting value.
    for (std::size_t i = 0; i < holders.size(); ++i)
        holders[i].setValue({i % 2 ? 1.0 : 2.0, 0.0, 7});
    for (auto &holder : holders)
        holder.set(&TQAtomicPropertyTestRecord::second, 5.0);
    // Holders 0, 3, 6 and 9 move on to 6.0, while the others stay at 5.0.
    for (std::size_t i = 0; i < holders.size(); i += 3)
        holders[i].set(&TQAtomicPropertyTestRecord::second, 6.0);
    holders[4].update([](TQAtomicPropertyTestRecord &record) { record.count = 8; });
    // Holder 4 already has 5.0 here. Setting it again must not bring back a record with the old
    // count 7 that other holders still use.
    holders[4].set(&TQAtomicPropertyTestRecord::second, 5.0);
    for (std::size_t i = 0; i < holders.size(); ++i) {
        SCOPED_TRACE(i);
        const TQAtomicPropertyTestRecord read = holders[i].value();
        EXPECT_EQ(read.first, i % 2 ? 1.0 : 2.0);
        EXPECT_EQ(read.second, i % 3 == 0 ? 6.0 : 5.0);
        EXPECT_EQ(read.count, i == 4 ? 8 : 7);
    }
    // Holders with equal values end up sharing.
    EXPECT_EQ(holders[1].load(), holders[5].load());
    EXPECT_EQ(holders[2].load(), holders[8].load());
}

TEST(TQAtomicPropertyTest, HoldersSetAlikeShareOneRecord)
{
    TQSharedRecordProperty<TQAtomicPropertyTestRecord> a, b, c;
    a.setValue({1.0, 2.0, 3});
    b.setValue({1.0, 2.0, 3});
    // The first function picks a recent record to reuse and the second makes one if none fits. The
    // record with count 3 fits, so c joins a and b and the nines are not used.
    c.setValueWhere([](const TQAtomicPropertyTestRecord &recent) { return recent.count == 3; },
                    [] { return TQAtomicPropertyTestRecord{9.0, 9.0, 9}; });
    EXPECT_EQ(a.load(), b.load());
    EXPECT_EQ(a.load(), c.load());
    // No record with count 4 has been set here, so a new one is made, and a must keep its own
    // values.
    c.setValueWhere([](const TQAtomicPropertyTestRecord &recent) { return recent.count == 4; },
                    [] { return TQAtomicPropertyTestRecord{4.0, 4.0, 4}; });
    EXPECT_NE(a.load(), c.load());
    EXPECT_EQ(c.get(&TQAtomicPropertyTestRecord::first), 4.0);
    EXPECT_EQ(a.get(&TQAtomicPropertyTestRecord::second), 2.0);
}

// A collector keeps what its thread's sets let go of, for the taker to drop,
// and only while it lives; an inner one takes over from an outer one.
TEST(TQAtomicPropertyTest, RecordsLetGoOfWhileACollectorLivesAreKeptForItsTaker)
{
    using Property = TQSharedRecordProperty<TQAtomicPropertyTestRecord>;
    // All four holders start on one record, so each set below lets go of the same reference.
    std::vector<Property> holders(4);
    holders[0].setValue({1.0, 2.0, 3});
    for (Property &holder : holders)
        holder.store(holders[0].load());
    const Property::Ref shared = holders[0].load();

    // Declared outside the block so that the references taken outlive both collectors.
    std::vector<Property::Ref> outerKept, innerKept;
    {
        Property::ReleasedRecords outer;
        holders[0].set(&TQAtomicPropertyTestRecord::second, 5.0);
        {
            Property::ReleasedRecords inner;
            holders[1].set(&TQAtomicPropertyTestRecord::second, 5.0);
            // Must be taken before the inner collector's scope ends; after that the outer one
            // collects again, which the set on holder 2 shows.
            innerKept = inner.take();
        }
        holders[2].set(&TQAtomicPropertyTestRecord::second, 6.0);
        outerKept = outer.take();
    }
    ASSERT_EQ(innerKept.size(), 1u);
    // Holders 0 and 2 were set while the outer collector was in charge, holder 1 while the inner
    // one was.
    ASSERT_EQ(outerKept.size(), 2u);
    for (const Property::Ref &kept : {innerKept[0], outerKept[0], outerKept[1]})
        EXPECT_EQ(kept, shared);
    // (The thread remembers its last change, so counts are taken relative.)
    const long whileKept = shared.use_count();
    innerKept.clear();
    outerKept.clear();
    // One reference from the inner collector and two from the outer one make three.
    EXPECT_EQ(shared.use_count(), whileKept - 3) << "the kept references stood in for the holders' own";

    const long beforeLast = shared.use_count();
    // Holder 3 is the last one on the shared record, and no collector is alive any more.
    holders[3].set(&TQAtomicPropertyTestRecord::second, 5.0);
    EXPECT_EQ(shared.use_count(), beforeLast - 1) << "without a collector the record is let go of at once";
    const double expected[] = {5.0, 5.0, 6.0, 5.0};
    for (std::size_t i = 0; i < holders.size(); ++i) {
        EXPECT_EQ(holders[i].get(&TQAtomicPropertyTestRecord::second), expected[i]) << i;
        EXPECT_EQ(holders[i].get(&TQAtomicPropertyTestRecord::count), 3) << i;
    }
}

// Holders of two records taken by turns, set on many threads at once, each
// with a collector: every holder ends with the value set and its own other
// values, and every reference let go of is handed over once.
TEST(TQAtomicPropertyTest, HoldersSetOnManyThreadsWithCollectorsEndAsSetOneByOne)
{
    using Property = TQSharedRecordProperty<TQAtomicPropertyTestRecord>;
    constexpr std::size_t kHolders = 40000;
    constexpr std::size_t kThreads = 8;
    std::vector<Property> holders(kHolders);
    Property odd, even;
    odd.setValue({1.0, 0.0, 1});
    even.setValue({2.0, 0.0, 2});
    for (std::size_t i = 0; i < kHolders; ++i)
        holders[i].store(i % 2 ? odd.load() : even.load());

    // One slot per thread, sized before the threads start, so each writes only its own slot and
    // needs no lock.
    std::vector<std::vector<Property::Ref>> kept(kThreads);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            Property::ReleasedRecords collector;
            // Thread t takes holders t, t + 8, t + 16 and so on, 5000 in all, so no holder is set
            // by two threads.
            for (std::size_t i = t; i < kHolders; i += kThreads)
                holders[i].set(&TQAtomicPropertyTestRecord::second, 0.25);
            // The collector belongs to this thread, so its records are moved out before the thread
            // function ends.
            kept[t] = collector.take();
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    std::size_t keptCount = 0;
    for (const auto &ofThread : kept) {
        keptCount += ofThread.size();
        // Only the two starting records may turn up, as each holder is set once and lets go of the
        // record it began with.
        for (const Property::Ref &record : ofThread)
            ASSERT_TRUE(record == odd.load() || record == even.load());
    }
    // One reference per holder: a smaller number means some were dropped unseen, a larger one that
    // some were handed over twice.
    EXPECT_EQ(keptCount, kHolders);
    for (std::size_t i = 0; i < kHolders; ++i) {
        const TQAtomicPropertyTestRecord read = holders[i].value();
        ASSERT_EQ(read.first, i % 2 ? 1.0 : 2.0) << i;
        ASSERT_EQ(read.second, 0.25) << i;
        ASSERT_EQ(read.count, i % 2 ? 1 : 2) << i;
    }
    // The setters must have put changed records in place of the shared ones, since odd and even
    // still hold the originals.
    EXPECT_EQ(odd.get(&TQAtomicPropertyTestRecord::second), 0.0) << "the shared records themselves are not changed";
    EXPECT_EQ(even.get(&TQAtomicPropertyTestRecord::second), 0.0);
}

} // namespace
