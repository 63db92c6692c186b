/*
 * Drives the two amp blocks through distortion_set and checks that three views of a setting stay
 * in step: the raw word in header.params, the decoded fields the audio code uses, and the display
 * text. The action code decides what else moves: an editing action on the amp type loads that
 * type's defaults, while a re-apply keeps most of the user's words. Later tests reach the same
 * state by other routes, namely global settings, amp memories, a resize, recall upgrades, the edit
 * page and the response graph. Page selection and the memory table are shared between tests, so
 * tests that touch them clear or restore them.
 */
#include "unitmodel1/effects/distortion.h"
#include "core/EngineConstants.h"
#include "unitmodel1/core/BlockUpdate.h"
#include "unitmodel1/effects/ampvoicing.h"
#include "unitmodel1/effects/waveshaper.h"

#include "BuiltBlocksFixture.h"

#include <cmath>
#include <cstring>
#include <tuple>

using namespace PROTOCOL1;

namespace
{
// Works on the first amp by reference, so writes to amp reach the live distortion1 block and no
// copy can go stale.
class Distortion : public BuiltBlocks
{
protected:
    DISTORT& amp = distortion1;
    // Reads the stored word, not the decoded field, which lets a test tell a changed setting from
    // a changed derived value.
    int32_t raw (int p) const { return amp.header.params[p]; }
};
} // namespace

TEST_F (Distortion, ValueToRawToTextAtTheDefiningPoints)
{
    // Each row gives parameter, action, input, expected raw word and expected text, with nullptr
    // where the text is not compared. Raw inputs above a list's end are clamped to its last entry:
    // type 99 becomes 70 and tone type 40 becomes 28. The offset is bipolar, so 0.0 lands on 127,
    // the middle of the 0 to 254 scale.
    const std::initializer_list<Case> cases = {
        { DISTORT_DRIVE, actionSetReal, 0.99f, 254, nullptr },
        { DISTORT_DRIVE, actionSetReal, 0.0033f, 0, nullptr },
        { DISTORT_HPFREQ, actionSetReal, 10.0f, 0, nullptr },
        { DISTORT_BRIGHTCAP, actionSetReal, 0.0f, 0, nullptr },
        { DISTORT_WSHPF, actionSetReal, 0.0f, 0, nullptr },
        { DISTORT_OFFSET, actionSetReal, 0.0f, 127, nullptr },
        { DISTORT_CLIPTYPE2, actionSetRaw, 12.0f, 9, nullptr },
        { DISTORT_TONELOC, actionSetReal, 2.0f, 2, "END" },
        { DISTORT_INPUTSELECT, actionDefault, 0.0f, 2, "SUM L+R" },
        { DISTORT_STABILIZER, actionSetRaw, 1.0f, 1, "ON" },
        { DISTORT_TONETYPE, actionSetRaw, 17.0f, 17, "VINTAGE" },
        { DISTORT_TONETYPE, actionSetRaw, 40.0f, 28, "BRIT JM45" },
        { DISTORT_FBTYPE, actionSetReal, 3.0f, 3, "ACTIVE DEPTH" },
        { DISTORT_BYPASSMODE, actionSetRaw, 1.0f, 1, "MUTE" },
        { DISTORT_GLOBALAMP, actionSetReal, 0.0f, 0, "OFF" },
        { DISTORT_GLOBALAMP, actionSetReal, 3.0f, 3, "GLOBAL 3" },
        { DISTORT_RESISTANCE, actionSetReal, 0.0f, 0, "P.A. OFF" },
        { DISTORT_TYPE, actionSetRaw, 2.0f, 2, "BROWNFACE" },
        { DISTORT_TYPE, actionSetRaw, 99.0f, 70, "MARSHA HBE" },
        { DISTORT_TYPE, actionDefault, 0.0f, 0, "TUBE PRE" },
    };
    checkCases (&amp.header, cases);
}

