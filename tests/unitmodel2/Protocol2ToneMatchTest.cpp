/*
 * Covers the tone match block: its correction curve in the patch buffer, the graph drawn from it
 * and the command that computes a new curve. The 512 curve points take two words each from word
 * 3072 on. Changing a parameter through eqmatch_set brings the graph up to date with the stored
 * words, so tests store a curve first and call the setter afterwards. The window function han is
 * tested separately on plain arrays.
 */
#include "unitmodel2/Protocol2ToneMatch.h"

#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

using namespace PROTOCOL2;

namespace
{
struct ToneMatch : ::testing::Test
{
    void SetUp() override
    {
        initEffects();
        block = getToneMatchBlock();
        ASSERT_NE (block, nullptr);
        block->inUse = 1;
        // Stored before eqmatch_init, so that the block starts from a flat curve and not from
        // words left by another test.
        storeCurve (1.0f);
        eqmatch_init (block);
    }

    static void storeCurve (float value)
    {
        for (int k = 0; k < 512; ++k)
            writeStoredCurve (getPatchBuff(), k, value);
    }

    void setAmountAndSmoothing (float amount, float smoothing)
    {
        // Arguments are the parameter, the action and the value: 2 is the smoothing, 1 the amount,
        // and 23 sets.
        eqmatch_set (block, 2, 23, smoothing);
        eqmatch_set (block, 1, 23, amount);
    }

    BLOCK* block = nullptr;
};
} // namespace

TEST_F (ToneMatch, StoredFormKeepsTheFloatBitForBit)
{
    writeStoredCurve (getPatchBuff(), 3, 1.0f);
    // The low half comes first: 1.0f is 0x3F800000, so point 3 stores 0 and then 0x3F80 = 16256.
    EXPECT_EQ (getPatchBuff()[3072 + 6], 0);
    EXPECT_EQ (getPatchBuff()[3072 + 7], 16256);
    for (float v : { 0.0f, 1e-15f, 3.5f, -2.25f, 1e30f })
    {
        writeStoredCurve (getPatchBuff(), 511, v);
        EXPECT_EQ (readStoredCurve (getPatchBuff(), 511), v);
    }
    // Point 512 would start at word 4096, just past the curve.
    EXPECT_EQ (readStoredCurve (getPatchBuff(), 512), 0.0f) << "outside the curve reads nothing";
}

TEST_F (ToneMatch, GraphFollowsCurveAmountAndSmoothing)
{
    const std::tuple<const char*, float, float, float, float> cases[] = {
        // name, stored value, amount, smoothing, expected low-frequency graph point
        { "flat curve", 1.0f, 1.0f, 0.0f, 0.0f },
        { "flat curve smoothed", 1.0f, 1.0f, 1.0f, 0.0f },
        { "amount 0", 10.0f, 0.0f, 0.0f, 0.0f },
        { "ten times", 10.0f, 1.0f, 0.0f, 10.0f },
        { "zero words clamp to -30", 0.0f, 1.0f, 0.0f, -30.0f },
    };
    for (const auto& [name, stored, amount, smoothing, expected] : cases)
    {
        SCOPED_TRACE (name);
        storeCurve (stored);
        setAmountAndSmoothing (amount, smoothing);
        // The graph is in decibels of a power ratio: 10 * log10 (10) = 10. A ratio of 0 has no
        // finite logarithm and stops at -30.
        EXPECT_NEAR (matchGraph[0], expected, 0.05f);
        for (float point : matchGraph)
            EXPECT_GE (point, -30.0f);
    }
    storeCurve (10.0f);
    setAmountAndSmoothing (1.0f, 0.0f);
    EXPECT_LT (matchGraph[69], 9.0f) << "the correction fades towards Nyquist";
}

TEST_F (ToneMatch, MatchCommandOnlyWithASetAction)
{
    storeCurve (4.0f);
    const std::vector<int32_t> before (getPatchBuff() + 3072, getPatchBuff() + 4096);
    eqmatch_set (block, 5, 28, 1.0f);
    EXPECT_TRUE (std::equal (before.begin(), before.end(), getPatchBuff() + 3072));
    eqmatch_set (block, 5, 23, 1.0f); // empty spectra give a flat curve
    EXPECT_FLOAT_EQ (readStoredCurve (getPatchBuff(), 7), 1.0f);
}

TEST_F (ToneMatch, UnplacedBlockStartsFlat)
{
    block->inUse = 0;
    // The 5.0 differs from the flat 1.0, so the check fails if a block that is not in use still
    // loads the stored curve.
    storeCurve (5.0f);
    eqmatch_init (block);
    EXPECT_TRUE (std::all_of (std::begin (match), std::end (match), [] (float m) { return m == 1.0f; }));
}

TEST_F (ToneMatch, EveryValueOfTheNamedParametersHasAName)
{
    for (int p : { 10, 12, 13 })
    {
        const auto& row = block->paramTable[p];
        ASSERT_NE (row.valueNames, nullptr);
        // max is itself a valid value, so the name table needs max + 1 entries.
        for (int v = 0; v <= static_cast<int> (row.max); ++v)
            EXPECT_NE (row.valueNames[v], nullptr) << p << " " << v;
    }
}

TEST (HannWindow, WeightsInPlace)
{
    float none[1] = { 3.0f };
    han (none, 0);
    EXPECT_EQ (none[0], 3.0f);
    float x[5] = { 1, 1, 1, 1, 1 };
    // The weights are 0.5 * (1 - cos (2 * pi * i / 4)), which puts zeros at both ends and 1 in the
    // middle.
    han (x, 5);
    const float expected[5] = { 0.0f, 0.5f, 1.0f, 0.5f, 0.0f };
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (x[i], expected[i], 1e-6f);
}
