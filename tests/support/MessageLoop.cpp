#include "MessageLoop.h"

#include <juce_events/juce_events.h>

namespace MessageLoop
{
bool runUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    auto* mm = juce::MessageManager::getInstance();

    while (! condition())
    {
        // What was posted before the deadline is always handled before giving up: a test program that the system
        // did not run for the whole wait (a loaded machine) must not fail with the awaited message still queued.
        const auto late = juce::Time::getMillisecondCounterHiRes() >= end;
        mm->runDispatchLoopUntil (late ? 0 : 5);
        if (late)
            return condition();
    }
    return true;
}

void runFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace MessageLoop
