/*
 * Checks how the vocoder turns its parameters into filter sections, states and page selections. A
 * vocoder_set call updates a raw word or a control member, the band filters follow from start,
 * stop, resonance and band count, and the states take their taps from those filters. The filter
 * tests recompute the expected taps with the shared design functions, starting from the block's
 * own start and stop, so raw rounding does not disturb the comparison. The remaining tests cover
 * freeze, reset, resize, the band pages and the preset image.
 */
#include "unitmodel1/effects/vocoder.h"
#include "core/EngineConstants.h"
#include "unitmodel1/core/BlockUpdate.h"
#include "unitmodel1/core/FilterDesign.h"

#include "BuiltBlocksFixture.h"
#include "BuiltPresetImage.h"

#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

using namespace PROTOCOL1;

namespace
{
// Compares five taps with an absolute tolerance of 1e-6; a0 takes no part in the comparison.
void expectTaps (const FILTERCOEFFS& actual, const FILTERCOEFFS& expected)
{
    EXPECT_NEAR (actual.b0, expected.b0, 1e-6f);
    EXPECT_NEAR (actual.b1, expected.b1, 1e-6f);
    EXPECT_NEAR (actual.b2, expected.b2, 1e-6f);
    EXPECT_NEAR (actual.a1, expected.a1, 1e-6f);
    EXPECT_NEAR (actual.a2, expected.a2, 1e-6f);
}

// Walks both sections of each band, the L and R tap sets and all six taps, and gives up at the
// first NaN or infinity.
bool allFinite (const VOCODER& v)
{
    for (int b = 0; b < vocoderBands; ++b)
        for (const auto* section : { &v.first[b], &v.second[b] })
            for (const auto* set : { &section->tapsL, &section->tapsR })
                for (float t : { set->b0, set->b1, set->b2, set->a0, set->a1, set->a2 })
                    if (! std::isfinite (t))
                        return false;
    return true;
}
} // namespace

using Vocoder = BuiltBlocks;

TEST_F (Vocoder, ValueToRawToTextAtTheDefiningPoints)
{
    checkCases (&vocoder1.header, {
                                      { VOCODER_INSOURCE, actionSetRaw, 1, 1, "RIGHT" },
                                      { VOCODER_INSOURCE, actionSetReal, 0, 0, "LEFT" },
                                      { VOCODER_NUMBANDS, actionSetReal, 16, 3, nullptr },
                                      { VOCODER_ATTACK, actionDefault, 0.5f, 0, nullptr },
                                      { VOCODER_FREQSTART, actionSetReal, 2000, 254, nullptr },
                                      { VOCODER_LEVEL1 + 3, actionSetReal, 10, 254, nullptr },
                                      { VOCODER_PAN1 + 15, actionSetReal, 0, 127, nullptr },
                                      { VOCODER_BYPASSMODE, actionSetRaw, 1, 1, "MUTE FX OUT" },
                                  });
    // The default action ignores the 0.5 passed with it and loads raw 0, which gives 0.005 here.
    EXPECT_FLOAT_EQ (vocoder1.attack, 0.005f);
    EXPECT_FLOAT_EQ (vocoder1.bandLevels[3], 10.0f);
}

