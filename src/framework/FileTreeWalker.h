#pragma once

// Walks a folder tree that may hold links without ever following a link cycle: each folder is entered once, known
// by its device and inode, and no deeper than a limit. Only regular files are returned, so a named pipe or a device
// never reaches a reader. Any thread.

#include <juce_core/juce_core.h>

namespace FileTreeWalker
{
/** Every regular file (or link to one) below folder whose name matches wildcard (case ignored), entering each folder
    once (a folder reached again through a link is skipped) and going at most maxDepth folders down. Breadth first:
    the files of one level come before those of the next, each folder's in name order. */
juce::Array<juce::File> findRegularFiles (const juce::File& folder, const juce::String& wildcard, int maxDepth = 16);
} // namespace FileTreeWalker
