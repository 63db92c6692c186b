#pragma once

// A read of one file started early on a worker thread, for a load that comes later on the message thread: the load
// takes what the worker read when it asks for the same file, unchanged since the worker looked at it (size and
// modification time), within a bounded wait; otherwise it reads the file itself. A read is taken once; one that is
// not taken is dropped. Message thread (the worker only runs the reader).

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

/** Hands the pages a worker's heap freed back to the system (glibc keeps them otherwise), so that a parse on a worker
    does not leave the editor's idle memory higher. Any thread. */
void releaseFreedHeapMemory();

template <typename Value>
class PreparedFileRead
{
public:
    /** Reads a file into a new value; called on the worker. */
    using Reader = std::function<juce::Result (const juce::File&, std::unique_ptr<Value>&)>;

    PreparedFileRead() = default;
    ~PreparedFileRead() { drop(); }

    /** Starts reading file on a worker. A read of the same file that is not taken yet is kept as it is, so the file
        is never read twice; any other read is dropped first (waiting for its worker). Nothing starts for a file that
        does not exist: the load reports that itself. */
    void start (const juce::File& file, Reader reader)
    {
        if (isPreparing (file))
            return;
        drop();
        if (file.existsAsFile())
            job = std::make_unique<Job> (file, std::move (reader));
    }

    /** Whether a read of file is running or waiting to be taken. */
    bool isPreparing (const juce::File& file) const noexcept
    {
        return job != nullptr && ! job->taken && job->file == file;
    }

    /** Whether the worker has finished (false when there is none). */
    bool isReady() const { return job != nullptr && job->done.wait (0); }

    /** What the worker read from file, when it read that file, finished within waitMs and the file has the size and
        modification time it had when the worker began: the reader's result, with the value moved into taken. Empty
        otherwise; the caller then reads the file itself. Either way the read is used up. */
    std::optional<juce::Result> take (const juce::File& file, int waitMs, std::unique_ptr<Value>& taken)
    {
        if (job == nullptr)
            return std::nullopt;

        std::optional<juce::Result> result;
        if (! job->taken && job->file == file && job->done.wait (waitMs) && isUnchanged (*job))
        {
            result = job->result;
            taken = std::move (job->value);
        }
        job->taken = true;
        if (job->done.wait (0))
            job.reset(); // nothing the worker read is kept
        return result;
    }

    /** Drops any read, waiting for its worker. */
    void drop() { job.reset(); }

private:
    struct Job
    {
        Job (const juce::File& fileToRead, Reader reader)
          : file (fileToRead)
        {
            worker = std::thread (
                [this, read = std::move (reader)]
                {
                    // Looked at before the read: a change while it runs shows as a change.
                    size = file.getSize();
                    modified = file.getLastModificationTime();
                    result = read (file, value);
                    releaseFreedHeapMemory();
                    done.signal();
                });
        }

        // The readers bound what they read: the wait is bounded.
        ~Job() { worker.join(); }

        const juce::File file;
        juce::int64 size = 0;
        juce::Time modified;
        juce::Result result = juce::Result::ok();
        std::unique_ptr<Value> value;
        juce::WaitableEvent done { true };
        bool taken = false;
        std::thread worker;

        JUCE_DECLARE_NON_COPYABLE (Job)
    };

    static bool isUnchanged (const Job& read)
    {
        return read.file.getSize() == read.size && read.file.getLastModificationTime() == read.modified;
    }

    std::unique_ptr<Job> job;

    JUCE_DECLARE_NON_COPYABLE (PreparedFileRead)
};
