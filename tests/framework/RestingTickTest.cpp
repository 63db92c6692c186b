// The resting tick: it goes on while its work finds something or it has a subject, rests after a tick that found
// nothing without one, and a wake (its own, every tick's, or a broadcaster's change message) starts it again.

#include "framework/RestingTick.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
constexpr int periodMs = 9; // a period no other code of the editor uses
} // namespace

TEST (RestingTick, RestsAfterATickThatFoundNothingUntilWoken)
{
    int calls = 0, newsLeft = 3;
    RestingTick tick;
    tick.start (periodMs,
                [&]
                {
                    ++calls;
                    // The count is compared before it is lowered: 3, 2 and 1 give true and 0 gives
                    // false, which makes four calls. After that it is negative, so every later
                    // call finds nothing.
                    return newsLeft-- > 0;
                });
    EXPECT_TRUE (tick.isTicking());

    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! tick.isTicking(); }));
    EXPECT_EQ (calls, 4) << "three ticks with news, then the quiet one";
    EXPECT_FALSE (SharedTick::isTicking (periodMs)) << "a resting tick wakes nothing";
    // Resting is not the same as ended: the tick keeps its work and can be woken, until reset()
    // ends it.
    EXPECT_TRUE (tick.isStarted());

    tick.wake();
    EXPECT_TRUE (tick.isTicking());
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! tick.isTicking(); }));
    EXPECT_EQ (calls, 5) << "one more look, which found nothing";

    // Leads to the sixth call, which again finds nothing.
    RestingTick::wakeAll();
    EXPECT_TRUE (tick.isTicking());
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! tick.isTicking(); }));

    juce::ChangeBroadcaster broadcaster;
    broadcaster.addChangeListener (&tick);
    broadcaster.sendChangeMessage();
    // JUCE delivers change messages asynchronously, so the seventh call comes only while the loop
    // runs.
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return calls >= 7; })) << "a change message wakes it";
    broadcaster.removeChangeListener (&tick);

    tick.reset();
    tick.wake();
    EXPECT_FALSE (tick.isTicking()) << "an ended tick is not woken";
}

TEST (RestingTick, NeverRestsWhileItHasASubject)
{
    int calls = 0;
    bool subject = true;
    RestingTick tick;
    tick.start (
        periodMs,
        [&]
        {
            ++calls;
            // The work never finds anything, so the subject alone keeps the tick going.
            return false;
        },
        [&] { return subject; });
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return calls >= 5; }));
    EXPECT_TRUE (tick.isTicking());

    // The subject is asked again as the tick goes on, so no call is needed to tell it about the
    // change.
    subject = false;
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! tick.isTicking(); }));
}

TEST (RestingTick, WorkThatMovesTheTickToAnotherPeriodKeepsItThere)
{
    int calls = 0;
    RestingTick tick;
    tick.start (periodMs,
                [&]
                {
                    // The tick is started anew from inside its own work. The inner function refers
                    // to the test's variables, not to the outer function, so it stays valid when
                    // the outer one is replaced.
                    if (++calls == 1)
                        tick.start (periodMs + 1,
                                    [&]
                                    {
                                        ++calls;
                                        return true;
                                    });
                    // This "found nothing" belongs to the work just replaced and must not put the
                    // new one to rest.
                    return false;
                });
    // One call of the old work and two of the new make three, so the new period has ticked more
    // than once.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return calls >= 3; }));
    EXPECT_TRUE (tick.isTicking());
    EXPECT_EQ (tick.getPeriodMs(), periodMs + 1);
    EXPECT_FALSE (SharedTick::isTicking (periodMs));
}
