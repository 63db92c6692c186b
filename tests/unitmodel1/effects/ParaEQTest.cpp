/*
 * Drives the equalizer's setter and update call, then checks the derived band fields, the text
 * left in valueStr and the response curve in peqGraphData. Both instances draw into that one curve
 * buffer, so its content depends on which was set last.
 */
#include "core/EngineConstants.h"
#include "unitmodel1/effects/paraEQ.h"

#include "BuiltBlocksFixture.h"

#include <cmath>
#include <cstring>
#include <tuple>

using namespace PROTOCOL1;

using ParaEQ = BuiltBlocks;

TEST_F (ParaEQ, ValueToRawAndShapes)
{
    auto& eq = paraEQ2;
    paraEQ_set (&eq, PEQ_FREQ1, actionSetRaw, 0);
    EXPECT_FLOAT_EQ (eq.bands[0].freq, 20.0f);
    // The raw scale runs from 0 to 254, here 20 Hz to 20000 Hz.
    paraEQ_set (&eq, PEQ_FREQ1 + 4, actionSetRaw, 254);
    EXPECT_NEAR (eq.bands[4].freq, 20000.0f, 1.0f);
    paraEQ_set (&eq, PEQ_Q1 + 2, actionDefault, 0);
    EXPECT_NEAR (eq.bands[2].Q, 0.707f, 0.01f);
    paraEQ_set (&eq, PEQ_GLOBALMIX, actionSetReal, 1);
    EXPECT_STREQ (valueStr + valueStrWidth * PEQ_GLOBALMIX, "ON");

    paraEQ_set (&eq, PEQ_LFTYPE, actionSetReal, 2);
    EXPECT_EQ (eq.bands[0].type, 3);
    EXPECT_STREQ (valueStr + valueStrWidth * PEQ_LFTYPE, "BLOCKING");
    // Copied after the type change, so a later difference could come only from the gain call.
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
    // Neither of these two parameters may alter the curve, so it must match the copy byte for
    // byte.
    paraEQ_set (&paraEQ1, PEQ_MIX, actionSetReal, 0);
    paraEQ_set (&paraEQ1, PEQ_SPARE3, actionSetReal, 1);
    EXPECT_EQ (std::memcmp (copy, peqGraphData, sizeof (copy)), 0);

    // A flat band on the second instance redraws the shared buffer and wipes out the first one's
    // 12 dB peak.
    paraEQ_set (&paraEQ2, PEQ_GAIN1 + 2, actionSetReal, 0);
    EXPECT_NEAR (peqGraphData[peak], 0.0f, 0.01f);
}
