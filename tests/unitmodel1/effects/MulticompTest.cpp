/*
 * Checks the multiband compressor's raw and real values, the eight filters that split the bands at
 * two crossover frequencies, and the members a modifier can drive. Each setting goes through
 * multicomp_set and is read back from the block.
 */
#include "core/EngineConstants.h"
#include "unitmodel1/effects/multicomp.h"

#include "BuiltBlocksFixture.h"

#include <cmath>
#include <cstring>
#include <tuple>

using namespace PROTOCOL1;

using Multicomp = BuiltBlocks;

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
    // Compared with the stored level, which rounding may have moved slightly off 6 dB.
    EXPECT_NEAR (multicomp1.levelGains[0], std::pow (10.0f, multicomp1.levels[0] / 20.0f), 1e-5f);
}

TEST_F (Multicomp, EitherCrossoverRedesignsAllEightFilters)
{
    auto& mc = multicomp1;
    // With the taps zeroed, a filter that the next set does not redesign keeps a0 = 0.
    for (auto& f : mc.split)
        f.tapsL = {};
    multicomp_set (&mc, MULTICOMP_FREQ1, actionSetReal, 200);
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_NE (mc.split[k].tapsL.a0, 0.0f) << k;
        // Filters 0 to 3 sit at the first crossover and 4 to 7 at the second, each group with two
        // of type 1, then two of type 3. Filter 5, for instance, uses freq2 and type 1.
        EXPECT_FLOAT_EQ (mc.split[k].freq, k < 4 ? mc.freq1 : mc.freq2) << k;
        EXPECT_EQ (mc.split[k].type, (k % 4) < 2 ? 1 : 3) << k;
    }
}

TEST_F (Multicomp, MixMemberChangesNothing)
{
    const MULTICOMP before = multicomp1;
    multicomp_set (&multicomp1, MULTICOMP_MIXCTRL, actionSetControl, 0.2f);
    EXPECT_FLOAT_EQ (multicomp1.header.mix, before.header.mix);
    // The level member does act, so the unchanged mix above is particular to that member.
    multicomp_set (&multicomp1, MULTICOMP_LEVELCTRL, actionSetControl, 1.0f);
    EXPECT_FLOAT_EQ (multicomp1.header.level, 13.5f);
}
