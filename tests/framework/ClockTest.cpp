#include "framework/Clock.h"

#include <gtest/gtest.h>

// The waiting rule on a scripted time source: a sleep of n ms lasts n ms plus the oversleep of the case, a yield
// 0.01 ms. The wait must never end before its deadline and must end within a small fraction of a millisecond of it,
// however much each sleep oversleeps (up to the margin the rule keeps).
TEST (Clock, WaitEndsOnTimeWhateverTheSleepOversleeps)
{
    struct Case
    {
        double start, deadline, oversleep;
    } cases[] = {
        { 0.0, 90.0, 1.0 }, { 0.0, 1.0, 1.0 },  { 0.3, 1.7, 0.9 },
        { 5.0, 5.0, 1.0 },  { 10.0, 4.0, 1.0 }, { 0.0, 2.6, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.start << " -> " << c.deadline << ", oversleep " << c.oversleep);
        double now = c.start;
        int sleeps = 0;
        SystemClock::waitUntil (
            c.deadline, [&] { return now; },
            [&] (int ms)
            {
                EXPECT_GE (ms, 1);
                now += ms + c.oversleep;
                ++sleeps;
            },
            [&] { now += 0.01; });

        EXPECT_GE (now, std::max (c.start, c.deadline));
        EXPECT_LT (now - std::max (c.start, c.deadline), 0.05);
        EXPECT_LE (sleeps, 2);
    }
}

TEST (Clock, SystemClockNeverWakesBeforeTheDeadline)
{
    SystemClock clock;
    for (const double pause : { 0.2, 1.0, 2.5 })
    {
        const auto deadline = clock.getMillisecondsHiRes() + pause;
        clock.sleepUntilMs (deadline);
        EXPECT_GE (clock.getMillisecondsHiRes(), deadline) << pause;
    }
}

TEST (Clock, ManualClockMovesToTheDeadlineAndNeverBack)
{
    ManualClock clock;
    clock.advanceMs (10.0);
    clock.sleepUntilMs (12.25);
    EXPECT_DOUBLE_EQ (clock.getMillisecondsHiRes(), 12.25);
    clock.sleepUntilMs (3.0);
    EXPECT_DOUBLE_EQ (clock.getMillisecondsHiRes(), 12.25);
}