TEST_F (Distortion, SagResistanceNeverDivides)
{
    // With the resistance at zero, a floor of 0.001 takes its place: 1 / 0.001 gives the
    // conductance of 1000, and the same 0.001 appears in sagRatio. At raw 254 the resistance is
    // 0.25, so the conductance is 1 / 0.25 = 4.
    distortion_set (&amp, DISTORT_RESISTANCE, actionSetReal, 0.0f);
    EXPECT_FLOAT_EQ (amp.sagConductance, 1000.0f);
    EXPECT_FLOAT_EQ (amp.supply, 1.0f);
    EXPECT_NEAR (amp.sagRatio, 0.001f / amp.timeConstant, 1e-6f);
    distortion_set (&amp, DISTORT_RESISTANCE, actionSetRaw, 254.0f);
    EXPECT_FLOAT_EQ (amp.sagConductance, 4.0f);
    EXPECT_NEAR (amp.sagRatio, 0.25f / amp.timeConstant, 1e-5f);
}

TEST_F (Distortion, TypeChangeLoadsTheTypesDefaultsOnlyForAnEditingAction)
{
    distortion_set (&amp, DISTORT_HPFREQ, actionSetReal, 300.0f);
    distortion_set (&amp, DISTORT_DRIVE, actionSetReal, 0.5f);
    const int32_t userLowCut = raw (DISTORT_HPFREQ);
    const int32_t userDrive = raw (DISTORT_DRIVE);

    // Writing the word directly bypasses distortion_set, so the re-apply below finds type 2
    // already stored and no editing action has loaded its defaults.
    amp.header.params[DISTORT_TYPE] = 2;
    distortion_set (&amp, DISTORT_TYPE, actionReapply, 0.0f);
    EXPECT_EQ (raw (DISTORT_HPFREQ), userLowCut) << "a re-apply keeps the user's low cut";
    EXPECT_EQ (amp.clipShape2, 5) << "but the type's second clip shape is always set";
    EXPECT_NEAR (amp.bias1, 0.1f, 0.01f);
    EXPECT_NEAR (amp.wsHighpass, 2.0f, 0.01f);

    // The type is the same as before and only the action differs, so whatever changes from here on
    // is due to the editing action. The low cut falls from about 300 Hz to the type's 10 Hz.
    distortion_set (&amp, DISTORT_TYPE, actionSetRaw, 2.0f);
    EXPECT_NE (raw (DISTORT_HPFREQ), userLowCut);
    EXPECT_NEAR (amp.lowCut.cutoff, 10.0f, 0.01f);
    EXPECT_NEAR (amp.highCut, 15000.0f, 150.0f);
    EXPECT_NEAR (amp.toneFreq, 550.0f, 10.0f);
    EXPECT_NEAR (amp.toneSpace, 2.6f, 0.02f);
    EXPECT_NEAR (amp.xfHighpass, 40.0f, 1.0f);
    EXPECT_NEAR (amp.damping, 0.05f, 0.001f);
    EXPECT_EQ (amp.bright, 1);
    EXPECT_EQ (amp.boost, 0);
    EXPECT_EQ (raw (DISTORT_DRIVE), userDrive) << "drive is not a type default";
    EXPECT_EQ (amp.clipShape1, 5);
    // dc2 is derived from the second clip shape and the bias, so it has to be computed after the
    // type has loaded both, here shape 5 and 0.1.
    EXPECT_NEAR (amp.dc2, waveshapeDC (5, 0.1f), 1e-6f);
}

TEST_F (Distortion, UpdateWithReapplyReplacesTheClipSettingsByTheTypes)
{
    distortion_set (&amp, DISTORT_CLIPTYPE2, actionSetReal, 7.0f);
    distortion_set (&amp, DISTORT_OFFSET, actionSetReal, 0.8f);
    const int32_t lowCut = raw (DISTORT_HPFREQ);
    // Unlike a plain re-apply of one parameter, this runs the whole block, and the type's clip
    // shape and bias win over the 7 and 0.8 just set. The low cut word is left as it was.
    distortion_update (&amp, actionReapply);
    EXPECT_EQ (raw (DISTORT_CLIPTYPE2), 0);
    EXPECT_NEAR (amp.bias1, -0.025f, 0.01f);
    EXPECT_EQ (raw (DISTORT_HPFREQ), lowCut);
}

