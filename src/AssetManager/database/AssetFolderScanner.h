#pragma once

// AssetFolderScanner: lists one folder (not recursively) on the databases' "Nyo Database" thread, sorted by file name
// without regard to case, and reads and decodes the SysEx files it finds there too (sharing that work with a few
// helper threads for the length of the scan), so that turning a finished scan into database items on the message
// thread only moves ready records. Broadcasts a change message when a scan ends.

#include "AssetManager/database/QMDBObject.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class AssetFolderScanner final : public juce::ChangeBroadcaster, private juce::TimeSliceClient
{
public:
    struct Entry
    {
        juce::File file;
        juce::String fileName;
        int64_t fileSize = 0;
        juce::Time modified, created;
        bool isDirectory = false;
        QMDBObject::Bytes bytes; // a ".syx" file's content when it could be read, shared with the records made from
                                 // it; null once a record maker's record took it
        std::unique_ptr<QMDBObject> decoded; // a record made from bytes on the scan thread, null once taken
    };

    /** Files larger than this are listed but not read. */
    static constexpr int64_t maxReadBytes = 4 * 1024 * 1024;

    explicit AssetFolderScanner (juce::TimeSliceThread& thread);
    ~AssetFolderScanner() override;

    /** Sets the folder and starts a scan (any earlier result is dropped at once). Message thread. */
    void setDirectory (const juce::File& folder);
    juce::File getDirectory() const;
    /** Starts a new scan of the same folder; the list is empty until it ends. Message thread. */
    void refresh();
    /** Scans the folder at once on the calling thread, in place of a refresh, for a small folder that is needed now
        (the shared thread may be busy with other folders for a while); a scan asked for before it is dropped. Ends as
        a scan on the thread does, with a change message. Message thread. */
    void scanNow();
    bool isStillLoading() const noexcept { return loading.load(); }
    /** Changes with every scan asked for: a finished list read in several turns is the same list while both the
        number and isStillLoading() stay put. Message thread. */
    int getScanNumber() const noexcept { return generation.load(); }
    /** Blocks until the running scan ends or timeoutMs pass; true when it ended. Woken by the scan's end. */
    bool waitForScan (int timeoutMs) const;

    /** Gives the scan up for good: no more change messages, a scan under way stops at its next file and the scanner
        leaves the thread. Deleting it afterwards waits for nothing once isInsideScan() is false. Message thread. */
    void cancel();
    /** The thread is inside a scan of this scanner (listing or reading a file) right now. */
    bool isInsideScan() const noexcept { return insideScan.load(); }
    /** Whether the folder was there (a folder, not a file) when the last finished scan looked. */
    bool wasFolderFound() const noexcept { return folderFound.load(); }

    /** True when the folder's modification time moved since the last scan began (an entry came, went or was
        renamed). One stat of the folder; message thread. */
    bool hasFolderChanged() const;

    void setIgnoresHiddenFiles (bool ignore);
    bool ignoresHiddenFiles() const noexcept { return ignoreHidden.load(); }

    /** Turns each entry into its record on the scan thread and its helpers, several entries at once (folder
        databases); without it entries are only read (caches). Set before the first scan. */
    void setRecordMaker (std::function<std::unique_ptr<QMDBObject> (const Entry&)> maker)
    {
        recordMaker = std::move (maker);
    }

    /** The finished list (empty while a scan runs). The entries stay owned by the scanner. Message thread. */
    int getNumFiles() const;
    std::vector<Entry>& getEntries() noexcept { return entries; }

private:
    int useTimeSlice() override;
    int scan();
    /** Reads each listed ".syx" file and, with a record maker, makes its record, on this thread and a few helpers;
        drops entries that are neither folders nor regular files. False when a newer scan was asked for meanwhile. */
    bool readAndDecode (std::vector<Entry>& found, int scanGeneration);

    juce::TimeSliceThread& thread;
    mutable juce::CriticalSection lock;
    juce::File folder;
    std::vector<Entry> entries;
    std::vector<Entry> retiredEntries; // the list a refresh dropped, freed by the next scan
    std::atomic<bool> loading { false };
    bool turnEnding = false; // a turn finished its scan and leaves the thread; under lock
    std::atomic<bool> cancelled { false }, insideScan { false }, folderFound { false };
    mutable std::mutex endMutex; // waitForScan sleeps on scanEnded until loading turns false
    mutable std::condition_variable scanEnded;
    std::atomic<bool> ignoreHidden { true };
    std::function<std::unique_ptr<QMDBObject> (const Entry&)> recordMaker;
    std::atomic<int> generation { 0 };
    juce::int64 scannedFolderTime = 0; // the folder's modification time at the last scan, nanoseconds

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AssetFolderScanner)
};
