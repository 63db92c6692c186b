/*
 * Checks how the effect and modifier records in a preset's word list are walked and unpacked, for
 * both generations. The records start at word 130, each being a key, a count and that many values.
 * getEffectInfoFromPatchBuff2 answers questions from the raw words, while getPatchInfo2 copies
 * them into a patch, where getEffectParamPointer2 then finds a block's values. The tests use small
 * hand-made lists so that expected positions can be worked out by hand, and include counts that
 * run past the data.
 */
#include "AssetManager/database/AssetUtilities.h"
#include "PresetFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
AssetUtilities& utilities()
{
    return *AssetUtilities::getInstance();
}

/** Preset words with the given effect records from word 130 (no modifiers), then the end mark. */
std::vector<int> wordsWithRecords (int version, const std::vector<std::pair<int, int>>& keysAndCounts, int fill = 7)
{
    // All words start as zero, so the word after the last record already serves as the end mark.
    std::vector<int> words (4096, 0);
    words[0] = version;
    size_t at = 130;
    for (const auto& [key, count] : keysAndCounts)
    {
        words[at++] = key;
        words[at++] = count;
        // Only the values are held within the vector; key and count are written unchecked. A
        // record with an oversized count must therefore be the last in the list.
        for (int v = 0; v < count && at < words.size(); ++v)
            words[at++] = fill + v;
    }
    return words;
}

// Lets the tests create a patch on the heap. Pointers from getEffectParamPointer2 point into it,
// so the holder has to outlive them.
struct PatchHolder
{
    PROTOCOL2::PATCH patch;
};
} // namespace

// Asks about presence, channel, parameter count, offset and list end, with keys that carry extra
// bits above the block id.
TEST (PatchInfo2, AnswersAboutSingleRecords)
{
    const PresetFixtures::FullRoomBlocks room;
    // Adding 32768 to the key selects channel 1. The 164 values are two sets of 82, which is why
    // the parameter count is 82.
    const auto shortList = wordsWithRecords (520, { { 106 + 32768, 164 }, { 139, 5 } });
    // The records end at word 130 + 166 + 7 = 303, yet the answer is 1024; a longer list, as
    // below, gives its real end.
    EXPECT_EQ (utilities().getEffectInfoFromPatchBuff2 (shortList, -1, PatchInfoIDs::LIST_END), 1024);
    EXPECT_EQ (utilities().getEffectInfoFromPatchBuff2 (shortList, 106, PatchInfoIDs::CHANNEL), 1);
    EXPECT_EQ (utilities().getEffectInfoFromPatchBuff2 (shortList, 106, PatchInfoIDs::PARAM_COUNT), 82);
    EXPECT_EQ (utilities().getEffectInfoFromPatchBuff2 (shortList, 106, PatchInfoIDs::OFFSET), 132);
    // An offset points to the first value, past key and count: the first record's values start at
    // 132, and the next ones at 132 + 164 + 2 = 298.
    EXPECT_EQ (utilities().getEffectInfoFromPatchBuff2 (shortList, 139, PatchInfoIDs::OFFSET), 132 + 164 + 2);
    EXPECT_EQ (utilities().getEffectInfoFromPatchBuff2 (shortList, 139, PatchInfoIDs::CHANNEL), 0);
    EXPECT_EQ (utilities().getEffectInfoFromPatchBuff2 (shortList, 170, PatchInfoIDs::IS_PRESENT), 0);

    const auto plain = wordsWithRecords (520, { { 106, 164 } });
    EXPECT_EQ (utilities().getEffectInfoFromPatchBuff2 (plain, 106, PatchInfoIDs::CHANNEL), 0);

    // 130 + (1368 + 2) = 1500
    const auto longList = wordsWithRecords (520, { { 114, 1368 } });
    EXPECT_EQ (utilities().getEffectInfoFromPatchBuff2 (longList, -1, PatchInfoIDs::LIST_END), 1500);

    // Only the low eight bits identify the block: 421 - 256 = 165, and 4096 + 120 is found as 120.
    const auto odd = wordsWithRecords (520, { { 421, 12 }, { 4096 + 120, 18 } });
    EXPECT_EQ (utilities().getEffectInfoFromPatchBuff2 (odd, 165, PatchInfoIDs::IS_PRESENT), 1);
    EXPECT_EQ (utilities().getEffectInfoFromPatchBuff2 (odd, 120, PatchInfoIDs::IS_PRESENT), 1);

    // Key 99 lies below the known block ids and ends the walk, so the valid record behind it is
    // not found.
    const auto unknownFirst = wordsWithRecords (520, { { 99, 3 }, { 106, 164 } });
    EXPECT_EQ (utilities().getEffectInfoFromPatchBuff2 (unknownFirst, 106, PatchInfoIDs::IS_PRESENT), 0);
}

