/*
 * Tests the four filter instances, their response graphs and their edit page. A set call stores a
 * raw word, decodes it, designs the coefficients and redraws the graph of that instance, and the
 * tests look at each of these stages. The graphs, the page number and the modifier slots are
 * globals, so a test that moves them compares against a snapshot or puts them back at its end.
 */
#include "unitmodel1/effects/filter.h"
#include "unitmodel1/core/Modifiers.h"

#include "BuiltBlocksFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace PROTOCOL1;

using Filter = BuiltBlocks;

TEST_F (Filter, ValueToRawToTextAtTheDefiningPoints)
{
    // Out of range values are limited, as type 9 is to 7. Gain -12 and level 20 sit at the ends of
    // their scales, raw 0 and 254.
    checkCases (&filter1.header, {
                                     { FILTER_TYPE, actionSetRaw, 5, 5, "HIGHSHLF" },
                                     { FILTER_TYPE, actionSetReal, 0, 0, "0" },
                                     { FILTER_TYPE, actionSetReal, 9, 7, "NOTCH" },
                                     { FILTER_BYPASSMODE, actionSetRaw, 1, 1, "MUTE" },
                                     { FILTER_FREQ, actionSetReal, 20000, 254, nullptr },
                                     { FILTER_Q, actionDefault, 0, 108, nullptr },
                                     { FILTER_GAIN, actionSetReal, -12, 0, nullptr },
                                     { FILTER_LEVEL, actionSetReal, 20, 254, nullptr },
                                     { FILTER_PANL, actionDefault, 0, 0, nullptr },
                                     { FILTER_OFFSET, actionDefault, 0, 254, nullptr },
                                 });
    // The last level set was 20 dB, and 10^(20/20) is a linear gain of 10.
    EXPECT_NEAR (filter1.header.gain, 10.0f, 1e-4f);
    EXPECT_STREQ (filter_valueName (FILTER_TYPE, 1), "LOWPASS");
    EXPECT_EQ (filter_valueName (FILTER_TYPE, 8), nullptr);
}

TEST_F (Filter, TheDefaultGraphIsFlatAndEachInstanceHasItsOwn)
{
    for (int j = 0; j < 64; ++j)
        ASSERT_NEAR (FilterGraph1.samples[j], 0.0f, 1e-4f) << j;
    // Block ids of the instances do not run on: 131 is the first and 165 the fourth, while 133
    // belongs to no filter and gives null.
    EXPECT_EQ (filterGraphOf (131), &FilterGraph1);
    EXPECT_EQ (filterGraphOf (165), &FilterGraph4);
    EXPECT_EQ (filterGraphOf (133), nullptr);

    // Index 2 holds graph 4, because graph 3 is the one about to change.
    std::vector<float> others[3] = { { FilterGraph1.samples, FilterGraph1.samples + 64 },
                                     { FilterGraph2.samples, FilterGraph2.samples + 64 },
                                     { FilterGraph4.samples, FilterGraph4.samples + 64 } };
    filter_set (&filter3, FILTER_TYPE, actionSetReal, 1);
    filter_set (&filter3, FILTER_FREQ, actionSetReal, 200);
    EXPECT_LT (FilterGraph3.samples[63], -20.0f) << "a low-pass at 200 Hz is far down at 20 kHz";
    EXPECT_NEAR (FilterGraph3.samples[0], 0.0f, 0.5f);
    EXPECT_EQ (std::vector<float> (FilterGraph1.samples, FilterGraph1.samples + 64), others[0]);
    EXPECT_EQ (std::vector<float> (FilterGraph2.samples, FilterGraph2.samples + 64), others[1]);
    EXPECT_EQ (std::vector<float> (FilterGraph4.samples, FilterGraph4.samples + 64), others[2]);
}

TEST_F (Filter, TheRightChannelIsDesignedAtTheOffsetFrequency)
{
    filter_set (&filter2, FILTER_TYPE, actionSetReal, 2);
    filter_set (&filter2, FILTER_FREQ, actionSetReal, 2000);
    const std::vector<float> graph (FilterGraph2.samples, FilterGraph2.samples + 64);
    // The offset is a factor on the frequency, so 0.5 puts the right channel near 1000 Hz while
    // the left stays near 2000 Hz. The tolerance allows for the rounding to a raw word.
    filter_set (&filter2, FILTER_OFFSET, actionSetReal, 0.5f);
    EXPECT_NEAR (filter2.rightFactor, 0.5f, 0.01f);

    // Working on a copy of the section gives the expected right coefficients without touching the
    // block. The running state must hold them too, since a design left only in the section would
    // not match stateR.
    BIQUAD lower = filter2.filter;
    lower.freq = filter2.filter.freq * filter2.rightFactor;
    FILTERCOEFFS expected {};
    calcBiquad (&lower, &expected);
    EXPECT_FLOAT_EQ (filter2.filter.tapsR.b0, expected.b0);
    EXPECT_FLOAT_EQ (filter2.filter.tapsR.a1, expected.a1);
    EXPECT_FLOAT_EQ (filter2.stateR.taps[0], expected.b0) << "the right state follows";
    EXPECT_NE (filter2.filter.tapsL.b0, expected.b0);
    EXPECT_NEAR (filter2.filter.freq, 2000.0f, 40.0f) << "the stored frequency is the left one";
    EXPECT_EQ (std::vector<float> (FilterGraph2.samples, FilterGraph2.samples + 64), graph)
        << "the graph shows the left";
}

