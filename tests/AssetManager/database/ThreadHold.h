#pragma once

// Holds a time-slice thread busy from a test: while the hold stands, no other client of the thread runs, so a test can
// prove that work waits for the thread (and not for the message thread) and can choose the moment it goes on. Neither
// wait has a time limit: on a loaded machine (or under ThreadSanitizer) a hold that let go by itself after some seconds
// would let the work it holds back run while the test still counts on it waiting.

#include <juce_core/juce_core.h>

class ThreadHold final : private juce::TimeSliceClient
{
public:
    /** Waits until the hold runs on the thread (every turn running before it has ended). */
    explicit ThreadHold (juce::TimeSliceThread& t)
      : thread (t)
    {
        thread.addTimeSliceClient (this);
        thread.moveToFrontOfQueue (this);
        running.wait();
    }

    ~ThreadHold() override
    {
        let();
        thread.removeTimeSliceClient (this);
    }

    /** Lets the thread go on. */
    void let() { released.signal(); }

private:
    int useTimeSlice() override
    {
        running.signal();
        released.wait();
        return -1;
    }

    juce::TimeSliceThread& thread;
    juce::WaitableEvent running, released;
};
