#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// A wait whose time has run out (as it has for a test program that the system did not run for the whole wait) still
// handles what was posted before it gives up.
TEST (MessageLoop, AMessagePostedBeforeTheDeadlineIsHandledEvenWhenTheTimeIsAlreadyUp)
{
    bool handled = false;
    juce::MessageManager::callAsync ([&handled] { handled = true; });
    EXPECT_TRUE (MessageLoop::runUntil ([&handled] { return handled; }, 0));

    EXPECT_FALSE (MessageLoop::runUntil ([] { return false; }, 0)) << "a condition that never holds still ends";
}
