#pragma once

// RetiredTreeScans: where a source tree's scan thread goes when its tree panel is deleted while the thread may still
// be inside a scan (a file on a slow disk): the thread is told to stop, and it and everything it may still be calling
// are deleted on the message thread once it has stopped. The panel goes at once; the message thread never waits for a
// held scan. At the end of the process what is left is given one second to stop. Message thread.

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

class RetiredTreeScans final : private juce::Timer
{
public:
    /** A stopping thread and what it may still call into; owned is deleted first, in order, then the thread. */
    struct Remains
    {
        std::unique_ptr<juce::TimeSliceThread> thread;
        std::vector<std::shared_ptr<void>> owned;
    };

    /** Tells the thread to stop and keeps it with its remains until it has. */
    static void retire (Remains remains);

    /** How many retired threads have not stopped yet. */
    static int getNumWaiting();

    ~RetiredTreeScans() override;

    static constexpr int sweepIntervalMs = 50;
    static constexpr int lastWaitMs = 1000;

private:
    RetiredTreeScans() = default;
    static RetiredTreeScans& get();

    /** "Nyo retired scans": deletes the remains whose thread has stopped; stops when none is left. */
    void timerCallback() override;

    std::vector<Remains> waiting;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RetiredTreeScans)
};
