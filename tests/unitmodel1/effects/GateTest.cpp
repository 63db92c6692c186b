/*
 * Tests the gate: its parameter scales, the side-chain band made from the low and high cut, and a
 * mix that is stored but has no effect on the output. Set calls change the raw words, and the
 * tests check the coefficients and the side-chain filter derived from them.
 */
#include "core/EngineConstants.h"
#include "unitmodel1/effects/gate.h"

#include "BuiltBlocksFixture.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <tuple>

using namespace PROTOCOL1;

using Gate = BuiltBlocks;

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
    EXPECT_NEAR (gate1.attackCoef, calcOnePoleFilter (gate1.attack, gFS), 1e-7f);
    // -100 dB as a linear value is 10^(-100/20) = 0.00001.
    EXPECT_NEAR (gate1.linThreshold, 1e-5f, 1e-9f);
}

TEST_F (Gate, SideChainBandKeepsTheLowCutBelowTheHighCut)
{
    // The band is centred on the geometric mean: sqrt(10 * 20000) = 447.2 Hz. Its Q is the centre
    // divided by the width, 447.2 / 19990 = 0.02237.
    EXPECT_NEAR (gate1.sidechain.freq, 447.2f, 0.1f);
    EXPECT_NEAR (gate1.sidechain.Q, 0.02237f, 1e-5f);
    gate_set (&gate1, GATE_HICUT, actionSetReal, 500);
    gate_set (&gate1, GATE_LOWCUT, actionSetReal, 1000);
    EXPECT_EQ (gate1.header.params[GATE_LOWCUT], 254) << "the raw word keeps the setting";
    // With the high cut near 500 Hz, the low cut in use is held 100 Hz below it. The word still
    // says 1000 Hz, which is why raising the high cut brings that value back.
    EXPECT_NEAR (gate1.lowCut, gate1.highCut - 100.0f, 1e-3f);
    EXPECT_NEAR (gate1.sidechain.freq, std::sqrt (gate1.lowCut * gate1.highCut), 1e-2f);
    gate_set (&gate1, GATE_HICUT, actionSetReal, 20000);
    EXPECT_NEAR (gate1.lowCut, 1000.0f, 0.5f) << "the limit does not outlive a higher high cut";
}

TEST_F (Gate, TheBlockPassesItsWholeWetSignal)
{
    EXPECT_FLOAT_EQ (gate1.header.mix, 1.0f);
    EXPECT_EQ (gate1.header.params[GATE_MIX], 254);
    const GATE before = gate1;
    gate_set (&gate1, GATE_MIX, actionSetReal, 0.3f);
    gate_set (&gate1, GATE_MIXCTRL, actionSetControl, 0.3f);
    // 0.3 * 254 is 76.2, stored as 76.
    EXPECT_EQ (gate1.header.params[GATE_MIX], 76) << "the word holds the share";
    EXPECT_FLOAT_EQ (gate1.header.mix, 1.0f) << "but the block always mixes fully";
    // Compares the rest of the structure from sidechain on, so a mix change that disturbed the
    // detector would show up.
    EXPECT_EQ (std::memcmp (&before.sidechain, &gate1.sidechain, sizeof (GATE) - offsetof (GATE, sidechain)), 0);
    gate_set (&gate1, GATE_LEVEL, actionSetReal, 6);
    EXPECT_NE (gate1.header.level, before.header.level);
    gate_set (&gate1, GATE_PANCTRL, actionSetControl, 1.0f);
    EXPECT_FLOAT_EQ (gate1.header.balance, 1.0f);
}
