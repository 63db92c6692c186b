#pragma once

// The bank files of both unit generations as the asset databases read and write them: a first-generation bank of
// 128 nibble-coded presets behind one header and one checksum (262,156 bytes), whose slots become 2060-byte preset
// messages, and a second-generation bank of 128 preset images of 6487 bytes laid end to end. Every function checks the
// sizes and the slot it is given and refuses what does not fit. Any thread.

#include <cstdint>
#include <span>

namespace BankImages
{
static constexpr int slotsPerBank = 128;
static constexpr int bankSize1 = 262156;
static constexpr int presetSize1 = 2060;
static constexpr int bankSize2 = 830336;
static constexpr int presetSize2 = 6487;
static constexpr int headerSize1 = 9;
static constexpr int slotNibbles1 = 2048;

/** Builds the 2060-byte preset message of a slot of a first-generation bank: header bytes 1 to 4 of the bank,
    function 4, number byte 1, the slot as two nibbles, the slot's 2048 nibble bytes and their checksum. */
bool presetFromBank1 (std::span<const uint8_t> bank, int slot, std::span<uint8_t> preset) noexcept;

/** Copies the 6487-byte image of a slot of a second-generation bank. */
bool presetFromBank2 (std::span<const uint8_t> bank, int slot, std::span<uint8_t> preset) noexcept;

/** Clears a first-generation bank and writes its header: 0xF0, the three identifier bytes (sysexId, most significant
    first), the model, 4, bankNumber + 2, 0, 0. */
bool startBank1 (std::span<uint8_t> bank, int sysexId, int model, int bankNumber) noexcept;

/** Puts the 2048 nibble bytes of a 2060-byte preset message (bytes 9 .. 2056) into a slot of a first-generation bank. */
bool putPresetInBank1 (std::span<uint8_t> bank, int slot, std::span<const uint8_t> preset) noexcept;

/** Writes the checksum of the 131,072 data bytes and the end byte of a first-generation bank. */
bool finishBank1 (std::span<uint8_t> bank) noexcept;

/** The XOR of the bytes rebuilt from nibble pairs (low nibble first). */
uint8_t nibbleChecksum (std::span<const uint8_t> nibbles) noexcept;
} // namespace BankImages
