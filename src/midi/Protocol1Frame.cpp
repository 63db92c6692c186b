/*
 * Stateless helpers for first-generation SysEx data: command names, bytes carried as nibble pairs,
 * their checksum, packet lengths and the id bytes. A value travels low nibble first, and the
 * checksum follows the pairs it covers as one more pair.
 */
#include "Protocol1Frame.h"

namespace Protocol1Frame
{
juce::String getSysexCommandName (int id)
{
    static const char* const names[] = { "_UNKNOWN_",     "PARAM_DUMP",   "PARAM_SET",      "PATCH_DUMP",
                                         "PATCH_RCV",     "PLACE_EFFECT", "CONNECT_EFFECT", "MODIFIER_SET",
                                         "QUERY_VERSION", "SET_NAME",     "CABIR_RCV",      "STATUS",
                                         "SET_GRID",      "TUNER",        "QUERY_STATES",   "QUERY_NAME",
                                         "TEMPO",         "EFFECT",       "REALTIME",       "CANCELED" };
    if (id <= 0 || id >= (int) std::size (names))
        return names[0];
    return names[id];
}

void putNibblePair (uint8_t* destination, int value) noexcept
{
    // 0xA7 becomes 07 0A; bits above the lowest eight are dropped.
    destination[0] = (uint8_t) (value & 0x0F);
    destination[1] = (uint8_t) ((value >> 4) & 0x0F);
}

int getNibblePair (const uint8_t* source) noexcept
{
    return source[0] + 16 * source[1];
}

uint8_t nibbleChecksum (const uint8_t* nibbles, int numPairs) noexcept
{
    uint8_t sum = 0;
    for (int i = 0; i < numPairs; ++i)
        sum ^= (uint8_t) ((nibbles[2 * i] & 0x0F) | ((nibbles[2 * i + 1] & 0x0F) << 4));
    return sum;
}

bool hasValidChecksum (const uint8_t* nibbles, int numPairs) noexcept
{
    const auto sum = nibbleChecksum (nibbles, numPairs);
    // The buffer must hold 2 * numPairs + 2 bytes. For the values 0x12 and 0x34 the XOR is 0x26,
    // stored as 06 02.
    const auto* stored = nibbles + 2 * numPairs;
    return stored[0] == (sum & 0x0F) && stored[1] == (sum >> 4);
}

int getPacketLength (const uint8_t* data, int size, int position, int maxBytes) noexcept
{
    if (data == nullptr || position < 0 || position >= size)
        return 0;
    // The limit is at least 1, so a caller advancing by the result moves on even if maxBytes is 0.
    const int limit = juce::jmin (juce::jmax (1, maxBytes), size - position);
    for (int i = 0; i < limit; ++i)
        if (data[position + i] == 0xF7)
            return i + 1;
    return limit;
}

void putSysexId (uint8_t* destination, int sysexId) noexcept
{
    // SysEx data bytes must stay below 0x80, so the top bit of each id byte is masked off.
    destination[0] = (uint8_t) ((sysexId >> 16) & 0x7F);
    destination[1] = (uint8_t) ((sysexId >> 8) & 0x7F);
    destination[2] = (uint8_t) (sysexId & 0x7F);
}
} // namespace Protocol1Frame
