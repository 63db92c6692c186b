/*
 * Checks how savePatch packs the working record into the preset buffer, how midiDumpPatch and
 * midiRcvPatch carry that buffer as an image, and how recallPatch unpacks it again. The header is
 * followed from word 130 by one record per saved block: a key, a parameter count and the
 * parameters, with a zero key ending the list. The record, the buffer, the firmware version and
 * patchEdited are all global, so the fixture puts the first three into a known state and the tests
 * set what else they rely on.
 */
#include "unitmodel2/Protocol2PatchExchange.h"

#include "AssetManager/database/AssetUtilities.h"
#include "core/SettingsKeys.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Params.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace PROTOCOL2;

namespace
{
/** The model with its fixed blocks in use and every block's parameter count at its full room. */
struct PatchExchange : ::testing::Test
{
    void SetUp() override
    {
        // The firmware version decides which layout version a save writes, so TearDown has to put
        // it back for other tests.
        savedMajor = gQOR_FX_FIRMWARE_VERSION_MAJOR;
        initEffects();
        std::fill (getPatchBuff(), getPatchBuff() + patchBuffWords, 0); // nothing from an earlier preset
        auto& record = getPatchStruct();
        std::fill (std::begin (record.words), std::end (record.words), 0);
        record.words[0] = 258;
        // The record packs the four letters as bytes, while the saved buffer holds one character
        // per word.
        std::memcpy (record.words + patchNameWord, "Test", 4);
        for (int id = firstEffectId; id <= lastEffectId; ++id)
        {
            auto* block = findEffect (id);
            // Full counts make the record lengths predictable: 5, 13 and 78 parameters for the
            // three fixed blocks.
            setNumParams (*block, getBlockLayout (id)->wordsPerSet);
            block->inUse = id == idNoiseGate || id == idOutput || id == idControllers ? 1 : 0;
        }
    }

    void TearDown() override { gQOR_FX_FIRMWARE_VERSION_MAJOR = savedMajor; }

    int savedMajor = 0;
};
} // namespace

TEST_F (PatchExchange, SavesTheHeaderAndTheFixedBlocksInPoolOrder)
{
    gQOR_FX_FIRMWARE_VERSION_MAJOR = 7;
    auto& record = getPatchStruct();
    for (int v = 0; v < 5; ++v)
        getEffectParamPointer2 (&record, idNoiseGate, 0)[v] = 10 + v;

    // Filled with -1 because a save writes zeros of its own, so only a non-zero filler shows which
    // words were left alone.
    std::vector<int32_t> buffer (patchBuffWords, -1);
    ASSERT_TRUE (savePatch (3, buffer.data(), &record, false));

    EXPECT_EQ (buffer[0], 258);
    EXPECT_EQ (buffer[1], -1) << "word 1 is not written";
    EXPECT_EQ (buffer[2], 'T');
    EXPECT_EQ (buffer[6], 0);
    EXPECT_EQ (buffer[130], idNoiseGate);
    EXPECT_EQ (buffer[131], 5);
    EXPECT_EQ (buffer[132], 10);
    // A record is two words longer than its parameters: 2 + 5 = 7 puts the output block at 137,
    // and its 2 + 13 = 15 puts the controllers at 152.
    EXPECT_EQ (buffer[130 + 7], idOutput);
    EXPECT_EQ (buffer[130 + 7 + 15], idControllers);
    // 130 + 7 + 15 + 80 = 232 is the first word after the last record.
    const int end = 130 + 7 + 15 + 2 + 78;
    EXPECT_EQ (buffer[end], 0);
    EXPECT_EQ (buffer[2047], 0);
    EXPECT_EQ (buffer[2048], -1) << "the rest of the buffer is left alone";
}

