/*
 * Checks the first generation's block table and the framework around it: finding blocks by ID or
 * grid cell, binding their raw arrays into the patch, the delay line table, and the calls made to
 * registered block types. Most tests use the FirstGenModel fixture and look at the shared globals
 * after set-up. The registry test does without it: it resets the registry, registers its own types
 * and records before initEffects, then runs resize and delete and compares the recorded calls.
 */
#include "ModelFixture.h"

#include "unitmodel1/core/BlockFramework.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace PROTOCOL1;

namespace
{
// Shared by the three recording callbacks; the test that uses it clears it first.
std::vector<std::string> calls;

void recordInit (BLOCK* block)
{
    // the raw array must be bound before the set-up writes its defaults
    calls.push_back (std::string ("init ") + std::to_string (block->id) + (block->params != nullptr ? "" : " unbound"));
}
void recordResize (BLOCK* block)
{
    calls.push_back ("resize " + std::to_string (block->id));
}
void recordDestroy (BLOCK* block)
{
    calls.push_back ("destroy " + std::to_string (block->id));
}
} // namespace

TEST (FirstGenBlockTable, EveryIdOnceAndRawArraysBackToBack)
{
    std::set<int> ids;
    std::vector<std::pair<int, int>> arrays;
    for (const auto& entry : pool)
    {
        ids.insert (entry.id);
        // A negative rawFirst marks an entry without a raw array.
        if (entry.rawFirst >= 0)
            arrays.emplace_back (entry.rawFirst, entry.rawWords);
    }
    // 100 to 168 is 69 numbers, so 69 distinct IDs between these ends leave no gap.
    EXPECT_EQ (ids.size(), 69u);
    EXPECT_EQ (*ids.begin(), 100);
    EXPECT_EQ (*ids.rbegin(), 168);

    std::sort (arrays.begin(), arrays.end());
    ASSERT_EQ (arrays.size(), 68u); // every block but the feedback send
    EXPECT_EQ (arrays.front().first, 327);
    // After sorting by first word, each array must start where the one before it ends, so there is
    // neither a gap nor an overlap.
    for (size_t i = 1; i < arrays.size(); ++i)
        EXPECT_EQ (arrays[i].first, arrays[i - 1].first + arrays[i - 1].second) << "array " << i;
    EXPECT_EQ (arrays.back().first + arrays.back().second, 327 + patchParamsUsedWords); // volume4 ends at word 2065
}

TEST_F (FirstGenModel, FindEffectSearchesBlocksAndShunts)
{
    // Two ID ranges are valid: 100 to 168 for the pool and 200 to 231 for the 32 shunts. Pool
    // position does not follow the ID, as 106 sits at position 0 and 139 at 62.
    const std::tuple<int, BLOCK*> cases[] = {
        { 200, &shunt[0] },  { 231, &shunt[31] },     { 232, nullptr },       { 0, nullptr },  { 169, nullptr },
        { 141, &ctrlblock }, { 139, poolBlock (62) }, { 106, poolBlock (0) }, { 99, nullptr },
    };
    for (const auto& [id, expected] : cases)
        EXPECT_EQ (findEffect (id), expected) << id;
    EXPECT_STREQ (findEffect (139)->tag, "GTE");
    EXPECT_EQ (findEffect (139)->type, 35);
    EXPECT_STREQ (findEffect (215)->name, "SHUNT");
    EXPECT_EQ (findEffect (215)->type, 1);
}

TEST_F (FirstGenModel, FindEffectPosTakesTheLowestCellAndIgnoresForeignIds)
{
    patch.grid[5][0] = 120;
    patch.grid[9][0] = 120;
    // IDs just outside the pool's range are put into lower cells than 120, yet searching for them
    // must still give -1.
    patch.grid[0][0] = 99;
    patch.grid[1][0] = 169;
    EXPECT_EQ (findEffectPos (120), 5);
    EXPECT_EQ (findEffectPos (121), -1);
    EXPECT_EQ (findEffectPos (99), -1);
    EXPECT_EQ (findEffectPos (169), -1);
}

