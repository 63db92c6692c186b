/*
 * Checks how the chorus parameters act on each other and on the controllers. Each test sends
 * values through chorus_set or page messages through chorus_gui and then reads the parameter words
 * next to the LFO, voice and filter fields derived from them. Tempo and controller LFO rate come
 * from the global ctrlinfo, which has to be written before the call that uses it. The last test
 * sends both blocks through a stored preset.
 */
#include "unitmodel1/effects/chorus.h"
#include "unitmodel1/core/BlockUpdate.h"
#include "unitmodel1/core/Controllers.h"

#include "BuiltBlocksFixture.h"
#include "BuiltPresetImage.h"

#include <cmath>
#include <tuple>

using namespace PROTOCOL1;

using Chorus = BuiltBlocksKeepingTheTempo;

// Out-of-range raws go to the nearest legal value, at the bottom too: VOICES 0 becomes 1. With
// actionDefault the value sent along has no effect, as LFO2RATE shows by landing on 0 although 1
// is passed.
TEST_F (Chorus, ValueToRawToTextAtTheDefiningPoints)
{
    checkCases (&chorus1.header, {
                                     { CHORUS_AUTO, actionSetRaw, 2, 2, "HIGH" },
                                     { CHORUS_AUTO, actionDefault, 0, 1, "LOW" },
                                     { CHORUS_PHASEREV, actionSetRaw, 3, 1, "ON" },
                                     { CHORUS_LFOTYPE, actionSetRaw, 9, 8, "TRAPEZOID" },
                                     { CHORUS_TEMPO, actionSetRaw, 6, 6, "1/4" },
                                     { CHORUS_TEMPO, actionSetRaw, 0, 0, "NONE " },
                                     { CHORUS_VOICES, actionSetRaw, 0, 1, nullptr },
                                     { CHORUS_DELAYTIME, actionSetReal, 0.05f, 254, nullptr },
                                     { CHORUS_LFO2RATE, actionDefault, 1, 0, nullptr },
                                     { CHORUS_GLOBALMIX, actionSetRaw, 1, 1, "ON" },
                                 });
    EXPECT_FLOAT_EQ (chorus1.lfo2.rate, 0.05f);
}

// More than one voice forces the shape to SINE, and another shape forces the voices back to 1; the
// word, the text and the derived field must all follow. Three voices are scaled by sqrt (1/3), and
// the LFO offset becomes a quarter turn instead of the phase setting.
TEST_F (Chorus, VoicesAndShapeExcludeEachOther)
{
    chorus_set (&chorus1, CHORUS_LFOTYPE, actionSetReal, 1);
    chorus_set (&chorus1, CHORUS_VOICES, actionSetReal, 3);
    EXPECT_EQ (chorus1.lfo1.shape, 0);
    EXPECT_EQ (chorus1.header.params[CHORUS_LFOTYPE], 0);
    EXPECT_EQ (text (CHORUS_LFOTYPE), "SINE");
    EXPECT_FLOAT_EQ (chorus1.voiceGain, std::sqrt (1.0f / 3.0f));
    EXPECT_FLOAT_EQ (chorus1.lfo1.offset, 1.5707964f);

    chorus_set (&chorus1, CHORUS_LFOPHASE, actionSetRaw, 127);
    chorus_set (&chorus1, CHORUS_VOICES, actionSetReal, 4);
    // Row k is turned by k * lfoPhase / voices, so row 2 of four voices sits at half the phase.
    // Column 3 is the sine of that angle with the full phase added.
    EXPECT_FLOAT_EQ (chorus1.rotation[2][0], std::cos (2.0f * chorus1.lfoPhase / 4.0f));
    EXPECT_FLOAT_EQ (chorus1.rotation[2][3], std::sin (2.0f * chorus1.lfoPhase / 4.0f + chorus1.lfoPhase));
    chorus_set (&chorus1, CHORUS_LFOTYPE, actionSetReal, 5); // RANDOM
    EXPECT_EQ (chorus1.voices, 1);
    EXPECT_EQ (chorus1.header.params[CHORUS_VOICES], 1);
    EXPECT_FLOAT_EQ (chorus1.lfo1.offset, chorus1.lfoPhase);

    chorus_set (&chorus1, CHORUS_LFOTYPE, actionSetReal, 0);
    chorus_set (&chorus1, CHORUS_LFOPHASE, actionSetReal, 0);
    chorus_set (&chorus1, CHORUS_VOICES, actionSetReal, 4);
    for (const auto& row : chorus1.rotation)
    {
        EXPECT_FLOAT_EQ (row[0], 1.0f);
        EXPECT_FLOAT_EQ (row[1], 0.0f);
    }
}

TEST_F (Chorus, TempoDivisionDrivesTheRate)
{
    ctrlinfo.tempo = 120;
    chorus_set (&chorus2, CHORUS_TEMPO, actionSetReal, 6); // 1/4
    // A quarter note at 120 BPM lasts 0.5 s, so the rate should be 2 Hz; the nearest raw step,
    // 166, stands for about 2.014 Hz, and the LFO runs at the step's value.
    EXPECT_EQ (chorus2.header.params[CHORUS_RATE], 166);
    EXPECT_NEAR (chorus2.lfo1.rate, 2.014f, 0.002f);
    chorus_set (&chorus2, CHORUS_RATE, actionSetReal, 7.0f);
    EXPECT_EQ (chorus2.header.params[CHORUS_RATE], 166) << "the rate follows the tempo whatever is sent";

    const std::tuple<int32_t, int, float> clamps[] = { { 250, 29, 10.0f }, { 30, 14, 0.098f } };
    for (const auto& [bpm, division, rate] : clamps)
    {
        ctrlinfo.tempo = bpm;
        chorus_set (&chorus2, CHORUS_TEMPO, actionSetReal, static_cast<float> (division));
        EXPECT_NEAR (chorus2.lfo1.rate, rate, 1e-4f) << bpm << " " << division;
    }
}