TEST_F (PatchExchange, KeysABlockByItsLinkAndSelectedSet)
{
    auto& record = getPatchStruct();
    findEffect (106)->inUse = 1;
    record.words[patchLinkWordBase + 106] = 106 + 768;
    record.words[patchSelectedSetBase + 106] = 1;
    getEffectParamPointer2 (&record, 106, 0)[0] = 11;
    getEffectParamPointer2 (&record, 106, 1)[0] = 22;

    std::vector<int32_t> buffer (patchBuffWords, 0);
    savePatch (0, buffer.data(), &record, false);
    const auto words = std::span<const int> (buffer.data(), buffer.size());
    // The offset points at the first parameter, so the count is one word before it and the key
    // two. The lookup by plain id 106 works although the key carries extra bits.
    const auto offset = AssetUtilities::getInstance()->getEffectInfoFromPatchBuff2 (words, 106, PatchInfoIDs::OFFSET);
    ASSERT_GT (offset, 0);
    // The key is the link word, here 106 + 768, plus 32768 because set 1 is selected.
    EXPECT_EQ (buffer[(size_t) offset - 2], 106 + 768 + 32768);
    // Both sets are saved whichever one is selected: 2 * 82 = 164 parameters.
    EXPECT_EQ (buffer[(size_t) offset - 1], 2 * 82);
    EXPECT_EQ (buffer[(size_t) offset], 11);
    EXPECT_EQ (buffer[(size_t) offset + 82], 22);

    // Only the key changes here, so the offset found above still applies.
    savePatch (0, buffer.data(), &record, true);
    EXPECT_EQ (buffer[(size_t) offset - 2], 106 + 32768) << "links ignored";
}

TEST_F (PatchExchange, WritesTheLayoutVersionOfTheFirmware)
{
    // Each case holds the firmware major, the version in the record and the version expected.
    // Major 3 raises 257 to 258 but keeps 259, while majors 1 and 2 bring 259 down. The result is
    // also written back to the record, so the loop sets the version anew each time.
    const std::tuple<int, int, int> cases[] = {
        { 1, 259, 256 }, { 2, 259, 257 }, { 3, 257, 258 }, { 3, 259, 259 }, { 7, 520, 520 }
    };
    std::vector<int32_t> buffer (patchBuffWords, 0);
    for (const auto& [major, recordVersion, expected] : cases)
    {
        gQOR_FX_FIRMWARE_VERSION_MAJOR = major;
        getPatchStruct().words[0] = recordVersion;
        savePatch (0, buffer.data(), &getPatchStruct(), false);
        EXPECT_EQ (buffer[0], expected) << major << " " << recordVersion;
        EXPECT_EQ (getPatchStruct().words[0], expected);
    }
}

TEST_F (PatchExchange, LeavesOutRecordsThatDoNotFitTheTransportedWords)
{
    for (int id = firstEffectId; id <= lastEffectId; ++id)
        findEffect (id)->inUse = 1; // far more than 2048 words of records
    std::vector<int32_t> buffer (patchBuffWords, 5);
    // Running out of room is reported as false, yet the list that was written still has its end
    // inside the 2048 words.
    EXPECT_FALSE (savePatch (0, buffer.data(), &getPatchStruct(), false));
    const auto words = std::span<const int> (buffer.data(), buffer.size());
    EXPECT_LT (AssetUtilities::getInstance()->getEffectInfoFromPatchBuff2 (words, -1, PatchInfoIDs::LIST_END), 2048);
    EXPECT_EQ (buffer[2048], 5);
}

