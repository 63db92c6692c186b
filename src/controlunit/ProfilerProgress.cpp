/*
 * Runs a profiler under a progress window and reports how it ended. The window gets its bar,
 * status and end through lambdas, and run judges the result from the profiler's own state after
 * the window call has returned.
 */
#include "ProfilerProgress.h"

#include "core/ParameterProfilerBase.h"
#include "framework/DialogService.h"

namespace ProfilerProgress
{
juce::String statusText (double elapsedMs, double progress)
{
    // Tested before the time, so a run that is through within two seconds shows doneText at once.
    if (progress >= 1.0)
        return doneText;
    return elapsedMs < startingMs ? startingText : runningText;
}

Outcome run (ParameterProfilerBase& profiler, juce::Component* centreAround)
{
    if (! profiler.start()) // asks the user first
        return Outcome::declined;

    const auto opened = juce::Time::getMillisecondCounterHiRes();
    ProgressPanel::Request request;
    request.title = title;
    request.cancelText = abortText;
    request.initialStatus = readyText;
    request.centreAround = centreAround;
    // The lambdas hold profiler by reference, so it must outlive the window.
    request.progress = [&profiler] { return profiler.getProgress(); };
    request.status = [&profiler, opened]
    { return statusText (juce::Time::getMillisecondCounterHiRes() - opened, profiler.getProgress()); };
    request.finished = [&profiler] { return ! profiler.isRunning(); };
    DialogService::get().runProgressWindow (request);

    if (profiler.isRunning())
        profiler.cancel(); // aborted: it stops listening to the unit and puts back what it changed
    return profiler.getState() == ParameterProfilerBase::State::finished ? Outcome::finished : Outcome::stopped;
}
} // namespace ProfilerProgress