TEST_F (Chorus, RateRawZeroFollowsTheControllersLfo)
{
    ctrlinfo.lfo1.rate = 3.5f;
    // Raw 0 sets bit 0 of the LFO flags and copies the controllers' rate during this call, so that
    // rate has to be in place beforehand.
    chorus_set (&chorus1, CHORUS_RATE, actionSetRaw, 0);
    EXPECT_EQ (chorus1.lfo1.flags & 1, 1);
    EXPECT_FLOAT_EQ (chorus1.lfo1.rate, 3.5f);
    EXPECT_EQ (text (CHORUS_RATE), "LFO1 SYNC");
    chorus_set (&chorus1, CHORUS_RATE, actionSetRaw, 1);
    EXPECT_EQ (chorus1.lfo1.flags & 1, 0);
    EXPECT_EQ (text (CHORUS_RATE), "");
}

TEST_F (Chorus, BypassIsBitZeroOfTheFlagsAndEveryCallReloadsTheFilters)
{
    chorus2.header.params[CHORUS_FLAGS] = 4;
    chorus_set (&chorus2, paramEngage, actionSetReal, 1);
    EXPECT_EQ (chorus2.header.params[CHORUS_FLAGS], 5);
    EXPECT_EQ (chorus2.header.bypassed, 1);
    // Cleared by hand while the word still says 5, so the re-apply has to rebuild the flag from
    // bit 0 of the word.
    chorus2.header.bypassed = 0;
    chorus_set (&chorus2, paramEngage, actionReapply, 0);
    EXPECT_EQ (chorus2.header.bypassed, 1);

    chorus_set (&chorus2, CHORUS_TREBLE, actionSetReal, 12);
    // One tap of each filter is wiped, then a parameter unrelated to the filters is set; the taps
    // come back only if that call reloads both.
    chorus2.states[1].taps[0] = 0.0f;
    chorus2.states[2].taps[0] = 0.0f;
    chorus_set (&chorus2, CHORUS_DEPTH, actionSetReal, 1);
    EXPECT_FLOAT_EQ (chorus2.states[1].taps[0], chorus2.treble.tapsL.b0);
    EXPECT_FLOAT_EQ (chorus2.states[2].taps[0], chorus2.bass.tapsR.b0);
}

TEST_F (Chorus, ResetLoadsTheDefaultsAndResizeKeepsTheEdits)
{
    chorus_set (&chorus1, CHORUS_BASS, actionSetRaw, 3);
    chorus_set (&chorus1, CHORUS_LFOTYPE, actionSetRaw, 2);
    resizeEffects();
    EXPECT_EQ (chorus1.header.params[CHORUS_BASS], 3);
    EXPECT_EQ (chorus1.lfo1.shape, 2);
    updateEffect (&chorus1.header, actionSetReal);
    EXPECT_EQ (chorus1.header.params[CHORUS_BASS], 127);
    EXPECT_EQ (chorus1.lfo1.shape, 0);
    EXPECT_EQ (chorus1.voices, 1);
}

TEST_F (Chorus, AdvancedListStepsTheRowsParameter)
{
    chorusPage = 0;
    chorus_gui (&chorus1, pageNext);
    chorus_gui (&chorus1, pageNext);
    EXPECT_EQ (chorusPage, 2);
    // The selected row may be left over from earlier use. Going up this often brings it to the
    // first row, so the single step down lands on BASS.
    for (int k = 0; k < 13; ++k)
        chorus_gui (&chorus1, pageUp);
    chorus_gui (&chorus1, pageDown); // row "BASS"
    const int32_t bass = chorus1.header.params[CHORUS_BASS];
    chorus_gui (&chorus1, pageStepUp);
    EXPECT_EQ (chorus1.header.params[CHORUS_BASS], bass + 1);
}

TEST_F (Chorus, PresetRoundTripsByteForByte)
{
    const std::map<int, int> maxima = { { 0, 4 }, { 2, 0 }, { 10, 8 }, { 11, 2 }, { 15, 2 }, { 16, 1 }, { 18, 1 } };
    chorus_set (&chorus1, CHORUS_TEMPO, actionSetReal, 6); // the preset before had its rate on the tempo
    // The values respect the rule between voices and shape: the first block has three voices with
    // shape 0, the second one voice with shape 5. A conflicting pair would be changed on loading
    // and no longer match its bytes.
    builtpreset::expectRoundTrip (
        { { 116, maxima, { { 0, 3 }, { 10, 0 }, { 17, 1 } } }, { 117, maxima, { { 0, 1 }, { 10, 5 }, { 1, 0 } } } });
    EXPECT_EQ (chorus1.header.bypassed, 1);
    EXPECT_EQ (chorus1.voices, 3);
    EXPECT_EQ (chorus2.lfo1.flags & 1, 1);
}
