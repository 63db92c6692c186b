/*
 * Runs TimedSteps on manually advanced clocks, so pauses of seconds pass without real waiting.
 * Steps are called while the message loop runs, so a test moves the clock, runs the loop and then
 * looks at which steps have added their number to ran.
 */
#include "framework/TimedSteps.h"

#include "framework/Clock.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST (TimedSteps, StepsOnAClockOfTheirOwnWaitForItWhileAnotherThreadMovesTheClockInUse)
{
    // A thread that waits on the test clock in use (as a protocol's sending thread does) moves it on its own; steps
    // given a clock of their own keep their pauses until that clock has passed them.
    ManualClock shared, own;
    // The installed clock is a local variable, so it has to be uninstalled before the test
    // returns.
    Clock::install (&shared);
    std::atomic<bool> stop { false };
    std::thread waiter (
        [&]
        {
            juce::WaitableEvent never;
            while (! stop)
                Clock::get().waitForEventMs (never, 10);
        });

    std::vector<int> ran;
    TimedSteps steps;
    steps.useClock (&own);
    steps.add (0, [&] { ran.push_back (1); });
    steps.add (100, [&] { ran.push_back (2); });
    steps.add (4000, [&] { ran.push_back (3); });

    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ran.size() == 1; }));
    // 5000 ms is more than the 4100 ms the steps need in total, so steps following the shared
    // clock would have finished.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return shared.getMillisecondsHiRes() > 5000; }));
    // The result is ignored on purpose: this gives a wrong step 20 polling periods in which to
    // appear.
    MessageLoop::runUntil ([&] { return ran.size() > 1; }, 20 * TimedSteps::pollMs);
    EXPECT_EQ (ran, std::vector<int> { 1 }) << "the shared clock's time is not the steps' time";

    own.advanceMs (100);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ran.size() == 2; }));
    // A pause counts from the step before it. Step 3 is due at 100 + 4000 = 4100 ms, and the clock
    // now stands at 4099.
    own.advanceMs (3999);
    MessageLoop::runUntil ([&] { return ran.size() > 2; }, 20 * TimedSteps::pollMs);
    EXPECT_EQ (ran.size(), 2u);
    own.advanceMs (1);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ran.size() == 3; }));
    EXPECT_FALSE (steps.isRunning());

    // The thread uses the installed clock, so it has to end before that clock is removed.
    stop = true;
    waiter.join();
    Clock::install (nullptr);
}

TEST (TimedSteps, StepsWaitingWhenTheirConditionFailsAreForgotten)
{
    ManualClock own;
    std::vector<int> ran;
    bool holds = true;
    TimedSteps steps;
    steps.useClock (&own);
    steps.setCondition ([&holds] { return holds; });
    steps.add (0, [&] { ran.push_back (1); });
    steps.add (100, [&] { ran.push_back (2); });
    steps.add (100, [&] { ran.push_back (3); });

    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ran.size() == 1; }));
    EXPECT_TRUE (steps.isRunning());
    holds = false;
    // No message loop ran since the condition changed, so isRunning has to consult the condition
    // itself.
    EXPECT_FALSE (steps.isRunning()) << "steps that will never run are not running";
    // Enough for both waiting steps, 100 ms each, so only the failed condition can hold them back.
    own.advanceMs (200);
    MessageLoop::runUntil ([&] { return ran.size() > 1; }, 20 * TimedSteps::pollMs);
    EXPECT_EQ (ran, std::vector<int> { 1 });

    holds = true;
    EXPECT_FALSE (steps.isRunning()) << "they were forgotten, not put off";
    // Forgetting the old steps does not stop the object from taking new ones.
    steps.add (0, [&] { ran.push_back (4); });
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ran.size() == 2; }));
    EXPECT_EQ (ran.back(), 4);
}
