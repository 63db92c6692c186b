/*
 * Checks the byte layout of bank images in two formats. The first test builds a bank in the order
 * start, 128 puts, finish, then takes one slot back out as a complete preset message with its own
 * number and checksum. The second passes wrong buffer sizes and slot numbers and expects a refusal
 * each time.
 */
#include "AssetManager/database/BankImages.h"

#include <gtest/gtest.h>

#include <vector>

TEST (BankImages, FirstGenerationSlotsRoundTripWithChecksums)
{
    std::vector<uint8_t> bank (BankImages::bankSize1);
    ASSERT_TRUE (BankImages::startBank1 (bank, 0x7D0102, 1, 2));
    EXPECT_EQ (bank[1], 0x7D);
    EXPECT_EQ (bank[3], 0x02);
    EXPECT_EQ (bank[6], 4);

    std::vector<uint8_t> preset (BankImages::presetSize1);
    for (int slot = 0; slot < BankImages::slotsPerBank; ++slot)
    {
        // The factor 7 gives neighbouring slots different nibbles, so a wrong slot offset shows
        // up; slot 37 starts with 259 & 15 = 3.
        for (int i = 0; i < BankImages::slotNibbles1; ++i)
            preset[(size_t) (9 + i)] = (uint8_t) ((slot * 7 + i) & 15);
        ASSERT_TRUE (BankImages::putPresetInBank1 (bank, slot, preset));
    }
    ASSERT_TRUE (BankImages::finishBank1 (bank));
    EXPECT_EQ (bank.back(), 0xF7);

    // 128 slots of 2048 nibbles follow the 9 header bytes, which puts the checksum at 262153 and
    // 262154, low nibble first.
    const auto sum = BankImages::nibbleChecksum (std::span<const uint8_t> (bank).subspan (9, 262144));
    EXPECT_EQ (bank[262153] | (bank[262154] << 4), sum);

    std::vector<uint8_t> out (BankImages::presetSize1);
    ASSERT_TRUE (BankImages::presetFromBank1 (bank, 37, out));
    EXPECT_EQ (out[0], 0xF0);
    EXPECT_EQ (out[4], 1);
    EXPECT_EQ (out[5], 4);
    EXPECT_EQ (out[6], 1);
    EXPECT_EQ (out[7] | (out[8] << 4), 37);
    EXPECT_EQ (out[9], (37 * 7) & 15);
    const auto presetSum = BankImages::nibbleChecksum (std::span<const uint8_t> (out).subspan (9, 2048));
    EXPECT_EQ (out[2057] | (out[2058] << 4), presetSum);
    EXPECT_EQ (out[2059], 0xF7);
}

TEST (BankImages, WrongSizesAndSlotsAreRefused)
{
    std::vector<uint8_t> bank1 (BankImages::bankSize1), bank2 (BankImages::bankSize2), preset1 (2060), preset2 (6487);
    std::vector<uint8_t> shortBank (BankImages::bankSize1 - 1);

    EXPECT_FALSE (BankImages::presetFromBank1 (shortBank, 0, preset1));
    EXPECT_FALSE (BankImages::presetFromBank1 (bank1, 128, preset1));
    EXPECT_FALSE (BankImages::presetFromBank1 (bank1, -1, preset1));
    EXPECT_FALSE (BankImages::presetFromBank1 (bank1, 0, preset2));
    EXPECT_FALSE (BankImages::putPresetInBank1 (bank1, 0, preset2));
    EXPECT_FALSE (BankImages::presetFromBank2 (bank2, 128, preset2));
    EXPECT_FALSE (BankImages::presetFromBank2 (bank1, 0, preset2));
    EXPECT_FALSE (BankImages::startBank1 (shortBank, 0, 0, 0));

    // Slots of 6487 bytes lie end to end, so this is the first byte of the last one.
    bank2[6487 * 127] = 0xAB;
    ASSERT_TRUE (BankImages::presetFromBank2 (bank2, 127, preset2));
    EXPECT_EQ (preset2[0], 0xAB);
}