// Damaged counts and short lists must lead to a bounded answer, never to a read outside the
// vector.
TEST (PatchInfo2, NeverWalksPastTheTransportedWords)
{
    const PresetFixtures::FullRoomBlocks room;
    auto words = wordsWithRecords (520, {});
    words[130] = 1;
    words[131] = 0x7FFFFFFF; // a modifier count far past the words
    // Adding this count to the current position would overflow an int, so it has to be checked
    // before it is added. The answer is then 2048.
    EXPECT_EQ (utilities().getEffectInfoFromPatchBuff2 (words, -1, PatchInfoIDs::LIST_END), 2048);

    // The list ends before word 130, where records begin, so nothing is present although each word
    // equals the id sought.
    const std::vector<int> tiny (100, 106);
    EXPECT_EQ (utilities().getEffectInfoFromPatchBuff2 (tiny, 106, PatchInfoIDs::IS_PRESENT), 0);

    auto holder = std::make_unique<PatchHolder>();
    // This call and the next have no expectation of their own; they only have to return normally
    // with broken input.
    utilities().getPatchInfo2 (words, holder->patch);
    utilities().getPatchInfo2 (tiny, holder->patch);
    auto huge = wordsWithRecords (520, { { 106, 100000 } });
    utilities().getPatchInfo2 (huge, holder->patch); // count past the words: read what is there
    EXPECT_EQ (AssetUtilities::getEffectParamPointer2 (&holder->patch, 106, 0)[0], 0) << "count above 400 is 0";
}

// Follows one preset from raw words to patch: version, name, grid, a modifier with few settings
// and an effect with two sets.
TEST (PatchInfo2, UnpacksHeaderModifiersAndBothSets)
{
    const PresetFixtures::FullRoomBlocks room;
    auto words = wordsWithRecords (258, {});
    // The raw list keeps one character per word, while the patch packs four into a word. The 32
    // characters shrink to eight words, so grid word 34 lands at patch word 10.
    for (int c = 0; c < 32; ++c)
        words[(size_t) (2 + c)] = c < 4 ? "Lead"[c] : 0;
    words[34] = 106; // grid cell 0
    words[35] = 1;
    size_t at = 130;
    words[at++] = 2; // modifier 101 with only three settings
    words[at++] = 3;
    for (int v = 0; v < 3; ++v)
        words[at++] = 50 + v;
    words[at++] = 106 + 32768;
    words[at++] = 164;
    for (int v = 0; v < 164; ++v)
        words[at++] = 1000 + v;

    auto holder = std::make_unique<PatchHolder>();
    auto& patch = holder->patch;
    utilities().getPatchInfo2 (words, patch);

    EXPECT_EQ (patch.words[0], 258);
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (patch.words + 2), 4), "Lead");
    EXPECT_EQ (patch.words[10], 106);
    EXPECT_EQ (patch.words[11], 1);
    // Modifier keys count from 1, so key 2 fills the second slot, one slot length past the base.
    const auto* slot = patch.words + PROTOCOL2::patchModifierWord + PROTOCOL2::modifierSlotWords;
    EXPECT_EQ (slot[2], 52);
    // The record brings only settings 0 to 2, so the later ones must hold the initial values.
    EXPECT_EQ (slot[3], static_cast<int> (PROTOCOL2::getModifierInitVals()[3]));
    EXPECT_EQ (slot[8], static_cast<int> (PROTOCOL2::getModifierInitVals()[8]));

    const auto* x = AssetUtilities::getEffectParamPointer2 (&patch, 106, 0);
    const auto* y = AssetUtilities::getEffectParamPointer2 (&patch, 106, 1);
    // Both sets lie next to each other in the patch. The 164 values are split in the middle, so
    // the second set begins 82 words later with value 1082.
    EXPECT_EQ (x, patch.words + 1078);
    EXPECT_EQ (y, patch.words + 1078 + 82);
    EXPECT_EQ (x[0], 1000);
    EXPECT_EQ (y[0], 1082);
    EXPECT_EQ (patch.words[PROTOCOL2::patchLinkWordBase + 106], 106);
    // The 32768 bit of the key ends up here as the selected set.
    EXPECT_EQ (patch.words[PROTOCOL2::patchSelectedSetBase + 106], 1);

    EXPECT_EQ (AssetUtilities::getEffectParamPointer2 (&patch, 99, 0), nullptr);
    EXPECT_EQ (AssetUtilities::getEffectParamPointer2 (&patch, 100, 1), patch.words + 674) << "one set only";

    // The same patch is filled again, so the version word must be overwritten: 0 is raised to 256.
    const auto oldVersion = wordsWithRecords (0, {});
    utilities().getPatchInfo2 (oldVersion, patch);
    EXPECT_EQ (patch.words[0], 256);
    EXPECT_EQ (patch.words[1], 0);
}

