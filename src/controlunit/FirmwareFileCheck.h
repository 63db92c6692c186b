#pragma once

// The check of a firmware file before any of it goes to the unit. A file passes only when it is read whole, holds 7
// to 2,234,567 bytes (the protocol's send buffer), is nothing but complete SysEx messages (F0 ... F7, every byte in
// between below 0x80), every message carries the unit's model byte and a firmware-update function (start 125, data
// 126, end 127, the first one a start or an end), and, for the second-generation unit, every message's checksum
// holds (the protocol would write a new identifier and checksum over a damaged message and send it). Plain
// functions, any thread.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace FirmwareFileCheck
{
static constexpr size_t minimumBytes = 7;
static constexpr size_t maximumBytes = 2234567;
static constexpr int updateStart = 125, updateData = 126, updateEnd = 127;

/** Reads the whole file into bytes; fails with the reason when it cannot be read or is larger than maximumBytes (it
    is then not read at all). */
juce::Result read (const juce::File& file, juce::MemoryBlock& bytes);

/** Checks the bytes of a firmware file for the unit of model unitModel (0, 1 or 3); the reason of a refusal names the
    first fault found. */
juce::Result check (const uint8_t* data, size_t size, int unitModel);
} // namespace FirmwareFileCheck
