/*
 * Checks the rotary speaker blocks, in which one rate is shared between a direct setting, a tempo
 * division and a modifier. A chosen division writes the rate's raw word and locks out direct
 * settings until it is set back to 0, while the modifier changes only the running rate. Level and
 * depth settings are followed to the linear gains made from them. Two more tests cover the reload
 * of the split filter states and the knobs of the page. The tempo cases depend on the fixture's
 * tempo of 120.
 */
#include "unitmodel1/effects/rotary.h"
#include "unitmodel1/core/BlockUpdate.h"
#include "unitmodel1/core/Controllers.h"

#include "TempoFixture.h"

#include <cmath>
#include <cstring>

using namespace PROTOCOL1;

using Rotary = BuiltBlocksAt120;

TEST_F (Rotary, ValueToRawToTextAtTheDefiningPoints)
{
    // The last row asks for bypass through its own parameter and expects 0, because the request is
    // ignored. Horn length 0.25 gives 63.5 steps and is stored as 64.
    checkCases (&leslie1.header, {
                                     { ROTARY_RATE, actionSetRaw, 127, 127, nullptr },
                                     { ROTARY_LFDEPTH, actionSetReal, 1, 254, nullptr },
                                     { ROTARY_HFDEPTH, actionSetReal, 0, 0, nullptr },
                                     { ROTARY_HFLEVEL, actionSetReal, -6, 0, nullptr },
                                     { ROTARY_BYPASSMODE, actionSetRaw, 2, 2, "MUTE OUT" },
                                     { ROTARY_BYPASSMODE, actionSetRaw, 4, 2, "MUTE OUT" },
                                     { ROTARY_GLOBALMIX, actionStepUp, 0, 1, "ON" },
                                     { ROTARY_HFLENGTH, actionSetReal, 0.25f, 64, nullptr },
                                     { ROTARY_BYPASS, actionSetRaw, 1, 0, nullptr },
                                 });
    // The rate runs from 0.1 to 10 over 254 steps, so raw 127 is 0.1 + 9.9 * 0.5 = 5.05.
    EXPECT_NEAR (leslie1.rate, 5.05f, 1e-5f) << "linear, raw 0 has no meaning of its own";
    // Depth works as an attenuation: full depth leaves a gain of 0.1 and depth 0 leaves 1. The
    // horn level of -6 dB becomes 10^-0.3, about 0.501.
    EXPECT_NEAR (leslie1.lfDepthGain, 0.1f, 1e-6f);
    EXPECT_NEAR (leslie1.hfDepthGain, 1.0f, 1e-6f);
    EXPECT_NEAR (leslie1.hornLevelGain, 0.501f, 1e-3f);
    EXPECT_EQ (leslie1.header.bypassed, 0) << "the bypass word is written through 1001 only";
    rotary_set (&leslie1, paramEngage, actionSetRaw, 1);
    EXPECT_EQ (leslie1.header.params[ROTARY_BYPASS], 1);
    EXPECT_EQ (leslie1.header.bypassed, 1);
}

TEST_F (Rotary, TheTempoDivisionDrivesTheRate)
{
    rotary_set (&leslie1, ROTARY_TEMPO, actionSetReal, 6); // "1/4"
    EXPECT_EQ (text (ROTARY_TEMPO), "1/4");
    // A quarter note at 120 beats per minute is 2 Hz, which is (2 - 0.1) / 9.9 * 254 = 48.7 steps,
    // stored as 49. Read back from the word, that is 2.010 Hz and not exactly 2.
    EXPECT_EQ (leslie1.header.params[ROTARY_RATE], 49);
    EXPECT_NEAR (leslie1.rate, 2.010f, 1e-3f);
    rotary_set (&leslie1, ROTARY_RATE, actionSetReal, 9.0f);
    EXPECT_EQ (leslie1.header.params[ROTARY_RATE], 49) << "a set rate is ignored while the tempo rules";
    rotary_set (&leslie1, ROTARY_TEMPO, actionSetReal, 29); // "1/64 TRIP": 48 Hz
    // 48 Hz is far above the range, so both the word and the rate stop at the top, 10 Hz.
    EXPECT_EQ (leslie1.header.params[ROTARY_RATE], 254);
    EXPECT_FLOAT_EQ (leslie1.rate, 10.0f);
    // Division 0 gives the rate back to its own setting, so the direct request below is taken
    // where the earlier one was not.
    rotary_set (&leslie1, ROTARY_TEMPO, actionSetReal, 0);
    rotary_set (&leslie1, ROTARY_RATE, actionSetReal, 0.1f);
    EXPECT_EQ (leslie1.header.params[ROTARY_RATE], 0);
    EXPECT_FLOAT_EQ (leslie1.rate, 0.1f);
}

