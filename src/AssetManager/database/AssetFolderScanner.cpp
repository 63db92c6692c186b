#include "AssetFolderScanner.h"

#include "framework/Clock.h"

AssetFolderScanner::AssetFolderScanner (juce::TimeSliceThread& t)
  : thread (t)
{
}

AssetFolderScanner::~AssetFolderScanner()
{
    thread.removeTimeSliceClient (this); // waits for a running slice to finish
}

void AssetFolderScanner::setDirectory (const juce::File& newFolder)
{
    {
        const juce::ScopedLock sl (lock);
        folder = newFolder;
    }
    refresh();
}

juce::File AssetFolderScanner::getDirectory() const
{
    const juce::ScopedLock sl (lock);
    return folder;
}

void AssetFolderScanner::refresh()
{
    {
        const juce::ScopedLock sl (lock);
        entries.clear();
        ++generation;
        loading = true;
    }
    thread.addTimeSliceClient (this);
    thread.moveToFrontOfQueue (this);
}

bool AssetFolderScanner::waitForScan (int timeoutMs) const
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (loading.load())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        juce::Thread::sleep (2);
    }
    return true;
}

bool AssetFolderScanner::hasFolderChanged() const
{
    const juce::ScopedLock sl (lock);
    return folder.getLastModificationTime() != scannedFolderTime;
}

void AssetFolderScanner::setIgnoresHiddenFiles (bool ignore)
{
    ignoreHidden = ignore;
}

int AssetFolderScanner::getNumFiles() const
{
    const juce::ScopedLock sl (lock);
    return (int) entries.size();
}

int AssetFolderScanner::useTimeSlice()
{
    juce::File scanFolder;
    int scanGeneration = 0;
    {
        const juce::ScopedLock sl (lock);
        scanFolder = folder;
        scanGeneration = generation.load();
        scannedFolderTime = folder.getLastModificationTime();
    }

    std::vector<Entry> found;
    if (scanFolder.isDirectory())
    {
        int flags = juce::File::findFilesAndDirectories;
        if (ignoreHidden.load())
            flags |= juce::File::ignoreHiddenFiles;

        for (const auto& item : juce::RangedDirectoryIterator (scanFolder, false, "*", flags))
        {
            if (generation.load() != scanGeneration || thread.threadShouldExit())
                return 0; // a newer scan was asked for; it runs next

            Entry entry;
            entry.file = item.getFile();
            entry.fileName = entry.file.getFileName();
            entry.isDirectory = item.isDirectory();
            entry.fileSize = item.getFileSize();
            entry.modified = item.getModificationTime();
            entry.created = item.getCreationTime();

            if (! entry.isDirectory && entry.file.getFileExtension() == ".syx" && entry.fileSize <= maxReadBytes)
            {
                juce::MemoryBlock block;
                if (entry.file.loadFileAsData (block))
                {
                    const auto* data = static_cast<const uint8_t*> (block.getData());
                    entry.bytes.assign (data, data + block.getSize());
                }
            }
            if (recordMaker)
                entry.decoded = recordMaker (entry);
            found.push_back (std::move (entry));
        }
    }

    std::stable_sort (found.begin(), found.end(), [] (const Entry& a, const Entry& b)
                      { return a.fileName.compareIgnoreCase (b.fileName) < 0; });

    {
        const juce::ScopedLock sl (lock);
        if (generation.load() != scanGeneration)
            return 0;
        entries = std::move (found);
        loading = false;
    }
    sendChangeMessage();
    return -1; // done: the thread drops this client until the next refresh
}