// The record has 120 values, 60 for each set, where the block now has 82. Each set has to be split
// at 60 and completed separately.
TEST (PatchInfo2, CompletesRecordsOfOlderLayoutsWithDefaults)
{
    const PresetFixtures::FullRoomBlocks room;
    AssetUtilities::ProfileSource source;
    // Negative defaults cannot be confused with the transported values, which count up from 0.
    source.parameterDefault2 = [] (int, int parameter) { return -parameter; };
    utilities().setProfileSource (source);

    const auto words = wordsWithRecords (300, { { 106, 120 } }, 0);
    auto holder = std::make_unique<PatchHolder>();
    utilities().getPatchInfo2 (words, holder->patch);

    const auto* x = AssetUtilities::getEffectParamPointer2 (&holder->patch, 106, 0);
    const auto* y = AssetUtilities::getEffectParamPointer2 (&holder->patch, 106, 1);
    EXPECT_EQ (x[59], 59);
    // Defaults are looked up by position within the set, not within the record, so both sets
    // continue at parameter 60.
    EXPECT_EQ (x[60], -60);
    EXPECT_EQ (y[0], 60);
    EXPECT_EQ (y[59], 119);
    EXPECT_EQ (y[81], -81);
    utilities().setProfileSource ({});
}

// The callback that supplies defaults tests on each call whether another thread could take the
// model lock; if it could, the read was unguarded.
TEST (PatchInfo2, DefaultsOfOlderEightBitRecordsAreReadUnderTheModelLockOffTheMessageThread)
{
    const PresetFixtures::FullRoomBlocks room;
    juce::CriticalSection modelLock;
    // The attempt runs on a thread of its own because a CriticalSection can be entered again by
    // the thread that holds it, which would make the lock look free.
    auto isFreeForOthers = [&modelLock]
    {
        bool free = false;
        std::thread (
            [&]
            {
                free = modelLock.tryEnter();
                if (free)
                    modelLock.exit();
            })
            .join();
        return free;
    };

    std::atomic<int> reads { 0 }, unguardedReads { 0 };
    AssetUtilities::ProfileSource source;
    source.parameterDefault2 = [&] (int, int parameter)
    {
        ++reads;
        if (isFreeForOthers())
            ++unguardedReads;
        return -parameter;
    };
    utilities().setProfileSource (source);
    AssetUtilities::setModelLock (&modelLock);

    // Version word 200: an older preset with 8-bit values, decoded on a thread of its own as a folder scan does.
    const auto words = wordsWithRecords (200, { { 106, 120 } }, 0);
    auto holder = std::make_unique<PatchHolder>();
    // Joining at once means that the patch and the counters are complete before they are checked.
    std::thread ([&] { utilities().getPatchInfo2 (words, holder->patch); }).join();

    // Both the lock and the callback's captures are locals of this test, so they are detached from
    // the shared state before it ends.
    AssetUtilities::setModelLock (nullptr);
    utilities().setProfileSource ({});
    // Without this check the test would also pass if no default had been read at all.
    EXPECT_GT (reads.load(), 0);
    EXPECT_EQ (unguardedReads.load(), 0);
    EXPECT_TRUE (isFreeForOthers()) << "the lock outlived the decode";
    EXPECT_EQ (AssetUtilities::getEffectParamPointer2 (&holder->patch, 106, 1)[81], -81);
}

