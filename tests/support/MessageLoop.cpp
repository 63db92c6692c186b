#include "MessageLoop.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{
/** A bound as the program meets it: under ThreadSanitizer every step runs several times slower (and the sanitized
    test programs run side by side), so the safety nets grow with it. */
double scaled (int timeoutMs)
{
#if defined(__SANITIZE_THREAD__)
    return timeoutMs * 5.0;
#else
    return timeoutMs;
#endif
}
} // namespace

namespace MessageLoop
{
bool runUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + scaled (timeoutMs);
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

bool waitWithoutMessages (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + scaled (timeoutMs);
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return condition();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

bool runPosted (int timeoutMs)
{
    // Posted messages run in the order they were posted: the marker runs after everything posted before it.
    auto ran = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([ran] { *ran = true; });
    return runUntil ([ran] { return *ran; }, timeoutMs);
}

void runFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace MessageLoop
