#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <vector>

// A wait whose time has run out (as it has for a test program that the system did not run for the whole wait) still
// handles what was posted before it gives up.
TEST (MessageLoop, AMessagePostedBeforeTheDeadlineIsHandledEvenWhenTheTimeIsAlreadyUp)
{
    bool handled = false;
    juce::MessageManager::callAsync ([&handled] { handled = true; });
    EXPECT_TRUE (MessageLoop::runUntil ([&handled] { return handled; }, 0));

    EXPECT_FALSE (MessageLoop::runUntil ([] { return false; }, 0)) << "a condition that never holds still ends";
}

TEST (MessageLoop, RunPostedRunsWhatWasPostedBeforeItAndReturnsWithoutWaitingForATimer)
{
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        juce::MessageManager::callAsync ([&order, i] { order.push_back (i); });
    struct Later final : juce::Timer
    {
        void timerCallback() override { fired = true; }
        bool fired = false;
    } later;
    later.startTimer (60 * 60 * 1000);

    EXPECT_TRUE (MessageLoop::runPosted());
    EXPECT_EQ (order, (std::vector<int> { 0, 1, 2 }));
    EXPECT_FALSE (later.fired);
}
