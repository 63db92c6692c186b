/*
 * Covers the reverb block from its settings down to the numbers its processing would use: delay
 * line lengths, early reflection taps, damping coefficients and the diffusion table. Most tests go
 * through the setter, which keeps raw words and derived values together. Others write members
 * directly and call a single calculation such as setSize, calcEarly or setFilters, so its result
 * can be checked by hand. The rest cover what a type change, a reset, a resize, the pages and a
 * save keep or replace. Several touch globals such as the sample rate, the delay line count and
 * the page, and put them back for later tests.
 */
#include "unitmodel1/effects/reverb.h"
#include "core/EngineConstants.h"

#include "BuiltBlocksFixture.h"
#include "unitmodel1/core/PatchStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace PROTOCOL1;

using Reverb = BuiltBlocks;

TEST_F (Reverb, ValueToRawToTextAtTheDefiningPoints)
{
    // The default action takes no notice of the value column: the 0 given here ends up as raw
    // words 254, 2 and 2.
    checkCases (&reverb1.header, {
                                     { REVERB_BYPASSMODE, actionSetRaw, 2, 2, "MUTE OUT" },
                                     { REVERB_GLOBALMIX, actionSetReal, 1, 1, "ON" },
                                     { REVERB_REVERBDELAY, actionDefault, 0, 254, nullptr },
                                     { REVERB_DENSITY, actionDefault, 0, 2, nullptr },
                                     { REVERB_NUMSPRINGS, actionDefault, 0, 2, nullptr },
                                 });
    EXPECT_FLOAT_EQ (reverb1.reverbDelay, 0.25f);
    checkCases (&reverb1.header, {
                                     { REVERB_TIME, actionSetReal, 20, 254, nullptr },
                                     { REVERB_HFRATIO, actionSetReal, 0.05f, 0, nullptr },
                                     { REVERB_EARLYLEVEL, actionSetReal, 10, 254, nullptr },
                                     { REVERB_TONE, actionSetReal, 12, 254, nullptr },
                                     { REVERB_TYPE, actionSetRaw, 15, 15, "SM SPRING" },
                                     { REVERB_TYPE, actionSetReal, 0, 0, "SM ROOM" },
                                 });
    EXPECT_NEAR (reverb1.tone.freq, 2000.0f, 1e-3f);
    // Type names end at 17, and a number past the last one gives nullptr instead of text.
    EXPECT_STREQ (reverb_valueName (REVERB_TYPE, 17), "LG SPRING");
    EXPECT_EQ (reverb_valueName (REVERB_TYPE, 18), nullptr);
}

TEST_F (Reverb, StartsWithTheMediumRoomRow)
{
    EXPECT_EQ (reverb2.type, 1);
    EXPECT_EQ (reverb2.algorithm, 1);
    EXPECT_NEAR (reverb2.time, 2.2f, 0.05f);
    EXPECT_NEAR (reverb2.size, 0.35f, 0.004f);
    EXPECT_NEAR (reverb2.highCut, 9000.0f, 200.0f);
    EXPECT_NEAR (reverb2.earlyLevel, -14.0f, 0.2f);
    // The early level is in decibels and the gain follows as 10^(level / 20), so -14 dB gives
    // about 0.2.
    EXPECT_NEAR (reverb2.earlyGain, std::pow (10.0f, reverb2.earlyLevel / 20.0f), 1e-6f);
    EXPECT_FLOAT_EQ (reverb2.header.cpu, 10.0f);
    EXPECT_GT (reverb2.lineLength[0], 0);
}

TEST_F (Reverb, TypeChangesIntoOrOutOfTheSpringClearTheBlocksLines)
{
    // The small line is registered under this block with a buffer the test can see, so clearing
    // the block's lines shows up in the samples.
    getEffect (&reverb1.header);
    std::vector<float> samples (64);
    DELAYLINE line {};
    // Read before the line is registered. Putting this count back at the end drops the entry,
    // which would otherwise point into a vector that is gone once the test returns.
    const int registered = dlineIndex;
    initDelayLine (&reverb1.header, &line, samples.data(), 64);
    const auto fill = [&] { std::fill (samples.begin(), samples.end(), 1.0f); };
    const auto cleared = [&]
    { return std::all_of (samples.begin(), samples.end(), [] (float s) { return s == 0.0f; }); };

    fill();
    reverb_set (&reverb1, REVERB_TYPE, actionSetReal, 4); // hall to hall
    EXPECT_FALSE (cleared());
    // Types 15 to 17 are the springs. Crossing that border in either direction clears the lines,
    // while a change that stays on one side keeps the sound in them.
    reverb_set (&reverb1, REVERB_TYPE, actionSetReal, 16);
    EXPECT_TRUE (cleared());
    // The cost follows the algorithm: 5 for a spring, 10 for the others.
    EXPECT_FLOAT_EQ (reverb1.header.cpu, 5.0f);
    // Refilled because the last change zeroed the buffer. Without this the next check would find
    // it cleared whatever the call did.
    fill();
    reverb_set (&reverb1, REVERB_TYPE, actionSetReal, 17); // spring to spring
    EXPECT_FALSE (cleared());
    reverb_set (&reverb1, REVERB_TYPE, actionSetReal, 9);
    EXPECT_TRUE (cleared());
    EXPECT_FLOAT_EQ (reverb1.header.cpu, 10.0f);
    dlineIndex = registered;
}