TEST_F (Distortion, ThumpActsOnlyWhileThePowerAmpIsOn)
{
    distortion_set (&amp, DISTORT_THUMP, actionSetReal, 0.8f);
    EXPECT_NEAR (amp.thumpEffective, 0.8f, 0.01f);
    // The global setting must reach both amps at once without a distortion_set call on either. The
    // stored thump is not erased, which is why switching the setting back to 0 brings 0.8 back.
    global_set (10, actionSetReal, 2.0f); // ON-NO THUMP
    EXPECT_FLOAT_EQ (amp.thumpEffective, 0.0f);
    EXPECT_FLOAT_EQ (distortion2.thumpEffective, 0.0f);
    global_set (10, actionSetReal, 0.0f);
    EXPECT_NEAR (amp.thumpEffective, 0.8f, 0.01f);
}

TEST_F (Distortion, FlagsCarryBrightAndBoost)
{
    // The flags word packs switches as bits: 10 is 8 + 2, boost plus bright. Bypass is bit 1, so
    // engaging with value 1 gives 11, and clearing boost takes away 8 and leaves 3.
    amp.header.params[DISTORT_FLAGS] = 10;
    distortion_set (&amp, DISTORT_FLAGS, actionReapply, 0.0f);
    EXPECT_EQ (amp.bright, 1);
    EXPECT_EQ (amp.boost, 1);

    distortion_set (&amp, paramEngage, actionSetReal, 1.0f);
    EXPECT_EQ (raw (DISTORT_FLAGS), 11);
    EXPECT_EQ (amp.header.bypassed, 1);
    distortion_set (&amp, DISTORT_BOOSTSW, actionSetReal, 0.0f);
    EXPECT_EQ (raw (DISTORT_FLAGS), 3);
    EXPECT_EQ (amp.boost, 0);
}

TEST_F (Distortion, TheTenthAmpMemoryIsTheLastRowOfTheTable)
{
    // The table is cleared first so that the words found in the last row can only come from this
    // test.
    for (auto& slot : globalAmpParams)
        for (auto& word : slot)
            word = 0;
    distortion_set (&amp, DISTORT_TYPE, actionSetRaw, 2.0f);
    distortion_set (&amp, DISTORT_DRIVE, actionSetReal, 0.4f);
    // Slot 10 is still empty at this point, so selecting it leaves the amp's type and drive alone.
    // Selected earlier or later, the page edit below would still need this slot number to know
    // which row to write.
    distortion_set (&amp, DISTORT_GLOBALAMP, actionSetReal, 10.0f);
    distortionPage = 0;
    distortion_gui (&amp, pageStepUp); // an edit on the page writes the memory of slot 10
    for (int p = 0; p < DISTORT_NUMPARAMS; ++p)
    {
        EXPECT_EQ (globalAmpParams[globalAmpSlots - 1][p], raw (p)) << p;
    }

    // The second amp now selects the filled slot and must take over the first amp's words. The
    // slot number is skipped because it is the selector and not part of what is recalled.
    distortion_set (&distortion2, DISTORT_GLOBALAMP, actionSetReal, 10.0f);
    for (int p = 0; p < DISTORT_NUMPARAMS; ++p)
        if (p != DISTORT_GLOBALAMP)
        {
            EXPECT_EQ (distortion2.header.params[p], raw (p)) << p;
        }
    // The decoded type is checked as well, since copying raw words alone would leave the block
    // running with its old fields.
    EXPECT_EQ (distortion2.type, 2);
    EXPECT_EQ (text (DISTORT_GLOBALAMP), "GLOBAL 10");
    // The table is global and is emptied again so that a later test does not recall this amp.
    for (auto& slot : globalAmpParams)
        for (auto& word : slot)
            word = 0;
}

