/*
 * Drives the feedback return and send blocks through their set, gui and update functions and
 * compares the raw words in params with the decoded fields beside them. A set call with a
 * parameter number changes both, while a control member moves the decoded field alone. The build,
 * resize and preset tests then check which of the two survives when the blocks are made anew.
 */
#include "unitmodel1/effects/feedback.h"
#include "unitmodel1/core/BlockUpdate.h"

#include "BuiltBlocksFixture.h"
#include "BuiltPresetImage.h"

#include <cstring>

using namespace PROTOCOL1;

using Feedback = BuiltBlocks;

TEST_F (Feedback, ReturnValueToRawToTextAtTheDefiningPoints)
{
    // Mix and pan spread 0 to 1 over raw 0 to 254, so a mix of 0.5 is 127 and the default 0.25 is
    // 63.5, rounded up to 64. A raw bypass mode of 3 is limited to 2.
    checkCases (&feedreturn, {
                                 { FEEDBACK_BYPASSMODE, actionSetRaw, 2, 2, "MUTE OUT" },
                                 { FEEDBACK_BYPASSMODE, actionSetRaw, 3, 2, "MUTE OUT" },
                                 { FEEDBACK_GLOBALMIX, actionSetReal, 1, 1, "ON" },
                                 { FEEDBACK_MIX, actionSetReal, 0.5f, 127, nullptr },
                                 { FEEDBACK_LEVEL, actionSetReal, 13.5f, 254, nullptr },
                                 { FEEDBACK_PAN, actionSetReal, 1, 254, nullptr },
                                 { FEEDBACK_MIX, actionDefault, 0.25f, 64, nullptr }, // the value passed stays
                             });
    EXPECT_EQ (feedreturn.bypassMode, 2);
    EXPECT_EQ (feedreturn.globalMix, 1);
    EXPECT_FLOAT_EQ (feedreturn.balance, 1.0f);
}

TEST_F (Feedback, ReturnBypassGoesThroughItsEngageNumberOnly)
{
    fbreturn_set (&feedreturn, FEEDBACK_BYPASS, actionSetReal, 1);
    EXPECT_EQ (feedreturn.params[FEEDBACK_BYPASS], 0);
    EXPECT_EQ (feedreturn.bypassed, 0);
    fbreturn_set (&feedreturn, paramEngage, actionSetReal, 1);
    EXPECT_EQ (feedreturn.params[FEEDBACK_BYPASS], 1);
    EXPECT_EQ (feedreturn.bypassed, 1);
    // Control 1.0 takes the level to its top, 13.5, yet the word stays at 200, the raw value of 0
    // dB.
    fbreturn_set (&feedreturn, FEEDBACK_LEVELCTRL, actionSetControl, 1.0f);
    EXPECT_FLOAT_EQ (feedreturn.level, 13.5f);
    EXPECT_EQ (feedreturn.params[FEEDBACK_LEVEL], 200) << "a member never writes a raw word";
}

TEST_F (Feedback, ABuildStartsTheReturnEngagedAsItsBypassWordSaysNotAsThePatchBeforeLeftIt)
{
    // The return is bypassed first, so a build that forgot to set the flag from the cleared word
    // would still show 1.
    fbreturn_set (&feedreturn, paramEngage, actionSetReal, 1);
    ASSERT_EQ (feedreturn.bypassed, 1);
    deleteEffects();
    patch = {};
    initEffects();
    EXPECT_EQ (feedreturn.params[FEEDBACK_BYPASS], 0);
    EXPECT_EQ (feedreturn.bypassed, 0);
}

TEST_F (Feedback, SendTakesNoParameterAtAll)
{
    // Snapshots of the block and the whole patch, compared byte for byte below, catch a write to a
    // field no one thought to name.
    const BLOCK before = feedsend;
    const PATCH words = patch;
    for (int p : { 0, 1, 5, 200, static_cast<int> (paramEngage), static_cast<int> (paramTempo) })
        for (int action : { 23, 28, 27, 24 })
            feedsend.set (&feedsend, p, action, 1.0f);
    updateEffect (&feedsend, actionSetReal);
    EXPECT_EQ (std::memcmp (&before, &feedsend, sizeof (BLOCK)), 0);
    EXPECT_EQ (std::memcmp (&words, &patch, sizeof (PATCH)), 0);
    EXPECT_EQ (fbsend_gui (&feedsend, 0), 0);
    EXPECT_EQ (fbsend_gui (&feedsend, pageBack), 1);
}

TEST_F (Feedback, ReturnResetLoadsZerosAndResizeKeepsTheEdits)
{
    fbreturn_set (&feedreturn, FEEDBACK_LEVEL, actionSetRaw, 100);
    fbreturn_set (&feedreturn, paramEngage, actionSetReal, 1);
    resizeEffects();
    EXPECT_EQ (feedreturn.params[FEEDBACK_LEVEL], 100);
    EXPECT_EQ (feedreturn.bypassed, 1);
    // Zero here means 0 dB, which is raw 200, not a raw zero.
    fbreturn_gui (&feedreturn, pageReset);
    EXPECT_EQ (feedreturn.params[FEEDBACK_LEVEL], 200); // 0 dB
    updateEffect (&feedreturn, actionSetReal);
    EXPECT_EQ (feedreturn.bypassed, 0);
}

TEST_F (Feedback, PresetRoundTripsByteForByte)
{
    builtpreset::expectRoundTrip ({ { 142, {}, {} }, { 143, { { 3, 2 }, { 4, 1 }, { 5, 1 } }, { { 5, 1 } } } });
    EXPECT_EQ (feedreturn.bypassed, 1);
}
