/*
 * Checks the ring modulator block, whose carrier frequency is the coarse value times the fine
 * value, recalculated when either one changes. Settings go in through the setter as raw words,
 * real values or control positions, and the tests compare the raw word, the real value and the
 * filter data that result. Bypass is set apart, since it answers to the shared engage number and
 * not to its own parameter. The last tests follow the settings through a resize, a reset and a
 * preset round trip.
 */
#include "unitmodel1/effects/ringmod.h"
#include "unitmodel1/core/BlockUpdate.h"
#include "unitmodel1/core/FilterDesign.h"

#include "BuiltBlocksFixture.h"
#include "BuiltPresetImage.h"

#include <cstring>

using namespace PROTOCOL1;

using Ringmod = BuiltBlocks;

TEST_F (Ringmod, ValueToRawToTextAtTheDefiningPoints)
{
    // The third row passes 1 with the default action and still expects 0, because that action
    // ignores its value. A raw 5 for the two-state track switch is held at 1.
    checkCases (&ringmod1.header, {
                                      { RINGMOD_TRACK, actionSetRaw, 1, 1, "ON" },
                                      { RINGMOD_TRACK, actionSetRaw, 5, 1, "ON" },
                                      { RINGMOD_TRACK, actionDefault, 1, 0, "OFF" },
                                      { RINGMOD_COARSE, actionSetReal, 2000, 254, nullptr },
                                      { RINGMOD_FINE, actionSetReal, 0.5f, 0, nullptr },
                                      { RINGMOD_LOWCUT, actionDefault, 0, 254, nullptr },
                                      { RINGMOD_MIX, actionDefault, 0, 127, nullptr },
                                      { RINGMOD_BYPASSMODE, actionSetRaw, 2, 2, "MUTE OUT" },
                                  });
}

TEST_F (Ringmod, CarrierIsCoarseTimesFine)
{
    EXPECT_NEAR (ringmod1.freq, 200.0f, 2.0f);
    ringmod_set (&ringmod1, RINGMOD_FINE, actionSetReal, 2);
    EXPECT_FLOAT_EQ (ringmod1.freq, ringmod1.coarse * 2.0f);
    // A control position of 0 means the bottom of the range, 0.5, and not a fine value of zero.
    // The carrier follows, though the raw word still shows the earlier setting of 2.
    ringmod_set (&ringmod1, RINGMOD_FINECTRL, actionSetControl, 0.0f);
    EXPECT_FLOAT_EQ (ringmod1.fine, 0.5f);
    EXPECT_FLOAT_EQ (ringmod1.freq, ringmod1.coarse * 0.5f);
    EXPECT_EQ (ringmod1.header.params[RINGMOD_FINE], 254) << "a member leaves the raw word";
    ringmod_set (&ringmod1, RINGMOD_COARSECTRL, actionSetControl, 1.0f);
    // The top of the coarse range is 2000, and the fine value is still 0.5 from the member call,
    // which gives 1000.
    EXPECT_FLOAT_EQ (ringmod1.freq, 1000.0f);
}

TEST_F (Ringmod, FilterIsALowPassReloadedOnEveryCall)
{
    FILTERCOEFFS expected {};
    // The reference is designed with the same function at Q 0.707 and 20000 Hz, so the test pins
    // the block's choice of filter and not the design formula.
    lowpassEQ (&expected, 0.707f, 20000.0f);
    EXPECT_FLOAT_EQ (ringmod1.filter.tapsL.b0, expected.b0);
    EXPECT_FLOAT_EQ (ringmod1.filter.tapsL.a1, expected.a1);
    // Zeroed so that the level call, which does not touch the filter settings, has to restore it.
    ringmod1.state.taps[0] = 0.0f;
    ringmod_set (&ringmod1, RINGMOD_LEVEL, actionSetReal, 0);
    EXPECT_FLOAT_EQ (ringmod1.state.taps[0], expected.b0);
}

TEST_F (Ringmod, BypassGoesThroughItsEngageNumberOnly)
{
    const RINGMOD before = ringmod1;
    ringmod_set (&ringmod1, RINGMOD_BYPASS, actionSetReal, 1);
    // The whole block is compared, so the call may reload its filter state only with the values
    // already there.
    EXPECT_EQ (std::memcmp (&before, &ringmod1, sizeof (RINGMOD)), 0);
    EXPECT_EQ (ringmod1.header.params[RINGMOD_BYPASS], 0);
    ringmod_set (&ringmod1, paramEngage, actionSetReal, 1);
    EXPECT_EQ (ringmod1.header.params[RINGMOD_BYPASS], 1);
    EXPECT_EQ (ringmod1.header.bypassed, 1);
}

TEST_F (Ringmod, ResetLoadsTheDefaultsAndResizeKeepsTheEdits)
{
    ringmod_set (&ringmod1, RINGMOD_COARSE, actionSetRaw, 9);
    ringmod_set (&ringmod1, RINGMOD_TRACK, actionSetRaw, 1);
    resizeEffects();
    EXPECT_EQ (ringmod1.header.params[RINGMOD_COARSE], 9);
    EXPECT_EQ (ringmod1.track, 1);
    // The page is a global that keeps its value between tests, and the reset key is handled by the
    // current page.
    ringmodPage = 0;
    ringmod_gui (&ringmod1, pageReset);
    // Raw word 169 is the coarse default, replacing the 9 that the resize had kept.
    EXPECT_EQ (ringmod1.header.params[RINGMOD_COARSE], 169);
    EXPECT_EQ (ringmod1.track, 0);
    EXPECT_EQ (text (RINGMOD_TRACK), "OFF");
}

TEST_F (Ringmod, PresetRoundTripsByteForByte)
{
    // The first list gives the highest value for words that are switches or choices, and the
    // second pins word 9 to 1, which is why the block comes back bypassed.
    builtpreset::expectRoundTrip ({ { 152, { { 2, 1 }, { 7, 2 }, { 8, 1 }, { 9, 1 } }, { { 9, 1 } } } });
    EXPECT_EQ (ringmod1.header.bypassed, 1);
    // The carrier is not one of the raw words, so it has to be worked out again when the preset is
    // loaded.
    EXPECT_FLOAT_EQ (ringmod1.freq, ringmod1.coarse * ringmod1.fine);
}