// The link bits above the block id must go from the record keys and the grid, while the channel
// bit 32768 stays.
TEST (PatchInfo2, UnlinksGlobalBlocks)
{
    const PresetFixtures::FullRoomBlocks room;
    auto words = wordsWithRecords (520, { { 106 + 4096 * 3 + 32768, 164 }, { 108 + 256 * 2, 56 }, { 99, 0 } });
    words[34] = 106 + 256;
    auto holder = std::make_unique<PatchHolder>();
    utilities().unlinkGlobalsFromAssetData (words, holder->patch);

    EXPECT_EQ (words[130], 106 + 32768);
    // The second key sits one whole record further on, two words plus 164 values. Key 99 follows
    // after another 2 + 56 = 58 words and is left as it is.
    EXPECT_EQ (words[130 + 166], 108);
    EXPECT_EQ (words[130 + 166 + 58], 99);
    EXPECT_EQ (holder->patch.words[10], 106);
    EXPECT_EQ (holder->patch.words[PROTOCOL2::patchLinkWordBase + 108], 108);
    EXPECT_EQ (AssetUtilities::getEffectTypeIDFromUID2 (106), 5);
    EXPECT_EQ (AssetUtilities::getEffectTypeIDFromUID2 (99), -1);
}

// The first generation uses the same record scheme but unpacks into named fields, so values are
// checked both by field and by raw word position.
TEST (PatchInfo1, UnpacksTheFirstGenerationRecords)
{
    std::vector<int> words (1024, 0);
    words[0] = 0x35;
    words[2] = 'A';
    words[34] = 106;
    size_t at = 130;
    words[at++] = 1;
    words[at++] = 2;
    words[at++] = 11;
    words[at++] = 12;
    words[at++] = 106;
    words[at++] = 50; // more than the block's 39 words
    for (int v = 0; v < 50; ++v)
        words[at++] = 300 + v;

    PROTOCOL1::PATCH patch;
    utilities().getPatchInfo (words, patch);
    EXPECT_EQ (patch.format, 0x35);
    EXPECT_EQ (patch.name[0], 'A');
    EXPECT_EQ (patch.grid[0][0], 106);
    EXPECT_EQ (patch.modifiers[0][1], 12);
    // Setting 2 was not in the record, so it comes from the initial values, the same table as for
    // the second generation.
    EXPECT_EQ (patch.modifiers[0][2], static_cast<int> (PROTOCOL2::getModifierInitVals()[2]));

    const auto& amp = PROTOCOL1::pool[PROTOCOL1::poolIndexOfId (106)];
    // Viewing the patch as 32-bit words lets the test look right behind the block, where the
    // surplus of the 50 values would show.
    const auto* base = reinterpret_cast<const int32_t*> (&patch);
    EXPECT_EQ (base[amp.rawFirst], 300);
    EXPECT_EQ (base[amp.rawFirst + amp.rawWords - 1], 300 + amp.rawWords - 1);
    EXPECT_EQ (base[amp.rawFirst + amp.rawWords], 0) << "nothing past the block's own words";
}
