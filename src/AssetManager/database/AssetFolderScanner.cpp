#include "AssetFolderScanner.h"

#include "framework/BoundedFileReader.h"
#include "framework/Clock.h"

#include <iterator>

#include <sys/stat.h>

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
        // The old list (the bytes of every file) is freed on the scan thread, not here.
        std::move (entries.begin(), entries.end(), std::back_inserter (retiredEntries));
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

namespace
{
/** The folder's modification time in nanoseconds: the framework's file times keep whole seconds only, which would
    miss a file added in the same second as the scan. */
juce::int64 folderStamp (const juce::File& folder)
{
    struct stat info;
    if (stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return 0;
    return static_cast<juce::int64> (info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}
} // namespace

bool AssetFolderScanner::hasFolderChanged() const
{
    const juce::ScopedLock sl (lock);
    return folderStamp (folder) != scannedFolderTime;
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
    std::vector<Entry> retired;
    {
        const juce::ScopedLock sl (lock);
        retired.swap (retiredEntries);
        scanFolder = folder;
        scanGeneration = generation.load();
        scannedFolderTime = folderStamp (folder);
    }

    retired.clear();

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

            // Named pipes, devices and sockets (or links to them) are no assets: listing them only invites a read.
            if (! item.isDirectory() && ! BoundedFileReader::isRegularFile (item.getFile()))
                continue;

            Entry entry;
            entry.file = item.getFile();
            entry.fileName = entry.file.getFileName();
            entry.isDirectory = item.isDirectory();
            entry.fileSize = item.getFileSize();
            entry.modified = item.getModificationTime();
            entry.created = item.getCreationTime();

            if (! entry.isDirectory && entry.file.getFileExtension() == ".syx")
            {
                // Only regular files are opened: a named pipe would block this thread for ever. One read, sized by
                // the file, straight into the entry.
                if (BoundedFileReader::read (entry.file, maxReadBytes, entry.bytes).failed())
                    entry.bytes = {};
            }
            if (recordMaker)
            {
                entry.decoded = recordMaker (entry);
                entry.bytes = {}; // the record holds its own copy: a library of thousands keeps one, not two
            }
            found.push_back (std::move (entry));
        }
    }

    std::stable_sort (found.begin(), found.end(),
                      [] (const Entry& a, const Entry& b) { return a.fileName.compareIgnoreCase (b.fileName) < 0; });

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
