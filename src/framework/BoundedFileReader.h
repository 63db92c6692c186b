#pragma once

// Reads files from outside without trusting them: only regular files are opened (a named pipe or a device never
// blocks or feeds the reader for ever), and no more than the limit plus one byte is ever read. Any thread.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace BoundedFileReader
{
/** True when file (or the file a link names) is a regular file. Never opens it. */
bool isRegularFile (const juce::File& file);

/** What a directory entry itself is, links not followed. */
enum class EntryKind
{
    missing,
    regularFile,
    folder,
    link,
    special // a named pipe, a device or a socket
};
EntryKind examine (const juce::File& file);

/** Reads a regular file whole into destination when it holds at most maxBytes. A missing file, a folder, a named
    pipe, a device, a socket, a larger file or a read error gives a failure that names the file; destination is then
    empty. Links are followed to what they name. */
juce::Result read (const juce::File& file, size_t maxBytes, juce::MemoryBlock& destination);
/** The first maxBytes of a regular file at most (all of a shorter one), with the same checks as read; a longer file
    is no failure. */
juce::Result readHead (const juce::File& file, size_t maxBytes, juce::MemoryBlock& destination);

/** read, into a byte vector. */
juce::Result read (const juce::File& file, size_t maxBytes, std::vector<uint8_t>& destination);

/** read, returning the bytes as text (UTF-8 or UTF-16 with a byte-order mark, else Windows-1252). */
juce::Result readText (const juce::File& file, size_t maxBytes, juce::String& destination);
} // namespace BoundedFileReader
