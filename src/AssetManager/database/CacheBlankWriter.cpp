#include "CacheBlankWriter.h"

#include "AssetManager/database/AssetFolderScanner.h"
#include "framework/BoundedFileReader.h"
#include "framework/PlatformFiles.h"
#include "framework/SafeFileWriter.h"

CacheBlankWriter::CacheBlankWriter (juce::TimeSliceThread& t)
  : thread (t)
{
}

CacheBlankWriter::~CacheBlankWriter()
{
    cancel();
}

void CacheBlankWriter::cancel()
{
    // Off the thread (waiting for at most the file being written), so that the job's fields are never changed under
    // a running turn and a turn that ends the old job cannot drop this client after a new job added it.
    ++generation; // a job under way stops before its next file
    thread.removeTimeSliceClient (this);
    cancelPendingUpdate();
    busy = false;
    done = nullptr;
}

void CacheBlankWriter::start (std::vector<Blank> newBlanks, IsUsable usable, Done whenDone)
{
    cancel();
    blanks = std::move (newBlanks);
    nextBlank = 0;
    isUsable = std::move (usable);
    anyFilled = false;
    finished = false;
    jobEnded.reset();
    done = std::move (whenDone);
    busy = true;
    thread.addTimeSliceClient (this);
}

bool CacheBlankWriter::finishNow (int timeoutMs)
{
    if (! busy)
        return true;
    if (! jobEnded.wait (timeoutMs) || ! finished.load())
        return false;
    cancelPendingUpdate();
    report();
    return true;
}

int CacheBlankWriter::useTimeSlice()
{
    const auto job = generation.load();
    for (int n = 0; n < blanksPerTurn; ++n)
    {
        if (generation.load() != job || thread.threadShouldExit())
            return -1; // dropped: a new job adds this client again
        if (nextBlank >= blanks.size())
        {
            blanks.clear();
            finished = true;
            jobEnded.signal();
            triggerAsyncUpdate();
            return -1;
        }
        anyFilled = fill (blanks[nextBlank++]) || anyFilled;
    }
    return 0; // more to write; other clients of the thread get their turn in between
}

bool CacheBlankWriter::fill (const Blank& blank) const
{
    const auto content = blank.makeContent ? blank.makeContent() : std::vector<uint8_t>();
    if (content.empty())
        return false;

    if (blank.target.exists())
    {
        // A file came after the scan, or one that cannot serve its slot: a usable one is listed by the next scan;
        // anything else goes to the trash before the blank takes its place.
        std::vector<uint8_t> present;
        if (BoundedFileReader::read (blank.target, AssetFolderScanner::maxReadBytes, present).wasOk() && isUsable
            && isUsable (present))
            return true;
        if (PlatformFiles::moveToTrash (blank.target).failed())
            return false;
    }
    // Only where no file is: a preset saved to the slot after the check above is never replaced by a blank, and
    // the next scan lists it. A blank holds nothing of the user's and a damaged one is replaced at the next load, so
    // it is not flushed to the disk: a fresh workspace's caches have over a thousand slots, and a flush each made the
    // first start wait for seconds.
    const auto written = SafeFileWriter::createWith (
        blank.target, [&content] (juce::OutputStream& out) { return out.write (content.data(), content.size()); },
        SafeFileWriter::Flush::skip);
    return written.wasOk() || written.getErrorMessage().endsWith (SafeFileWriter::alreadyExistsText);
}

void CacheBlankWriter::handleAsyncUpdate()
{
    if (busy && finished.load())
        report();
}

void CacheBlankWriter::report()
{
    busy = false;
    auto callback = std::move (done);
    done = nullptr;
    if (callback)
        callback (anyFilled);
}
