/*
 * Tests the two flanger instances: parameter decoding, the LFO with its smoothing and tempo-driven
 * rate, resetting, the basic edit page and the preset round trip. Values enter through flanger_set
 * and are read back from the raw words, the block fields and lfo1. The tempo comes from the shared
 * ctrlinfo, so the tests write it before choosing a division.
 */
#include "unitmodel1/effects/flanger.h"
#include "unitmodel1/core/BlockUpdate.h"
#include "unitmodel1/core/Controllers.h"

#include "BuiltBlocksFixture.h"
#include "BuiltPresetImage.h"

#include <tuple>
#include <vector>

using namespace PROTOCOL1;

using Flanger = BuiltBlocksKeepingTheTempo;

TEST_F (Flanger, ValueToRawToTextAtTheDefiningPoints)
{
    // Phase reverse 4 is limited to 3. A default ignores the value passed with it, so tempo ends
    // on 0 although 9 is given.
    checkCases (&flanger1.header, {
                                      { FLANGER_PHASEREV, actionSetRaw, 2, 2, "LEFT" },
                                      { FLANGER_PHASEREV, actionSetRaw, 4, 3, "BOTH" },
                                      { FLANGER_AUTO, actionSetRaw, 0, 0, "OFF" },
                                      { FLANGER_LFOTYPE, actionSetReal, 3, 3, "SAW UP" },
                                      { FLANGER_TEMPO, actionSetRaw, 9, 9, "1/8" },
                                      { FLANGER_TEMPO, actionDefault, 9, 0, "NONE " },
                                      { FLANGER_FEEDBACK, actionSetRaw, 0, 0, nullptr },
                                      { FLANGER_DELAYTIME, actionDefault, 0, 25, nullptr },
                                  });
    // The scale is symmetrical about raw 127: (raw - 127) / 127 * 0.995 gives -0.995 at 0, 0 at
    // 127 and 0.995 at 254.
    const std::tuple<int, float> feedback[] = { { 0, -0.995f }, { 254, 0.995f }, { 127, 0.0f } };
    for (const auto& [raw, value] : feedback)
    {
        flanger_set (&flanger1, FLANGER_FEEDBACK, actionSetRaw, static_cast<float> (raw));
        EXPECT_NEAR (flanger1.feedback, value, 1e-6f) << raw;
    }
}

TEST_F (Flanger, LfoSmoothingFollowsItsParameter)
{
    flanger_set (&flanger2, FLANGER_LFOFILTER, actionSetRaw, 0);
    EXPECT_FLOAT_EQ (flanger2.lfo1.smoother.cutoff, 1.0f);
    // The smoother is designed inside the LFO but runs on the states held by the block. The
    // coefficients must therefore be copied to both sides, and the LFO must point at the block's
    // own left state.
    for (int t = 0; t < 4; ++t)
    {
        EXPECT_FLOAT_EQ (flanger2.smoothL.taps[t], flanger2.lfo1.smoother.tapsL[t]);
        EXPECT_FLOAT_EQ (flanger2.smoothR.taps[t], flanger2.lfo1.smoother.tapsR[t]);
    }
    EXPECT_EQ (flanger2.lfo1.smootherL, &flanger2.smoothL);
}

TEST_F (Flanger, ShapeTouchesNothingElse)
{
    flanger_set (&flanger1, FLANGER_LFOPHASE, actionSetReal, 1.0f);
    const std::vector<int32_t> before (flanger1.header.params, flanger1.header.params + FLANGER_NUMPARAMS);
    const float offset = flanger1.lfo1.offset;
    flanger_set (&flanger1, FLANGER_LFOTYPE, actionSetReal, 5);
    std::vector<int32_t> after (flanger1.header.params, flanger1.header.params + FLANGER_NUMPARAMS);
    // The shape's own word is meant to differ, so it is put back before the whole list is
    // compared.
    after[FLANGER_LFOTYPE] = before[FLANGER_LFOTYPE];
    EXPECT_EQ (after, before);
    EXPECT_FLOAT_EQ (flanger1.lfo1.offset, offset);
    EXPECT_NEAR (offset, 1.0f, 0.01f) << "the phase goes straight into the LFO";
}