TEST_F (Reverb, TypeReappliedKeepsTheRowButTakesTheAlgorithmNameAndCost)
{
    reverb_set (&reverb1, REVERB_TIME, actionSetRaw, 3);
    // Writes the word behind the setter's back, so that only the reapply below can bring the
    // algorithm, name and cost into line with it.
    reverb1.header.params[REVERB_TYPE] = 16;
    reverb_set (&reverb1, REVERB_TYPE, actionReapply, 0);
    EXPECT_EQ (reverb1.algorithm, 5);
    EXPECT_EQ (text (REVERB_TYPE), "MD SPRING");
    EXPECT_FLOAT_EQ (reverb1.header.cpu, 5.0f);
    // The edited time survives. Reapplying the type must not load that type's row over the user's
    // settings.
    EXPECT_EQ (reverb1.header.params[REVERB_TIME], 3);
}

TEST_F (Reverb, LineLengthsFollowTheRoomModesAndTheSpringChain)
{
    // Members are set directly and setSize is called by itself, so the lengths depend on nothing
    // but algorithm and size.
    reverb1.algorithm = 1;
    reverb1.size = 0.35f;
    setSize (&reverb1);
    // With sound at 350 m/s the lowest mode is 350 / (2 * 17.5) = 10 Hz, and one period at 48000
    // samples per second is 4800 samples.
    EXPECT_EQ (reverb1.lineLength[0], 4800) << "mode (1, 0, 0) of a 17.5 m room: 10 Hz";

    reverb1.algorithm = 5;
    reverb1.size = 0.5f;
    // Holds the length the room calculation left, to show that the spring calculation does not
    // write this line.
    const int32_t untouched = reverb1.lineLength[6];
    setSize (&reverb1);
    EXPECT_EQ (reverb1.lineLength[0], 3250);
    EXPECT_EQ (reverb1.lineLength[1], 3919);
    EXPECT_EQ (reverb1.lineLength[6], untouched);
    // A spring has no early reflections: all twelve gains go to zero, and the delays rest at 32
    // samples.
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_FLOAT_EQ (reverb1.earlyTapGain[ch][k], 0.0f);
            EXPECT_EQ (reverb1.earlyDelay[ch][k], 32);
        }
}

TEST_F (Reverb, EarlyReflectionsAreImageSourcesOfTheRoom)
{
    calcEarly (&reverb1, 10, 10, 10);
    // source (4, 5, 2), listener (5, 2, 6): the floor image (4, 5, -2) lies sqrt (1 + 9 + 64) away
    const float direct = std::sqrt (1.0f + 9.0f + 16.0f);
    const float floor = std::sqrt (74.0f);
    // The gain is half the squared ratio of direct to reflected distance: 0.5 * 26 / 74, about
    // 0.176.
    EXPECT_NEAR (reverb1.earlyTapGain[0][0], 0.5f * direct * direct / (floor * floor), 1e-6f);
    // Only the extra path counts as delay: (8.602 - 5.099) / 350 * 48000 = 480.45, rounded down to
    // 480 samples.
    EXPECT_EQ (reverb1.earlyDelay[0][0], static_cast<int> (std::floor ((floor - direct) / 350.0f * 48000.0f)));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (reverb1.earlyDelay[1][k], reverb1.earlyDelay[0][k]) << "listener at the room's x-centre";
}

