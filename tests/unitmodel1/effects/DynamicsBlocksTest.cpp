/*
 * Checks the compressor, multiband compressor and gate by setting parameters and reading back raw
 * words, texts and derived coefficients. A table-driven helper covers the conversions for all
 * three, calling each block through its own set pointer. The remaining tests cover what one
 * setting does to others: make-up gain and knee, crossover filters, side-chain band limits and
 * meters. The three fixture names are aliases of one class, so each test can reach any of the
 * blocks.
 */
#include "core/EngineConstants.h"
#include "unitmodel1/effects/compressor.h"
#include "unitmodel1/effects/gate.h"
#include "unitmodel1/effects/multicomp.h"

#include "BuiltBlocksFixture.h"

#include <cmath>
#include <cstring>

using namespace PROTOCOL1;

namespace
{
// One conversion to check: the input on the left, the stored word and the text it must produce on
// the right. A null text means that only the raw word is compared.
struct Case
{
    int parameter, action;
    float value;
    int32_t raw;
    const char* text;
};

// Cases run in order on the same block and nothing is reset between them, so the last value given
// for a parameter is still in force afterwards. The callers rely on this when they check decoded
// fields after the table.
void checkCases (BLOCK* block, std::initializer_list<Case> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "parameter " << c.parameter << " value " << c.value);
        block->set (block, c.parameter, c.action, c.value);
        EXPECT_EQ (block->params[c.parameter], c.raw);
        if (c.text != nullptr)
        {
            // The text buffer holds one fixed-width row per parameter number, with no index for
            // the block, so it is read straight after the set that wrote it.
            EXPECT_STREQ (valueStr + valueStrWidth * c.parameter, c.text);
        }
    }
}
} // namespace

using Compressor = BuiltBlocks;
using Multicomp = BuiltBlocks;
using Gate = BuiltBlocks;

TEST_F (Compressor, ValueToRawToTextAtTheDefiningPoints)
{
    checkCases (&compressor1.header, {
                                         { COMP_THRESH, actionSetReal, -80, 0, nullptr },
                                         { COMP_RATIO, actionSetReal, 1, 0, nullptr },
                                         { COMP_KNEE, actionSetRaw, 1, 1, "SOFT" },
                                         { COMP_KNEE, actionSetRaw, 7, 3, "SOFTEST" },
                                         { COMP_AUTO, actionDefault, 0, 1, "ON" },
                                         { COMP_PEAKRMS, actionSetReal, 2, 2, "RMS + PEAK" },
                                         { COMP_CONTOUR, actionSetReal, 0, 0, nullptr },
                                         { COMP_SIDECHAIN, actionSetRaw, 6, 6, "INPUT2" },
                                         { COMP_TYPE, actionSetReal, 1, 1, "PEDAL" },
                                         { COMP_BYPASSMODE, actionSetRaw, 2, 2, "MUTE OUT" },
                                         { COMP_DELAYTIME, actionDefault, 0, 64, nullptr },
                                         { COMP_LEVEL, actionSetReal, 20, 254, nullptr },
                                     });
    EXPECT_FLOAT_EQ (compressor1.contour.cutoff, 10.0f);
    // The last row of the table left the level at 20 dB, which is a factor of 10^(20/20) = 10.
    EXPECT_NEAR (compressor1.header.gain, 10.0f, 1e-4f);
}

TEST_F (Compressor, MakeUpAndKneeFollowThresholdAndRatio)
{
    auto& c = compressor1;
    // Each row is threshold in dB, ratio and expected linear make-up gain. The first three need
    // none; the last expects 30 dB, written as 10^(30/20), about 31.6.
    const std::tuple<float, float, float> cases[] = {
        { -40, 1, 1.0f }, { -30, 20, 1.0f }, { -10, 5, 1.0f }, { -80, 20, std::pow (10.0f, 1.5f) }
    };
    for (const auto& [threshold, ratio, makeup] : cases)
    {
        SCOPED_TRACE (testing::Message() << threshold << " dB, ratio " << ratio);
        compressor_set (&c, COMP_THRESH, actionSetReal, threshold);
        compressor_set (&c, COMP_RATIO, actionSetReal, ratio);
        // The tolerance scales with the expected gain, so 1.0 and 31.6 are held to the same
        // relative precision.
        EXPECT_NEAR (c.makeupGain, makeup, 1e-3f * makeup);
    }
    // A ratio of 1 means no compression, so the slope is 1 and the knee has nothing to round off.
    compressor_set (&c, COMP_RATIO, actionSetReal, 1);
    EXPECT_FLOAT_EQ (c.invRatio, 1.0f);
    EXPECT_FLOAT_EQ (c.kneeCoef, 0.0f);

    c.ratio = 4.0f; // any call, even of a parameter the type does not have, recomputes the tail
    compressor_set (&c, 99, actionReapply, 0);
    EXPECT_FLOAT_EQ (c.invRatio, 0.25f);
}

