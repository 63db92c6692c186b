/*
 * Checks the two-way crossover: split frequency with its range switch, levels and pans, defaults,
 * and the handling of unknown parameter indices. Settings go through crossover_set into four
 * filter sections, whose coefficients are then copied into the taps of the filter states. Several
 * tests compare memory before and after a call to show what it left alone.
 */
#include "unitmodel1/effects/crossover.h"
#include "unitmodel1/core/BlockUpdate.h"

#include "BuiltBlocksFixture.h"

#include <cstring>
#include <limits>
#include <vector>

using namespace PROTOCOL1;

using Crossover = BuiltBlocks;

// A high gain of 0.0001 is raw 0 and reads -80 dB, so the bottom of the gain scale is a small
// factor and not zero.
TEST_F (Crossover, ValueToRawToTextAtTheDefiningPoints)
{
    checkCases (&crossover1.header, {
                                        { CROSSOVER_FREQ, actionSetReal, 40, 0, "40.0 Hz" },
                                        { CROSSOVER_FREQRANGE, actionSetRaw, 1, 1, "X 10" },
                                        { CROSSOVER_LOWGAINL, actionSetReal, 1, 254, "0.0 dB" },
                                        { CROSSOVER_HIGAINR, actionSetReal, 0.0001f, 0, "-80.0 dB" },
                                        { CROSSOVER_LOWPANR, actionSetReal, 0.5f, 127, "50 %" },
                                        { CROSSOVER_BYPASSMODE, actionSetRaw, 1, 1, "MUTE" },
                                        { CROSSOVER_MIX, actionSetRaw, 100, 100, nullptr },
                                    });
    EXPECT_FLOAT_EQ (crossover1.header.mix, 1.0f) << "the word holds the share, the block mixes fully";
    EXPECT_FLOAT_EQ (crossover1.highLevelR, 0.0001f);
}

TEST_F (Crossover, TheRangeMultipliesTheSplitFrequency)
{
    crossover_set (&crossover1, CROSSOVER_FREQ, actionSetReal, 800);
    for (const auto& section : crossover1.sections)
        EXPECT_FLOAT_EQ (section.freq, 800.0f);
    // The range switch multiplies by ten without touching the frequency setting, and all four
    // sections must move together from 800 to 8000 Hz.
    crossover_set (&crossover1, CROSSOVER_FREQRANGE, actionSetReal, 1);
    for (const auto& section : crossover1.sections)
        EXPECT_FLOAT_EQ (section.freq, 8000.0f);
    EXPECT_EQ (crossover1.sections[0].type, 1);
    EXPECT_EQ (crossover1.sections[3].type, 3);
    // Both sections have the same frequency here, so the differing b0 must come from the kind of
    // filter each one is.
    EXPECT_NE (crossover1.sections[0].tapsL.b0, crossover1.sections[2].tapsL.b0);
}

TEST_F (Crossover, LevelsAndPansReloadTheTapsWithoutRedesigning)
{
    const CROSSOVER before = crossover1;
    // Spoils one tap per state, so the taps can only match b2 again if the calls below copy the
    // coefficients back. The comparison of the sections then shows that the coefficients
    // themselves kept their bytes.
    for (auto& state : crossover1.statesR)
        state.taps[2] = 5.0f;
    crossover_set (&crossover1, CROSSOVER_HIPANL, actionSetReal, 1);
    crossover_set (&crossover1, CROSSOVER_LEVELCTRL, actionSetControl, 0.2f);
    crossover_set (&crossover1, CROSSOVER_MIXCTRL, actionSetControl, 0.2f);
    EXPECT_FLOAT_EQ (crossover1.header.mix, 1.0f);
    EXPECT_EQ (std::memcmp (before.sections, crossover1.sections, sizeof (before.sections)), 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ (crossover1.statesR[k].taps[2], crossover1.sections[k].tapsR.b2);
}

TEST_F (Crossover, UpdateRestoresTheDefaultsAndResizeKeepsTheSettings)
{
    crossover_set (&crossover2, CROSSOVER_FREQRANGE, actionSetRaw, 1);
    const PATCH before = patch;
    resizeEffects();
    EXPECT_EQ (std::memcmp (&before, &patch, sizeof (PATCH)), 0);
    updateEffect (&crossover2.header, actionSetReal);
    EXPECT_EQ (crossover2.range, 0);
    // The default lies on the raw grid of the frequency scale, hence a tolerance of 1 Hz around
    // 100.
    EXPECT_NEAR (crossover2.sections[2].freq, 100.0f, 1.0f);
    EXPECT_FLOAT_EQ (crossover2.lowPanR, 1.0f);
    crossoverPage = 0;
    crossover_gui (&crossover2, pageDown); // FREQ MULTIPLIER
    crossover_gui (&crossover2, pageStepUp);
    EXPECT_EQ (crossover2.range, 1);
    // Takes the row selection back to the first row, since it would otherwise carry over into
    // later use of the page.
    crossover_gui (&crossover2, pageUp);
}

TEST_F (Crossover, AnIndexOfNoParameterFromTheUnitTouchesNoText)
{
    // A message from the unit may name any index; only the list's rows have a text. (Forming a row's address for the
    // others was undefined, which the sanitizer builds report.)
    std::vector<char> before (valueStr, valueStr + sizeof (valueStr));
    const PATCH patchBefore = patch;
    for (const int index : { -1, (int) CROSSOVER_NUMPARAMS, 199, 203, 999, 16383, std::numeric_limits<int>::min() })
    {
        crossover_set (&crossover1, index, actionSetRaw, 0.0f);
        crossover_set (&crossover1, index, actionSetReal, 1.0f);
    }
    // The whole text array is compared, not one row, so a write that lands in another parameter's
    // text shows up too. The patch comparison does the same for the stored values.
    EXPECT_EQ (std::vector<char> (valueStr, valueStr + sizeof (valueStr)), before);
    EXPECT_EQ (std::memcmp (&patchBefore, &patch, sizeof (PATCH)), 0);
}