TEST_F (Reverb, DampingGivesTheDecayAtBothEnds)
{
    // 4800 samples are 0.1 s. A 60 dB decay in 1 s then needs a gain of 10^-0.3 = 0.501 per pass
    // at low frequencies, and half that time at the top needs 10^-0.6 = 0.251.
    reverb1.lineLength[0] = 4800;
    reverb1.time = 1.0f;
    reverb1.hfRatio = 0.5f;
    setFilters (&reverb1);
    // The first coefficient is the pole, (0.501 - 0.251) / (0.501 + 0.251) = 0.332. The second is
    // the input gain, 0.501 * (1 - 0.332) = 0.335.
    EXPECT_NEAR (reverb1.pairs[0].damping[0][0], 0.332f, 0.001f);
    EXPECT_NEAR (reverb1.pairs[0].damping[0][1], 0.335f, 0.001f);
    // The correction depends on the high-frequency ratio alone: for 0.5, d is 0.293 / 1.707, about
    // 0.172.
    const float d = (1.0f - std::sqrt (0.5f)) / (1.0f + std::sqrt (0.5f));
    EXPECT_FLOAT_EQ (reverb1.toneCorrection.tapsL[1], -d);
    EXPECT_FLOAT_EQ (reverb1.toneCorrection.tapsR[2], 1.0f - d);

    reverb1.time = 0.1f;
    reverb1.hfRatio = 0.05f;
    setFilters (&reverb1);
    // The decay at the top is now so short that the pole would round to 1. It is held at 0.9999,
    // and the input gain becomes 0.001 * 0.0001 so that the low-frequency gain stays right.
    EXPECT_FLOAT_EQ (reverb1.pairs[0].damping[0][0], 0.9999f);
    EXPECT_NEAR (reverb1.pairs[0].damping[0][1], 0.0001f * 1e-3f, 1e-10f);
}

TEST_F (Reverb, LowCutStaysBelowTheHighCut)
{
    reverb_set (&reverb1, REVERB_HICUT, actionSetReal, 1000);
    reverb_set (&reverb1, REVERB_LOWCUT, actionSetReal, 2000);
    EXPECT_EQ (reverb1.header.params[REVERB_LOWCUT], 254) << "the raw word keeps the setting";
    // The low cut in use is held 100 Hz under the high cut, so about 900 Hz here, and the band
    // centre is the geometric mean, near 949 Hz.
    EXPECT_NEAR (reverb1.lowCut, reverb1.highCut - 100.0f, 1e-3f);
    EXPECT_NEAR (reverb1.band.freq, std::sqrt (reverb1.lowCut * reverb1.highCut), 0.1f);
    EXPECT_FLOAT_EQ (reverb1.iirStates[0].taps[0], reverb1.band.tapsL.b0);
}

TEST_F (Reverb, ResetReturnsTheRowExceptTheRoomShape)
{
    reverb_set (&reverb1, REVERB_TYPE, actionSetReal, 4); // MD HALL
    // The first snapshot holds the hall's own row and the second, below, the same row after ten
    // steps down. Each word can then be traced to the one it came from.
    const PATCH shaped = patch;
    for (int p : { REVERB_TIME, REVERB_SIZE, REVERB_HICUT, REVERB_LOWCUT, REVERB_HFRATIO, REVERB_DIFFUSION,
                   REVERB_EARLYLEVEL, REVERB_PREDELAY, REVERB_DENSITY, REVERB_TONE })
        reverb_set (&reverb1, p, actionStepDown, 0);
    const PATCH edited = patch;
    reverb_reset (&reverb1);
    // Finds one of this block's words in a patch copy. The pool gives the block's first word in
    // the whole store, and the base of the parameter area is taken off.
    const auto word = [] (const PATCH& from, int p)
    { return from.params[pool[poolIndexOfId (110)].rawFirst - patchParamsFirstWord + p]; };
    // Time, size, both cuts and the high-frequency ratio keep the edits through the reset. The
    // five in the second loop go back to the hall's row.
    for (int p : { REVERB_TIME, REVERB_SIZE, REVERB_HICUT, REVERB_LOWCUT, REVERB_HFRATIO })
        EXPECT_EQ (reverb1.header.params[p], word (edited, p)) << p;
    for (int p : { REVERB_DIFFUSION, REVERB_EARLYLEVEL, REVERB_PREDELAY, REVERB_DENSITY, REVERB_TONE })
        EXPECT_EQ (reverb1.header.params[p], word (shaped, p)) << p;
}

TEST_F (Reverb, DiffusionStatesReadAFilledTableBeforeAnyRateChange)
{
    // Emptied first, so that non-zero coefficients below can only come from the init call.
    std::fill (std::begin (firCoeffs), std::end (firCoeffs), 0.0f);
    reverb_init (&reverb1);
    // The states point at the shared table instead of holding a copy. These are asserts because
    // the next line reads 432 values through that assumption.
    ASSERT_EQ (reverb1.diffusionStates[0].coeffs, firCoeffs);
    ASSERT_EQ (reverb1.diffusionStates[0].taps, 432);
    std::vector<float> atInit (firCoeffs, firCoeffs + 432);
    EXPECT_NE (atInit[1], 0.0f);
    resizeEffects();
    EXPECT_EQ (reverb1.diffusionStates[5].taps, 432);
    // The resize at an unchanged rate must rebuild the same table, value for value.
    for (int i = 0; i < 432; ++i)
        ASSERT_FLOAT_EQ (firCoeffs[i], atInit[static_cast<size_t> (i)]) << i;
}

