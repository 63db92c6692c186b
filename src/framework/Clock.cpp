/*
 * Hands out the time source in use and implements the real clock and the hand-stepped one. The
 * installed clock is a bare atomic pointer, so it must outlive its use. SystemClock really waits,
 * while ManualClock turns a wait into a step of its own time.
 */
#include "Clock.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
std::atomic<Clock*> installedClock { nullptr };
}

Clock& Clock::get() noexcept
{
    if (auto* clock = installedClock.load())
        return *clock;

    static SystemClock systemClock;
    return systemClock;
}

void Clock::install (Clock* clock) noexcept
{
    installedClock.store (clock);
}

int Clock::timerWaitMs (double) const noexcept
{
    return steppedClockLookMs;
}

double SystemClock::getMillisecondsHiRes() const noexcept
{
    return juce::Time::getMillisecondCounterHiRes();
}

void SystemClock::sleepMs (int milliseconds) noexcept
{
    if (milliseconds > 0)
        juce::Thread::sleep (milliseconds);
}

void SystemClock::sleepUntilMs (double deadlineMs) noexcept
{
    // A thread's sleep may last up to a millisecond (or a scheduler tick) longer than asked, so only the part of the
    // wait that such an oversleep cannot push past the deadline is slept; the rest is yielded through.
    waitUntil (
        deadlineMs, [this] { return getMillisecondsHiRes(); }, [] (int ms) { juce::Thread::sleep (ms); },
        [] { std::this_thread::yield(); });
}

bool SystemClock::waitForEventMs (juce::WaitableEvent& event, int milliseconds) noexcept
{
    // A negative timeout would make the event wait without limit, so it becomes 0.
    return event.wait (juce::jmax (0, milliseconds));
}

int SystemClock::timerWaitMs (double clockMs) const noexcept
{
    // Rounds up so the timer does not wake early: 12.3 gives 13, and 0 or less gives 1.
    return (int) juce::jlimit (1.0, (double) std::numeric_limits<int>::max(), std::ceil (clockMs));
}

double ManualClock::getMillisecondsHiRes() const noexcept
{
    return nowMs;
}

void ManualClock::sleepMs (int milliseconds) noexcept
{
    if (milliseconds > 0)
        advanceMs (milliseconds);
}

void ManualClock::sleepUntilMs (double deadlineMs) noexcept
{
    auto current = nowMs.load();
    // A failed exchange reloads current, so the loop ends if another thread has already passed the
    // deadline, and time never moves back.
    while (current < deadlineMs && ! nowMs.compare_exchange_weak (current, deadlineMs))
    {
    }
}

bool ManualClock::waitForEventMs (juce::WaitableEvent& event, int milliseconds) noexcept
{
    sleepMs (milliseconds);
    return event.wait (0);
}

void ManualClock::advanceMs (double milliseconds) noexcept
{
    auto current = nowMs.load();
    // Retries on the reloaded value, so steps made by two threads at once both count.
    while (! nowMs.compare_exchange_weak (current, current + milliseconds))
    {
    }
}
