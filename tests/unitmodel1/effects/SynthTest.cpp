/*
 * Exercises the two-oscillator synth block in two layers. The block layer turns settings into
 * pitch ratios, attack coefficients, filter data and shape graphs, and is reached through the
 * setter and the pages. The oscillator layer is called directly with a bare oscillator structure
 * and a buffer, so its samples can be compared one by one. Random shapes draw on one shared
 * generator, and the tests seed it just before each run they want to repeat. The closing tests
 * cover defaults, resize, pages and presets.
 */
#include "unitmodel1/effects/synth.h"
#include "core/EngineConstants.h"
#include "unitmodel1/core/BlockUpdate.h"
#include "unitmodel1/core/FilterDesign.h"

#include "BuiltBlocksFixture.h"
#include "BuiltPresetImage.h"

#include <cmath>
#include <tuple>
#include <vector>

using namespace PROTOCOL1;

using Synth = BuiltBlocks;

TEST_F (Synth, ValueToRawToTextAtTheDefiningPoints)
{
    // A shift of 200 is held at raw word 151, which means 24 semitones. The shift words are
    // centred on 127 and count one semitone per step.
    checkCases (&synth1.header, {
                                    { SYNTH_TYPE1, actionSetRaw, 9, 6, "PINK NOISE" },
                                    { SYNTH_TYPE2, actionSetReal, 3, 3, "SAWTOOTH" },
                                    { SYNTH_TRACK1, actionSetRaw, 3, 3, "QUANTIZE" },
                                    { SYNTH_TRACK2, actionDefault, 0, 2, "PITCH+ENV" },
                                    { SYNTH_SHIFT1, actionSetReal, 200, 151, nullptr },
                                    { SYNTH_FREQ1, actionSetReal, 2000, 254, nullptr },
                                    { SYNTH_Q2, actionSetReal, 0.5f, 0, nullptr },
                                    { SYNTH_BYPASSMODE, actionSetRaw, 2, 2, "MUTE OUT" },
                                    { SYNTH_GLOBALMIX, actionSetRaw, 1, 1, "ON" },
                                });
    EXPECT_EQ (synth1.osc[0].lfo.shape, 6);
    EXPECT_FLOAT_EQ (synth1.shift[0], 24.0f);
}

TEST_F (Synth, ShiftAndDetuneGiveThePitchRatio)
{
    // The ratio is 2^((raw - 127) / 12 + cents / 1200). Raw 139 is an octave up and gives 2, raw
    // 103 is two octaves down and gives 0.25, and 50 cents alone give about 1.029.
    const std::tuple<int, float, float> cases[] = {
        { 127, 0, 1.0f },
        { 139, 0, 2.0f },
        { 103, 0, 0.25f },
        { 127, 50, std::pow (2.0f, 50.0f / 1200.0f) },
    };
    for (const auto& [shiftRaw, cents, ratio] : cases)
    {
        synth_set (&synth2, SYNTH_SHIFT1, actionSetRaw, static_cast<float> (shiftRaw));
        synth_set (&synth2, SYNTH_DETUNE1, actionSetReal, cents);
        EXPECT_NEAR (synth2.ratio[0], ratio, 1e-5f) << shiftRaw << " " << cents;
    }
    // Half-way is the centre of both ranges, so shift and detune return to zero and the ratio to
    // 1. The detune has to be moved as well, because the last case left it at 50 cents.
    synth_set (&synth2, SYNTH_SHIFT1CTRL, actionSetControl, 0.5f);
    synth_set (&synth2, SYNTH_DETUNE1CTRL, actionSetControl, 0.5f);
    EXPECT_FLOAT_EQ (synth2.shift[0], 0.0f);
    EXPECT_NEAR (synth2.ratio[0], 1.0f, 1e-6f);
    EXPECT_EQ (synth2.header.params[SYNTH_SHIFT1], 127) << "a member leaves the raw word";
    synth_set (&synth2, SYNTH_SHIFT2CTRL, actionSetControl, 1.0f);
    // Full control is 24 semitones for the second oscillator, hence a ratio of 2^2 = 4.
    EXPECT_NEAR (synth2.ratio[1], 4.0f, 1e-5f);
}

