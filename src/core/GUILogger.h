#pragma once

// Collects time-stamped lines about the asset commands' steps for the "GUI Log..." window, only while that window is
// open. Lives until the process ends. logMessage may be called from any thread; getLog from the message thread.

#include "ManagerSingleton.h"

#include <atomic>

class GUILogger
{
    QE_DECLARE_SINGLETON (GUILogger)

public:
    GUILogger() = default;

    /** Appends "time : text \n" (at most maxLineLength characters of it) while enabled; keeps the newest
        maxPendingLength characters. */
    void logMessage (const juce::String& text);

    /** The lines collected since the last call; clears them. */
    juce::String getLog();

    /** While true (the window is closed) logMessage does nothing. */
    std::atomic<bool> disabled { true };

    static constexpr int maxLineLength = 32184;
    static constexpr int maxPendingLength = 163840;

private:
    juce::CriticalSection lock;
    juce::String pending;

    JUCE_DECLARE_NON_COPYABLE (GUILogger)
};
