/*
 * Tests a lock whose holder is identified by an owner address, first alone and then through
 * graphics engines that share the process-wide one. An engine taking the lock also becomes the
 * active engine and makes its context current, and releasing it undoes the first but not the
 * second. The threaded tests set atomic flags around acquire and release, in an order that lets a
 * wrongly granted lock be seen.
 */
#include "TQRenderTestSupport.h"

#include "platform/TQInternalInconsistency.h"
#include "render/engine/TQBusyLock.h"
#include "render/frame/TQViewScene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

TEST(TQBusyLock, ContentionFromTwoThreadsSerialises)
{
    TQBusyLock lock;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    long counter = 0; // guarded by the busy lock alone
    auto work = [&](const void *owner) {
        for (int i = 0; i < 2000; ++i) {
            lock.acquire(owner);
            // fetch_add returns the count before the addition, so anything but 0 means that the
            // other thread is between its acquire and release.
            if (inside.fetch_add(1) != 0)
                ++overlaps;
            ++counter;
            inside.fetch_sub(1);
            lock.release(owner);
        }
    };
    int first = 0, second = 0;
    std::thread one(work, &first);
    std::thread two(work, &second);
    one.join();
    two.join();
    EXPECT_EQ(overlaps.load(), 0);
    // Two threads of 2000 rounds each. The counter is a plain long, so increments that were not
    // kept apart could be lost and leave it below 4000.
    EXPECT_EQ(counter, 4000);
    EXPECT_FALSE(lock.isHeld());
}

TEST(TQBusyLock, AWaiterGetsTheLockOnlyAfterTheHolderReleasesIt)
{
    TQBusyLock lock;
    int holder = 0, waiter = 0;
    lock.acquire(&holder);
    std::atomic<bool> released{false};
    std::atomic<bool> acquired{false};
    std::atomic<bool> acquiredWhileHeld{false};
    std::thread waiting([&] {
        lock.acquire(&waiter);
        acquiredWhileHeld = !released.load();
        acquired = true;
        lock.release(&waiter);
    });
    // Gives the waiter time to reach acquire(). If it starts later than that, the check below
    // still holds, so a slow machine cannot fail the test.
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(acquired.load());
    // Set before the release. In the other order the waiter could get the lock rightly and still
    // read false.
    released = true;
    EXPECT_TRUE(lock.release(&holder));
    waiting.join();
    EXPECT_TRUE(acquired.load());
    EXPECT_FALSE(acquiredWhileHeld.load());
}

TEST(TQBusyLock, OnlyTheOwnerFreesIt)
{
    TQBusyLock lock;
    int owner = 0, other = 0;
    lock.acquire(&owner);
    EXPECT_FALSE(lock.release(&other));
    EXPECT_EQ(lock.owner(), &owner);
    EXPECT_TRUE(lock.release(&owner));
    EXPECT_FALSE(lock.release(&owner)) << "a second release of a free lock changes nothing";
    EXPECT_FALSE(lock.isHeld());
}

TEST(TQBusyLock, TakingItAgainOnTheHoldingThreadThrowsInsteadOfHanging)
{
    TQBusyLock lock;
    int owner = 0, other = 0;
    lock.acquire(&owner);
    EXPECT_THROW(lock.acquire(&owner), TQInternalInconsistency);
    // A different owner on the same thread is refused too, as this thread could never get to the
    // release it would be waiting for.
    EXPECT_THROW(lock.acquire(&other), TQInternalInconsistency);
    EXPECT_EQ(lock.owner(), &owner);
    lock.release(&owner);
}

// Engines take the process-wide lock; each test leaves it free.
class EngineBusyLock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(TQBusyLock::sharedLock().isHeld());
        first = TQViewScene::createEngineWithGraphView_profile(&firstView, kTQProfile410Core);
        second = TQViewScene::createEngineWithGraphView_profile(&secondView, kTQProfile410Core);
    }
    // Both engines release whether or not they hold the lock, since a release by a non-holder
    // changes nothing. A test may therefore end with an engine still holding it.
    void TearDown() override
    {
        first->releaseBusyLock();
        second->releaseBusyLock();
        EXPECT_FALSE(TQBusyLock::sharedLock().isHeld());
    }

    TestGraphView firstView{nullptr};
    // Built from the first view's graphics context, so firstView has to be declared before it. The
    // engines come last and are thus destroyed before the views.
    TestGraphView secondView{firstView.graphicsContext()};
    std::shared_ptr<TQGraphicsEngine> first;
    std::shared_ptr<TQGraphicsEngine> second;
};

TEST_F(EngineBusyLock, TakingMakesTheEngineActiveAndReleasingClearsIt)
{
    EXPECT_EQ(TQGraphicsEngine::activeEngine(), nullptr);
    first->getBusyLock();
    EXPECT_EQ(TQGraphicsEngine::activeEngine(), first);
    EXPECT_EQ(QOpenGLContext::currentContext(), firstView.graphicsContext()->openGLContext());
    first->releaseBusyLock();
    EXPECT_EQ(TQGraphicsEngine::activeEngine(), nullptr);
    EXPECT_EQ(QOpenGLContext::currentContext(), firstView.graphicsContext()->openGLContext())
        << "the context stays current after a release";
    first->releaseBusyLock();
    EXPECT_EQ(TQGraphicsEngine::activeEngine(), nullptr);
    EXPECT_FALSE(TQBusyLock::sharedLock().isHeld());
}

TEST_F(EngineBusyLock, AReleaseByAnotherEngineLeavesTheHolderInPlace)
{
    // The thumbnail path releases after the engine operation already did; by
    // then another engine may hold the lock.
    second->getBusyLock();
    // The release names the first engine as owner, which does not match the holder, so both the
    // lock and the active engine stay with the second.
    first->releaseBusyLock();
    EXPECT_TRUE(TQBusyLock::sharedLock().isHeld());
    EXPECT_EQ(TQBusyLock::sharedLock().owner(), second.get());
    EXPECT_EQ(TQGraphicsEngine::activeEngine(), second);
}

TEST_F(EngineBusyLock, AnEngineWaitsForAHolderOnAnotherThread)
{
    int otherOwner = 0;
    std::atomic<bool> released{false};
    std::atomic<bool> holding{false};
    std::thread holder([&] {
        TQBusyLock::sharedLock().acquire(&otherOwner);
        holding = true;
        std::this_thread::sleep_for(50ms);
        released = true;
        TQBusyLock::sharedLock().release(&otherOwner);
    });
    // Waits until the other thread really holds the lock. Otherwise getBusyLock() could find it
    // free and the test would show nothing about waiting.
    while (!holding.load())
        std::this_thread::yield();
    first->getBusyLock();
    EXPECT_TRUE(released.load());
    EXPECT_EQ(TQGraphicsEngine::activeEngine(), first);
    holder.join();
}

TEST_F(EngineBusyLock, IsRefusedOffTheGUIThread)
{
    std::atomic<bool> refused{false};
    std::thread worker([&] {
        // Caught inside the thread, because an exception leaving a std::thread function ends the
        // program.
        try {
            first->getBusyLock();
        } catch (const TQInternalInconsistency &) {
            refused = true;
        }
    });
    worker.join();
    EXPECT_TRUE(refused.load());
    // The refusal must leave no trace: a lock kept by the finished worker would block the tests
    // that follow.
    EXPECT_FALSE(TQBusyLock::sharedLock().isHeld());
}

} // namespace
