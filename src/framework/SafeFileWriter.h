#pragma once

// The one way the editor writes a file: into a temporary file beside the target, moved over the target only when
// every write and the final flush succeeded. A failed write leaves the old file exactly as it was. Any thread.

#include <juce_core/juce_core.h>

#include <functional>

class SafeFileWriter
{
public:
    /** Writes the bytes as the whole new content of target (an empty block writes an empty file). */
    static juce::Result write (const juce::File& target, const void* data, size_t numBytes);

    static juce::Result write (const juce::File& target, const juce::MemoryBlock& data)
    {
        return write (target, data.getData(), data.getSize());
    }

    /** Writes text as UTF-8 without a byte-order mark. */
    static juce::Result writeText (const juce::File& target, const juce::String& text);

    /** Lets writer fill the stream; the target is replaced only when writer returns true and the stream is sound. */
    static juce::Result writeWith (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writer);
};
