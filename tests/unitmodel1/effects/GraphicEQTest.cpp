/*
 * Sets graphic equaliser blocks by raw and real value and checks what follows from it: band gains,
 * filter taps, raw words in the patch and value texts. The last test measures the curve that
 * graphicEQ_response computes from the bands.
 */
#include "core/EngineConstants.h"
#include "unitmodel1/effects/graphicEQ.h"

#include "BuiltBlocksFixture.h"

#include <cmath>
#include <cstring>
#include <tuple>

using namespace PROTOCOL1;

using GraphicEQ = BuiltBlocks;

TEST_F (GraphicEQ, BandGainsMapOntoTwelveDecibels)
{
    auto& eq = graphicEQ3;
    // The points fit gain = 12 * (raw - 127) / 127, so raw 127 is exactly flat.
    const std::tuple<int, float> cases[] = { { 127, 0.0f }, { 0, -12.0f }, { 254, 12.0f } };
    for (const auto& [raw, gain] : cases)
    {
        graphicEQ_set (&eq, 2, actionSetRaw, static_cast<float> (raw));
        EXPECT_FLOAT_EQ (eq.bands[2].gain, gain) << raw;
    }
    graphicEQ_set (&eq, 2, actionSetRaw, 127);
    // At 0 dB numerator and denominator are equal, so the band's transfer function is 1.
    const auto& t = eq.bands[2].tapsL;
    EXPECT_FLOAT_EQ (t.b0, t.a0);
    EXPECT_FLOAT_EQ (t.b1, t.a1);
    EXPECT_FLOAT_EQ (t.b2, t.a2);
    EXPECT_FLOAT_EQ (eq.bands[7].freq, 8000.0f);
    EXPECT_FLOAT_EQ (eq.bands[0].Q, 1.414f);
}

TEST_F (GraphicEQ, ParametersWithoutCodecChangeNothingButReloadTheStates)
{
    auto& eq = graphicEQ1;
    graphicEQ_set (&eq, 4, actionSetReal, 6.0f);
    // A marker in the filter state: the sets below must overwrite it with b0, although they leave
    // the patch as it is.
    eq.left[4].taps[0] = 99.0f;
    const PATCH before = patch;
    for (int p : { 8, 12, 13, 15, 16 })
        graphicEQ_set (&eq, p, actionSetReal, 1.0f);
    EXPECT_EQ (std::memcmp (&before, &patch, sizeof (PATCH)), 0);
    EXPECT_FLOAT_EQ (eq.left[4].taps[0], eq.bands[4].tapsL.b0);

    graphicEQ_set (&eq, paramEngage, actionSetReal, 1.0f);
    EXPECT_EQ (eq.header.params[GEQ_BYPASS], 1);
    graphicEQ_set (&eq, GEQ_BYPASSMODE, actionSetRaw, 1.0f);
    EXPECT_STREQ (valueStr + valueStrWidth * GEQ_BYPASSMODE, "MUTE");
}

TEST_F (GraphicEQ, ResponseFollowsTheBands)
{
    float curve[64];
    graphicEQ_response (&graphicEQ2, curve, 64);
    for (float sample : curve)
        EXPECT_NEAR (sample, 0.0f, 0.05f);
    graphicEQ_set (&graphicEQ2, 4, actionSetReal, 12.0f); // 1 kHz
    graphicEQ_response (&graphicEQ2, curve, 64);
    const int peak = 36; // 20 * 10^(3 * 36 / 63) = 1037 Hz
    EXPECT_NEAR (curve[peak], 12.0f, 1.0f);
    EXPECT_NEAR (curve[0], 0.0f, 0.2f);
}
