/*
 * Runs queued steps in order from a polling timer that is stopped once the queue is empty. Each
 * delay counts from when the step before actually ran, so a late step pushes back those after it.
 */
#include "TimedSteps.h"

void TimedSteps::add (int delayMs, std::function<void()> step)
{
    if (steps.empty())
        lastStepMs = now();
    steps.push_back ({ juce::jmax (0, delayMs), std::move (step) });
    if (! isTimerRunning())
        startTimer (pollMs);
}

void TimedSteps::cancel()
{
    steps.clear();
    stopTimer();
}

void TimedSteps::timerCallback()
{
    while (! steps.empty())
    {
        if (condition != nullptr && ! condition())
        {
            cancel();
            return;
        }
        const auto time = now();
        if (time < lastStepMs + steps.front().delayMs)
            return;
        // Taken off the queue first, so that cancel() from within the step does not destroy the
        // function being run.
        auto step = std::move (steps.front());
        steps.pop_front();
        lastStepMs = time;
        step.run(); // may queue more steps or cancel them; it must not delete the owner
        if (steps.empty())
        {
            stopTimer();
            return;
        }
    }
}
