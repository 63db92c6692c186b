/*
 * Checks the enhancer's conversions, its derived delay length and its behaviour under reset,
 * resize and preset round trip. A width setting passes from a raw word to the decoded width and on
 * to a delay in samples, so the tests look at more than one stage. Some parameter names share a
 * word with others, and the display labels follow what the word holds.
 */
#include "unitmodel1/effects/enhancer.h"
#include "core/EngineConstants.h"
#include "unitmodel1/core/BlockUpdate.h"

#include "BuiltBlocksFixture.h"
#include "BuiltPresetImage.h"

#include <cstring>
#include <tuple>

using namespace PROTOCOL1;

using Enhancer = BuiltBlocks;

TEST_F (Enhancer, ValueToRawToTextAtTheDefiningPoints)
{
    // Invert has four states, so raw 7 is clamped to 3. The balance row leaves -1 in the block,
    // the far end of its scale at raw 0, and the check after the table reads that back.
    checkCases (&enhancer1.header, {
                                       { ENHANCER_INVERT, actionSetRaw, 3, 3, "BOTH" },
                                       { ENHANCER_INVERT, actionSetRaw, 7, 3, "BOTH" },
                                       { ENHANCER_INVERT, actionDefault, 2, 2, "RIGHT" }, // keeps the value passed
                                       { ENHANCER_WIDTH, actionDefault, 1, 51, nullptr },
                                       { ENHANCER_BAL, actionSetReal, -1, 0, nullptr },
                                       { ENHANCER_PANL, actionDefault, 0, 0, nullptr },
                                       { ENHANCER_PANR, actionDefault, 0, 254, nullptr },
                                   });
    EXPECT_FLOAT_EQ (enhancer1.header.balance, -1.0f);
}

TEST_F (Enhancer, WidthSetsTheDelayLength)
{
    // Full width is 20 ms of delay: 0.02 s at 48000 samples per second gives 960. Zero width must
    // give no delay at all.
    const std::tuple<float, int32_t> cases[] = { { 1.0f, 960 }, { 0.0f, 0 } };
    for (const auto& [width, samples] : cases)
    {
        enhancer_set (&enhancer1, ENHANCER_WIDTH, actionSetReal, width);
        EXPECT_EQ (enhancer1.delayLength, samples) << width;
    }
    const ENHANCER before = enhancer1;
    enhancer_set (&enhancer1, ENHANCER_WIDTHCTRL, actionSetControl, 1.0f);
    EXPECT_EQ (std::memcmp (&before, &enhancer1, sizeof (ENHANCER)), 0) << "the width member changes nothing";
}

TEST_F (Enhancer, WordsKeepTheirStoredNamesButAreLabelledByWhatTheyHold)
{
    // These pairs are two names for one word, so writing through either changes the same setting.
    // The labels below describe the balance and pan meaning.
    EXPECT_EQ (ENHANCER_LOWCUT, ENHANCER_BAL);
    EXPECT_EQ (ENHANCER_HICUT, ENHANCER_PANL);
    EXPECT_EQ (ENHANCER_LEVEL, ENHANCER_PANR);
    const std::tuple<int, const char*> cases[] = { { ENHANCER_DEPTH, "INVERT" },
                                                   { ENHANCER_LOWCUT, "BAL" },
                                                   { ENHANCER_HICUT, "PAN LEFT" },
                                                   { ENHANCER_LEVEL, "PAN RIGHT" } };
    for (const auto& [parameter, label] : cases)
        EXPECT_STREQ (enhancer_parameterLabel (parameter), label);
    // A number without a label returns null, so callers have to test the result before using it as
    // text.
    EXPECT_EQ (enhancer_parameterLabel (6), nullptr);
}

TEST_F (Enhancer, ResetLoadsTheDefaultsAndResizeKeepsTheEdits)
{
    enhancer_set (&enhancer1, ENHANCER_WIDTH, actionSetRaw, 200);
    enhancer_set (&enhancer1, ENHANCER_INVERT, actionSetRaw, 1);
    enhancer_set (&enhancer1, paramEngage, actionSetReal, 1);
    // A resize must rebuild the block from its stored words, keeping both the edits and the bypass
    // state.
    resizeEffects();
    EXPECT_EQ (enhancer1.header.params[ENHANCER_WIDTH], 200);
    EXPECT_EQ (enhancer1.invert, 1);
    EXPECT_EQ (enhancer1.header.bypassed, 1);
    // With actionSetReal the same block is reset instead: width returns to raw 51, invert to 0 and
    // the bypass is lifted.
    updateEffect (&enhancer1.header, actionSetReal);
    EXPECT_EQ (enhancer1.header.params[ENHANCER_WIDTH], 51);
    EXPECT_EQ (enhancer1.invert, 0);
    EXPECT_EQ (enhancer1.header.bypassed, 0);
}

TEST_F (Enhancer, PresetRoundTripsByteForByte)
{
    builtpreset::expectRoundTrip ({ { 135, { { 1, 3 }, { 3, 1 } }, { { 3, 1 } } } });
    EXPECT_EQ (enhancer1.header.bypassed, 1);
    // The delay length is derived, so after the round trip it must agree with the restored width.
    // The cast drops any fraction of a sample.
    EXPECT_EQ (enhancer1.delayLength, static_cast<int32_t> (gFS * 0.02 * enhancer1.width));
}
