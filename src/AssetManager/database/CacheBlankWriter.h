#pragma once

// CacheBlankWriter: writes the blank files that fill the empty slots of one unit cache folder, on the databases'
// "Nyo Database" thread, so that filling a fresh cache (hundreds of files, each flushed to disk) never pauses the
// message thread. The database decides on the message thread which slots need a blank and what it holds; the writer
// reports back on the message thread once every file of the job has been handled.

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <vector>

class CacheBlankWriter final : private juce::TimeSliceClient, private juce::AsyncUpdater
{
public:
    /** One slot's blank: the file it goes to and what makes its whole content, called on the writer's thread (making
        a blank of the second generation costs more than writing it). A blank whose content comes out empty is left
        out: nothing is written or moved for it. */
    struct Blank
    {
        juce::File target;
        std::function<std::vector<uint8_t>()> makeContent;
    };

    /** Tells whether a file's content can serve the slot as it is. Called on the writer's thread. */
    using IsUsable = std::function<bool (const std::vector<uint8_t>& content)>;
    /** The result of a job, on the message thread: true when at least one slot now holds a usable file (a blank
        written, or a usable file found where the blank was to go). */
    using Done = std::function<void (bool anyFilled)>;

    /** thread must outlive the writer. */
    explicit CacheBlankWriter (juce::TimeSliceThread& thread);
    /** A job under way stops after the file being written (each file is replaced whole or not at all); its result is
        never reported. Message thread. */
    ~CacheBlankWriter() override;

    /** Starts writing the blanks; a job still under way is dropped (its result is never reported). For each blank:
        a usable file already at the target stays, anything else there goes to the trash first (a file that cannot
        be moved to the trash stays and gets no blank). Message thread. */
    void start (std::vector<Blank> blanks, IsUsable isUsable, Done done);

    /** Drops the job under way, after the file being written; its result is never reported. Message thread. */
    void cancel();

    /** True from start until the result has been reported. */
    bool isBusy() const noexcept { return busy; }

    /** Waits up to timeoutMs for the job under way and reports its result at once, for a caller that needs the cache
        filled before it goes on; false when the job did not end in time. Message thread. */
    bool finishNow (int timeoutMs);

    /** Files handled per turn of the thread, so that the scans sharing it are never kept waiting long. */
    static constexpr int blanksPerTurn = 8;

private:
    int useTimeSlice() override;
    void handleAsyncUpdate() override;
    void report();

    /** Handles one blank; true when its slot now holds a usable file. */
    bool fill (const Blank& blank) const;

    juce::TimeSliceThread& thread;

    // The job: set by start while this client is off the thread, then touched by the thread only until finished.
    std::vector<Blank> blanks;
    size_t nextBlank = 0;
    IsUsable isUsable;
    bool anyFilled = false;
    std::atomic<bool> finished { false }; // the thread has handled every blank of the job
    juce::WaitableEvent jobEnded { true }; // signalled with finished, for finishNow

    std::atomic<int> generation { 0 }; // moves on with each job and when the writer goes
    Done done;                         // message thread only
    bool busy = false;                 // message thread only

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CacheBlankWriter)
};