TEST_F (Distortion, AnEmptyAmpMemoryChangesNothing)
{
    for (auto& slot : globalAmpParams)
        for (auto& word : slot)
            word = 0;
    // Block words live inside the patch, so a copy of the patch serves as the reference. This
    // amp's first word is at 619 - patchParamsFirstWord in patch.params, and p counts on from
    // there.
    const PATCH before = patch;
    distortion_set (&amp, DISTORT_GLOBALAMP, actionSetReal, 3.0f);
    for (int p = 0; p < DISTORT_NUMPARAMS; ++p)
        if (p != DISTORT_GLOBALAMP)
        {
            EXPECT_EQ (raw (p), before.params[619 - patchParamsFirstWord + p]) << p;
        }
}

TEST_F (Distortion, ResizeKeepsTheUsersAmp)
{
    // The type has to be set before the edits, because this editing action loads the type's
    // defaults and would overwrite them.
    distortion_set (&amp, DISTORT_TYPE, actionSetRaw, 2.0f);
    const std::pair<int, float> edits[] = {
        { DISTORT_HPFREQ, 300.0f }, { DISTORT_LPFREQ, 4000.0f }, { DISTORT_CLIPTYPE2, 7.0f },  { DISTORT_OFFSET, 0.5f },
        { DISTORT_WSLPF, 9000.0f }, { DISTORT_WSHPF, 50.0f },    { DISTORT_TONEFREQ, 900.0f }, { DISTORT_WARMTH, 0.7f },
        { DISTORT_BIAS, 0.9f },     { DISTORT_TIMECONST, 0.2f }, { DISTORT_BETA, 0.08f },      { DISTORT_DEPTH, 0.6f },
    };
    for (auto [parameter, value] : edits)
        distortion_set (&amp, parameter, actionSetReal, value);
    int32_t before[DISTORT_NUMPARAMS];
    std::memcpy (before, amp.header.params, sizeof (before));
    // The decoded values are kept too, as a resize could preserve the words and still lose the
    // fields derived from them.
    const float lowCut = amp.lowCut.cutoff, bias = amp.bias1;

    resizeEffects();

    for (int p = 0; p < DISTORT_NUMPARAMS; ++p)
    {
        EXPECT_EQ (raw (p), before[p]) << p;
    }
    EXPECT_FLOAT_EQ (amp.lowCut.cutoff, lowCut);
    EXPECT_FLOAT_EQ (amp.bias1, bias);
    // Shape 7 survives here, whereas distortion_update with a re-apply would replace it by the
    // type's own.
    EXPECT_EQ (amp.clipShape2, 7);
    EXPECT_NE (amp.header.bufferL, nullptr);
}

TEST_F (Distortion, RecallUpgradesSetTheTypesPowerAmpValues)
{
    distortion_set (&amp, DISTORT_TYPE, actionSetRaw, 2.0f);
    // Time constant and bias are moved well away from the type's 0.03 and 0.35, so each upgrade
    // step shows clearly which of them it rewrites.
    distortion_set (&amp, DISTORT_TIMECONST, actionSetReal, 0.5f);
    distortion_set (&amp, DISTORT_BIAS, actionSetReal, 1.0f);
    // The bit is added with OR so that the bypass, bright and boost bits in the same word keep
    // their state.
    amp.header.params[DISTORT_FLAGS] |= 4;
    upgradeBuiltBlocks ('A');
    EXPECT_NEAR (amp.timeConstant, 0.03f, 0.002f);
    EXPECT_NEAR (amp.brightCap, 0.00012f, 0.00001f);
    EXPECT_NEAR (amp.depth, 0.5f, 0.004f);
    EXPECT_NEAR (amp.tubeBias, 1.0f, 0.004f) << "the bias belongs to step B";
    upgradeBuiltBlocks ('B');
    EXPECT_NEAR (amp.tubeBias, 0.35f, 0.004f);
}

