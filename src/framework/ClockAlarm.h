#pragma once

// A one-shot call once the clock in use has passed a deadline, for a wait that must run on the time tests step
// (Clock) without waking the program while it waits: on the system's clock the timer wakes once, at the deadline.
// Message thread.

#include "framework/Clock.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

class ClockAlarm : private juce::Timer
{
public:
    ClockAlarm() = default;
    ~ClockAlarm() override { stopTimer(); }

    /** Calls whenDue once the clock has moved on by waitMs from now, in place of what was set before. */
    void start (int waitMs, std::function<void()> whenDue);
    /** Forgets the call that was due. */
    void cancel();
    bool isWaiting() const noexcept { return isTimerRunning(); }

private:
    void timerCallback() override;
    void waitForDeadline();

    double deadlineMs = 0.0;
    std::function<void()> due;

    JUCE_DECLARE_NON_COPYABLE (ClockAlarm)
};
