#include "FolderContentsList.h"

#include <algorithm>

namespace nyo
{
FolderContentsList::FolderContentsList (const juce::FileFilter* filter, juce::TimeSliceThread& threadToUse)
  : fileFilter (filter),
    thread (threadToUse)
{
}

FolderContentsList::~FolderContentsList()
{
    stopSearching();
}

bool FolderContentsList::isBefore (const FileInfo& a, const FileInfo& b)
{
#if JUCE_WINDOWS
    if (a.isDirectory != b.isDirectory)
        return a.isDirectory;
#endif
    if (const auto natural = a.filename.compareNatural (b.filename); natural != 0)
        return natural < 0;
    return a.filename.compare (b.filename) < 0; // "Preset" and "preset": always the same one first
}

void FolderContentsList::setDirectory (const juce::File& directory, bool includeDirectories, bool includeFiles)
{
    jassert (includeDirectories || includeFiles);

    if (directory != root)
    {
        clear();
        root = directory;
        sendChangeMessage();
        typeFlags &= ~(juce::File::findDirectories | juce::File::findFiles); // so that the flags below read it
    }

    auto newFlags = typeFlags;
    newFlags =
        includeDirectories ? (newFlags | juce::File::findDirectories) : (newFlags & ~juce::File::findDirectories);
    newFlags = includeFiles ? (newFlags | juce::File::findFiles) : (newFlags & ~juce::File::findFiles);
    setTypeFlags (newFlags);
}

void FolderContentsList::setIgnoresHiddenFiles (bool shouldIgnoreHiddenFiles)
{
    setTypeFlags (shouldIgnoreHiddenFiles ? (typeFlags | juce::File::ignoreHiddenFiles)
                                          : (typeFlags & ~juce::File::ignoreHiddenFiles));
}

void FolderContentsList::setTypeFlags (int newFlags)
{
    if (typeFlags != newFlags)
    {
        typeFlags = newFlags;
        refresh();
    }
}

void FolderContentsList::stopSearching()
{
    shouldStop = true;
    thread.removeTimeSliceClient (this); // waits for a slice in progress: nothing of it is added after this
    searching = false;
    iterator.reset();
    namesRead.clear();
}

void FolderContentsList::clear()
{
    stopSearching();
    std::vector<FileInfo> old;
    {
        const juce::ScopedLock sl (lock);
        old.swap (shown);
    }
    if (! old.empty())
        sendChangeMessage();
}

void FolderContentsList::refresh()
{
    stopSearching();
    std::vector<FileInfo> old;
    {
        const juce::ScopedLock sl (lock);
        old.swap (shown);
    }
    comparisons = 0;

    if (! root.isDirectory())
    {
        if (! old.empty())
            sendChangeMessage(); // a folder gone since: its entries go from the screen too
        return;
    }

    scanRoot = root;
    scanFlags = typeFlags;
    shouldStop = false;
    searching = true;
    thread.addTimeSliceClient (this);
}

int FolderContentsList::useTimeSlice()
{
    if (iterator == nullptr)
        iterator = std::make_unique<juce::RangedDirectoryIterator> (scanRoot, false, "*", scanFlags);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    std::vector<FileInfo> batch;
    bool atEnd = false;
    for (int read = 0; read < entriesPerSlice; ++read)
    {
        if (shouldStop)
            return -1; // stopSearching() has this list; what was read is dropped with the reading
        if (*iterator == juce::RangedDirectoryIterator())
        {
            atEnd = true;
            break;
        }

        const auto entry = *(*iterator)++;
        const auto file = entry.getFile();
        const bool isDirectory = entry.isDirectory();
        if (fileFilter != nullptr
            && ! (isDirectory ? fileFilter->isDirectorySuitable (file) : fileFilter->isFileSuitable (file)))
            continue;
        auto name = file.getFileName();
        if (! namesRead.insert (name).second)
            continue;

        batch.push_back ({ std::move (name), entry.getFileSize(), entry.getModificationTime(), entry.getCreationTime(),
                           isDirectory, entry.isReadOnly() });
        if (juce::Time::getMillisecondCounterHiRes() - started >= millisecondsPerSlice)
            break;
    }

    const bool added = ! batch.empty();
    if (added)
        addBatch (batch);

    if (atEnd)
    {
        iterator.reset();
        namesRead.clear();
        searching = false; // after the last batch is in: a reader that sees the end sees every entry
        sendChangeMessage();
        return -1; // the thread lets go of this list
    }
    if (added)
        sendChangeMessage();
    return 0;
}

void FolderContentsList::addBatch (std::vector<FileInfo>& batch)
{
    std::int64_t counted = 0;
    const auto before = [&counted] (const FileInfo& a, const FileInfo& b)
    {
        ++counted;
        return isBefore (a, b);
    };
    std::sort (batch.begin(), batch.end(), before);

    // Each entry of the batch finds its place by halving the rest of the shown list after the place of the one
    // before it: a small batch merged into a long list costs a few comparisons per entry, not one per shown entry.
    // The shown list is read here without the lock: this thread is the only one that changes it.
    std::vector<FileInfo> merged;
    merged.reserve (shown.size() + batch.size());
    auto from = shown.cbegin();
    for (auto& info : batch)
    {
        const auto at = std::upper_bound (from, shown.cend(), info, before);
        merged.insert (merged.end(), from, at);
        merged.push_back (std::move (info));
        from = at;
    }
    merged.insert (merged.end(), from, shown.cend());

    {
        const juce::ScopedLock sl (lock);
        shown.swap (merged);
    }
    comparisons += counted;
}

int FolderContentsList::getNumFiles() const
{
    const juce::ScopedLock sl (lock);
    return (int) shown.size();
}

bool FolderContentsList::getFileInfo (int index, FileInfo& result) const
{
    const juce::ScopedLock sl (lock);
    if (! juce::isPositiveAndBelow (index, shown.size()))
        return false;
    result = shown[(size_t) index];
    return true;
}

juce::File FolderContentsList::getFile (int index) const
{
    const juce::ScopedLock sl (lock);
    if (! juce::isPositiveAndBelow (index, shown.size()))
        return {};
    return root.getChildFile (shown[(size_t) index].filename);
}

int FolderContentsList::indexOf (const juce::File& file) const
{
    if (file.getParentDirectory() != root)
        return -1;
    const auto name = file.getFileName();
    const bool caseSensitive = juce::File::areFileNamesCaseSensitive();
    const juce::ScopedLock sl (lock);
    for (size_t i = 0; i < shown.size(); ++i)
        if (caseSensitive ? shown[i].filename == name : shown[i].filename.equalsIgnoreCase (name))
            return (int) i;
    return -1;
}
} // namespace nyo