TEST_F (FirstGenModel, InitBindsEveryRawArrayIntoThePatchAndPlacesTheOutput)
{
    for (int i = 0; i < poolSize; ++i)
    {
        const auto* block = poolBlock (i);
        if (pool[i].rawFirst < 0)
        {
            EXPECT_EQ (block->params, nullptr) << pool[i].record;
            continue;
        }
        // rawFirst is an offset in 32-bit words from the start of the patch. A block's params
        // therefore point into the patch itself, and writing through them changes the patch.
        EXPECT_EQ (block->params, reinterpret_cast<int32_t*> (&patch) + pool[i].rawFirst) << pool[i].record;
        EXPECT_STRNE (block->name, "") << pool[i].record;
    }
    EXPECT_EQ (findEffect (140)->inUse, 1);
    EXPECT_EQ (findEffect (141)->inUse, 1);
    EXPECT_EQ (findEffect (141)->numParams, 55);
    for (int k = 0; k < shuntCount; ++k)
    {
        // effects_pool holds the pool's blocks first, then the shunts, then a null entry at
        // effectsPoolUsed.
        EXPECT_EQ (effects_pool[poolSize + k], &shunt[k]);
        EXPECT_NE (shunt[k].bufferL, nullptr);
        EXPECT_NE (shunt[k].bufferR, nullptr);
    }
    EXPECT_EQ (effects_pool[effectsPoolUsed], nullptr);
}

TEST_F (FirstGenModel, BufferSizesDelayLinesAndRampAtTheUnitsRate)
{
    EXPECT_EQ (gCOMPBUFFSIZE, 2560);
    EXPECT_EQ (gCHORUSBUFFSIZE, 2560);
    EXPECT_EQ (gCHORUSFIXEDSIZE, 3584);
    EXPECT_EQ (gFLANGERBUFFSIZE, 1536);
    EXPECT_EQ (gFLANGERFIXEDSIZE, 1024);
    EXPECT_EQ (gROTARYBUFFSIZE, 768);
    EXPECT_EQ (gPITCHBUFFSIZE, 8704);
    EXPECT_EQ (delayLineLength, 769280);

    // The main lines are registered empty until the model is in use (a second-generation editor never allocates
    // them); then they are filled in place, keeping their places in the table, and a rebuild keeps them.
    ASSERT_EQ (dlineIndex, 4);
    EXPECT_FALSE (areDelayLinesAllocated());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (dlineTable[i]->length, 0);

    // This call allocates the lines, and the initEffects after it must neither free them nor
    // register them a second time.
    useSampleBuffers();
    ASSERT_TRUE (areDelayLinesAllocated());
    initEffects();
    ASSERT_TRUE (areDelayLinesAllocated());
    ASSERT_EQ (dlineIndex, 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (dlineTable[i]->length, 769280);
        EXPECT_EQ (dlineTable[i]->start, dlineTable[i]->write);
    }
    EXPECT_EQ (dlineTable[0]->start, delay1lineL);
    EXPECT_EQ (dlineTable[1]->start, delay1lineR);
    EXPECT_EQ (dlineTable[2]->start, delay2lineL);
    EXPECT_EQ (dlineTable[3]->start, delay2lineR);
    EXPECT_EQ (dlineTable[0]->owner, findEffect (112));
    EXPECT_EQ (dlineTable[3]->owner, findEffect (113));

    // The expected ramp is a triangle scaled to a peak of 1.1: the middle coefficient is 1.1 * 6 /
    // 6 = 1.1 and the outer ones are 1.1 / 6, about 0.183.
    const float triangle[11] = { 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1 };
    for (int k = 0; k < 11; ++k)
        EXPECT_NEAR (rampCoeffs[k], 1.1f * triangle[k] / 6.0f, 1e-6f) << k;
}

TEST_F (FirstGenModel, InitDelayLineRegistersOwnedLinesEvenWhenEmpty)
{
    DELAYLINE owned {}, loose {};
    float buffer[4] = { 1, 2, 3, 4 };
    // With an owner the line enters the table after the four main lines, even at length 0. Without
    // one, as below, its buffer is cleared and its write pointer set, but the table does not grow.
    initDelayLine (&ctrlblock, &owned, buffer, 0);
    EXPECT_EQ (dlineIndex, 5);
    EXPECT_EQ (dlineTable[4], &owned);
    EXPECT_EQ (buffer[0], 1.0f); // nothing zeroed

    initDelayLine (nullptr, &loose, buffer, 2);
    EXPECT_EQ (dlineIndex, 5);
    EXPECT_EQ (buffer[0], 0.0f);
    EXPECT_EQ (buffer[1], 0.0f);
    EXPECT_EQ (buffer[2], 3.0f);
    EXPECT_EQ (loose.write, buffer);
}

