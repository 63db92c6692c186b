#pragma once

// The folder list of the editor's file browser: the entries of one folder that the browser's filter accepts, read on
// the browser's scanning thread and kept in natural name order (folders first on Windows), as the framework's
// DirectoryContentsList lists them. Each time slice reads a batch of entries, sorts the batch once and merges it into
// the shown list, so a folder of thousands of presets is read in about n log n comparisons; the lock that the message
// thread reads under is held only to swap a merged list in. Called on the message thread; the folder is read on the
// scanning thread; getNumFiles, getFileInfo and isStillLoading may be asked from any thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

namespace nyo
{
/** A folder's entries read in batches on a time-slice thread; a change message follows each batch that added
    entries, and the end of each reading. */
class FolderContentsList : public juce::ChangeBroadcaster, private juce::TimeSliceClient
{
public:
    using FileInfo = juce::DirectoryContentsList::FileInfo;

    /** fileFilter (not owned, may be null for everything) is asked on the scanning thread; thread must be running
        for any folder to be read, and must outlive this list. */
    FolderContentsList (const juce::FileFilter* fileFilter, juce::TimeSliceThread& thread);
    ~FolderContentsList() override;

    const juce::File& getDirectory() const noexcept { return root; }
    /** Lists another folder (emptied at once, read anew), or, for the same folder, only changes which kinds of
        entries are listed (read anew when they change). At least one kind must be included. */
    void setDirectory (const juce::File& directory, bool includeDirectories, bool includeFiles);
    bool isFindingDirectories() const noexcept { return (typeFlags & juce::File::findDirectories) != 0; }
    bool isFindingFiles() const noexcept { return (typeFlags & juce::File::findFiles) != 0; }

    /** Stops reading and empties the list. */
    void clear();
    /** Empties the list and reads the folder again. */
    void refresh();
    /** True until the folder has been read to its end. */
    bool isStillLoading() const noexcept { return searching; }

    /** Hidden entries are left out unless this is switched off; a change reads the folder again. */
    void setIgnoresHiddenFiles (bool shouldIgnoreHiddenFiles);
    bool ignoresHiddenFiles() const noexcept { return (typeFlags & juce::File::ignoreHiddenFiles) != 0; }
    const juce::FileFilter* getFilter() const noexcept { return fileFilter; }

    int getNumFiles() const;
    /** Copies the entry at index into result; false (result untouched) for an index out of range. */
    bool getFileInfo (int index, FileInfo& result) const;
    /** The entry at index in the current folder; none for an index out of range. */
    juce::File getFile (int index) const;
    /** The position of a file of the current folder in the list, or -1. */
    int indexOf (const juce::File& file) const;
    bool contains (const juce::File& file) const { return indexOf (file) >= 0; }

    juce::TimeSliceThread& getTimeSliceThread() const noexcept { return thread; }

    /** How many times two entries were compared to order the current reading (from the last refresh on). */
    std::int64_t getNumComparisons() const noexcept { return comparisons; }

    /** The list's order: natural name order (folders first on Windows), names equal in it in plain order. */
    static bool isBefore (const FileInfo& a, const FileInfo& b);

    /** A time slice ends after this many entries read or this many milliseconds, whichever comes first. */
    static constexpr int entriesPerSlice = 256;
    static constexpr double millisecondsPerSlice = 4.0;

private:
    int useTimeSlice() override;
    void stopSearching();
    void setTypeFlags (int newFlags);
    /** Scanning thread: sorts batch and swaps in the shown entries merged with it. */
    void addBatch (std::vector<FileInfo>& batch);

    juce::File root;
    const juce::FileFilter* fileFilter;
    juce::TimeSliceThread& thread;
    int typeFlags = juce::File::ignoreHiddenFiles | juce::File::findFiles;

    juce::CriticalSection lock; // guards writing `shown` against readers; the scanning thread is its only writer
    std::vector<FileInfo> shown;

    // The reading in progress: set up on the message thread before the scanning thread is given it, used only by
    // the scanning thread while it has it.
    juce::File scanRoot;
    int scanFlags = 0;
    std::unique_ptr<juce::RangedDirectoryIterator> iterator;
    std::unordered_set<juce::String> namesRead;

    std::atomic<bool> shouldStop { true }, searching { false };
    std::atomic<std::int64_t> comparisons { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderContentsList)
};
} // namespace nyo
