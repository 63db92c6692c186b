/*
 * Checks how the resonator block tunes its four filters in its two modes. In manual mode each
 * filter takes its own frequency times the master frequency, while in chordal mode the frequencies
 * come from one root and a row of chord ratios. The tests set parameters through the block's
 * setter and read the filter frequencies, periods, Q values and filter states that follow. The
 * order of the calls matters, because a mode change alone does not retune the filters.
 */
#include "unitmodel1/effects/resonator.h"
#include "unitmodel1/core/BlockUpdate.h"

#include "BuiltBlocksFixture.h"

#include <cstring>

using namespace PROTOCOL1;

using Resonator = BuiltBlocks;

TEST_F (Resonator, ValueToRawToTextAtTheDefiningPoints)
{
    // The feedback and pan words fit a linear span of -1 to 1 over 254 steps: -0.8 gives 0.1 * 254
    // = 25.4, stored as 25, and 0.5 gives 0.75 * 254 = 190.5, stored as 191. Chord 12 is held at
    // the last chord, 8.
    checkCases (&resonator1.header, {
                                        { RESONATOR_CHORD, actionSetReal, 7, 7, "DIMIN." },
                                        { RESONATOR_CHORD, actionSetRaw, 12, 8, "AUGMEN." },
                                        { RESONATOR_LOC1 + 3, actionSetRaw, 1, 1, "POST" },
                                        { RESONATOR_INPUTMODE, actionSetRaw, 1, 1, "STEREO" },
                                        { RESONATOR_FREQ, actionSetReal, 2000, 254, nullptr },
                                        { RESONATOR_MASTERFREQ, actionSetReal, 1, 127, nullptr },
                                        { RESONATOR_FDBK1, actionSetReal, -0.8f, 25, nullptr },
                                        { RESONATOR_PAN1 + 2, actionSetReal, 0.5f, 191, nullptr },
                                        { RESONATOR_BYPASSMODE, actionSetRaw, 3, 3, "MUTE FX IN" },
                                        { RESONATOR_MODE, actionSetRaw, 1, 1, "CHORDAL" },
                                    });
}

TEST_F (Resonator, ChordalModeTunesTheFourFiltersToTheChord)
{
    resonator_set (&resonator1, RESONATOR_FREQ, actionSetReal, 200);
    resonator_set (&resonator1, RESONATOR_MODE, actionSetReal, 1);
    // Still the manual product, although the mode is already chordal. The chord call below is what
    // retunes the filters.
    EXPECT_FLOAT_EQ (resonator1.resonators[1].freq, resonator1.freqs[1] * resonator1.masterFreq)
        << "the mode alone recomputes nothing";
    resonator_set (&resonator1, RESONATOR_CHORD, actionSetReal, 6); // MINOR 7
    const float root = resonator1.rootFreq;
    // Equal-tempered steps of 0, 3, 7 and 10 semitones: 2^(3/12) = 1.189207, 2^(7/12) = 1.498307,
    // 2^(10/12) = 1.781797.
    const float expected[4] = { 1.0f, 1.189207f, 1.498307f, 1.781797f };
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR (resonator1.resonators[k].freq, root * expected[k], 1e-3f) << k;
        EXPECT_FLOAT_EQ (resonator1.periods[k], 1.0f / resonator1.resonators[k].freq);
    }
    // The root is only near 200 because the setting passes through a whole raw word, which is why
    // the ratios above are checked against the stored root.
    EXPECT_NEAR (root, 200.0f, 3.0f);
    const float before = resonator1.resonators[2].freq;
    resonator_set (&resonator1, RESONATOR_MASTERFREQ, actionSetReal, 2);
    EXPECT_FLOAT_EQ (resonator1.resonators[2].freq, before) << "no master frequency in CHORDAL mode";
}

TEST_F (Resonator, ManualModeScalesByTheMasterWithoutALimit)
{
    resonator_set (&resonator1, RESONATOR_FREQ1, actionSetReal, 10000);
    resonator_set (&resonator1, RESONATOR_MASTERFREQ, actionSetReal, 2);
    // 10000 * 2 goes through in full, and so does the Q below, 10 * 10 = 100.
    EXPECT_FLOAT_EQ (resonator1.resonators[0].freq, 20000.0f);
    resonator_set (&resonator1, RESONATOR_Q1, actionSetReal, 10);
    resonator_set (&resonator1, RESONATOR_MSTRQCTRL, actionSetReal, 10);
    EXPECT_FLOAT_EQ (resonator1.resonators[0].Q, 100.0f);
    // The marker shows that a plain level change reloads the first tap of all four states from
    // their filters.
    for (auto& state : resonator1.states)
        state.taps[0] = -7.0f;
    resonator_set (&resonator1, RESONATOR_LEVEL, actionSetReal, 1);
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ (resonator1.states[k].taps[0], resonator1.resonators[k].tapsL.b0);
}

TEST_F (Resonator, UpdateRestoresTheDefaultsAndResizeKeepsTheSettings)
{
    resonator_set (&resonator2, RESONATOR_MODE, actionSetRaw, 1);
    resonator_set (&resonator2, RESONATOR_Q1 + 1, actionSetRaw, 200);
    const PATCH before = patch;
    resizeEffects();
    EXPECT_EQ (std::memcmp (&before, &patch, sizeof (PATCH)), 0);
    // Loads the defaults over both edits: manual mode again, and a Q near 0.1 where raw word 200
    // had been set. It must follow the resize comparison, which needs the edits in place.
    updateEffect (&resonator2.header, actionSetReal);
    EXPECT_EQ (resonator2.mode, 0);
    EXPECT_NEAR (resonator2.resonators[3].freq, 600.0f, 10.0f);
    EXPECT_NEAR (resonator2.resonators[1].Q, 0.1f, 1e-4f);
    // The fourth ratio of the first chord row is an octave above the root.
    EXPECT_FLOAT_EQ (fratios[0][3], 2.0f);
}

TEST_F (Resonator, TheListPageFollowsTheMode)
{
    resonatorPage = 1;
    gui_page = blockPage;
    EXPECT_EQ (resonator_gui (&resonator1, pageEnter), 1) << "MANUAL row 0: MASTER FREQ";
    EXPECT_EQ (modparam, RESONATOR_MSTRFREQCTRL);
    // The same page and the same row now lead to a different parameter, because the list depends
    // on the mode.
    resonator_set (&resonator1, RESONATOR_MODE, actionSetRaw, 1);
    gui_page = blockPage;
    // Cleared so that a leftover from the manual case cannot pass for a result, since a row
    // without a member must leave modparam alone.
    modparam = 0;
    EXPECT_EQ (resonator_gui (&resonator1, pageEnter), 0) << "CHORDAL row 0: CHORD TYPE, no member";
    EXPECT_EQ (modparam, 0);
    // The row still steps its parameter although it opens no modifier page: the chord goes from 0
    // to 1.
    resonator_gui (&resonator1, pageStepUp);
    EXPECT_EQ (resonator1.chord, 1);
    resonatorPage = 0;
}