TEST_F (FirstGenModel, FullDelayLineTableKeepsFurtherLinesOut)
{
    // Static because the table keeps the lines' addresses. Four places are already taken, so 140
    // of the 150 lines fit and the last ten are left out.
    static DELAYLINE lines[150];
    for (auto& line : lines)
        initDelayLine (&ctrlblock, &line, nullptr, 0);
    EXPECT_EQ (dlineIndex, 144);
}

TEST_F (FirstGenModel, ResampleAndPitchDetectorFiltersHaveUnityGain)
{
    float up = 0, down = 0, pitch = 0;
    for (int k = 0; k < 144; ++k)
    {
        up += upsampleCoeffs[k];
        down += downsampleCoeffs[k];
    }
    for (float c : pitchDetCoeffs)
        pitch += c;
    // The sum of a filter's coefficients is its gain at zero frequency: 6 for the upsampling set
    // and 1 for the other two.
    EXPECT_NEAR (up, 6.0f, 1e-4f);
    EXPECT_NEAR (down, 1.0f, 1e-5f);
    EXPECT_NEAR (pitch, 1.0f, 1e-5f);
}

TEST (FirstGenBlockRegistry, TypesRunInTheSetUpOrderWithTheirOwnRecords)
{
    // Clears types, records and hooks left by earlier tests, since this test has no fixture to do
    // so.
    resetBlockRegistry();
    modelHooks = {};
    calls.clear();
    static BLOCK myDelay = makeBlockHeader ("DLY", 8, 113);
    // Refused because ID 112 belongs to type 8. The control block's record and the types 37 and 1
    // are refused as well; type 1 is that of the shunts.
    static BLOCK wrongType = makeBlockHeader ("DLY", 9, 112);
    EXPECT_TRUE (registerBlockRecord (&myDelay));
    EXPECT_FALSE (registerBlockRecord (&wrongType));
    EXPECT_FALSE (registerBlockRecord (&ctrlblock));
    EXPECT_FALSE (registerBlockType (37, {}));
    EXPECT_FALSE (registerBlockType (1, {}));

    BLOCKTYPE recording;
    recording.init = recordInit;
    recording.resize = recordResize;
    recording.destroy = recordDestroy;
    // Registered as 8, 2, 34, but the expected calls run through types 2, 8 and 34, so the order
    // comes from the framework and not from registration.
    ASSERT_TRUE (registerBlockType (8, recording));  // delay
    ASSERT_TRUE (registerBlockType (2, recording));  // compressor
    ASSERT_TRUE (registerBlockType (34, recording)); // volume

    initEffects();
    EXPECT_EQ (findEffect (113), &myDelay);
    EXPECT_EQ (dlineTable[2]->owner, &myDelay);
    resizeEffects();
    deleteEffects();

    // Each phase finishes for all eight blocks before the next starts. An init entry ending in
    // "unbound" would mean that the block had no raw array yet.
    const std::vector<std::string> expected = {
        "init 100",    "init 101",    "init 112",    "init 113",    "init 127",    "init 166",
        "init 167",    "init 168",    "resize 100",  "resize 101",  "resize 112",  "resize 113",
        "resize 127",  "resize 166",  "resize 167",  "resize 168",  "destroy 100", "destroy 101",
        "destroy 112", "destroy 113", "destroy 127", "destroy 166", "destroy 167", "destroy 168",
    };
    EXPECT_EQ (calls, expected);
    // Removes the recording callbacks and the static records, so later tests do not meet them.
    resetBlockRegistry();
}

TEST_F (FirstGenModel, ResizeKeepsBindingsAndRebuildsBuffers)
{
    patch.params[5] = 77;
    findEffect (140)->inUse = 1;
    resizeEffects();
    // Still 4 and not 8: the resize registers the main lines afresh and does not append to the old
    // ones.
    EXPECT_EQ (dlineIndex, 4);
    EXPECT_EQ (findEffect (113)->params, reinterpret_cast<int32_t*> (&patch) + 566);
    EXPECT_EQ (patch.params[5], 29) << "the controllers re-apply their raw values: LFO 1's division clamps to 0..29";
    EXPECT_NE (shunt[3].bufferL, nullptr);
    EXPECT_EQ (shunt[3].id, 203);
    initEffects(); // built again without losing track of the first build's buffers
    EXPECT_EQ (dlineIndex, 4);
}