TEST_F (Filter, ALevelOrPanChangeRedrawsTheSameCurve)
{
    filter_set (&filter1, FILTER_TYPE, actionSetReal, 6);
    filter_set (&filter1, FILTER_GAIN, actionSetReal, 9);
    const std::vector<float> graph (FilterGraph1.samples, FilterGraph1.samples + 64);
    // 99 is a marker that no redraw would leave behind. Without it an unchanged graph could just
    // as well mean that nothing was drawn.
    std::fill (FilterGraph1.samples, FilterGraph1.samples + 64, 99.0f);
    filter_set (&filter1, FILTER_PANR, actionSetReal, 0);
    EXPECT_EQ (std::vector<float> (FilterGraph1.samples, FilterGraph1.samples + 64), graph);
    filter_set (&filter1, FILTER_LEVELCTRL, actionSetControl, 1.0f);
    EXPECT_FLOAT_EQ (filter1.header.level, 20.0f);
    EXPECT_NEAR (filter1.header.gain, 10.0f, 1e-4f);
    // Control 0 is the low end of the frequency range, 20 Hz.
    filter_set (&filter1, FILTER_FREQCTRL, actionSetControl, 0.0f);
    EXPECT_FLOAT_EQ (filter1.filter.freq, 20.0f);
}

TEST_F (Filter, RowLabelsCarryTheModifierMarkerWithinTheirLength)
{
    // The slot is needed for the calls below, so a negative result ends the test here.
    const int slot = connectModifier (131, FILTER_FREQCTRL);
    ASSERT_GE (slot, 0);
    modifier_set (slot, modSource, actionSetReal, 1.0f); // LFO 1A
    filter_gui (&filter1, pageReapply);
    for (int row = 0; row < 10; ++row)
    {
        // Labels are padded to six characters and the marker takes the place of the last blank, so
        // a connected row is no longer than the others. Rows run from 0 to 9, and row 10 gives
        // null.
        const char* label = filter_rowLabel (row);
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (std::strlen (label), 6u) << row;
    }
    EXPECT_STREQ (filter_rowLabel (1), "FREQ *");
    EXPECT_STREQ (filter_rowLabel (0), "TYPE  ");
    EXPECT_STREQ (filter_rowLabel (6), "BAL   ");
    EXPECT_EQ (filter_rowLabel (10), nullptr);

    disconnectModifier (slot);
    // The labels are looked at again after a reapply, which the page is given after connecting as
    // well as after disconnecting.
    filter_gui (&filter1, pageReapply);
    EXPECT_STREQ (filter_rowLabel (1), "FREQ  ");
}

TEST_F (Filter, ThePageStepsTheSelectedRowAndOpensItsModifier)
{
    gui_page = blockPage;
    filter_gui (&filter4, pageDown); // FREQ
    filter_gui (&filter4, pageDown); // ROFFS
    // Two steps down from the first row reach ROFFS. One step changes its raw word by exactly 1.
    const int32_t offset = filter4.header.params[FILTER_OFFSET];
    filter_gui (&filter4, pageStepDown);
    EXPECT_EQ (filter4.header.params[FILTER_OFFSET], offset - 1);
    EXPECT_EQ (filter_gui (&filter4, pageEnter), 0) << "ROFFS has no member";
    // Twelve steps are more than the ten rows, so this also shows that the selection stops at the
    // last row instead of wrapping round.
    for (int k = 0; k < 12; ++k)
        filter_gui (&filter4, pageDown);
    EXPECT_EQ (filter_gui (&filter4, pageEnter), 1);
    EXPECT_EQ (modparam, 255) << "the last row, BYP, is clamped to and opens the bypass member";
    EXPECT_EQ (gui_page, modifierPage);
    gui_page = blockPage;
    EXPECT_EQ (filter_gui (&filter4, pageBack), 1);
    EXPECT_EQ (gui_page, gridPage);
    // Moves the selection up again so that it is not left on the last row.
    for (int k = 0; k < 12; ++k)
        filter_gui (&filter4, pageUp);
}

TEST_F (Filter, ResizeKeepsEditedValues)
{
    filter_set (&filter2, FILTER_TYPE, actionSetReal, 3);
    filter_set (&filter2, FILTER_FREQ, actionSetReal, 500);
    // Both the stored words and the designed coefficients are kept for comparison: the words could
    // survive a resize while the filter was left undesigned.
    const PATCH before = patch;
    const FILTERCOEFFS taps = filter2.filter.tapsL;
    resizeEffects();
    EXPECT_EQ (std::memcmp (&before, &patch, sizeof (PATCH)), 0);
    EXPECT_FLOAT_EQ (filter2.filter.tapsL.b0, taps.b0);
    EXPECT_EQ (filter2.filter.type, 3);
}
