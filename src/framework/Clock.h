#pragma once

// The time source of everything whose behaviour depends on time (pacing, retries, watchdogs, tap tempo), so that
// tests can step time instead of sleeping. Any thread.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>

class Clock
{
public:
    virtual ~Clock() = default;

    /** Milliseconds since an arbitrary start, monotonic. */
    virtual double getMillisecondsHiRes() const noexcept = 0;

    /** Waits about this long (the real clock sleeps; a test clock advances). */
    virtual void sleepMs (int milliseconds) noexcept = 0;

    /** Waits until getMillisecondsHiRes() has reached deadlineMs, never returning before it (at once when it has
        passed). The system's clock wakes within a small fraction of a millisecond after the deadline; a test clock
        advances to it. */
    virtual void sleepUntilMs (double deadlineMs) noexcept = 0;

    /** Waits up to milliseconds for event (the real clock blocks on it; a test clock advances by the whole time and
        only looks at it). True when the event was signalled. */
    virtual bool waitForEventMs (juce::WaitableEvent& event, int milliseconds) noexcept = 0;

    /** How long a timer waits in real time before it looks again at a deadline clockMs ahead on this clock. The
        system's clock waits the whole time, so the timer wakes once; a clock that moves only when told to (a test's)
        is looked at again soon, whatever the deadline. */
    virtual int timerWaitMs (double clockMs) const noexcept;

    /** The clock in use: the installed one, else the system's. */
    static Clock& get() noexcept;

    /** Installs a clock (tests); null puts the system's back. Not owned. */
    static void install (Clock* clock) noexcept;

    /** How often a timer looks at a clock that moves only when told to. */
    static constexpr int steppedClockLookMs = 5;
};

/** The system's monotonic high-resolution clock. */
class SystemClock final : public Clock
{
public:
    double getMillisecondsHiRes() const noexcept override;
    void sleepMs (int milliseconds) noexcept override;
    /** Sleeps in whole milliseconds while more than spinMarginMs remain, then yields until the deadline. */
    void sleepUntilMs (double deadlineMs) noexcept override;
    bool waitForEventMs (juce::WaitableEvent& event, int milliseconds) noexcept override;
    int timerWaitMs (double clockMs) const noexcept override;

    /** How much of a wait is yielded through rather than slept: the system may oversleep by about this much. */
    static constexpr double spinMarginMs = 1.5;

    /** The waiting rule of sleepUntilMs over any time source: sleeps whole milliseconds through sleep while more than
        spinMarginMs remain, then calls yield until now() has reached the deadline. */
    template <typename Now, typename Sleep, typename Yield>
    static void waitUntil (double deadlineMs, Now&& now, Sleep&& sleep, Yield&& yield)
    {
        for (;;)
        {
            const auto remaining = deadlineMs - now();
            if (remaining <= 0.0)
                return;
            if (remaining > spinMarginMs)
                sleep (std::max (1, (int) (remaining - spinMarginMs)));
            else
                yield();
        }
    }
};

/** A clock that moves only when told to; sleeping advances it. */
class ManualClock final : public Clock
{
public:
    double getMillisecondsHiRes() const noexcept override;
    void sleepMs (int milliseconds) noexcept override;
    void sleepUntilMs (double deadlineMs) noexcept override;
    bool waitForEventMs (juce::WaitableEvent& event, int milliseconds) noexcept override;
    void advanceMs (double milliseconds) noexcept;

private:
    std::atomic<double> nowMs { 0.0 };
};