TEST_F (Vocoder, FourBandsSpreadGeometricallyBetweenStartAndStop)
{
    const VOCODER before = vocoder1;
    vocoder_set (&vocoder1, VOCODER_FREQSTART, actionSetReal, 200);
    vocoder_set (&vocoder1, VOCODER_NUMBANDS, actionSetReal, 0);
    // Four bands have three gaps, so the ratio between neighbours is the cube root of stop /
    // start. With start 200 and stop 1600, k is 2 and the bands sit at 200, 400, 800 and 1600 Hz.
    const double k = std::pow (vocoder1.stop / vocoder1.start, 1.0 / 3.0);
    FILTERCOEFFS expected {};
    // The lowest band is a lowpass at start and the highest a highpass at start * k^3, which is
    // stop; the two between them are bandpasses.
    lowpassEQ (&expected, 1.3065f, vocoder1.start);
    expectTaps (vocoder1.first[0].tapsR, expected);
    highpassEQ (&expected, 0.54118f, static_cast<float> (vocoder1.start * k * k * k));
    expectTaps (vocoder1.second[3].tapsR, expected);
    for (int i = 1; i <= 2; ++i)
    {
        SCOPED_TRACE (i);
        const double c = vocoder1.start * std::pow (k, i);
        // The closer the bands, the higher the Q. With k = 4 and resonance 1 the divisor is 2 -
        // 0.5 = 1.5, so q is 2 and f1 is c * (sqrt (17) - 1) / 4, about 0.781 c. The second
        // section mirrors it at about 1.281 c, so the geometric mean of the two is c again. At k =
        // 1 the divisor is 0.
        const double q = 3.0 * vocoder1.resonance / (std::sqrt (k) - std::sqrt (1.0 / k));
        const double f1 = c * (std::sqrt (4.0 * q * q + 1.0) - 1.0) / (2.0 * q);
        bandpassEQ (&expected, static_cast<float> (q), static_cast<float> (f1));
        expectTaps (vocoder1.first[i].tapsR, expected);
        EXPECT_NEAR (std::sqrt (vocoder1.first[i].freq * vocoder1.second[i].freq), c, c * 1e-5);
    }
    // Bands beyond the chosen count must still hold, byte for byte, what they held before the
    // edits.
    for (int b = 4; b < vocoderBands; ++b)
        EXPECT_EQ (std::memcmp (&vocoder1.first[b], &before.first[b], sizeof (BIQUAD)), 0) << b;
}

TEST_F (Vocoder, ShiftedSetStopsAtTheTopFrequency)
{
    vocoder_set (&vocoder1, VOCODER_CSHIFT, actionSetReal, 2);
    vocoder_set (&vocoder1, VOCODER_FREQSTOP, actionSetReal, 20000);
    FILTERCOEFFS expected {};
    // Band 15 is the top band of the default sixteen. Its L taps carry the shifted frequency,
    // which is held at 22000 Hz, while the R taps stay at the unshifted stop.
    highpassEQ (&expected, 1.3065f, 22000.0f);
    expectTaps (vocoder1.first[15].tapsL, expected);
    highpassEQ (&expected, 1.3065f, vocoder1.stop);
    expectTaps (vocoder1.first[15].tapsR, expected);
}

TEST_F (Vocoder, StartAtTheStopFrequencyKeepsEveryCoefficientFinite)
{
    // Start and stop both at 2000 Hz leave no spread between the bands, which divided by zero.
    vocoder_set (&vocoder1, VOCODER_FREQSTART, actionSetReal, 2000);
    vocoder_set (&vocoder1, VOCODER_FREQSTOP, actionSetReal, 2000);
    EXPECT_FLOAT_EQ (vocoder1.start, vocoder1.stop);
    EXPECT_TRUE (allFinite (vocoder1));
    // The states are loaded from the band taps, so a bad coefficient would reach them too.
    for (auto& states : vocoder1.states)
        for (auto& state : states)
            for (int t = 0; t < 6; ++t)
                EXPECT_TRUE (std::isfinite (state.taps[t]));
}

TEST_F (Vocoder, FreezeMemberSwitchesAtHalfAndInputSourceClearsTheBands)
{
    // The threshold itself counts as on: 0.49 gives 0 and 0.5 gives 1. The last case checks that
    // the member also switches back.
    const std::tuple<float, int32_t> cases[] = { { 0.49f, 0 }, { 0.5f, 1 }, { 1.0f, 1 }, { 0.0f, 0 } };
    for (const auto& [control, freeze] : cases)
    {
        vocoder_set (&vocoder1, VOCODER_FREEZECTRL, actionSetControl, control);
        EXPECT_EQ (vocoder1.freeze, freeze) << control;
    }
    // The control drives the freeze member alone; the raw word keeps its value.
    EXPECT_EQ (vocoder1.header.params[VOCODER_FREEZE], 0);
    vocoder1.bandStates[1][7] = 0.5f;
    // Reapplying the input source is enough to clear the band states, even though the source does
    // not change.
    vocoder_set (&vocoder1, VOCODER_INSOURCE, actionReapply, 0);
    EXPECT_EQ (vocoder1.bandStates[1][7], 0.0f);
    // Row 3 of the states holds the R taps of the second sections, so the planted 42 must be
    // replaced by that section's b0.
    vocoder1.states[3][15].taps[0] = 42.0f;
    vocoder_set (&vocoder1, 777, actionSetReal, 0);
    EXPECT_EQ (vocoder1.states[3][15].taps[0], vocoder1.second[15].tapsR.b0) << "every call reloads the states";
}