TEST_F (Distortion, PageOneSwitchesBoostAndBright)
{
    distortionPage = 0;
    distortion_gui (&amp, pageReapply);
    const int boost = amp.boost;
    // walk the selection to TYPE (position 1) from wherever it is
    int steps = 0;
    // The starting position is unknown, so each step moves right and presses enter until boost
    // flips. The limit of six makes a missing switch fail the expectation below instead of looping
    // forever.
    while (steps < 6)
    {
        distortion_gui (&amp, pageRight);
        ++steps;
        if (distortion_gui (&amp, pageEnter) == 0 && amp.boost != boost)
            break;
    }
    EXPECT_NE (amp.boost, boost);
    EXPECT_EQ (distortion_gui (&amp, pageBack), 1);
    EXPECT_EQ (gui_page, gridPage);
    for (int k = 0; k < steps; ++k) // the selection is shared: the next test finds it where this one did
        distortion_gui (&amp, pageLeft);
}

// The curve the effect editor draws on an amp's page: the speaker resonance peaks at SPKRFREQ by SPKRGAIN's 20 dB x
// gain, the presence shelf lifts the top by 12 dB x PRESENCE, and each amp keeps its own curve.
TEST_F (Distortion, TheResponseCurveFollowsTheSpeakerAndPresenceSettings)
{
    // Only 106 and 107 of the numbers tried here name an amp page; their neighbours on both sides
    // give no graph.
    EXPECT_EQ (distortion_graph (105), nullptr);
    EXPECT_EQ (distortion_graph (108), nullptr);

    // Converts a frequency to the nearest point on a logarithmic axis of three decades: 20 Hz is
    // point 0, 200 Hz lies a third of the way along and 20 kHz is the last point.
    const auto pointOf = [] (double hz)
    { return (int) std::lround (std::log10 (hz / 20.0) / 3.0 * (ampGraphPoints - 1)); };
    distortion_set (&amp, DISTORT_PRESENCE, actionSetReal, 0.0f);
    distortion_set (&amp, DISTORT_SPKRFREQ, actionSetReal, 100.0f);
    distortion_set (&amp, DISTORT_SPKRGAIN, actionSetReal, 0.0f);
    // The pointer is to AmpGraph1 itself, and later calls redraw the samples behind it. Levels
    // needed for comparison are therefore copied into floats before the next setting changes.
    auto* graph = distortion_graph (106);
    ASSERT_EQ (graph, &AmpGraph1);
    EXPECT_EQ (graph->count, ampGraphPoints);
    const float flatLow = graph->samples[pointOf (100.0)];
    const float flatMid = graph->samples[pointOf (1000.0)];

    distortion_set (&amp, DISTORT_SPKRGAIN, actionSetReal, 0.5f);
    distortion_graph (106);
    EXPECT_NEAR (graph->samples[pointOf (100.0)] - flatLow, 10.0f, 1.0f) << "20 dB x 0.5 at the resonance";
    EXPECT_NEAR (graph->samples[pointOf (1000.0)], flatMid, 2.0f) << "a decade above it nothing changes";
    // Taken after the gain change, so that the presence setting is the one difference between this
    // reading and the next.
    const float topFlat = graph->samples[pointOf (8000.0)];

    distortion_set (&amp, DISTORT_PRESENCE, actionSetReal, 1.0f);
    distortion_graph (106);
    EXPECT_NEAR (graph->samples[pointOf (8000.0)] - topFlat, 12.0f, 2.0f) << "the presence shelf lifts the top";

    distortion_set (&distortion2, DISTORT_SPKRGAIN, actionSetReal, 0.0f);
    distortion_set (&distortion2, DISTORT_PRESENCE, actionSetReal, 0.0f);
    auto* other = distortion_graph (107);
    ASSERT_EQ (other, &AmpGraph2);
    // Amp 1 stands about 10 dB up at its resonance while amp 2 is flat, which leaves room for the
    // 6 dB margin.
    EXPECT_LT (other->samples[pointOf (100.0)], graph->samples[pointOf (100.0)] - 6.0f) << "amp 2 keeps its own curve";
    for (int j = 0; j < ampGraphPoints; ++j)
        ASSERT_TRUE (std::isfinite (graph->samples[j]) && std::isfinite (other->samples[j])) << j;
}
