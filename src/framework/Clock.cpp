#include "Clock.h"

#include <juce_core/juce_core.h>

#include <atomic>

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

double SystemClock::getMillisecondsHiRes() const noexcept
{
    return juce::Time::getMillisecondCounterHiRes();
}

void SystemClock::sleepMs (int milliseconds) noexcept
{
    if (milliseconds > 0)
        juce::Thread::sleep (milliseconds);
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

void ManualClock::advanceMs (double milliseconds) noexcept
{
    auto current = nowMs.load();
    while (! nowMs.compare_exchange_weak (current, current + milliseconds))
    {
    }
}
