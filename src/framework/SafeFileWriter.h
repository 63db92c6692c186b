#pragma once

// The one way the editor writes a file: into a temporary file beside the target, moved over the target only when
// every byte reached the temporary file and the file system confirmed it (fsync). The bytes are written with our own
// loop over the system's write, which handles interrupted and short writes, so a full disk or a file-size limit shows
// as a failure with the system's reason ("No space left on device") and never as a truncated file. A failed write
// leaves the old file exactly as it was. A write-protected target is not replaced. Any thread.

#include <juce_core/juce_core.h>

#include <functional>

class SafeFileWriter
{
public:
    /** Whether a write waits for its bytes to reach the disk (fsync) before the file takes the target's name. A
        scratch file that the editor makes anew whenever it is found missing or damaged skips the wait: a system crash
        may lose it, but a reader still never sees it half-written under its name, and a failure still leaves the old
        file as it was. */
    enum class Flush
    {
        toDisk,
        skip
    };

    /** Writes the bytes as the whole new content of target (an empty block writes an empty file). */
    static juce::Result write (const juce::File& target, const void* data, size_t numBytes,
                               Flush flush = Flush::toDisk);

    static juce::Result write (const juce::File& target, const juce::MemoryBlock& data)
    {
        return write (target, data.getData(), data.getSize());
    }

    /** Writes text as UTF-8 without a byte-order mark. */
    static juce::Result writeText (const juce::File& target, const juce::String& text);

    /** Lets writer fill the stream; the target is replaced only when writer returns true and every byte it wrote
        reached the disk. */
    static juce::Result writeWith (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writer,
                                   Flush flush = Flush::toDisk);

    /** Writes a new file only: like writeWith, but the finished file is moved into place only while nothing (no file,
        folder or link) has the target's name, and a link at the target is never written through. Fails with
        alreadyExistsText when the name is taken, then or meanwhile; the folder must exist. */
    static juce::Result createWith (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writer,
                                    Flush flush = Flush::toDisk);

    /** Appends the bytes to the end of target, creating it (and its folder) when missing. Only a regular file is
        appended to, and opening it never waits (a named pipe without a reader fails at once). Fails unless every byte
        was appended; what a failed append wrote stays in the file. */
    static juce::Result append (const juce::File& target, const void* data, size_t numBytes);

    /** True when target exists and no one has the permission to write it (its permission bits, so that it holds for
        the superuser too, whom the system would let write). Such a target is never written. */
    static bool isWriteProtected (const juce::File& target);

    /** The reason given when the target may not be written. */
    static constexpr const char* writeProtectedText = "the file is write-protected";

    /** The reason given when a new file's name is taken. */
    static constexpr const char* alreadyExistsText = "a file of that name exists";

    /** The reason given when an append finds no regular file. */
    static constexpr const char* notRegularFileText = "not a regular file";
};