TEST_F (Vocoder, ResetLoadsTheDefaultsAndResizeKeepsTheEdits)
{
    vocoder_set (&vocoder1, VOCODER_LEVEL1 + 9, actionSetRaw, 17);
    vocoder_set (&vocoder1, VOCODER_NUMBANDS, actionSetRaw, 1);
    // A resize keeps the raw words and the band count derived from them, whereas the update with
    // actionSetReal below loads the defaults: level 127 and index 3.
    resizeEffects();
    EXPECT_EQ (vocoder1.header.params[VOCODER_LEVEL1 + 9], 17);
    EXPECT_EQ (vocoder1.bandCountIndex, 1);
    updateEffect (&vocoder1.header, actionSetReal);
    EXPECT_EQ (vocoder1.header.params[VOCODER_LEVEL1 + 9], 127);
    EXPECT_EQ (vocoder1.bandCountIndex, 3);
}

TEST_F (Vocoder, BandPagesStepTheSelectedBand)
{
    // The selections persist across calls, so the test finds the selected band by what a step changes.
    const auto steppedBand = [] (int first, int key)
    {
        const std::vector<int32_t> before (vocoder1.header.params, vocoder1.header.params + VOCODER_NUMPARAMS);
        vocoder_gui (&vocoder1, key);
        int changed = -1;
        for (int p = 0; p < VOCODER_NUMPARAMS; ++p)
            if (vocoder1.header.params[p] != before[static_cast<size_t> (p)])
            {
                EXPECT_EQ (changed, -1) << "one parameter only";
                changed = p - first;
            }
        return changed;
    };
    vocoderPage = 0;
    for (int k = 0; k < 3; ++k)
        vocoder_gui (&vocoder1, pageNext);
    EXPECT_EQ (vocoderPage, 3);
    // Page 3 shows the levels of bands 8 to 15, so the offset counts from the ninth level.
    const int band = steppedBand (VOCODER_LEVEL1 + 8, pageStepDown);
    ASSERT_GE (band, 0);
    ASSERT_LT (band, 8);
    vocoder_gui (&vocoder1, pageLeft);
    // Left moves one band back and wraps within the eight on the page: offset 0 goes to 7.
    EXPECT_EQ (steppedBand (VOCODER_LEVEL1 + 8, pageStepDown), (band + 7) % 8);

    vocoder_gui (&vocoder1, pageNext);
    const int pan = steppedBand (VOCODER_PAN1, pageStepUp);
    ASSERT_GE (pan, 0);
    ASSERT_LT (pan, 8);
    vocoder_gui (&vocoder1, pageDown); // the pan pages move by a row
    // A row holds four pans, and moving down wraps as well: offset 6 goes to 2.
    EXPECT_EQ (steppedBand (VOCODER_PAN1, pageStepUp), (pan + 4) % 8);

    for (int k = 0; k < 3; ++k)
        vocoder_gui (&vocoder1, pagePrevious);
    EXPECT_EQ (vocoderPage, 1);
    gui_page = blockPage;
    // The knob selected on page 1 is not known here. The first loop moves right past knobs that
    // open a modifier until one does not; the second moves on to the next knob that does, which
    // must be FREEZE. The limit of 6 keeps both loops from running forever.
    for (int k = 0; k < 6 && vocoder_gui (&vocoder1, pageEnter) == 1; ++k)
        vocoder_gui (&vocoder1, pageRight);
    for (int k = 0; k < 6 && vocoder_gui (&vocoder1, pageEnter) == 0; ++k)
        vocoder_gui (&vocoder1, pageRight);
    EXPECT_EQ (modparam, VOCODER_FREEZECTRL);
}

TEST_F (Vocoder, PresetRoundTripsByteForByte)
{
    // The last map fixes single words: word 1 at 0 selects four bands and word 49 at 1 bypasses
    // the block. The checks below confirm that the loaded preset also reached the derived members.
    builtpreset::expectRoundTrip (
        { { 146, { { 0, 1 }, { 1, 3 }, { 5, 1 }, { 15, 2 }, { 16, 1 }, { 49, 1 } }, { { 1, 0 }, { 49, 1 } } } });
    EXPECT_EQ (vocoder1.bandCountIndex, 0);
    EXPECT_EQ (vocoder1.header.bypassed, 1);
    EXPECT_TRUE (allFinite (vocoder1));
}