TEST_F (Compressor, TimeConstantsAreRates)
{
    // The coefficients are exp(-rate / gFS) with the rate per second. A rate of 100 is a time
    // constant of 10 ms: after gFS / 100 samples the coefficient has decayed to 1/e. The release
    // rate of 10 is 100 ms.
    EXPECT_NEAR (compressor1.attackCoef, std::exp (-100.0 / gFS), 1e-6);
    EXPECT_NEAR (compressor1.releaseCoef, std::exp (-10.0 / gFS), 1e-6);
    EXPECT_NEAR (compressor1.slowAttackCoef, std::exp (-4.5 / gFS), 1e-6);
    compressor_set (&compressor1, paramEngage, actionSetReal, 1);
    EXPECT_EQ (compressor1.header.params[COMP_BYPASS], 1);
    EXPECT_EQ (compressor1.header.bypassed, 1);
}

TEST_F (Compressor, MetersReadTheLiveGains)
{
    // Starts at a value no meter is expected to give, so reading 0 proves that the call wrote its
    // result.
    float value = -1.0f;
    EXPECT_TRUE (readBlockMeter (&compressor1.header, COMP_GAIN, &value));
    EXPECT_FLOAT_EQ (value, 0.0f);
    compressor2.currentGain = 0.5f;
    EXPECT_TRUE (readBlockMeter (&compressor2.header, COMP_GAIN, &value));
    EXPECT_FLOAT_EQ (value, 0.5f);
    // The meter array counts from zero while the parameter names count from one, so index 2 is
    // read through MULTICOMP_GAIN3.
    multicomp1.meters[2] = 0.25f;
    EXPECT_TRUE (readBlockMeter (&multicomp1.header, MULTICOMP_GAIN3, &value));
    EXPECT_FLOAT_EQ (value, 0.25f);
    EXPECT_TRUE (readBlockMeter (&multicomp1.header, MULTICOMP_GAIN1, &value));
    EXPECT_FLOAT_EQ (value, 0.0f);
    EXPECT_TRUE (readBlockMeter (&gate2.header, GATE_GAIN, &value));
    EXPECT_FLOAT_EQ (value, 0.0f);
    // A meter belongs to one block type. Asking a block for another type's meter, or passing no
    // block, returns false and must leave the caller's value alone, which the 7 shows.
    value = 7.0f;
    EXPECT_FALSE (readBlockMeter (&gate2.header, COMP_GAIN, &value));
    EXPECT_FALSE (readBlockMeter (&compressor1.header, GATE_GAIN, &value));
    EXPECT_FALSE (readBlockMeter (nullptr, COMP_GAIN, &value));
    EXPECT_FLOAT_EQ (value, 7.0f);
}