TEST_F (Synth, EitherAttackSetsBothCoefficientsAndEveryCallReloadsTheFilters)
{
    synth_set (&synth1, SYNTH_ATTACK1, actionSetRaw, 0);
    synth_set (&synth1, SYNTH_ATTACK2, actionSetRaw, 254);
    // Attack words 0 and 254 stand for the ends of the range, 0.005 s and 1 s. Both coefficients
    // are read after both calls, so setting one attack must not spoil the other.
    EXPECT_FLOAT_EQ (synth1.attackCoef[0], calcOnePoleFilter (0.005f, gFS));
    EXPECT_FLOAT_EQ (synth1.attackCoef[1], calcOnePoleFilter (1.0f, gFS));

    synth_set (&synth1, SYNTH_HICUT2CTRL, actionSetReal, 1000.0f);
    FILTERCOEFFS expected {};
    lowpassEQ (&expected, synth1.Q[1], 1000.0f);
    // The second oscillator's filter sits in the right-hand taps of the shared filter and is
    // designed with that oscillator's own Q.
    EXPECT_FLOAT_EQ (synth1.hicut.tapsR.b0, expected.b0);
    synth1.filter[1].taps[0] = 0.0f;
    synth_set (&synth1, 999, actionSetReal, 0);
    EXPECT_FLOAT_EQ (synth1.filter[1].taps[0], expected.b0) << "an unknown number still reloads the states";
}

TEST_F (Synth, FrequencyKnobNeverShowsNaN)
{
    // The knob reads the oscillator's running frequency, which only a processing would maintain: it follows the
    // set frequency here, and a frequency that is not above zero shows the bottom of the knob.
    EXPECT_NEAR (synth_freqPosition (&synth1, 0), std::log10 (25.0f) * 0.5f, 5e-3f);
    synth_set (&synth1, SYNTH_FREQ2CTRL, actionSetControl, 1.0f);
    EXPECT_FLOAT_EQ (synth1.runningFreq[1], 2000.0f);
    EXPECT_FLOAT_EQ (synth_freqPosition (&synth1, 1), 1.0f);
    synth1.runningFreq[0] = 0.0f;
    EXPECT_EQ (synth_freqPosition (&synth1, 0), 0.0f);
    // NaN fails every ordered comparison, so it has to end at the bottom like zero does. The value
    // stays in place while the page is handled below.
    synth1.runningFreq[0] = std::nanf ("");
    EXPECT_EQ (synth_freqPosition (&synth1, 0), 0.0f);
    synthPage = 0;
    EXPECT_EQ (synth_gui (&synth1, 0), 0);
    // An index past the two oscillators also gives the bottom position.
    EXPECT_EQ (synth_freqPosition (&synth1, 2), 0.0f);
}

TEST_F (Synth, ShapeGraphsShowOneCycle)
{
    synth_set (&synth1, SYNTH_TYPE1, actionSetReal, 2); // SQUARE at duty 0.5
    synth_set (&synth1, SYNTH_LEVEL1, actionSetReal, 0.5f);
    // The level of 0.5 is exactly raw 127 of 254. At duty 0.5 the square starts its cycle low and
    // ends it high.
    EXPECT_NEAR (synth1.shapeGraph[0][0], -127.0f / 254.0f, 1e-6f);
    EXPECT_NEAR (synth1.shapeGraph[0][synthGraphPoints - 1], 127.0f / 254.0f, 1e-6f);
    synth_set (&synth1, SYNTH_TYPE1, actionSetReal, 5);
    for (float v : synth1.shapeGraph[0])
        EXPECT_EQ (v, 0.0f) << "noise has no cycle to draw";
    // The second oscillator's graph must remain drawable while the first one shows noise.
    for (float v : synth1.shapeGraph[1])
        EXPECT_TRUE (std::isfinite (v));
}

TEST_F (Synth, OscillatorWritesTheWaveform)
{
    SYNTHOSC osc {};
    osc.lfo.shape = 0;
    // A quarter of the sample rate gives four samples per cycle, so the pattern 1, 0, -1, 0 can be
    // checked exactly.
    osc.lfo.rate = gFS / 4.0f;
    osc.lfo.depth = 1.0f;
    // Filled with 9, a value no waveform at depth 1 reaches, so samples that were not written
    // stand out.
    std::vector<float> out (static_cast<size_t> (gBLOCKSIZE), 9.0f);
    oscillator (&osc, out.data(), 1);
    const float expected[4] = { 1.0f, 0.0f, -1.0f, 0.0f };
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (out[static_cast<size_t> (i)], expected[i % 4], 1e-5f) << i;

    osc = {};
    osc.lfo.shape = 4;
    // One cycle lasts 100 samples. The loop stops short of sample 99, where rounding in the
    // running phase could decide the wrap, and sample 100 must hold a new value.
    osc.lfo.rate = gFS / 100.0f;
    osc.lfo.depth = 1.0f;
    seedSynthRandom (7);
    oscillator (&osc, out.data(), 1);
    for (int i = 1; i < 99; ++i)
        EXPECT_EQ (out[static_cast<size_t> (i)], out[0]) << "held until the phase wraps, sample " << i;
    EXPECT_NE (out[100], out[0]);

    osc = {};
    // A shape number past the last one, 6, leaves both the buffer and the phase as they were.
    osc.lfo.shape = 7;
    osc.lfo.rate = 100.0f;
    osc.lfo.phase = 1.0f;
    std::fill (out.begin(), out.end(), 9.0f);
    oscillator (&osc, out.data(), 2);
    EXPECT_EQ (out[0], 9.0f);
    EXPECT_EQ (osc.lfo.phase, 1.0f);
}

