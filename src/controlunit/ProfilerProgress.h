#pragma once

// Runs a parameter profiler behind the progress window "Qor-Fx Profiler...": the profiler asks the user, starts its
// run, and the window follows its progress on a timer until the run ends or the user aborts it. Everything the run
// waits for (the unit's replies, its pauses) comes through timers and change messages, so the message thread never
// sleeps and the window stays live. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class ParameterProfilerBase;

namespace ProfilerProgress
{
enum class Outcome
{
    declined, // the user said no, or there was no unit to profile: nothing ran
    finished, // the profile was written (the profiler told the user and reloaded the configuration)
    stopped   // aborted in the window, or the run failed
};

Outcome run (ParameterProfilerBase& profiler, juce::Component* centreAround);

/** The window's status line elapsedMs after it opened. */
juce::String statusText (double elapsedMs, double progress);

constexpr const char* title = "Qor-Fx Profiler...";
constexpr const char* abortText = "Abort";
constexpr const char* readyText = "Getting ready...";
constexpr const char* startingText = "Running Profiler...";
constexpr const char* runningText = "Profiling Hardware... please wait...\nDo not use the Qor-Fx front panel during "
                                    "this process.\nClick Abort to cancel at any time.";
constexpr const char* doneText = "Done!";
constexpr double startingMs = 2000.0;
} // namespace ProfilerProgress
