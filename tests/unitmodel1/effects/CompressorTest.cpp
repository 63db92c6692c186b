/*
 * Checks the compressor's conversions and the numbers it derives from threshold, ratio and times.
 * Values go in through compressor_set, which recomputes the make-up gain, inverse ratio and knee
 * coefficient, and the tests read those fields directly. The gain bar is a plain function of gain
 * and span and is tested on its own.
 */
#include "core/EngineConstants.h"
#include "unitmodel1/effects/compressor.h"

#include "BuiltBlocksFixture.h"

#include <cmath>
#include <cstring>
#include <tuple>

using namespace PROTOCOL1;

using Compressor = BuiltBlocks;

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
    // LEVEL is in decibels and the block's gain is a factor: 20 dB is 10 to the power 20 / 20, so
    // 10.
    EXPECT_NEAR (compressor1.header.gain, 10.0f, 1e-4f);
}

TEST_F (Compressor, MakeUpAndKneeFollowThresholdAndRatio)
{
    auto& c = compressor1;
    // Make-up stays at unity for the first three pairs and rises only for the extreme one, where
    // 10^1.5 is 30 dB. Both parameters are sent before the check because the gain depends on the
    // pair.
    const std::tuple<float, float, float> cases[] = {
        { -40, 1, 1.0f }, { -30, 20, 1.0f }, { -10, 5, 1.0f }, { -80, 20, std::pow (10.0f, 1.5f) }
    };
    for (const auto& [threshold, ratio, makeup] : cases)
    {
        SCOPED_TRACE (testing::Message() << threshold << " dB, ratio " << ratio);
        compressor_set (&c, COMP_THRESH, actionSetReal, threshold);
        compressor_set (&c, COMP_RATIO, actionSetReal, ratio);
        EXPECT_NEAR (c.makeupGain, makeup, 1e-3f * makeup);
    }
    compressor_set (&c, COMP_RATIO, actionSetReal, 1);
    EXPECT_FLOAT_EQ (c.invRatio, 1.0f);
    EXPECT_FLOAT_EQ (c.kneeCoef, 0.0f);

    c.ratio = 4.0f; // any call, even of a parameter the type does not have, recomputes the tail
    compressor_set (&c, 99, actionReapply, 0);
    EXPECT_FLOAT_EQ (c.invRatio, 0.25f);
}

// A coefficient is exp (-rate / gFS) with the rate per second: 100 is a time constant of 10 ms, 10
// one of 100 ms. Sending 1 to paramEngage bypasses the block, in the stored word and the flag
// alike.
TEST_F (Compressor, TimeConstantsAreRates)
{
    EXPECT_NEAR (compressor1.attackCoef, std::exp (-100.0 / gFS), 1e-6);
    EXPECT_NEAR (compressor1.releaseCoef, std::exp (-10.0 / gFS), 1e-6);
    EXPECT_NEAR (compressor1.slowAttackCoef, std::exp (-4.5 / gFS), 1e-6);
    compressor_set (&compressor1, paramEngage, actionSetReal, 1);
    EXPECT_EQ (compressor1.header.params[COMP_BYPASS], 1);
    EXPECT_EQ (compressor1.header.bypassed, 1);
}

// The bar falls linearly in decibels from full at unity gain to empty at -30 dB: 10^-0.75 is -15
// dB, half the span. Lower gains stay at 0, including a gain of 0, which has no finite level in
// decibels.
TEST_F (Compressor, GainBarSpansThirtyDecibels)
{
    EXPECT_FLOAT_EQ (gainBarFill (1.0f, 30.0f), 1.0f);
    EXPECT_NEAR (gainBarFill (std::pow (10.0f, -0.75f), 30.0f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ (gainBarFill (0.001f, 30.0f), 0.0f);
    EXPECT_FLOAT_EQ (gainBarFill (0.0f, 30.0f), 0.0f);
}