TEST_F (Synth, NoiseIsRepeatableFromASeed)
{
    SYNTHOSC a {};
    a.lfo.shape = 6;
    a.lfo.depth = 1.0f;
    // Copied before the first run, so both oscillators start from the same state and only the
    // generator could make them differ.
    SYNTHOSC b = a;
    std::vector<float> first (static_cast<size_t> (gBLOCKSIZE)), second (first.size());
    seedSynthRandom (3);
    oscillator (&a, first.data(), 1);
    // The first run used up random numbers, so the generator is seeded again to give the second
    // run the same sequence.
    seedSynthRandom (3);
    oscillator (&b, second.data(), 1);
    EXPECT_EQ (first, second);
    for (float v : first)
        EXPECT_LT (std::abs (v), 1.0f);
}

TEST_F (Synth, ResetLoadsTheDefaultsAndResizeKeepsTheEdits)
{
    synth_set (&synth2, SYNTH_TYPE2, actionSetRaw, 4);
    synth_set (&synth2, SYNTH_HICUT1, actionSetRaw, 3);
    synth_set (&synth2, paramEngage, actionSetReal, 1);
    resizeEffects();
    EXPECT_EQ (synth2.osc[1].lfo.shape, 4);
    EXPECT_EQ (synth2.header.params[SYNTH_HICUT1], 3);
    EXPECT_EQ (synth2.header.bypassed, 1);
    // Loads the defaults over the edits and also lifts the bypass, which the resize had kept.
    updateEffect (&synth2.header, actionSetReal);
    EXPECT_EQ (synth2.osc[1].lfo.shape, 1);
    EXPECT_EQ (text (SYNTH_TYPE2), "TRIANGLE");
    EXPECT_EQ (synth2.header.bypassed, 0);
}

TEST_F (Synth, PagesOpenTheMembersOfTheirKnobs)
{
    // The selections persist across calls: walk right to the first knob with a member after one without.
    const auto firstMemberAfterGap = []
    {
        // Entering returns 1 on a knob with a member and sets modparam to it. This loop passes
        // such knobs until it meets one without, and the next passes those until a member appears
        // again. The result does not depend on where the selection started, and the limit of six
        // ends each walk.
        for (int k = 0; k < 6 && synth_gui (&synth1, pageEnter) == 1; ++k)
            synth_gui (&synth1, pageRight);
        for (int k = 0; k < 6 && synth_gui (&synth1, pageEnter) == 0; ++k)
            synth_gui (&synth1, pageRight);
    };
    synthPage = 0;
    gui_page = blockPage;
    firstMemberAfterGap();
    EXPECT_EQ (modparam, SYNTH_FREQ1CTRL);
    for (int k = 0; k < 3; ++k)
        synth_gui (&synth1, pageNext);
    EXPECT_EQ (synthPage, 3);
    firstMemberAfterGap();
    EXPECT_EQ (modparam, SYNTH_LEVEL2CTRL);
    synth_gui (&synth1, pageRight);
    synth_gui (&synth1, pageRight);
    EXPECT_EQ (synth_gui (&synth1, pageEnter), 1);
    EXPECT_EQ (modparam, SYNTH_HICUT2CTRL);
    synth_gui (&synth1, pageRight);
    EXPECT_EQ (synth_gui (&synth1, pageEnter), 0) << "the Q knob has no member";
    synth_gui (&synth1, pageNext);
    synth_gui (&synth1, pageNext);
    // Two steps from page 3 end on page 4, so the last page does not wrap round to the first.
    EXPECT_EQ (synthPage, 4);
}

TEST_F (Synth, PresetRoundTripsByteForByte)
{
    // Word number and highest allowed value for the words that hold a choice or a switch, shared
    // by both blocks.
    const std::map<int, int> maxima = { { 0, 6 }, { 2, 3 }, { 11, 6 }, { 13, 3 }, { 26, 2 }, { 27, 1 }, { 28, 1 } };
    // the shift words hold 103 .. 151; the spare word keeps whatever it holds
    builtpreset::PresetBlock a { 144, maxima, { { 3, 139 }, { 14, 103 }, { 28, 1 } } };
    builtpreset::PresetBlock b { 145, maxima, { { 3, 151 }, { 14, 127 } } };
    builtpreset::expectRoundTrip ({ a, b });
    EXPECT_EQ (synth1.header.bypassed, 1);
    // The detune word is not pinned, so the expected ratio is built from whatever detune the
    // preset loaded.
    EXPECT_FLOAT_EQ (synth1.ratio[0], 2.0f * std::pow (2.0f, synth1.detune[0] / 1200.0f));
}
