/*
 * Checks the volume block's raw words and texts, its taper curves, its bypass word and its preset
 * image. The gain comes from two inputs, the taper type and the control position, where the
 * position picks an entry of the taper's curve. The tests use separate blocks, volume1 to volume4,
 * and read the results from each block's header and derived members.
 */
#include "unitmodel1/effects/volume.h"
#include "unitmodel1/core/BlockUpdate.h"
#include "unitmodel1/core/FilterDesign.h"

#include "BuiltBlocksFixture.h"
#include "BuiltPresetImage.h"

#include <cmath>
#include <tuple>

using namespace PROTOCOL1;

using Volume = BuiltBlocks;

TEST_F (Volume, ValueToRawToTextAtTheDefiningPoints)
{
    // Raw 5 lies past the last taper and is held at 3, while the default action ignores the 3
    // passed with it and gives 0.
    checkCases (&volume2.header, {
                                     { VOLUME_TAPER, actionSetRaw, 5, 3, "LOG 10A" },
                                     { VOLUME_TAPER, actionSetReal, 1, 1, "LOG 30A" },
                                     { VOLUME_TAPER, actionDefault, 3, 0, "LINEAR" },
                                     { VOLUME_BYPASSMODE, actionSetRaw, 1, 1, "MUTE" },
                                     { VOLUME_LEVEL, actionSetReal, 0.001f, 0, nullptr },
                                     { VOLUME_PANL, actionDefault, 0, 0, nullptr },
                                     { VOLUME_PANR, actionDefault, 0, 254, nullptr },
                                     { VOLUME_BAL, actionSetReal, 0, 127, nullptr },
                                 });
}

TEST_F (Volume, GainFollowsTheTaperCurveAtTheControlPosition)
{
    const double halfPi = kPI / 2.0;
    // The position becomes a curve index by multiplying with 255 and dropping the fraction: 0.5
    // gives 127.5 and so entry 127. The lowest level, 0.001, gives 0.255 and so entry 0, which is
    // silence rather than a gain of 0.001.
    const std::tuple<int, float, float> cases[] = {
        { 0, 1.0f, 1.0f },
        { 1, 1.0f, static_cast<float> (1.0 - std::cos (halfPi)) },
        { 2, 0.5f, static_cast<float> (std::pow (1.0 - std::cos (127.0 / 255.0 * halfPi), 2.0)) },
        { 0, 0.001f, 0.0f },
    };
    for (const auto& [taper, position, gain] : cases)
    {
        SCOPED_TRACE (testing::Message() << "taper " << taper << " position " << position);
        volume_set (&volume1, VOLUME_TAPER, actionSetReal, static_cast<float> (taper));
        volume_set (&volume1, VOLUME_LEVELCTRL, actionSetReal, position);
        EXPECT_NEAR (volume1.volumeGain, gain, 1e-5f);
    }
    EXPECT_NEAR (volume1.volumeGain, 0.0f, 1e-9f);
    // Each curve must start at exactly 0, end at 1 and never fall in between, so turning the level
    // up cannot make the sound quieter.
    for (int taper = 0; taper < volumeTaperCount; ++taper)
    {
        EXPECT_EQ (volume_taperGain (taper, 0), 0.0f);
        EXPECT_NEAR (volume_taperGain (taper, 255), 1.0f, 1e-5f);
        for (int i = 1; i < volumeTaperEntries; ++i)
            EXPECT_GE (volume_taperGain (taper, i), volume_taperGain (taper, i - 1)) << taper << " " << i;
    }
    // Entry 127 of taper 2 is (1 - cos (44.8 degrees)) squared, about 0.0845.
    EXPECT_NEAR (volume_taperGain (2, 127), 0.085f, 0.001f);
}

TEST_F (Volume, BypassIsBitZeroOfItsWord)
{
    // 6 is binary 110, with bit 0 clear. Engaging sets that bit and must leave the other two
    // alone, which gives 111, or 7.
    volume3.header.params[VOLUME_BYPASS] = 6;
    volume_set (&volume3, paramEngage, actionSetReal, 1);
    EXPECT_EQ (volume3.header.params[VOLUME_BYPASS], 7);
    EXPECT_EQ (volume3.header.bypassed, 1);
    volume_set (&volume3, VOLUME_BYPASS, actionSetReal, 0);
    EXPECT_EQ (volume3.header.params[VOLUME_BYPASS], 7) << "its own number changes nothing";
    // The mode is written straight into the raw words, so the header and the text learn of it only
    // through the reapply. The bypass state is derived again from bit 0 of the 7.
    volume3.header.params[VOLUME_BYPASSMODE] = 1;
    updateEffect (&volume3.header, actionReapply);
    EXPECT_EQ (volume3.header.bypassMode, 1);
    EXPECT_EQ (text (VOLUME_BYPASSMODE), "MUTE");
    EXPECT_EQ (volume3.header.bypassed, 1);
}

TEST_F (Volume, ResetLoadsTheDefaultsAndResizeKeepsTheEdits)
{
    volume_set (&volume4, VOLUME_LEVEL, actionSetRaw, 50);
    volume_set (&volume4, VOLUME_TAPER, actionSetRaw, 2);
    resizeEffects();
    EXPECT_EQ (volume4.header.params[VOLUME_LEVEL], 50);
    EXPECT_EQ (volume4.taper, 2);
    // Knob 0 is LEVEL, so the Enter further down opens the level modifier. The reset must restore
    // the raw words and also the gain that follows from them.
    volumePosition = 0;
    EXPECT_EQ (volume_gui (&volume4, pageReset), 0);
    EXPECT_EQ (volume4.header.params[VOLUME_LEVEL], 254);
    EXPECT_EQ (volume4.taper, 0);
    EXPECT_FLOAT_EQ (volume4.volumeGain, 1.0f);
    EXPECT_EQ (volume_gui (&volume4, pageEnter), 1);
    EXPECT_EQ (modparam, VOLUME_LEVELCTRL);
}

TEST_F (Volume, PresetRoundTripsByteForByte)
{
    const std::map<int, int> maxima = { { 2, 3 }, { 6, 1 } };
    // Word 3 is the bypass word. Volume 1 gets 5, binary 101: the round trip has to keep the whole
    // value, while bit 0 alone makes the block bypassed.
    builtpreset::expectRoundTrip ({ { 127, maxima, { { 3, 5 } } },
                                    { 166, maxima, { { 3, 0 } } },
                                    { 167, maxima, { { 3, 1 } } },
                                    { 168, maxima, { { 3, 0 } } } });
    EXPECT_EQ (volume1.header.bypassed, 1);
    EXPECT_EQ (volume2.header.bypassed, 0);
    EXPECT_EQ (volume3.header.bypassed, 1);
}
