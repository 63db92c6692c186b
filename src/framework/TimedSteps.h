#pragma once

// Steps that must follow one another with pauses between them (a command to the unit, then another a while later),
// run from a timer instead of blocking the message thread. Time comes from Clock, so tests step it. Message thread.

#include "framework/Clock.h"

#include <juce_events/juce_events.h>

#include <deque>
#include <functional>

class TimedSteps : private juce::Timer
{
public:
    TimedSteps() = default;
    ~TimedSteps() override { stopTimer(); }

    /** Queues step to run delayMs after the step queued before it has run (after now when none is waiting). */
    void add (int delayMs, std::function<void()> step);

    /** Forgets the steps that have not run. */
    void cancel();

    /** Whether steps are still waiting (and the condition, when one is set, still holds). */
    bool isRunning() const { return ! steps.empty() && (condition == nullptr || condition()); }

    /** The steps waiting run only while holds() is true: once it is false they are forgotten, as by cancel(). It is
        asked at every look at the clock and before each step. Null (the default) asks nothing. */
    void setCondition (std::function<bool()> holds) { condition = std::move (holds); }

    /** Reads the time from clock (not owned) instead of the clock in use, until null is set. For a test that steps
        these steps' time alone: a test clock in use is moved by every thread that waits on it (a protocol's sending
        thread among them), so the pauses between the steps would pass on their own. */
    void useClock (Clock* clock) noexcept { ownClock = clock; }

    /** How often the timer looks at the clock. */
    static constexpr int pollMs = 10;

private:
    struct Step
    {
        int delayMs;
        std::function<void()> run;
    };

    void timerCallback() override;
    double now() const noexcept { return (ownClock != nullptr ? *ownClock : Clock::get()).getMillisecondsHiRes(); }

    std::deque<Step> steps;
    std::function<bool()> condition;
    double lastStepMs = 0.0; // when the last step ran, or when the queue started
    Clock* ownClock = nullptr;

    JUCE_DECLARE_NON_COPYABLE (TimedSteps)
};
