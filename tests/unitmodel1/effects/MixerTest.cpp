/*
 * Checks the two mixer blocks through their setter, their page function and a preset round trip. A
 * plain parameter writes a raw word and the float derived from it, while a member parameter, the
 * kind a modifier drives, changes only the float. Resizing re-applies the raw words, whereas an
 * update with actionSetReal loads the defaults. The page and its selection are kept outside the
 * block.
 */
#include "unitmodel1/effects/mixer.h"
#include "unitmodel1/core/BlockUpdate.h"

#include "BuiltBlocksFixture.h"
#include "BuiltPresetImage.h"

#include <cmath>
#include <cstring>
#include <tuple>

using namespace PROTOCOL1;

using Mixer = BuiltBlocks;

TEST_F (Mixer, ValueToRawToTextAtTheDefiningPoints)
{
    // Mode 2 is held at 1. Gains span 0 to 1, pans -1 to 1 and the master -80 to 0 dB, so the
    // middle of each is raw 127; the step up of PAN4 starts from that centre.
    checkCases (&mixer1.header, {
                                    { MIXER_MODE, actionSetRaw, 1, 1, "MONO" },
                                    { MIXER_MODE, actionSetRaw, 2, 1, "MONO" },
                                    { MIXER_MODE, actionSetReal, 0, 0, "STEREO" },
                                    { MIXER_GAIN3, actionSetReal, 0.5f, 127, nullptr },
                                    { MIXER_PAN2, actionSetReal, -1, 0, nullptr },
                                    { MIXER_PAN4, actionStepUp, 0, 128, nullptr },
                                    { MIXER_MASTER, actionSetReal, -40, 127, nullptr },
                                });
    EXPECT_FLOAT_EQ (mixer1.gains[2], 127.0f / 254.0f);
    EXPECT_FLOAT_EQ (mixer1.pans[1], -1.0f);
    EXPECT_NEAR (mixer1.masterGain, powf (10.0f, mixer1.masterLevel / 20.0f), 1e-7f);
}

TEST_F (Mixer, MasterMemberSetsLevelAndGainButNoRawWord)
{
    // The control maps to level = -80 + 80 * control, and the gain is 10 ^ (level / 20): 0.5 gives
    // -40 dB and 0.01.
    const std::tuple<float, float, float> cases[] = { { 0.5f, -40.0f, 0.01f },
                                                      { 1.0f, 0.0f, 1.0f },
                                                      { 0.0f, -80.0f, 1e-4f } };
    for (const auto& [control, level, gain] : cases)
    {
        mix_set (&mixer2, MIXER_MASTERCTRL, actionSetControl, control);
        EXPECT_FLOAT_EQ (mixer2.masterLevel, level);
        EXPECT_NEAR (mixer2.masterGain, gain, gain * 1e-5f);
    }
    EXPECT_EQ (mixer2.header.params[MIXER_MASTER], 254) << "the default stays in the raw word";
    // The members of the four inputs are numbered in a row, so + 2 is input 3. A gain takes the
    // control as it is; a pan stretches it to -1 to 1, so 0.25 becomes -0.5.
    mix_set (&mixer2, MIXER_GAIN1CTRL + 2, actionSetControl, 0.25f);
    mix_set (&mixer2, MIXER_PAN1CTRL + 3, actionSetControl, 0.25f);
    EXPECT_FLOAT_EQ (mixer2.gains[2], 0.25f);
    EXPECT_FLOAT_EQ (mixer2.pans[3], -0.5f);
}

TEST_F (Mixer, HasNoBypass)
{
    // Both copies are needed: the block holds the derived floats and the patch holds the raw
    // words.
    const MIXER before = mixer1;
    const PATCH words = patch;
    mix_set (&mixer1, paramEngage, actionSetReal, 1);
    EXPECT_EQ (std::memcmp (&before, &mixer1, sizeof (MIXER)), 0);
    EXPECT_EQ (std::memcmp (&words, &patch, sizeof (PATCH)), 0);
}

TEST_F (Mixer, BuffersExistFromTheSetUpOn)
{
    // A freshly set-up mixer used to wait for the host's first resize for its buffers.
    for (auto* m : { &mixer1, &mixer2 })
    {
        EXPECT_NE (m->header.bufferL, nullptr);
        EXPECT_NE (m->header.bufferR, nullptr);
    }
}

TEST_F (Mixer, ResetLoadsTheDefaultsAndResizeKeepsTheEdits)
{
    mix_set (&mixer1, MIXER_GAIN2, actionSetRaw, 12);
    mix_set (&mixer1, MIXER_MODE, actionSetRaw, 1);
    resizeEffects();
    EXPECT_EQ (mixer1.header.params[MIXER_GAIN2], 12);
    EXPECT_EQ (mixer1.mode, 1);
    EXPECT_EQ (text (MIXER_MODE), "MONO");
    updateEffect (&mixer1.header, actionSetReal);
    // Raw 254 is full gain and 127 the centre pan, so neither the 12 nor the MONO set above has
    // survived.
    EXPECT_EQ (mixer1.header.params[MIXER_GAIN2], 254);
    EXPECT_EQ (mixer1.header.params[MIXER_PAN1], 127);
    EXPECT_EQ (mixer1.mode, 0);
}

TEST_F (Mixer, PageOneClampsTheSelectionAndOpensEachInputsMember)
{
    mixerPage = 0;
    gui_page = blockPage;
    // Down selects the pan row and three steps right reach input 4; the fourth must stay there.
    mix_gui (&mixer1, pageDown);
    mix_gui (&mixer1, pageRight);
    mix_gui (&mixer1, pageRight);
    mix_gui (&mixer1, pageRight);
    mix_gui (&mixer1, pageRight); // clamped at the last knob, no wrap
    const int32_t before = mixer1.header.params[MIXER_PAN4];
    mix_gui (&mixer1, pageStepDown);
    EXPECT_EQ (mixer1.header.params[MIXER_PAN4], before - 1);
    EXPECT_EQ (mix_gui (&mixer1, pageEnter), 1);
    EXPECT_EQ (modparam, MIXER_PAN1CTRL + 3);
    EXPECT_EQ (gui_page, modifierPage);
    mix_gui (&mixer1, pageNext);
    EXPECT_EQ (mixerPage, 1);
    EXPECT_EQ (mix_gui (&mixer1, pageEnter), 1);
    EXPECT_EQ (modparam, MIXER_MASTERCTRL);
    mix_gui (&mixer1, pagePrevious);
    mix_gui (&mixer1, pageUp);
    mix_gui (&mixer1, pageLeft);
}

TEST_F (Mixer, PresetRoundTripsByteForByte)
{
    builtpreset::expectRoundTrip ({ { 137, { { 9, 1 } }, {} }, { 138, { { 9, 1 } }, { { 9, 1 } } } });
    // The default mode is 0, so a 1 here can only have come from the preset and not from a reset.
    EXPECT_EQ (mixer2.mode, 1);
    // The value texts are one table for every block: a recall re-applies the other blocks after the mixers.
    EXPECT_STREQ (blockValueName (22, MIXER_MODE, mixer2.header.params[MIXER_MODE]), "MONO");
}