TEST_F (PatchExchange, DumpsAndReceivesTheBufferAsAnImage)
{
    gQOR_FX_FIRMWARE_VERSION_MAJOR = 3;
    // With null pointers the save goes from the working record to the global buffer, which is
    // copied below for comparison.
    ASSERT_TRUE (savePatch (5, nullptr, nullptr, false));
    EXPECT_EQ (patchEdited, 0);
    const std::vector<int32_t> saved (getPatchBuff(), getPatchBuff() + patchBuffWords);

    const auto image = midiDumpPatch (0, 5);
    ASSERT_EQ (image.size(), 6487u);
    EXPECT_EQ (image[6], 127) << "kind 0 is the edit buffer";
    // 200 does not fit in seven bits, so byte 6 carries 200 / 128 = 1.
    EXPECT_EQ (midiDumpPatch (2, 200)[6], 1);

    // Cleared so that the comparison can pass only with words that came from the image.
    std::fill (getPatchBuff(), getPatchBuff() + patchBuffWords, 0);
    ASSERT_TRUE (midiRcvPatch (2, 5, image));
    EXPECT_TRUE (std::equal (saved.begin(), saved.end(), getPatchBuff()));

    auto damaged = image;
    damaged[12 + 6] = 0x7F;
    damaged[12 + 7] = 0x7F;
    // A marker that would be overwritten if words were stored before the image had been checked.
    getPatchBuff()[200] = 77;
    EXPECT_FALSE (midiRcvPatch (2, 5, damaged));
    EXPECT_EQ (getPatchBuff()[200], 77) << "a damaged image changes nothing";
    EXPECT_FALSE (midiRcvPatch (7, 5, image));
    EXPECT_FALSE (midiRcvPatch (2, 385, image));
}

TEST_F (PatchExchange, RecallIgnoresPresetsOutsideTheUnit)
{
    // Block 106 waits in the buffer while the record's grid is empty, so a recall that went ahead
    // could show in the grid word.
    getPatchBuff()[34] = 106;
    getPatchStruct().words[patchGridWord] = 0;
    recallPatch (384);
    EXPECT_EQ (getPatchStruct().words[patchGridWord], 0);
}

TEST_F (PatchExchange, RecallPlacesTheGridAndClearsUnknownCells)
{
    gQOR_FX_FIRMWARE_VERSION_MAJOR = 3;
    findEffect (106)->inUse = 1;
    auto& record = getPatchStruct();
    // A grid cell takes two words of the record, so the id of cell n is at patchGridWord + 2 * n.
    record.words[patchGridWord + 2 * 0] = 106;
    record.words[patchGridWord + 2 * 1] = 99; // no block has it
    getEffectParamPointer2 (&record, 106, 0)[3] = 1234;
    ASSERT_TRUE (savePatch (-1, nullptr, nullptr, false));

    // Wiping the record means that whatever is found after the recall was read from the buffer.
    std::fill (std::begin (record.words), std::end (record.words), 0);
    recallPatch (-1);

    EXPECT_EQ (getEffectsGrid()[0], findEffect (106));
    EXPECT_EQ (findEffect (106)->inUse, 1);
    EXPECT_EQ (record.words[patchGridWord + 2], 0) << "the unknown id is cleared";
    EXPECT_EQ (getEffectsGrid()[1], getNullEffect());
    EXPECT_EQ (getEffectParamPointer2 (&record, 106, 0)[3], 1234);
    EXPECT_EQ (globalMute, 1);
    EXPECT_EQ (processHalt, 1);
}

TEST_F (PatchExchange, ReceivingTheEditBufferRecallsItAndMarksItEdited)
{
    gQOR_FX_FIRMWARE_VERSION_MAJOR = 3;
    findEffect (106)->inUse = 1;
    getPatchStruct().words[patchGridWord] = 106;
    ASSERT_TRUE (savePatch (-1, nullptr, nullptr, false));
    const auto image = midiDumpPatch (0, -1);

    getPatchStruct().words[patchGridWord] = 0;
    ASSERT_TRUE (midiRcvPatch (6, 384, image)); // stored; slot 384 recalls nothing
    EXPECT_EQ (getPatchStruct().words[patchGridWord], 0);
    EXPECT_EQ (patchEdited, 1);

    // Reset so that the second receive has to raise the flag itself.
    patchEdited = 0;
    ASSERT_TRUE (midiRcvPatch (1, -1, image));
    EXPECT_EQ (getPatchStruct().words[patchGridWord], 106);
    EXPECT_EQ (getEffectsGrid()[0], findEffect (106));
    EXPECT_EQ (patchEdited, 1);
}
