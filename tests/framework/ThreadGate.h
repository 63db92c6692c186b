#pragma once

// A client of a time-slice thread that holds the thread, once a condition holds, until the test lets it go: a list
// read on that thread then stays part-read for as long as the test needs, without any timing.

#include <juce_core/juce_core.h>

#include <functional>

/** Added to a thread, it is called between the other clients' slices; once ready() holds it signals entered and keeps
    the thread until released is signalled (at the latest by its destructor). */
struct ThreadGate : juce::TimeSliceClient
{
    explicit ThreadGate (juce::TimeSliceThread& t)
      : thread (t)
    {
    }
    ~ThreadGate() override
    {
        released.signal();
        thread.removeTimeSliceClient (this);
    }

    int useTimeSlice() override
    {
        if (! ready())
            return 0;
        entered.signal();
        released.wait();
        return -1;
    }
    juce::TimeSliceThread& thread;
    std::function<bool()> ready;
    juce::WaitableEvent entered, released;
};
