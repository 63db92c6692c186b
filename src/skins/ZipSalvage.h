#pragma once

// What can still be read from a zip archive whose directory at the end is gone (a file cut short, say): the entries
// are found one by one from their local headers, front to back. Only whole entries are given: stored or deflated, not
// encrypted, with their data inside the bytes; the walk stops at the first header that does not hold together, so a
// cut entry and everything behind it is left out. Any thread.

#include <juce_core/juce_core.h>

#include <vector>

namespace ZipSalvage
{
struct Entry
{
    juce::String name;
    juce::MemoryBlock bytes; // the entry's content, uncompressed
};

/** The readable entries of the archive bytes, in archive order; entries larger than maxEntryBytes uncompressed, and
    folders, are passed over. */
std::vector<Entry> readEntries (const void* data, size_t size, juce::int64 maxEntryBytes);
} // namespace ZipSalvage