TEST_F (Flanger, TempoDivisionDrivesTheRate)
{
    // At 120 BPM a quarter note lasts 0.5 s, hence 2 Hz.
    ctrlinfo.tempo = 120;
    flanger_set (&flanger2, FLANGER_TEMPO, actionSetReal, 6); // 1/4: 2 Hz
    const int32_t raw = flanger2.header.params[FLANGER_RATE];
    EXPECT_NEAR (flanger2.lfo1.rate, 2.0f, 0.03f);
    // With a division chosen, a rate set by hand is ignored and the word keeps what the tempo gave
    // it.
    flanger_set (&flanger2, FLANGER_RATE, actionSetRaw, 3);
    EXPECT_EQ (flanger2.header.params[FLANGER_RATE], raw);
    // A beat at 30 BPM lasts 2 s, so two bars of four beats take 16 s.
    ctrlinfo.tempo = 30;
    flanger_set (&flanger2, FLANGER_TEMPO, actionSetReal, 14); // two bars at 30 BPM: 1/16 Hz, on the flanger's scale
    EXPECT_EQ (flanger2.header.params[FLANGER_RATE], 12);
    EXPECT_NEAR (flanger2.lfo1.rate, 0.0625f, 0.001f);
    // The rate ends on 10 Hz here, although a quarter note at 250 BPM would be only 250 / 60 =
    // 4.17 Hz.
    ctrlinfo.tempo = 250;
    flanger_set (&flanger2, FLANGER_TEMPO, actionSetReal, 29);
    EXPECT_FLOAT_EQ (flanger2.lfo1.rate, 10.0f);
}

TEST_F (Flanger, ResetLoadsTheDefaultsAndResizeKeepsTheEdits)
{
    flanger_set (&flanger1, FLANGER_MANUAL, actionSetRaw, 99);
    flanger_set (&flanger1, paramEngage, actionSetReal, 1);
    // A resize keeps the edits and the bypass, whereas updateEffect with actionSetReal goes back
    // to the defaults and clears both.
    resizeEffects();
    EXPECT_EQ (flanger1.header.params[FLANGER_MANUAL], 99);
    EXPECT_EQ (flanger1.header.bypassed, 1);
    updateEffect (&flanger1.header, actionSetReal);
    EXPECT_EQ (flanger1.header.params[FLANGER_MANUAL], 0);
    EXPECT_EQ (flanger1.header.bypassed, 0);
    EXPECT_EQ (flanger1.header.params[FLANGER_FLAGS] & 1, 0);
}

TEST_F (Flanger, BasicPageOpensTheFourMembers)
{
    flangerPage = 0;
    gui_page = blockPage;
    // The first loop leaves any run of controls that open a member, and the second moves on to the
    // start of the next run. The search thus finds the rate wherever the selection stood, and the
    // limit of 6 keeps a broken page from looping forever.
    for (int k = 0; k < 6 && flanger_gui (&flanger1, pageEnter) == 1; ++k)
        flanger_gui (&flanger1, pageRight);
    for (int k = 0; k < 6 && flanger_gui (&flanger1, pageEnter) == 0; ++k)
        flanger_gui (&flanger1, pageRight);
    EXPECT_EQ (modparam, FLANGER_RATECTRL);
    const int32_t expected[3] = { FLANGER_DEPTHCTRL, FLANGER_FEEDBACKCTRL, FLANGER_MANUALCTRL };
    for (int32_t member : expected)
    {
        flanger_gui (&flanger1, pageRight);
        EXPECT_EQ (flanger_gui (&flanger1, pageEnter), 1);
        EXPECT_EQ (modparam, member);
    }
}

TEST_F (Flanger, PresetRoundTripsByteForByte)
{
    // A word above its parameter's top value would be limited on the way in and could not come
    // back unchanged, as phase reverse 4 comes back as 3.
    const std::map<int, int> maxima = { { 1, 0 }, { 11, 8 }, { 13, 2 }, { 17, 2 }, { 18, 1 }, { 20, 3 } };
    flanger_set (&flanger1, FLANGER_TEMPO, actionSetReal, 9); // the preset before had its rate on the tempo
    builtpreset::expectRoundTrip ({ { 118, maxima, { { 19, 3 } } }, { 119, maxima, { { 0, 0 } } } });
    EXPECT_EQ (flanger1.header.bypassed, 1);
    EXPECT_EQ (flanger2.lfo1.flags & 1, 1);
}
