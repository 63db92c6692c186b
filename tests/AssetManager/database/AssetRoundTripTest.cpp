// Property: every preset, cabinet and bank that the encoders make decodes back to what went in, and a bank read and
// written again is the same file byte for byte.

#include "AssetManager/database/AssetUtilities.h"
#include "PresetFixtures.h"

#include <gtest/gtest.h>

namespace
{
AssetUtilities& utilities()
{
    return *AssetUtilities::getInstance();
}

/** A random set of effect ids whose records fit the transported words, sometimes with the tone-match block. */
std::vector<int> randomEffects (std::mt19937& random)
{
    std::vector<int> ids;
    // The count starts at 181 rather than 0, so the records picked below add up to less than 1719
    // words.
    int words = 130 + 3 * 17;
    for (int id = 100; id < 170; ++id)
    {
        const auto* layout = PROTOCOL2::getBlockLayout (id);
        const int size = 2 + layout->sets * layout->wordsPerSet;
        if (random() % 3 == 0 && words + size < 1900)
        {
            ids.push_back (id);
            words += size;
        }
    }
    // Id 170 is added without being counted, so the limit above holds for ids 100 to 169 only.
    if (random() % 2 == 0)
        ids.push_back (170);
    std::shuffle (ids.begin(), ids.end(), random);
    return ids;
}
} // namespace

TEST (AssetRoundTrip, SecondGenerationPresetsDecodeToWhatWasEncoded)
{
    std::mt19937 random (42);
    int compressed = 0;
    for (int round = 0; round < 300; ++round)
    {
        const auto effects = randomEffects (random);
        const bool toneMatch = std::find (effects.begin(), effects.end(), 170) != effects.end();
        const int version =
            random() % 2 == 0 ? 256 + static_cast<int> (random() % 3) : 512 + static_cast<int> (random() % 100);
        // The curve travels only in the compressing format; the older format has no room for it.
        const auto words = PresetFixtures::presetWords2 (random, version, effects, toneMatch && version >= 512);
        // Gives -1 to 384: -1 stands for the edit buffer, 383 is bank 2, slot 127, and 384 is the
        // first number of bank 3.
        const int number = static_cast<int> (random() % 386) - 1;

        const auto image = utilities().createSysex2FromPresetData (words, number, random() % 5 == 0);
        ASSERT_EQ (image.size(), 6487u) << "round " << round;
        // These are the two low 7-bit groups of transported word 1, which holds the stream's
        // length in bytes and is 0 when the list travels plain. A length from 1 to 16383 shows in
        // at least one of them.
        compressed += image[12 + 8 + 3] != 0 || image[12 + 8 + 4] != 0 ? 1 : 0;
        ASSERT_EQ (utilities().getPresetDataFromSysex2 (image), words) << "round " << round;
    }
    EXPECT_GT (compressed, 20) << "the compressed path was exercised";
}

TEST (AssetRoundTrip, CabinetsAndFirstGenerationPresetsDecodeToWhatWasEncoded)
{
    std::mt19937 random (43);
    for (int round = 0; round < 50; ++round)
    {
        std::vector<int> cab (2048);
        for (auto& w : cab)
            w = static_cast<int> (random());
        ASSERT_EQ (utilities().getCabDataFromSysex2 (utilities().createSysex2FromCabData (cab, round, false)), cab);

        // Each word travels as two 4-bit halves, so only values from 0 to 255 survive the trip;
        // the cabinet words above may use all 32 bits.
        std::vector<int> preset (1024);
        for (auto& w : preset)
            w = static_cast<int> (random() % 256);
        ASSERT_EQ (utilities().getAssetDataFromSysex (utilities().createSysexFromPresetData (preset, round)), preset);
    }
}

TEST (AssetRoundTrip, SecondGenerationBankIsRewrittenByteForByte)
{
    std::mt19937 random (44);
    std::vector<uint8_t> bank;
    for (int slot = 0; slot < 128; ++slot)
    {
        const auto effects = randomEffects (random);
        const auto words = PresetFixtures::presetWords2 (random, 520, effects, true);
        const auto image = utilities().createSysex2FromPresetData (words, 128 + slot, false);
        // An empty or short image would shift the slots after it, since the second loop finds them
        // at multiples of 6487.
        ASSERT_EQ (image.size(), 6487u);
        bank.insert (bank.end(), image.begin(), image.end());
    }
    ASSERT_EQ (utilities().getSysexType (bank), SysexTypes::BANK2);

    std::vector<uint8_t> rewritten;
    for (size_t slot = 0; slot < 128; ++slot)
    {
        const auto image = std::span<const uint8_t> (bank).subspan (slot * 6487, 6487);
        const auto words = utilities().getPresetDataFromSysex2 (image);
        ASSERT_EQ (words.size(), 4096u);
        // The number is read back from the image's own header, so a bank or slot lost on the way
        // shows up as a byte difference.
        const auto again =
            utilities().createSysex2FromPresetData (words, utilities().getAssetPresetNumberFromSysex (image), false);
        rewritten.insert (rewritten.end(), again.begin(), again.end());
    }
    EXPECT_EQ (rewritten, bank);
}

TEST (AssetRoundTrip, FirstGenerationBankIsRewrittenByteForByte)
{
    std::mt19937 random (45);
    auto bank = utilities().createEmptyAsset (SysexTypes::BANK, 1, {});
    ASSERT_EQ (bank.size(), 262156u);
    // The body is 131072 words of two halves each. Values stay below 16 because a larger byte
    // would not come back from a 4-bit half.
    for (size_t i = 9; i < 9 + 262144; ++i)
        bank[i] = static_cast<uint8_t> (random() % 16);
    ASSERT_TRUE (utilities().updateAssetChecksumInSysex (bank));

    const auto words = utilities().getAssetDataFromSysex (bank);
    ASSERT_EQ (words.size(), 131072u);
    const auto payload = AssetUtilities::createSysexFromAssetData (words, 2);

    // Nine header bytes and 262144 payload bytes leave room for three more: resize adds them as
    // zeros, the last becomes the end byte 0xF7, and the update below fills in the two checksum
    // bytes.
    std::vector<uint8_t> rewritten (bank.begin(), bank.begin() + 9);
    rewritten.insert (rewritten.end(), payload.begin(), payload.end());
    rewritten.resize (bank.size(), 0);
    rewritten.back() = 0xF7;
    ASSERT_TRUE (utilities().updateAssetChecksumInSysex (rewritten));
    EXPECT_EQ (rewritten, bank);
}
