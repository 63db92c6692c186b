/*
 * Turns a list of entries into files in a folder, in one pass on a worker thread or, if none
 * starts, inside start() itself. run() fills in the results and problems first and publishes them
 * by setting ended, so readers check hasEnded() or waitForEnd() before touching either. One
 * entry's failure is noted and the pass goes on; a failed clearing skips every entry.
 */
#include "ClipboardCopyJob.h"

#include "AssetManager/database/AssetFileOps.h"

ClipboardCopyJob::ClipboardCopyJob (juce::File folderToFill, juce::File root, std::vector<Entry> toCopy)
  : juce::Thread ("Nyo Clipboard"),
    folder (std::move (folderToFill)),
    workspaceRoot (std::move (root)),
    entries (std::move (toCopy))
{
}

ClipboardCopyJob::~ClipboardCopyJob()
{
    cancel();
    stopThread (stopWaitMs);
}

void ClipboardCopyJob::start()
{
    if (! startThread())
        run(); // no thread to be had: the copy is done here, as before
}

void ClipboardCopyJob::cancel()
{
    signalThreadShouldExit();
}

bool ClipboardCopyJob::waitForEnd (int ms)
{
    return hasEnded() || endEvent.wait ((double) ms);
}

double ClipboardCopyJob::getProgress() const noexcept
{
    // An empty list counts as done, which avoids dividing zero by zero. Failed entries count as
    // handled too: 3 of 4 gives 0.75.
    return entries.empty() ? 1.0 : (double) handled.load() / (double) entries.size();
}

void ClipboardCopyJob::run()
{
    clearResult = AssetFileOps::clearFolderInside (folder, workspaceRoot);
    if (clearResult.wasOk())
    {
        for (const auto& entry : entries)
        {
            if (threadShouldExit())
                break;
            if (entry.file != juce::File())
            {
                juce::File copied;
                if (const auto result = AssetFileOps::copyInto (entry.file, folder, copied); result.failed())
                    problems.add (entry.file.getFileName() + ": " + result.getErrorMessage());
            }
            else
            {
                juce::File written;
                // An entry may carry no buffer; it is then written with a null pointer and size 0.
                const auto* data = entry.bytes != nullptr ? entry.bytes->data() : nullptr;
                const auto size = entry.bytes != nullptr ? entry.bytes->size() : 0;
                if (AssetFileOps::writeNewFile (folder, entry.name.trimEnd(), ".syx", data, size, written).failed())
                    problems.add (entry.name + ": the copy could not be written");
                else if (entry.laterByMs != 0)
                    written.setLastModificationTime (written.getLastModificationTime()
                                                     + juce::RelativeTime::milliseconds (entry.laterByMs));
            }
            ++handled;
        }
    }
    // ended is set before the signal, so a woken waiter also finds hasEnded() true.
    ended = true;
    endEvent.signal();
}
