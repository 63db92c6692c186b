#pragma once

// The frame of every first-generation SysEx message and the encodings inside it: F0, the maker's three identifier
// bytes, the model byte (0 or 1), the function byte, a payload of 4-bit nibble pairs (low nibble first) and F7. Patch
// images and grid messages end their data with an XOR checksum of the joined bytes, sent as one more nibble pair.
// Also the names of the function ids and the packet cutting of long transfers. Plain functions, any thread.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Protocol1Frame
{
/** Function ids of the first-generation protocol. */
enum Function : int
{
    paramDump = 1,
    paramSet = 2,
    patchDump = 3,
    patchReceive = 4,
    placeEffect = 5,
    connectEffect = 6,
    modifierSet = 7,
    queryVersion = 8,
    setName = 9,
    cabReceive = 10,
    status = 11,
    setGrid = 12,
    tuner = 13,
    queryStates = 14,
    queryName = 15,
    tempo = 16,
    effect = 17,
    realtime = 18,
    canceled = 19,
    allCancelled = 129
};

static constexpr int patchImageBytes = 2060; // F0, id, model, function, dump type, number pair, 2048 nibbles, sum, F7
static constexpr int patchDataStart = 9;     // first nibble of the patch data
static constexpr int patchNibbles = 2048;
static constexpr int bankImageBytes = 262156; // header of 9, 128 presets of 2048 nibbles, sum pair, F7
static constexpr int bankNibbles = 128 * patchNibbles;
static constexpr int cabImageBytes = 8204;
static constexpr int gridMessageBytes = 204;

/** The name the log and getSysexCommandName give a function id; "_UNKNOWN_" for 0 and above 19. */
juce::String getSysexCommandName (int id);

/** Writes the low 8 bits of value as a nibble pair, low nibble first. */
void putNibblePair (uint8_t* destination, int value) noexcept;

/** The byte of a nibble pair as it arrives: low + 16 * high, neither masked. */
int getNibblePair (const uint8_t* source) noexcept;

/** XOR of the bytes that numPairs nibble pairs join into (low nibble | high nibble * 16). */
uint8_t nibbleChecksum (const uint8_t* nibbles, int numPairs) noexcept;

/** True when the nibble pair right after the numPairs pairs of data holds their checksum. */
bool hasValidChecksum (const uint8_t* nibbles, int numPairs) noexcept;

/** Bytes of the packet that starts at position of data: at most maxBytes, ending right after the first F7 at or after
    position, never past size. 0 when position is at or past the end. */
int getPacketLength (const uint8_t* data, int size, int position, int maxBytes) noexcept;

/** Bytes 1 to 3 of a frame from an identifier packed as bits 16-23, 8-15 and 0-7. */
void putSysexId (uint8_t* destination, int sysexId) noexcept;
} // namespace Protocol1Frame