TEST_F (Reverb, ResizeKeepsEditedValues)
{
    reverb_set (&reverb1, REVERB_TYPE, actionSetReal, 12);
    reverb_set (&reverb1, REVERB_SIZE, actionSetReal, 0.8f);
    const PATCH before = patch;
    // Copied by value, since the resize overwrites the block's own array.
    const auto lines = std::vector<int32_t> (reverb1.lineLength, reverb1.lineLength + 16);
    setEngineSampleRate (96000.0);
    resizeEffects();
    EXPECT_NE (reverb1.lineLength[0], lines[0]) << "the lines follow the rate";
    EXPECT_GT (reverb1.diffusion[0].taps, 432);
    // Returning to the first rate must give back exactly the first lengths, so they are worked out
    // anew from the settings and not scaled from the last result. It also leaves the global rate
    // as other tests expect it.
    setEngineSampleRate (48000.0);
    resizeEffects();
    EXPECT_EQ (std::memcmp (&before, &patch, sizeof (PATCH)), 0);
    EXPECT_EQ (std::vector<int32_t> (reverb1.lineLength, reverb1.lineLength + 16), lines);
    EXPECT_EQ (reverb1.type, 12);
}

TEST_F (Reverb, PagesStepTheSelectedControlAndOpenTheModifierPage)
{
    reverbPage = 0;
    gui_page = blockPage;
    reverb_gui (&reverb1, pageRight); // TIME
    const int32_t time = reverb1.header.params[REVERB_TIME];
    reverb_gui (&reverb1, pageStepUp);
    EXPECT_EQ (reverb1.header.params[REVERB_TIME], time + 1);
    EXPECT_EQ (reverb_gui (&reverb1, pageEnter), 1);
    EXPECT_EQ (modparam, REVERB_TIMECTRL);
    // Opening the modifier page moved the display away, so the block page is selected again before
    // more keys are sent.
    gui_page = blockPage;
    reverb_gui (&reverb1, pageLeft);

    reverb_gui (&reverb1, pageNext);
    reverb_gui (&reverb1, pageNext);
    ASSERT_EQ (reverbPage, 2);
    reverb_gui (&reverb1, pageDown); // TIME, SIZE
    reverb_gui (&reverb1, pageDown);
    reverb_gui (&reverb1, pageDown); // COLOR
    const int32_t color = reverb1.header.params[REVERB_HFRATIO];
    reverb_gui (&reverb1, pageStepDown);
    EXPECT_EQ (reverb1.header.params[REVERB_HFRATIO], color - 1);
    for (int k = 0; k < 20; ++k)
        reverb_gui (&reverb1, pageUp);

    // Unlike the direct reset above, which keeps the type and the room shape, the page's reset
    // goes back to type 1 and its time.
    reverb_gui (&reverb1, pageReset);
    EXPECT_EQ (reverb1.type, 1);
    EXPECT_NEAR (reverb1.time, 2.2f, 0.05f) << "the reset loads the medium room's row";
    reverbPage = 0;
}

TEST_F (Reverb, APlacedReverbSavesTheTypeItRunsNotItsRawWord)
{
    // The save is made from the grid, so the block has to be placed there before an entry for it
    // can be found.
    effects_grid[0] = getEffect (&reverb1.header);
    reverb_set (&reverb1, REVERB_TYPE, actionSetReal, 4.0f);
    const auto savedFirstWordOfReverb = []
    {
        EXPECT_TRUE (savePatch (-1));
        // Walks the saved image entry by entry: an id, a word count, then that many words, so the
        // step is 2 plus the count. An id of 0 ends the list, and the bound keeps w + 2 inside the
        // 1024 words.
        for (int w = patchImageEntriesFirstWord; w + 2 < 1024 && patchBuff[w] != 0; w += 2 + patchBuff[w + 1])
            if (patchBuff[w] == 110)
                return patchBuff[w + 2];
        ADD_FAILURE() << "no entry for the placed reverb";
        // Matches no reverb type, so the comparisons below fail as well when the entry was not
        // found.
        return -1;
    };

    EXPECT_EQ (savedFirstWordOfReverb(), 4);
    reverb1.header.params[REVERB_TYPE] = 9; // written, not applied: the unit would hear type 4
    EXPECT_EQ (savedFirstWordOfReverb(), 4);
    // The saved 4 comes from the applied type, and the save must not write it back over the
    // differing raw word.
    EXPECT_EQ (reverb1.header.params[REVERB_TYPE], 9) << "saving changes nothing in the block";
}
