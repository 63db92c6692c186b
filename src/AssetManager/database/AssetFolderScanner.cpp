#include "AssetFolderScanner.h"

#include "framework/BoundedFileReader.h"
#include "framework/Clock.h"

#include <algorithm>
#include <iterator>
#include <system_error>
#include <thread>

#include <pthread.h>
#include <sys/stat.h>

AssetFolderScanner::AssetFolderScanner (juce::TimeSliceThread& t)
  : thread (t)
{
}

AssetFolderScanner::~AssetFolderScanner()
{
    // The thread is shared and runs on: a scan under way is told it is no longer wanted, so that it stops at its
    // next file instead of finishing the folder.
    ++generation;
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
    bool mayBeLeaving = false;
    {
        const juce::ScopedLock sl (lock);
        // The old list (the bytes of every file) is freed on the scan thread, not here.
        std::move (entries.begin(), entries.end(), std::back_inserter (retiredEntries));
        entries.clear();
        ++generation;
        loading = true;
        mayBeLeaving = turnEnding;
        turnEnding = false;
    }
    // A turn that finished its scan takes this scanner off the thread after it returns, whatever this call did
    // meanwhile: joining again only once that turn is over keeps the new scan from being dropped with it. Only the
    // turn's last steps are left then (never a file read), so the framework's removal waits for them alone.
    if (mayBeLeaving)
        thread.removeTimeSliceClient (this);
    thread.addTimeSliceClient (this);
}

void AssetFolderScanner::scanNow()
{
    {
        const juce::ScopedLock sl (lock);
        std::move (entries.begin(), entries.end(), std::back_inserter (retiredEntries));
        entries.clear();
        ++generation; // a scan the thread is running stops at its next file
        loading = true;
    }
    // A turn the thread still has queued for this scanner lists the same folder again, as a refresh would.
    scan();
}

bool AssetFolderScanner::waitForScan (int timeoutMs) const
{
    std::unique_lock<std::mutex> sleeper (endMutex);
    return scanEnded.wait_for (sleeper, std::chrono::milliseconds (juce::jmax (0, timeoutMs)),
                               [this] { return ! loading.load(); });
}

void AssetFolderScanner::cancel()
{
    removeAllChangeListeners();
    cancelled = true;
    ++generation; // a scan under way stops at its next file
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
    // Marked before the look at cancelled: whoever cancels and then sees no scan inside knows none will start.
    insideScan = true;
    {
        const juce::ScopedLock sl (lock);
        turnEnding = false;
    }
    const auto result = scan();
    insideScan = false;
    if (result < 0 && ! cancelled.load())
    {
        const juce::ScopedLock sl (lock);
        if (loading.load())
            return 0; // a refresh came as the scan ended: its scan runs next
        turnEnding = true;
    }
    return result;
}

int AssetFolderScanner::scan()
{
    if (cancelled.load())
        return -1; // given up: off the thread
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
    const auto isFolder = scanFolder.isDirectory();
    if (isFolder)
    {
        int flags = juce::File::findFilesAndDirectories;
        if (ignoreHidden.load())
            flags |= juce::File::ignoreHiddenFiles;

        for (const auto& item : juce::RangedDirectoryIterator (scanFolder, false, "*", flags))
        {
            if (generation.load() != scanGeneration || thread.threadShouldExit())
                return cancelled.load() ? -1 : 0; // a newer scan was asked for; it runs next

            Entry entry;
            entry.file = item.getFile();
            entry.fileName = entry.file.getFileName();
            entry.isDirectory = item.isDirectory();
            entry.fileSize = item.getFileSize();
            entry.modified = item.getModificationTime();
            entry.created = item.getCreationTime();
            found.push_back (std::move (entry));
        }
    }

    if (! readAndDecode (found, scanGeneration))
        return cancelled.load() ? -1 : 0;

    std::stable_sort (found.begin(), found.end(),
                      [] (const Entry& a, const Entry& b) { return a.fileName.compareIgnoreCase (b.fileName) < 0; });

    {
        const juce::ScopedLock sl (lock);
        if (generation.load() != scanGeneration)
            return cancelled.load() ? -1 : 0;
        entries = std::move (found);
        folderFound = isFolder;
        {
            const std::lock_guard<std::mutex> waking (endMutex);
            loading = false;
        }
        scanEnded.notify_all();
    }
    sendChangeMessage();
    return -1; // done: the thread drops this client until the next refresh
}

bool AssetFolderScanner::readAndDecode (std::vector<Entry>& found, int scanGeneration)
{
    // Reading and summarising a file costs far more than listing it, and each file is independent of the others:
    // the entries are shared out among a few helper threads beside this one, so a large library opens in about the
    // time its files take to read. Each entry is touched by exactly one thread.
    std::vector<char> unwanted (found.size(), 0);
    std::atomic<size_t> next { 0 };
    std::atomic<bool> abandoned { false };

    const auto work = [&]
    {
        for (size_t i; (i = next.fetch_add (1)) < found.size();)
        {
            if (generation.load() != scanGeneration || thread.threadShouldExit())
            {
                abandoned = true;
                return;
            }
            auto& entry = found[i];

            // Named pipes, devices and sockets (or links to them) are no assets: listing them only invites a read.
            // Only regular files are opened (the reader checks what it opened), so a named pipe never blocks this
            // thread; a ".syx" file is read with one read sized by the file, straight into the entry, and examined
            // on its own only when that read fails.
            const auto isSysex = ! entry.isDirectory && entry.file.getFileExtension() == ".syx";
            std::vector<uint8_t> content;
            const auto wasRead = isSysex && BoundedFileReader::read (entry.file, maxReadBytes, content).wasOk();
            entry.bytes = wasRead && ! content.empty()
                              ? std::make_shared<const std::vector<uint8_t>> (std::move (content))
                              : nullptr;
            if (! entry.isDirectory && ! wasRead && ! BoundedFileReader::isRegularFile (entry.file))
            {
                unwanted[i] = 1;
                continue;
            }
            if (recordMaker)
            {
                entry.decoded = recordMaker (entry);
                entry.bytes = nullptr; // the record shares the buffer; a reload of this list reads the file anew
            }
        }
    };

    static constexpr size_t entriesPerHelper = 64;
    static constexpr unsigned maxHelpers = 3;
    const auto cores = juce::jmax (1u, std::thread::hardware_concurrency());
    const auto wanted = std::min ({ maxHelpers, cores - 1, static_cast<unsigned> (found.size() / entriesPerHelper) });

    std::vector<std::thread> helpers;
    try
    {
        for (unsigned h = 0; h < wanted; ++h)
            helpers.emplace_back (
                [&work]
                {
                    // A name of their own: a new thread inherits its creator's, and there is one database thread.
                    pthread_setname_np (pthread_self(), "Nyo Scan Helper");
                    work();
                });
    }
    catch (const std::system_error&)
    {
        // No thread to spare: the ones that started and this one share the work.
    }
    work();
    for (auto& helper : helpers)
        helper.join();

    if (abandoned.load())
        return false;

    size_t kept = 0;
    for (size_t i = 0; i < found.size(); ++i)
        if (unwanted[i] == 0)
        {
            if (kept != i)
                found[kept] = std::move (found[i]);
            ++kept;
        }
    found.erase (found.begin() + static_cast<std::ptrdiff_t> (kept), found.end());
    return true;
}
