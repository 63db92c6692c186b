/*
 * Checks how setting a phaser parameter yields a raw value, a text and derived fields such as the
 * stage count, stage multipliers and LFO settings. The parameters are coupled: the order picks the
 * stage count and can replace the LFO shape, and a tempo overrides the rate. Within a test the
 * calls build on each other, so their order matters. The last tests cover restoring defaults,
 * resizing and operating the pages by key.
 */
#include "unitmodel1/effects/phaser.h"
#include "unitmodel1/core/BlockUpdate.h"

#include "TempoFixture.h"

#include <cmath>
#include <cstring>

using namespace PROTOCOL1;

namespace
{
using Phaser = BuiltBlocksAt120;

// Expects multiplier k to be the ratio to the power k, from the given index up to 11. The
// tolerance is relative: for a ratio of 2, multiplier 4 is 16 and may be off by 0.016. Starting
// above 0 leaves out entries that follow another rule.
void expectGeometricFrom (const PHASER& ph, int first, float ratio)
{
    for (int k = first; k < 12; ++k)
        EXPECT_NEAR (ph.multipliers[k], std::pow (ratio, static_cast<float> (k)), 1e-3f * ph.multipliers[k])
            << "multiplier " << k;
}
} // namespace

TEST_F (Phaser, ValueToRawToTextAtTheDefiningPoints)
{
    checkCases (&phaser1.header, {
                                     { PHASER_ORDER, actionSetReal, 9, 7, "VIBE (4)" },
                                     { PHASER_ORDER, actionSetRaw, 0, 1, "1" },
                                     { PHASER_ORDER, actionSetInt, 6, 6, "6" },
                                     { PHASER_LFOTYPE, actionSetReal, 5, 5, "RANDOM" },
                                     { PHASER_DEPTH, actionSetReal, 3.16f, 254, nullptr },
                                     { PHASER_FEEDBACK, actionSetReal, 0, 127, nullptr },
                                     { PHASER_FSTART, actionSetReal, 1000, 254, nullptr },
                                     { PHASER_LFOPHASE, actionSetReal, 3.1415927f, 254, nullptr },
                                     { PHASER_BYPASSMODE, actionSetRaw, 1, 1, "MUTE FX OUT" },
                                     { PHASER_GLOBALMIX, actionSetRaw, 1, 1, "ON" },
                                     { PHASER_BIAS, actionSetReal, 2, 254, nullptr },
                                     { PHASER_BYPASS, actionSetRaw, 1, 0, nullptr },
                                 });
    EXPECT_EQ (phaser1.stageCount, 12);
    EXPECT_FLOAT_EQ (phaser1.lfo.offset, 3.1415927f);
    // Raw 127 is the middle of 0 to 254, so the bracket is 2 * 127 / 254 - 1 = 0 and the feedback
    // is zero; the ends give -0.9 and 0.9.
    EXPECT_FLOAT_EQ (phaser1.feedback, 0.9f * (2.0f * 127.0f / 254.0f - 1.0f));
    // The raw write to PHASER_BYPASS above leaves it at 0; going through paramEngage changes both
    // the header flag and the stored parameter.
    phaser_set (&phaser1, paramEngage, actionSetReal, 1);
    EXPECT_EQ (phaser1.header.bypassed, 1);
    EXPECT_EQ (phaser1.header.params[PHASER_BYPASS], 1);
}

TEST_F (Phaser, StepsIntoAndOutOfTheVibeOrder)
{
    phaser_set (&phaser1, PHASER_FSPAN, actionSetReal, 8);
    phaser_set (&phaser1, PHASER_ORDER, actionSetRaw, 6);
    // Shape 3 differs from the shapes forced by stepping in (0) and stepping out (1), so both
    // changes show.
    phaser_set (&phaser1, PHASER_LFOTYPE, actionSetReal, 3);

    phaser_set (&phaser1, PHASER_ORDER, actionStepUp, 0);
    EXPECT_EQ (phaser1.header.params[PHASER_ORDER], 7);
    EXPECT_EQ (text (PHASER_ORDER), "VIBE (4)");
    EXPECT_EQ (phaser1.lfo.shape, 0) << "SINE";
    EXPECT_EQ (text (PHASER_LFOTYPE), "SINE");
    EXPECT_FLOAT_EQ (phaser1.lfo.duty, 0.33f);
    EXPECT_EQ (phaser1.stageCount, 4);
    const float vibe[4] = { 1, 14, 47, 470 };
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ (phaser1.multipliers[k], vibe[k]);
    // Only the first four entries take the fixed vibe values. The others keep the four-stage
    // spacing, the cube root of the span: a span of 8 gives a ratio of 2 and multiplier 4 is 16.
    expectGeometricFrom (phaser1, 4, std::cbrt (phaser1.span));

    phaser_set (&phaser1, PHASER_ORDER, actionStepDown, 0);
    EXPECT_EQ (phaser1.header.params[PHASER_ORDER], 6);
    EXPECT_EQ (phaser1.stageCount, 12);
    EXPECT_EQ (phaser1.lfo.shape, 1) << "TRIANGLE";
    EXPECT_FLOAT_EQ (phaser1.lfo.duty, 0.5f);
    EXPECT_EQ (text (PHASER_ORDER), "6") << "no vibe text left behind";
    // Twelve stages have eleven gaps, so the eleventh root makes the last multiplier equal the
    // span.
    expectGeometricFrom (phaser1, 1, std::pow (phaser1.span, 1.0f / 11.0f));

    // Shape 2 is neither of the two that stepping imposes, so a set that forced a shape would be
    // noticed.
    phaser_set (&phaser1, PHASER_LFOTYPE, actionSetReal, 2);
    for (const int action : { actionSetReal, actionSetRaw })
    {
        phaser_set (&phaser1, PHASER_ORDER, action, 7);
        EXPECT_EQ (phaser1.vibe, 1);
        EXPECT_EQ (phaser1.lfo.shape, 2) << "a set order keeps the shape";
    }
}

