#include "framework/ClockAlarm.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>

namespace
{
struct ClockAlarmTest : testing::Test
{
    ClockAlarmTest() { Clock::install (&clock); }
    ~ClockAlarmTest() override { Clock::install (nullptr); }

    /** Lets the alarm's timer look at the clock several times. */
    static void letItLook() { MessageLoop::runFor (10 * Clock::steppedClockLookMs); }

    ManualClock clock;
};
} // namespace

TEST_F (ClockAlarmTest, CallsOnceWhenTheClockHasPassedTheDeadlineHoweverLongRealTimeRuns)
{
    int calls = 0;
    ClockAlarm alarm;
    alarm.start (3333, [&] { ++calls; });
    letItLook();
    EXPECT_EQ (calls, 0) << "real time is not the clock's";
    EXPECT_TRUE (alarm.isWaiting());

    clock.advanceMs (3332);
    letItLook();
    EXPECT_EQ (calls, 0);

    clock.advanceMs (1);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return calls > 0; }));
    clock.advanceMs (10000);
    letItLook();
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (alarm.isWaiting());
}

TEST_F (ClockAlarmTest, AStartReplacesTheWaitAndACancelForgetsIt)
{
    juce::StringArray calls;
    ClockAlarm alarm;
    alarm.start (100, [&] { calls.add ("first"); });
    clock.advanceMs (60);
    alarm.start (100, [&] { calls.add ("second"); }); // due 100 ms from now, not from the first start
    clock.advanceMs (60);
    letItLook();
    EXPECT_TRUE (calls.isEmpty());
    clock.advanceMs (40);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! calls.isEmpty(); }));
    EXPECT_EQ (calls.joinIntoString (","), "second");

    alarm.start (0, [&] { calls.add ("cancelled"); });
    alarm.cancel();
    clock.advanceMs (1000);
    letItLook();
    EXPECT_EQ (calls.joinIntoString (","), "second");

    // A call may start the alarm again.
    bool firstRan = false;
    alarm.start (10,
                 [&]
                 {
                     firstRan = true;
                     alarm.start (10, [&] { calls.add ("again"); });
                 });
    clock.advanceMs (10);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return firstRan; }));
    EXPECT_TRUE (alarm.isWaiting());
    clock.advanceMs (10);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return calls.size() == 2; }));
    EXPECT_EQ (calls[1], "again");
}

TEST (ClockTimerWait, TheSystemClockWakesATimerOnceAtTheDeadlineASteppedClockLooksOften)
{
    const std::tuple<double, int> cases[] = {
        { 3333.0, 3333 }, { 0.2, 1 }, { 0.0, 1 }, { -50.0, 1 }, { 1e12, INT_MAX }
    };
    SystemClock system;
    for (const auto& [ahead, wait] : cases)
        EXPECT_EQ (system.timerWaitMs (ahead), wait) << ahead;

    ManualClock stepped;
    EXPECT_EQ (stepped.timerWaitMs (3333.0), Clock::steppedClockLookMs);
}
