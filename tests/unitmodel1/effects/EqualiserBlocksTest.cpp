/*
 * Checks the graphic and parametric equalisers from raw word to band setting to filter
 * coefficients. Setting a parameter also refreshes what depends on it: the graphic equaliser
 * reloads its running filter states, and the parametric one redraws a graph buffer shared by its
 * instances. Several tests therefore set one thing and check another, or compare memory before and
 * after to show that nothing moved.
 */
#include "core/EngineConstants.h"
#include "unitmodel1/effects/graphicEQ.h"
#include "unitmodel1/effects/paraEQ.h"

#include "BuiltBlocksFixture.h"

#include <cmath>
#include <cstring>

using namespace PROTOCOL1;

using GraphicEQ = BuiltBlocks;
using ParaEQ = BuiltBlocks;

TEST_F (GraphicEQ, BandGainsMapOntoTwelveDecibels)
{
    auto& eq = graphicEQ3;
    // The scale is centred on 127, so the gain is (raw - 127) x 12 / 127: 0 gives -12 dB and 254
    // gives +12 dB.
    const std::tuple<int, float> cases[] = { { 127, 0.0f }, { 0, -12.0f }, { 254, 12.0f } };
    for (const auto& [raw, gain] : cases)
    {
        graphicEQ_set (&eq, 2, actionSetRaw, static_cast<float> (raw));
        EXPECT_FLOAT_EQ (eq.bands[2].gain, gain) << raw;
    }
    // At 0 dB the numerator and denominator coefficients must be equal, which makes the band pass
    // its input unchanged.
    graphicEQ_set (&eq, 2, actionSetRaw, 127);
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
    // Spoils one running state by hand. The calls below store nothing in the patch, yet must copy
    // the band's coefficients back over this 99.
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

TEST_F (ParaEQ, ValueToRawAndShapes)
{
    auto& eq = paraEQ2;
    paraEQ_set (&eq, PEQ_FREQ1, actionSetRaw, 0);
    EXPECT_FLOAT_EQ (eq.bands[0].freq, 20.0f);
    paraEQ_set (&eq, PEQ_FREQ1 + 4, actionSetRaw, 254);
    EXPECT_NEAR (eq.bands[4].freq, 20000.0f, 1.0f);
    paraEQ_set (&eq, PEQ_Q1 + 2, actionDefault, 0);
    EXPECT_NEAR (eq.bands[2].Q, 0.707f, 0.01f);
    paraEQ_set (&eq, PEQ_GLOBALMIX, actionSetReal, 1);
    EXPECT_STREQ (valueStr + valueStrWidth * PEQ_GLOBALMIX, "ON");

    // The parameter value is not the filter's type code: low-band choice 2 maps to type 3, and
    // high-band choices 1 and 2 map to types 6 and 1.
    paraEQ_set (&eq, PEQ_LFTYPE, actionSetReal, 2);
    EXPECT_EQ (eq.bands[0].type, 3);
    EXPECT_STREQ (valueStr + valueStrWidth * PEQ_LFTYPE, "BLOCKING");
    // The coefficients are kept so that the gain change that follows can be shown to leave them
    // untouched.
    const FILTERCOEFFS blocking = eq.bands[0].tapsL;
    paraEQ_set (&eq, PEQ_GAIN1, actionSetReal, 9);
    EXPECT_EQ (std::memcmp (&blocking, &eq.bands[0].tapsL, sizeof (blocking)), 0) << "a high-pass has no gain";
    paraEQ_set (&eq, PEQ_HFTYPE, actionSetRaw, 1);
    EXPECT_EQ (eq.bands[4].type, 6);
    paraEQ_set (&eq, PEQ_HFTYPE, actionSetRaw, 2);
    EXPECT_EQ (eq.bands[4].type, 1);
}

TEST_F (ParaEQ, FlatBandsGiveAFlatGraph)
{
    paraEQ_update (&paraEQ1, actionSetReal);
    // Stops here if the graph does not point at the buffer, since the loop below reads the buffer
    // directly.
    ASSERT_EQ (PEQGraph.samples, peqGraphData);
    EXPECT_EQ (PEQGraph.count, 64);
    for (int j = 0; j < peqGraphPoints; ++j)
        EXPECT_NEAR (peqGraphData[j], 0.0f, 0.01f) << j;
}

TEST_F (ParaEQ, TheGraphShowsTheInstanceSetLast)
{
    paraEQ_set (&paraEQ1, PEQ_GAIN1 + 2, actionSetReal, 12);
    const int peak = 34; // near 800 Hz, band 3's default centre
    EXPECT_GT (peqGraphData[peak], 6.0f);
    float copy[peqGraphPoints];
    std::memcpy (copy, peqGraphData, sizeof (copy));
    // Mix and the spare parameter do not shape the bands, so the curve must stay identical byte
    // for byte.
    paraEQ_set (&paraEQ1, PEQ_MIX, actionSetReal, 0);
    paraEQ_set (&paraEQ1, PEQ_SPARE3, actionSetReal, 1);
    EXPECT_EQ (std::memcmp (copy, peqGraphData, sizeof (copy)), 0);

    // The first instance still has its 12 dB boost, but a set on the second redraws the shared
    // buffer with its own flat band.
    paraEQ_set (&paraEQ2, PEQ_GAIN1 + 2, actionSetReal, 0);
    EXPECT_NEAR (peqGraphData[peak], 0.0f, 0.01f);
}
