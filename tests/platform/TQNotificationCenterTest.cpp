/*
 * Exercises registration, delivery and removal of observers in TQNotificationCenter. Each test
 * builds its own center, registers lambdas that record into locals captured by reference, posts
 * from the same thread and then compares the record. The checks directly follow the posts, so they
 * rely on delivery being finished when postNotification returns. Senders are addresses of local
 * ints, whose contents are not read.
 */
#include "platform/TQNotificationCenter.h"

#include <gtest/gtest.h>

namespace {

const QString kChanged = QStringLiteral("StructureAtomsArrayChanged");

TEST(TQNotificationCenter, DeliversByNameAndSenderWithUserInfo)
{
    TQNotificationCenter center;
    int structureA = 0, structureB = 0;
    QStringList seen;
    center.addObserver(kChanged, &structureA, [&](const TQNotification &notice) {
        seen << QStringLiteral("A:") + notice.userInfo.value(QStringLiteral("n")).toString();
    });
    center.addObserver(kChanged, nullptr, [&](const TQNotification &notice) {
        seen << (notice.object == &structureB ? QStringLiteral("any:B") : QStringLiteral("any:A"));
    });
    center.addObserver(QString(), nullptr, [&](const TQNotification &notice) { seen << QStringLiteral("all:") + notice.name; });

    center.postNotification(kChanged, &structureA, {{QStringLiteral("n"), 1}});
    center.postNotification(kChanged, &structureB);
    center.postNotification(QStringLiteral("Other"), &structureA);

    // Within one post the observers answer in the order they were added. The first post reaches
    // all three, the second skips the observer bound to structureA, and "Other" reaches just the
    // last one, which makes 3 + 2 + 1 = 6 entries.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("A:1"), QStringLiteral("any:A"), QStringLiteral("all:") + kChanged,
                                 QStringLiteral("any:B"), QStringLiteral("all:") + kChanged, QStringLiteral("all:Other")}));
}

TEST(TQNotificationCenter, RemovedObserverIsNotCalled)
{
    TQNotificationCenter center;
    int calls = 0;
    const auto token = center.addObserver(kChanged, nullptr, [&](const TQNotification &) { ++calls; });
    center.removeObserver(token);
    center.removeObserver(token); // twice is harmless
    center.postNotification(kChanged, nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST(TQNotificationCenter, ObserverMayRemoveItselfAndOthersWhileBeingNotified)
{
    TQNotificationCenter center;
    int firstCalls = 0, secondCalls = 0;
    // Both tokens exist before the lambdas because the first lambda captures them by reference. It
    // reads second at posting time, after the later addObserver has filled it in.
    TQNotificationCenter::Token first = 0, second = 0;
    first = center.addObserver(kChanged, nullptr, [&](const TQNotification &) {
        ++firstCalls;
        center.removeObserver(first);
        center.removeObserver(second);
    });
    second = center.addObserver(kChanged, nullptr, [&](const TQNotification &) { ++secondCalls; });

    // The second observer is still registered when this post begins, yet must be skipped once the
    // first has removed it. The next post finds neither.
    center.postNotification(kChanged, nullptr);
    center.postNotification(kChanged, nullptr);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
}

TEST(TQNotificationCenter, ScopedObservationRemovesItsObserver)
{
    TQNotificationCenter center;
    int calls = 0;
    {
        TQNotificationObservation observation(center, center.addObserver(kChanged, nullptr, [&](const TQNotification &) { ++calls; }));
        center.postNotification(kChanged, nullptr);
    }
    center.postNotification(kChanged, nullptr);
    EXPECT_EQ(calls, 1);
}

} // namespace
