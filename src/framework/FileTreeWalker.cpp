#include "FileTreeWalker.h"

#include <deque>
#include <set>
#include <utility>

#include <sys/stat.h>

namespace
{
using FolderId = std::pair<dev_t, ino_t>;

bool statOf (const juce::File& file, struct stat& info)
{
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

/** The regular files of one folder matching wildcard go to found, its sub-folders (links to folders included) to
    folders; both in name order. */
void listFolder (const juce::File& folder, const juce::String& wildcard, juce::Array<juce::File>& found,
                 juce::Array<juce::File>& folders)
{
    juce::Array<juce::File> entries;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        entries.add (entry.getFile());
    entries.sort();

    for (const auto& entry : entries)
    {
        struct stat info
        {
        };
        if (! statOf (entry, info))
            continue; // a dangling link
        if (S_ISDIR (info.st_mode))
            folders.add (entry);
        else if (S_ISREG (info.st_mode) && entry.getFileName().matchesWildcard (wildcard, true))
            found.add (entry);
    }
}
} // namespace

namespace FileTreeWalker
{
juce::Array<juce::File> findRegularFiles (const juce::File& folder, const juce::String& wildcard, int maxDepth)
{
    // Breadth first, so a folder reached both by its own name and through a link deeper down is listed by the
    // shorter path.
    juce::Array<juce::File> found;
    std::set<FolderId> visited;
    std::deque<std::pair<juce::File, int>> queue { { folder, 0 } };
    while (! queue.empty())
    {
        const auto [current, depth] = queue.front();
        queue.pop_front();

        struct stat info
        {
        };
        if (! statOf (current, info) || ! S_ISDIR (info.st_mode)
            || ! visited.insert ({ info.st_dev, info.st_ino }).second)
            continue;

        juce::Array<juce::File> folders;
        listFolder (current, wildcard, found, folders);
        if (depth < maxDepth)
            for (const auto& sub : folders)
                queue.emplace_back (sub, depth + 1);
    }
    return found;
}
} // namespace FileTreeWalker
