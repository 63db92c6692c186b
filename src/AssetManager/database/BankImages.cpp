/*
 * Cuts single presets out of bank images and assembles first-generation banks inside buffers the
 * caller owns. A bank is built in place: startBank1 first, since it clears everything, then
 * putPresetInBank1 per slot, then finishBank1, whose checksum covers the nibbles as they stand at
 * that moment. No state is kept between calls, and a refused call returns false before it writes a
 * byte.
 */
#include "BankImages.h"

#include <algorithm>

namespace BankImages
{
uint8_t nibbleChecksum (std::span<const uint8_t> nibbles) noexcept
{
    uint8_t sum = 0;
    // The bound leaves out an unpaired last nibble and yields 0 for an empty span; the pair 0x0A,
    // 0x03 rebuilds to 0x3A.
    for (size_t i = 0; i + 1 < nibbles.size(); i += 2)
        sum ^= (uint8_t) ((nibbles[i] & 0x0F) | ((nibbles[i + 1] & 0x0F) << 4));
    return sum;
}

bool presetFromBank1 (std::span<const uint8_t> bank, int slot, std::span<uint8_t> preset) noexcept
{
    if (bank.size() != (size_t) bankSize1 || preset.size() != (size_t) presetSize1 || slot < 0 || slot >= slotsPerBank)
        return false;

    const auto nibbles = bank.subspan ((size_t) (headerSize1 + slotNibbles1 * slot), (size_t) slotNibbles1);
    preset[0] = 0xF0;
    std::copy (bank.begin() + 1, bank.begin() + 5, preset.begin() + 1);
    preset[5] = 4;
    preset[6] = 1;
    // Slot 100 becomes 4, then 6 (6 x 16 + 4).
    preset[7] = (uint8_t) (slot & 15);
    preset[8] = (uint8_t) ((slot >> 4) & 15);
    std::copy (nibbles.begin(), nibbles.end(), preset.begin() + headerSize1);
    const auto sum = nibbleChecksum (nibbles);
    // Split in two because SysEx data bytes must stay below 0x80.
    preset[2057] = (uint8_t) (sum & 15);
    preset[2058] = (uint8_t) (sum >> 4);
    preset[2059] = 0xF7;
    return true;
}

bool presetFromBank2 (std::span<const uint8_t> bank, int slot, std::span<uint8_t> preset) noexcept
{
    if (bank.size() != (size_t) bankSize2 || preset.size() != (size_t) presetSize2 || slot < 0 || slot >= slotsPerBank)
        return false;

    const auto image = bank.subspan ((size_t) (presetSize2 * slot), (size_t) presetSize2);
    std::copy (image.begin(), image.end(), preset.begin());
    return true;
}

bool startBank1 (std::span<uint8_t> bank, int sysexId, int model, int bankNumber) noexcept
{
    if (bank.size() != (size_t) bankSize1)
        return false;

    // Slots that are never put stay zero and add nothing to the checksum.
    std::fill (bank.begin(), bank.end(), (uint8_t) 0);
    bank[0] = 0xF0;
    bank[1] = (uint8_t) ((sysexId >> 16) & 0x7F);
    bank[2] = (uint8_t) ((sysexId >> 8) & 0x7F);
    bank[3] = (uint8_t) (sysexId & 0x7F);
    bank[4] = (uint8_t) (model & 0x7F);
    bank[5] = 4;
    bank[6] = (uint8_t) ((bankNumber + 2) & 0x7F);
    return true;
}

bool putPresetInBank1 (std::span<uint8_t> bank, int slot, std::span<const uint8_t> preset) noexcept
{
    if (bank.size() != (size_t) bankSize1 || preset.size() != (size_t) presetSize1 || slot < 0 || slot >= slotsPerBank)
        return false;

    // The slot argument alone decides the place; the number in the preset's own header is not
    // copied.
    std::copy (preset.begin() + headerSize1, preset.begin() + headerSize1 + slotNibbles1,
               bank.begin() + headerSize1 + slotNibbles1 * slot);
    return true;
}

bool finishBank1 (std::span<uint8_t> bank) noexcept
{
    if (bank.size() != (size_t) bankSize1)
        return false;

    const auto sum = nibbleChecksum (bank.subspan ((size_t) headerSize1, (size_t) (slotNibbles1 * slotsPerBank)));
    // The data ends at 9 + 128 x 2048 = 262153, so the checksum follows directly.
    bank[262153] = (uint8_t) (sum & 15);
    bank[262154] = (uint8_t) (sum >> 4);
    bank[262155] = 0xF7;
    return true;
}
} // namespace BankImages
