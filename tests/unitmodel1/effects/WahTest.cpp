/*
 * Checks the wah block's parameters, its sweep ratio, its filter section, its control members and
 * its page. Setting start or stop updates the ratio between them, while the taps of the filter
 * section stay as they were set up. Control members change the derived values but not the raw
 * words, and the page test reaches the parameters through key presses instead of direct calls.
 */
#include "unitmodel1/effects/wah.h"

#include "BuiltBlocksFixture.h"

#include <cstring>

using namespace PROTOCOL1;

using Wah = BuiltBlocks;

TEST_F (Wah, ValueToRawToTextAtTheDefiningPoints)
{
    checkCases (&wahwah1.header, {
                                     { WAH_TYPE, actionSetRaw, 0, 0, "LOWPASS" },
                                     { WAH_TYPE, actionSetRaw, 2, 2, "PEAKING" },
                                     { WAH_TYPE, actionDefault, 0, 1, "BANDPASS" },
                                     { WAH_BYPASSMODE, actionSetRaw, 1, 1, "MUTE" },
                                     { WAH_FSTART, actionSetReal, 800, 254, nullptr },
                                     { WAH_FSTOP, actionSetReal, 1000, 0, nullptr },
                                     { WAH_Q, actionSetReal, 20, 254, nullptr },
                                     { WAH_FREQ, actionSetReal, 1, 254, nullptr },
                                 });
    // START is at its upper end, 800, and STOP at its lower end, 1000, so the smallest ratio of
    // the sweep is 1000 / 800 = 1.25.
    EXPECT_NEAR (wahwah1.ratio, 1.25f, 1e-4f);
    EXPECT_FLOAT_EQ (wahwah1.wah.Q, 20.0f);
    EXPECT_STREQ (wah_valueName (WAH_TYPE, 2), "PEAKING");
    EXPECT_EQ (wah_valueName (WAH_TYPE, 3), nullptr);
}

TEST_F (Wah, SweepRatioIsStopOverStart)
{
    EXPECT_NEAR (wahwah2.ratio, 5.0f, 0.05f) << "the defaults";
    wah_set (&wahwah2, WAH_FSTART, actionSetReal, 200);
    wah_set (&wahwah2, WAH_FSTOP, actionSetReal, 4000);
    EXPECT_NEAR (wahwah2.ratio, 20.0f, 1e-3f);
}

TEST_F (Wah, TheFilterSectionStaysTheUnitySection)
{
    const BIQUAD before = wahwah1.wah;
    EXPECT_EQ (before.type, 0);
    // With b0 equal to a0 the section has a direct gain of 1. Neither a new type nor a new start
    // frequency may touch the taps.
    EXPECT_FLOAT_EQ (before.tapsL.b0, before.tapsL.a0);
    wah_set (&wahwah1, WAH_TYPE, actionSetReal, 2);
    wah_set (&wahwah1, WAH_FSTART, actionSetReal, 300);
    EXPECT_EQ (std::memcmp (&before.tapsL, &wahwah1.wah.tapsL, sizeof (FILTERCOEFFS)), 0);
    EXPECT_EQ (std::memcmp (&before.tapsR, &wahwah1.wah.tapsR, sizeof (FILTERCOEFFS)), 0);
}

TEST_F (Wah, MembersDriveThePositionLevelAndPanButNotTheMix)
{
    const WAH before = wahwah1;
    wah_set (&wahwah1, WAH_MIXCTRL, actionSetControl, 0.2f);
    // The whole block is compared, so this check has to come before the calls below, which do
    // change it.
    EXPECT_EQ (std::memcmp (&before, &wahwah1, sizeof (WAH)), 0);
    wah_set (&wahwah1, WAH_FREQCTRL, actionSetControl, 0.4f);
    EXPECT_FLOAT_EQ (wahwah1.position, 0.4f);
    EXPECT_EQ (wahwah1.header.params[WAH_FREQ], before.header.params[WAH_FREQ]) << "a member keeps the raw word";
    wah_set (&wahwah1, WAH_PANCTRL, actionSetControl, 0.0f);
    // A pan control of 0 is the left end, -1, and a level control of 1 gives the upper end of the
    // level, 13.5.
    EXPECT_FLOAT_EQ (wahwah1.header.balance, -1.0f);
    wah_set (&wahwah1, WAH_LEVELCTRL, actionSetControl, 1.0f);
    EXPECT_FLOAT_EQ (wahwah1.header.level, 13.5f);
}

TEST_F (Wah, ThePageStepsAndOpensTheSweepModifier)
{
    wahPage = 0;
    gui_page = blockPage;
    wah_gui (&wahwah1, pageRight); // FMIN
    const int32_t start = wahwah1.header.params[WAH_FSTART];
    wah_gui (&wahwah1, pageStepUp);
    EXPECT_EQ (wahwah1.header.params[WAH_FSTART], start + 1);
    EXPECT_EQ (wah_gui (&wahwah1, pageEnter), 0);
    // From FMIN at knob 1, four steps lead to FREQ at knob 5. One more step wraps to TYPE, so the
    // page has six knobs and the test ends on the one it started from.
    for (int k = 0; k < 4; ++k)
        wah_gui (&wahwah1, pageRight); // FREQ
    EXPECT_EQ (wah_gui (&wahwah1, pageEnter), 1);
    EXPECT_EQ (modparam, WAH_FREQCTRL);
    gui_page = blockPage;
    wah_gui (&wahwah1, pageRight); // back to TYPE
    EXPECT_EQ (wah_gui (&wahwah1, pageNext), 0);
    EXPECT_EQ (wahPage, 1);
    wahPage = 0;
}
