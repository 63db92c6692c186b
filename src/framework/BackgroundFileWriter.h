#pragma once

// Writes files on its own thread "Nyo file writer", one at a time in the order they were handed in, each through
// SafeFileWriter (so a failed write leaves the old file as it was). What each write returned goes to the callback
// given with it, on the message thread: soon after the write through an async update, or at once from
// deliverFinished(), which a caller uses when it must see every result before it goes on. write(),
// deliverFinished() and the destructor belong to the message thread.

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <deque>
#include <functional>

class BackgroundFileWriter final : private juce::Thread, private juce::AsyncUpdater
{
public:
    using Callback = std::function<void (const juce::Result&)>;

    BackgroundFileWriter();
    /** Finishes every write handed in (nothing is lost); the callbacks not yet delivered are dropped. */
    ~BackgroundFileWriter() override;

    /** Queues the bytes as the whole new content of target; onWritten (may be empty) gets the result later. */
    void write (const juce::File& target, std::vector<uint8_t> bytes, Callback onWritten);

    /** Waits until every queued write has been done and hands each result not yet delivered to its callback, in the
        order the writes were handed in. */
    void deliverFinished();

    /** Writes queued or under way. */
    int getNumPending() const;

private:
    struct Job
    {
        juce::File target;
        std::vector<uint8_t> bytes;
        Callback onWritten;
        juce::Result result = juce::Result::ok();
    };

    void run() override;
    void handleAsyncUpdate() override;
    void deliverDone();

    mutable juce::CriticalSection lock;
    std::deque<Job> queued;
    std::deque<Job> done;
    int writing = 0;
    juce::WaitableEvent workArrived, workFinished;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackgroundFileWriter)
};
