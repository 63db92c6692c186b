/*
 * Loads a firmware file into memory under a size limit and then validates its bytes as a chain of
 * SysEx messages. read() and check() are separate steps: the first deals with the file system, the
 * second works on plain bytes and keeps no state. Both stop at the first problem and return its
 * text for the user.
 */
#include "FirmwareFileCheck.h"

#include "AssetManager/database/AssetUtilities.h"
#include "framework/BoundedFileReader.h"

namespace FirmwareFileCheck
{
namespace
{
juce::String modelName (int model)
{
    return AssetUtilities::getNameFromModelNum (model);
}

// Offsets in the messages count from 0, as in a hex editor.
juce::String at (size_t offset)
{
    return " at byte " + juce::String ((juce::int64) offset);
}
} // namespace

juce::Result read (const juce::File& file, juce::MemoryBlock& bytes)
{
    // Cleared first, so that a refusal leaves the caller with an empty block and not with the
    // bytes of an earlier file.
    bytes.reset();
    // Only a regular file is opened, and without blocking: a named pipe or a device chosen by mistake is refused at
    // once instead of holding the message thread until something writes to it.
    if (! BoundedFileReader::isRegularFile (file))
        return juce::Result::fail ("The firmware file could not be read:\n" + file.getFullPathName());
    const auto size = file.getSize();
    if (size > (juce::int64) maximumBytes)
        return juce::Result::fail ("The firmware file is too large (" + juce::String (size) + " bytes; at most "
                                   + juce::String ((juce::int64) maximumBytes) + "):\n" + file.getFullPathName());

    // The reader checks again on what it opened and never reads past the limit: a file that grew since its size was
    // taken, or was swapped for a pipe, is refused, not cut or waited for.
    if (BoundedFileReader::read (file, maximumBytes, bytes).failed())
    {
        // Drops whatever part was read before the failure.
        bytes.reset();
        return juce::Result::fail ("The firmware file could not be read whole:\n" + file.getFullPathName());
    }
    return juce::Result::ok();
}

juce::Result check (const uint8_t* data, size_t size, int unitModel)
{
    if (data == nullptr || size == 0)
        return juce::Result::fail ("The firmware file is empty.");
    if (size < minimumBytes)
        return juce::Result::fail ("The firmware file is too short to hold a firmware message (" + juce::String ((int) size)
                                   + " bytes).");
    if (size > maximumBytes)
        return juce::Result::fail ("The firmware file is too large (" + juce::String ((juce::int64) size)
                                   + " bytes; at most " + juce::String ((juce::int64) maximumBytes) + ").");

    // Model 3 messages carry one more byte, a checksum just before the closing F7.
    const bool checksummed = unitModel == 3;
    size_t start = 0;
    int messages = 0;
    while (start < size)
    {
        if (data[start] != 0xF0)
            return juce::Result::fail ("The firmware file holds bytes outside a SysEx message" + at (start) + ".");
        // Skips the data bytes and stops at the first one with its top bit set, which must be the
        // closing F7.
        size_t end = start + 1;
        while (end < size && data[end] < 0x80)
            ++end;
        if (end >= size)
            return juce::Result::fail ("The firmware file ends inside a SysEx message" + at (start) + ".");
        if (data[end] != 0xF7)
            return juce::Result::fail ("The firmware file holds a byte above 127 inside a SysEx message" + at (end)
                                       + ".");

        // With F0 at index 0, the model is at 4 and the function at 5, so the shortest message has
        // 7 bytes, or 8 with a checksum. This test must come before the reads at start + 4 and
        // start + 5, which could otherwise fall into the next message or past the end.
        const size_t length = end - start + 1;
        if (length < (checksummed ? 8u : minimumBytes))
            return juce::Result::fail ("The firmware file holds a SysEx message too short for a firmware message"
                                       + at (start) + ".");
        const int model = data[start + 4];
        if (model != unitModel)
            return juce::Result::fail ("The firmware file is for the model " + modelName (model) + ", the unit is a "
                                       + modelName (unitModel) + ".");
        const int function = data[start + 5];
        if (function < updateStart || function > updateEnd || (messages == 0 && function == updateData))
            return juce::Result::fail ("The firmware file holds a message that is no firmware update (function "
                                       + juce::String (function) + ")" + at (start) + ".");
        if (checksummed)
        {
            uint8_t sum = 0;
            // The sum runs from F0 to the byte before the checksum. For an 8-byte message at 0,
            // end is 7, so i takes 0 to 5 and data[6] is the checksum.
            for (size_t i = start; i + 2 < end + 1; ++i)
                sum ^= data[i];
            // F0 leaves the top bit set in the sum, while a data byte has only seven bits, so the
            // comparison masks it.
            if ((sum & 0x7F) != data[end - 1])
                return juce::Result::fail ("The firmware file holds a message with a wrong checksum" + at (start)
                                           + ".");
        }
        ++messages;
        // The next message must begin right behind this F7; the loop ends when start equals size.
        start = end + 1;
    }
    return juce::Result::ok();
}
} // namespace FirmwareFileCheck
