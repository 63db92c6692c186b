/*
 * Passes each job through two queues: write fills queued, the thread writes the file and moves the
 * job with its result to done, and deliverDone runs the callback on the message thread. One lock
 * guards both queues and the writing count; it is released during file writes and callbacks.
 */
#include "BackgroundFileWriter.h"

#include "framework/SafeFileWriter.h"

BackgroundFileWriter::BackgroundFileWriter()
  : juce::Thread ("Nyo file writer")
{
}

BackgroundFileWriter::~BackgroundFileWriter()
{
    cancelPendingUpdate();
    signalThreadShouldExit();
    workArrived.signal();
    stopThread (-1); // the thread writes what is queued before it ends
}

void BackgroundFileWriter::write (const juce::File& target, std::vector<uint8_t> bytes, Callback onWritten)
{
    {
        const juce::ScopedLock sl (lock);
        queued.push_back ({ target, std::move (bytes), std::move (onWritten) });
    }
    if (! isThreadRunning())
        startThread(); // on the first write: a writer that never writes costs no thread
    workArrived.signal();
}

int BackgroundFileWriter::getNumPending() const
{
    const juce::ScopedLock sl (lock);
    return (int) queued.size() + writing;
}

void BackgroundFileWriter::deliverFinished()
{
    while (getNumPending() > 0)
        workFinished.wait (50);
    deliverDone();
}

void BackgroundFileWriter::handleAsyncUpdate()
{
    deliverDone();
}

void BackgroundFileWriter::deliverDone()
{
    for (;;)
    {
        Job job;
        {
            const juce::ScopedLock sl (lock);
            if (done.empty())
                return;
            job = std::move (done.front());
            done.pop_front();
        }
        if (job.onWritten)
            job.onWritten (job.result);
    }
}

void BackgroundFileWriter::run()
{
    for (;;)
    {
        Job job;
        bool haveJob = false;
        {
            const juce::ScopedLock sl (lock);
            if (queued.empty())
            {
                // The exit request counts only once the queue is empty, which is how the
                // destructor gets every queued write finished.
                if (threadShouldExit())
                    return;
            }
            else
            {
                job = std::move (queued.front());
                queued.pop_front();
                // Set under the same lock as the pop, so getNumPending misses no job: with two
                // queued and one taken it still gives 1 + 1 = 2.
                writing = 1;
                haveJob = true;
            }
        }

        if (! haveJob)
        {
            workArrived.wait (100);
            continue;
        }

        job.result = SafeFileWriter::write (job.target, job.bytes.data(), job.bytes.size());
        // Frees the content now, as the job may wait in done for its callback.
        job.bytes = {};
        {
            const juce::ScopedLock sl (lock);
            done.push_back (std::move (job));
            writing = 0;
        }
        workFinished.signal();
        triggerAsyncUpdate();
    }
}
