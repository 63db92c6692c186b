/*
 * Pins down the tables that describe the blocks: which ids exist, their order in the pool, and the
 * words and members they own. findEffect, the pool and getBlockLayout describe the same blocks by
 * id, by position and by word range, so a change to one has to keep the others in step. Block ids
 * run from 100 to 170 and shunts from 200 to 235; the ids probed outside these ranges give null.
 */
#include "unitmodel2/Protocol2Records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace PROTOCOL2;

TEST (Protocol2Records, FindEffectAnswersBlocksShuntsAndNothingElse)
{
    EXPECT_EQ (findEffect (0), nullptr);
    EXPECT_EQ (findEffect (99), nullptr);
    EXPECT_EQ (findEffect (171), nullptr);
    EXPECT_EQ (findEffect (236), nullptr);

    for (int id = firstEffectId; id <= lastEffectId; ++id)
        ASSERT_NE (findEffect (id), nullptr) << id;

    auto* lastShunt = findEffect (235);
    ASSERT_NE (lastShunt, nullptr);
    EXPECT_EQ (lastShunt->type, 1);
    // The 71 blocks fill pool entries 0 to 70, so the first shunt follows at 71.
    EXPECT_EQ (findEffect (200), getEffectsPool()[71]);
}

TEST (Protocol2Records, PoolHoldsEveryIdOnceInItsOrder)
{
    std::set<int> ids;
    // insert reports false in second when the id is already in the set, which exposes a duplicate
    // entry.
    for (int i = 0; i < numPoolEntries; ++i)
        EXPECT_TRUE (ids.insert (getEffectsPool()[i]->id).second) << i;

    // The pool does not follow the ids, so an index cannot be worked out from a block id.
    EXPECT_EQ (getEffectsPool()[0]->id, 106); // "AMP 1"
    EXPECT_EQ (getEffectsPool()[61]->id,
               125);                           // "WAHWAH 2", the last of the alphabetical run
    EXPECT_EQ (getEffectsPool()[62]->id, 169); // then the looper
    EXPECT_EQ (getEffectsPool()[70]->id, 141); // and the controllers block last
    EXPECT_STREQ (getPoolNames()[0], "AMP 1");
    EXPECT_STREQ (getPoolGridNames()[70], "CTL");
}

TEST (Protocol2Records, BlockTypesAndTagsFollowTheTable)
{
    const std::tuple<int, int, const char*, const char*> cases[] = {
        { 100, 2, "CPR", "COMPRESSOR 1" }, { 127, 34, "VOL", "VOLUME/PAN 1" }, { 139, 35, "GTE", "NOISEGATE" },
        { 141, 37, "CTL", "CONTROL" },     { 150, 29, "GTE", "GATE/EXP 1" },   { 153, 17, "PIT", "PITCH 2" },
        { 169, 38, "LPR", "LOOPER" },      { 170, 39, "TMA", "TONE MATCH" },   { 143, 24, "RTN", "FEEDBACK RTRN" },
    };
    for (const auto& [id, type, tag, name] : cases)
    {
        auto* block = findEffect (id);
        ASSERT_NE (block, nullptr) << id;
        EXPECT_EQ (block->type, type) << id;
        EXPECT_STREQ (block->tag, tag) << id;
        EXPECT_STREQ (getBlockDisplayName (id), name) << id;
    }
}

TEST (Protocol2Records, ParameterAreasTileTheEditBufferWithoutOverlap)
{
    // Holds the id that claimed each word, or 0 while it is free. The first loop catches overlaps
    // and areas that leave the range, the second one gaps.
    std::vector<int> owner (patchWords, 0);
    for (int id = firstEffectId; id <= lastEffectId; ++id)
    {
        const auto* layout = getBlockLayout (id);
        ASSERT_NE (layout, nullptr);
        for (int w = 0; w < layout->wordsPerSet * layout->sets; ++w)
        {
            const int word = layout->firstWord + w;
            // Fatal, as is the check before it, because the word is used as an index into owner
            // next.
            ASSERT_GE (word, 466) << id;
            ASSERT_LT (word, patchLinkWordBase) << id;
            EXPECT_EQ (owner[(size_t) word], 0) << "word " << word << " of " << id << " and " << owner[(size_t) word];
            owner[(size_t) word] = id;
        }
    }
    for (int word = 466; word < patchLinkWordBase; ++word)
        EXPECT_NE (owner[(size_t) word], 0) << word;

    EXPECT_EQ (getBlockLayout (99), nullptr);
    EXPECT_EQ (getBlockLayout (171), nullptr);
    EXPECT_EQ (getBlockLayout (107)->firstWord + getBlockLayout (107)->wordsPerSet, 1242 + 82);
    EXPECT_EQ (getBlockLayout (141)->firstWord, 466);
}

TEST (Protocol2Records, MemberWordsResolveToTheNamedFields)
{
    auto* ctrl = getControllersBlock();
    // Addresses are compared, not values, so the test proves which field a word number reaches
    // even when fields hold equal values.
    EXPECT_EQ (memberInt (ctrl, 55), &ctrl->d.lfo1.shape);
    EXPECT_EQ (memberFloat (ctrl, 56), &ctrl->d.lfo1.rate);
    EXPECT_EQ (memberFloat (ctrl, 59), &ctrl->d.lfo1.phaseOffset);
    EXPECT_EQ (memberInt (ctrl, 84), &ctrl->d.lfo2.tempoDivision);
    EXPECT_EQ (memberInt (ctrl, 95), &ctrl->d.adsr1.mode);
    EXPECT_EQ (memberFloat (ctrl, 104), &ctrl->d.adsr1.threshold);
    // The two ADSR groups lie 18 words apart, and in both the threshold comes nine words after the
    // mode: 95 and 104, then 113 and 122.
    EXPECT_EQ (memberInt (ctrl, 113), &ctrl->d.adsr2.mode);
    EXPECT_EQ (memberFloat (ctrl, 122), &ctrl->d.adsr2.threshold);
    EXPECT_EQ (memberInt (ctrl, 170), &ctrl->d.tempo);
    EXPECT_EQ (memberInt (ctrl, 172), &ctrl->d.autoDelay);
    // The word right after autoDelay has no field, and the answer is null instead of an address
    // past the data.
    EXPECT_EQ (memberInt (ctrl, 173), nullptr);
    EXPECT_EQ (memberFloat (ctrl, 17), &ctrl->level);

    auto* filter = getFilterBlock (1);
    EXPECT_EQ (memberInt (filter, 61), &filter->d.section.type);
    EXPECT_EQ (memberFloat (filter, 64), &filter->d.section.freq);
    EXPECT_EQ (memberFloat (filter, 32), &filter->member32);
    EXPECT_EQ (memberFloat (findEffect (106), 64),
               nullptr); // an amp has no own data
    EXPECT_EQ (getFilterBlock (0), nullptr);
    EXPECT_EQ (getFilterBlock (5), nullptr);
}

TEST (Protocol2Records, ModifierInitialValuesAreTheUnitsOwn)
{
    const float expected[16] = { 0, -100, 20000, 0, 0.5f, 1, 0.5f, 0.01f, 100, 200, 0, 0, 0.05f, 1, 0, 0 };
    // Compares the bytes of all 16 floats, so even a negative zero in place of zero would fail.
    EXPECT_EQ (std::memcmp (getModifierInitVals(), expected, sizeof (expected)), 0);
    // The dummy sits right behind the numbered modifiers, so that storage needs numModifiers + 1
    // entries.
    EXPECT_EQ (getDummyModifier(), getModifiers() + numModifiers);
}
