#include "ClockAlarm.h"

void ClockAlarm::start (int waitMs, std::function<void()> whenDue)
{
    due = std::move (whenDue);
    deadlineMs = Clock::get().getMillisecondsHiRes() + juce::jmax (0, waitMs);
    waitForDeadline();
}

void ClockAlarm::cancel()
{
    stopTimer();
    due = nullptr;
}

void ClockAlarm::waitForDeadline()
{
    auto& clock = Clock::get();
    startTimer (clock.timerWaitMs (deadlineMs - clock.getMillisecondsHiRes()));
}

void ClockAlarm::timerCallback()
{
    if (Clock::get().getMillisecondsHiRes() < deadlineMs)
    {
        waitForDeadline(); // a timer may wake a little early
        return;
    }
    stopTimer();
    // Taken out first: the call may start the alarm again.
    if (auto call = std::exchange (due, nullptr))
        call();
}