TEST_F (Phaser, StageMultipliersFollowEveryCall)
{
    phaser_set (&phaser1, PHASER_FSPAN, actionSetReal, 1);
    for (float m : phaser1.multipliers)
        EXPECT_FLOAT_EQ (m, 1.0f);
    phaser1.span = 10.0f; // as a member would leave it; the next call of any parameter recomputes
    phaser_set (&phaser1, PHASER_DEPTHCTRL, actionSetControl, 0.5f);
    // The depth is the span raised to the control value, here 10 to the power 0.5, about 3.162.
    EXPECT_NEAR (phaser1.depth, std::sqrt (10.0f), 1e-5f);
    EXPECT_NEAR (phaser1.multipliers[3], 10.0f, 1e-4f) << "order 2: four stages span the full ratio";
}

TEST_F (Phaser, RateFollowsTheTempoOrTheControllersLfo)
{
    phaser_set (&phaser1, PHASER_RATE, actionSetRaw, 0);
    EXPECT_EQ (text (PHASER_RATE), "LFO1 SYNC");
    EXPECT_EQ (phaser1.lfo.flags & 1, 1);
    EXPECT_FLOAT_EQ (phaser1.lfo.rate, 3.21f);
    phaser_set (&phaser1, PHASER_RATE, actionSetRaw, 1);
    EXPECT_EQ (phaser1.lfo.flags & 1, 0);

    phaser_set (&phaser1, PHASER_TEMPO, actionSetReal, 6); // "1/4": 2 Hz
    EXPECT_EQ (text (PHASER_TEMPO), "1/4");
    EXPECT_EQ (phaser1.header.params[PHASER_RATE], 166);
    // The rate is kept on the raw grid, so the exact 2 Hz lands on step 166, which is about 2.014
    // Hz.
    EXPECT_NEAR (phaser1.lfo.rate, 2.014f, 2e-3f);
    phaser_set (&phaser1, PHASER_RATE, actionSetReal, 9);
    EXPECT_EQ (phaser1.header.params[PHASER_RATE], 166) << "the tempo rules the rate";
    phaser_set (&phaser1, PHASER_TEMPO, actionSetReal, 29);
    EXPECT_FLOAT_EQ (phaser1.lfo.rate, 10.0f);
}

TEST_F (Phaser, UpdateRestoresTheDefaultsAndResizeKeepsTheSettings)
{
    phaser_set (&phaser2, PHASER_ORDER, actionSetRaw, 7);
    phaser_set (&phaser2, PHASER_FSTART, actionSetRaw, 3);
    // Comparing the whole patch shows that a resize writes back no changed setting, while the
    // derived vibe flag must survive as well.
    const PATCH before = patch;
    resizeEffects();
    EXPECT_EQ (std::memcmp (&before, &patch, sizeof (PATCH)), 0);
    EXPECT_EQ (phaser2.vibe, 1);
    // With this action the update reloads defaults instead of re-applying the edits: order 7
    // returns to 2, which gives four stages.
    updateEffect (&phaser2.header, actionSetReal);
    EXPECT_EQ (phaser2.header.params[PHASER_ORDER], 2);
    EXPECT_EQ (phaser2.stageCount, 4);
    EXPECT_EQ (phaser2.vibe, 0);
    EXPECT_NEAR (phaser2.startFreq, 300.0f, 3.0f);
    EXPECT_EQ (phaser2.lfo.shape, 1);
    EXPECT_FLOAT_EQ (phaser2.stages[11].right, 0.95f);
}

TEST_F (Phaser, AdvancedPageRowsAreParameters)
{
    phaserPage = 2;
    phaser_gui (&phaser1, pageDown);
    phaser_gui (&phaser1, pageDown); // row 2: LFO TYPE
    phaser_gui (&phaser1, pageStepUp);
    EXPECT_EQ (phaser1.lfo.shape, 2);
    for (int i = 0; i < 2; ++i)
        phaser_gui (&phaser1, pageUp);
    phaserPage = 0;
    phaserPosition = 1; // RATE
    // Set again before each enter, because opening a modifier can leave the block page and the
    // last check needs a known start.
    gui_page = blockPage;
    EXPECT_EQ (phaser_gui (&phaser1, pageEnter), 1);
    EXPECT_EQ (modparam, PHASER_RATECTRL);
    phaserPosition = 0;
    gui_page = blockPage;
    EXPECT_EQ (phaser_gui (&phaser1, pageEnter), 0) << "ORDER has no member";
    EXPECT_EQ (gui_page, blockPage);
}