TEST_F (Compressor, GainBarSpansThirtyDecibels)
{
    EXPECT_FLOAT_EQ (gainBarFill (1.0f, 30.0f), 1.0f);
    // The bar is linear in decibels: 10^-0.75 is -15 dB, half of the 30 dB span. A gain of 0.001
    // is -60 dB and is clamped to an empty bar, and zero gain, whose logarithm is not finite, must
    // come out empty too.
    EXPECT_NEAR (gainBarFill (std::pow (10.0f, -0.75f), 30.0f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ (gainBarFill (0.001f, 30.0f), 0.0f);
    EXPECT_FLOAT_EQ (gainBarFill (0.0f, 30.0f), 0.0f);
}

TEST_F (Multicomp, ValueToRawToTextAtTheDefiningPoints)
{
    checkCases (&multicomp1.header, {
                                        { MULTICOMP_FREQ1, actionSetReal, 50, 0, nullptr },
                                        { MULTICOMP_FREQ2, actionSetReal, 10000, 254, nullptr },
                                        { MULTICOMP_THRESH1 + 7, actionSetReal, -80, 0, nullptr },
                                        { 15, actionSetRaw, 1, 1, "MUTE" },
                                        { 8, actionSetRaw, 0, 0, "OFF" },
                                        { 21, actionSetRaw, 5, 1, nullptr },
                                        { MULTICOMP_BYPASSMODE, actionSetRaw, 1, 1, "MUTE" },
                                        { MULTICOMP_MIX, actionDefault, 0, 254, nullptr },
                                    });
    multicomp_set (&multicomp1, 6, actionDefault, 0);
    EXPECT_NEAR (multicomp1.levels[0], 6.0f, 0.1f);
    // The gain is compared with the decoded level rather than with 6 dB exactly, because the level
    // has passed through the raw scale and may be off by part of a step.
    EXPECT_NEAR (multicomp1.levelGains[0], std::pow (10.0f, multicomp1.levels[0] / 20.0f), 1e-5f);
}

TEST_F (Multicomp, EitherCrossoverRedesignsAllEightFilters)
{
    auto& mc = multicomp1;
    // Clearing the coefficients first makes a nonzero a0 proof that the filter was designed again,
    // even for the four whose crossover did not move.
    for (auto& f : mc.split)
        f.tapsL = {};
    multicomp_set (&mc, MULTICOMP_FREQ1, actionSetReal, 200);
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_NE (mc.split[k].tapsL.a0, 0.0f) << k;
        // The first four filters sit at the lower crossover and the last four at the upper. Within
        // each group two of type 1 come before two of type 3, an order that index-based code has
        // to keep.
        EXPECT_FLOAT_EQ (mc.split[k].freq, k < 4 ? mc.freq1 : mc.freq2) << k;
        EXPECT_EQ (mc.split[k].type, (k % 4) < 2 ? 1 : 3) << k;
    }
}

TEST_F (Multicomp, MixMemberChangesNothing)
{
    const MULTICOMP before = multicomp1;
    multicomp_set (&multicomp1, MULTICOMP_MIXCTRL, actionSetControl, 0.2f);
    EXPECT_FLOAT_EQ (multicomp1.header.mix, before.header.mix);
    multicomp_set (&multicomp1, MULTICOMP_LEVELCTRL, actionSetControl, 1.0f);
    // The level controller does act, in contrast to the mix one: full travel gives 13.5.
    EXPECT_FLOAT_EQ (multicomp1.header.level, 13.5f);
}

TEST_F (Gate, ValueToRawToTextAtTheDefiningPoints)
{
    checkCases (&gate1.header, {
                                   { GATE_THRESH, actionSetReal, -100, 0, nullptr },
                                   { GATE_KEY, actionSetRaw, 6, 6, "INPUT2" },
                                   { GATE_KEY, actionSetReal, 1, 1, "ROW1" },
                                   { GATE_BYPASSMODE, actionSetRaw, 1, 1, "MUTE" },
                                   { GATE_LOWCUT, actionDefault, 0, 0, nullptr },
                                   { GATE_HICUT, actionDefault, 0, 254, nullptr },
                                   { GATE_ATTACK, actionSetReal, 0.1f, 254, nullptr },
                               });
    // The attack was set by the last row of the table, so the coefficient must follow that value
    // and not the default.
    EXPECT_NEAR (gate1.attackCoef, calcOnePoleFilter (gate1.attack, gFS), 1e-7f);
    // The first row left the threshold at -100 dB, which is 10^(-100/20) = 0.00001 as a linear
    // level.
    EXPECT_NEAR (gate1.linThreshold, 1e-5f, 1e-9f);
}

TEST_F (Gate, SideChainBandKeepsTheLowCutBelowTheHighCut)
{
    // These figures fit a band from 10 Hz to 20 kHz: the centre is the geometric mean, sqrt(10 x
    // 20000) = 447.2, and Q is the centre over the width, 447.2 / 19990 = 0.02237.
    EXPECT_NEAR (gate1.sidechain.freq, 447.2f, 0.1f);
    EXPECT_NEAR (gate1.sidechain.Q, 0.02237f, 1e-5f);
    // The high cut goes first so that the low cut of 1000 Hz arrives above it. The decoded low cut
    // is then held 100 Hz below the high cut, near 400 Hz, while the stored word stays at its top
    // value.
    gate_set (&gate1, GATE_HICUT, actionSetReal, 500);
    gate_set (&gate1, GATE_LOWCUT, actionSetReal, 1000);
    EXPECT_EQ (gate1.header.params[GATE_LOWCUT], 254) << "the raw word keeps the setting";
    EXPECT_NEAR (gate1.lowCut, gate1.highCut - 100.0f, 1e-3f);
    EXPECT_NEAR (gate1.sidechain.freq, std::sqrt (gate1.lowCut * gate1.highCut), 1e-2f);
}

TEST_F (Gate, TheBlockPassesItsWholeWetSignal)
{
    EXPECT_FLOAT_EQ (gate1.header.mix, 1.0f);
    const PATCH before = patch;
    const float mix = gate1.header.mix, level = gate1.header.level;
    gate_set (&gate1, GATE_MIX, actionSetReal, 0.3f);
    gate_set (&gate1, GATE_MIXCTRL, actionSetControl, 0.3f);
    // Comparing the whole patch shows that neither mix call stored anything, in this block or in
    // another one.
    EXPECT_EQ (std::memcmp (&before, &patch, sizeof (PATCH)), 0);
    EXPECT_FLOAT_EQ (gate1.header.mix, mix);
    gate_set (&gate1, GATE_LEVEL, actionSetReal, 6);
    EXPECT_NE (gate1.header.level, level);
    gate_set (&gate1, GATE_PANCTRL, actionSetControl, 1.0f);
    EXPECT_FLOAT_EQ (gate1.header.balance, 1.0f);
}