TEST_F (Rotary, EverySetterCallReloadsTheSplitFilterStates)
{
    for (auto& state : leslie1.states)
        state.taps[0] = 99.0f;
    rotary_set (&leslie1, ROTARY_PAN, actionSetReal, 0.5f);
    // The six states are three left and right pairs in the order low band, horn, third split, so
    // entry 3 is the horn's right side and entry 5 the third split's.
    EXPECT_FLOAT_EQ (leslie1.states[0].taps[0], leslie1.lowBand.tapsL.b0);
    EXPECT_FLOAT_EQ (leslie1.states[3].taps[0], leslie1.horn.tapsR.b0);
    EXPECT_FLOAT_EQ (leslie1.states[5].taps[0], leslie1.thirdSplit.tapsR.b0);
    EXPECT_NE (leslie1.lowBand.tapsL.b0, leslie1.horn.tapsL.b0) << "low band and horn split apart";
    EXPECT_FLOAT_EQ (leslie1.lowBand.tapsL.b0, leslie1.thirdSplit.tapsL.b0);
}

TEST_F (Rotary, UpdateAndResizeKeepOrRestoreTheSettings)
{
    rotary_set (&leslie2, ROTARY_HFLEVEL, actionSetRaw, 200);
    rotary_set (&leslie2, ROTARY_RATECTRL, actionSetControl, 1.0f);
    EXPECT_FLOAT_EQ (leslie2.rate, 10.0f) << "the modifier drives the rate";
    EXPECT_EQ (leslie2.header.params[ROTARY_RATE], 164) << "but never its raw word";
    const PATCH before = patch;
    resizeEffects();
    EXPECT_EQ (std::memcmp (&before, &patch, sizeof (PATCH)), 0);
    // Raw 200 is -6 + 12 * 200 / 254 = 3.45 dB, a gain of about 1.49. The resize has to arrive at
    // this from the kept word.
    EXPECT_NEAR (leslie2.hornLevelGain, powf (10.0f, 0.05f * (-6.0f + 12.0f * 200.0f / 254.0f)), 1e-5f);

    updateEffect (&leslie2.header, actionSetReal);
    EXPECT_EQ (leslie2.header.params[ROTARY_HFLEVEL], 127);
    // The default rate word 164 reads as 0.1 + 9.9 * 164 / 254 = 6.49, hence the tolerance around
    // 6.5.
    EXPECT_NEAR (leslie2.rate, 6.5f, 0.02f);
    EXPECT_FLOAT_EQ (leslie2.header.mix, 1.0f);
    EXPECT_EQ (text (ROTARY_TEMPO), "NONE ");
}

TEST_F (Rotary, TheFifthKnobOfThePageStepsTheTempoDivision)
{
    rotaryPage = 0;
    // Selection and page are globals, and the wrap to the fifth knob works only from the first
    // position.
    rotaryPosition = 0;
    rotary_gui (&leslie1, pageLeft); // wraps to the fifth knob
    rotary_gui (&leslie1, pageStepUp);
    EXPECT_EQ (leslie1.header.params[ROTARY_TEMPO], 1);
    EXPECT_EQ (leslie1.header.params[ROTARY_HFLENGTH], 127) << "the horn length has no front-panel control";
    rotary_gui (&leslie1, pageRight); // back to RATE
    gui_page = blockPage;
    EXPECT_EQ (rotary_gui (&leslie1, pageEnter), 1);
    EXPECT_EQ (modparam, ROTARY_RATECTRL);
    EXPECT_EQ (gui_page, modifierPage);
    EXPECT_EQ (rotary_gui (&leslie1, pageBack), 1);
    EXPECT_EQ (gui_page, gridPage);
    rotaryPosition = 0;
}
