// The shared tick: one timer per period for all its subscribers, each called once a tick, the timer gone with the
// last subscription, and subscriptions that end inside a tick.

#include "framework/SharedTick.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
constexpr int periodMs = 7; // a period no other code of the editor uses
} // namespace

TEST (SharedTick, SubscribersOfOnePeriodShareOneTimerThatGoesWithTheLast)
{
    ASSERT_FALSE (SharedTick::isTicking (periodMs));
    {
        int calls[3] = {};
        SharedTick::Subscription a, b, c;
        a.start (periodMs, [&] { ++calls[0]; });
        b.start (periodMs, [&] { ++calls[1]; });
        c.start (periodMs, [&] { ++calls[2]; });
        EXPECT_TRUE (SharedTick::isTicking (periodMs));
        EXPECT_EQ (SharedTick::getNumSubscribers (periodMs), 3);

        ASSERT_TRUE (MessageLoop::runUntil ([&] { return calls[2] >= 3; }));
        // On one timer every subscriber is called in the same tick: none is ahead of another by more than one.
        EXPECT_LE (std::abs (calls[0] - calls[2]), 1);
        EXPECT_LE (std::abs (calls[1] - calls[2]), 1);

        b.reset();
        EXPECT_FALSE (b.isActive());
        EXPECT_EQ (SharedTick::getNumSubscribers (periodMs), 2);
        const auto stopped = calls[1];
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return calls[0] >= stopped + 3; }));
        EXPECT_EQ (calls[1], stopped) << "an ended subscription is not called";
    }
    EXPECT_FALSE (SharedTick::isTicking (periodMs)) << "no subscriber, no timer";
}

TEST (SharedTick, ASubscriptionThatEndsItselfOrAnotherInsideATickIsCalledNoMore)
{
    int firstCalls = 0, secondCalls = 0, thirdCalls = 0;
    SharedTick::Subscription first, second, third;
    first.start (periodMs,
                 [&]
                 {
                     ++firstCalls;
                     first.reset();  // its own
                     second.reset(); // another's, later in the same tick
                 });
    second.start (periodMs, [&] { ++secondCalls; });
    third.start (periodMs, [&] { ++thirdCalls; });

    ASSERT_TRUE (MessageLoop::runUntil ([&] { return thirdCalls >= 3; }));
    EXPECT_EQ (firstCalls, 1);
    EXPECT_EQ (secondCalls, 0);

    // The last subscriber ending inside the tick takes the timer with it.
    third.start (periodMs, [&] { third.reset(); });
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! SharedTick::isTicking (periodMs); }));
}

TEST (SharedTick, StartingAgainMovesTheSubscriptionToTheNewPeriod)
{
    SharedTick::Subscription s;
    s.start (periodMs, [] {});
    s.start (periodMs + 1, [] {});
    EXPECT_FALSE (SharedTick::isTicking (periodMs));
    EXPECT_EQ (SharedTick::getNumSubscribers (periodMs + 1), 1);
}
