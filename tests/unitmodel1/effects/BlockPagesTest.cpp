#include "unitmodel1/effects/BlockPages.h"
#include "../core/PatchModelFixture.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/output.h"

#include <cstring>
#include <tuple>
#include <vector>

using namespace PROTOCOL1;

namespace
{
// A five-knob page over parameters 4, 0, 7, 2, 9 of a stand-in block; knobs 0, 2 and 4 drive members.
const int32_t testKnobmap[5] = { 4, 0, 7, 2, 9 };
// Runs parallel to testKnobmap: knob 2 edits parameter 7 and drives member 201. An entry of -1
// marks a knob without a member.
const int32_t testModifierMap[5] = { 200, -1, 201, -1, 202 };
const char* const testLabels[5][2] = { { "A", "" }, { "B", "" }, { "C", "" }, { "D", "" }, { "E", "" } };
const KNOBPAGE testPage { 5, testKnobmap, testLabels, testModifierMap, nullptr, 0, nullptr, true };
const char* const twoTabs[2] = { "ONE", "TWO" };
const float testDefaults[3] = { 0.0f, 0.0f, 0.0f }; // the stand-in setter turns 23 with 0 into its default 3 + p

// Clears the modifiers and fills modconn with 77, a marker the tests use to tell untouched entries
// from written ones. The block needs at least ten parameters because testKnobmap reaches parameter
// 9.
class BlockPages : public PatchModel
{
protected:
    void SetUp() override
    {
        PatchModel::SetUp();
        for (auto& m : modifiers)
            m = {};
        modifier_init();
        gui_page = blockPage;
        prev_gui_page = 0;
        modparam = 0;
        for (auto& entry : modconn)
            entry = 77;
        block = findEffect (116);
        ASSERT_NE (block, nullptr);
        ASSERT_GE (block->numParams, 10);
    }

    BLOCK* block = nullptr;
};

bool sameDisplay (const LCD& a, const LCD& b)
{
    return std::memcmp (a.pixels, b.pixels, sizeof (a.pixels)) == 0;
}
} // namespace

// Selection is taken modulo the five knobs: 7 becomes 2 and -1 becomes 4, so a stale position
// cannot index past the page's tables.
TEST_F (BlockPages, KnobSelectionWrapsAroundThePage)
{
    const std::tuple<int, int, int> cases[] = {
        { 0, pageLeft, 4 },                                         // left of the first knob: the last
        { 4, pageRight, 0 },                                        // right of the last: the first
        { 2, pageLeft, 1 },  { 2, pageRight, 3 }, { 2, pageUp, 2 }, // one-row pages ignore up and down
        { 7, 0, 2 }, // a position left by a bigger page is wrapped before it is used
        { -1, 0, 4 },
    };
    for (const auto& [start, message, expected] : cases)
    {
        int selection = start;
        knobPage (block, message, &selection, testPage);
        EXPECT_EQ (selection, expected) << "from " << start << ", message " << message;
    }
}

TEST_F (BlockPages, StepKeysChangeOnlyTheSelectedParameter)
{
    for (const int message : { pageStepUp, pageStepDown })
    {
        // Knob 2 maps to parameter 7, the number expected in the logged call; the key message
        // itself arrives as the action.
        int selection = 2;
        FakeBlocks::calls.clear();
        const PATCH before = patch;
        EXPECT_EQ (knobPage (block, message, &selection, testPage), 0);
        ASSERT_EQ (FakeBlocks::calls.size(), 1u);
        EXPECT_EQ (FakeBlocks::calls[0].parameter, 7);
        EXPECT_EQ (FakeBlocks::calls[0].action, message);
        EXPECT_EQ (std::memcmp (&before, &patch, sizeof (PATCH)), 0) << "the stand-in setter ignores steps";
    }
}

// A result of 1 tells the caller that another page has taken over. Before that, modparam gets the
// member to edit and prev_gui_page the page to return to.
TEST_F (BlockPages, EnterOpensTheModifierPageOnlyOnADrivenKnob)
{
    int selection = 1; // no member behind it
    EXPECT_EQ (knobPage (block, pageEnter, &selection, testPage), 0);
    EXPECT_EQ (gui_page, blockPage);
    EXPECT_EQ (modparam, 0);

    selection = 2;
    EXPECT_EQ (knobPage (block, pageEnter, &selection, testPage), 1);
    EXPECT_EQ (modparam, 201);
    EXPECT_EQ (prev_gui_page, blockPage);
    EXPECT_EQ (gui_page, modifierPage);
}

TEST_F (BlockPages, IndicatorsAreRefreshedOnlyForThePageControls)
{
    const int slot = connectModifier (116, 201);
    modifier_set (slot, modSource, actionSetReal, 3.0f);
    int selection = 0;
    knobPage (block, pageStepUp, &selection, testPage);
    EXPECT_EQ (modconn[2], 77) << "only messages 5, 6 and 21 refresh the indicators";

    knobPage (block, pageNext, &selection, testPage);
    // Three outcomes: the slot number for a connected member, -1 for a member without a modifier
    // (knobs 0 and 4) and -2 for a knob with no member (1 and 3).
    const int expected[5] = { -1, -2, slot, -2, -1 };
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (modconn[k], expected[k]) << k;
    EXPECT_EQ (modconn[5], 77) << "nothing beyond the page's own entries";
    // Passes by returning: with a null table the count of 3 must not lead to a read.
    findModifiers (116, 3, nullptr, pageReapply); // no table: nothing to look up
}

TEST_F (BlockPages, FrameResetsReappliesAndLeaves)
{
    int page = 0;
    const PAGEFRAME frame { 1, nullptr, nullptr, testDefaults, 3, nullptr, 0 };
    // Raw values of 100 + p differ from the defaults, so the later reset has to change each one to
    // pass.
    for (int p = 0; p < block->numParams; ++p)
        block->params[p] = 100 + p;

    const PATCH before = patch;
    FakeBlocks::calls.clear();
    EXPECT_TRUE (blockPageFrame (block, pageReapply, &page, frame));
    EXPECT_EQ (std::memcmp (&before, &patch, sizeof (PATCH)), 0) << "re-applying keeps every raw value";
    ASSERT_EQ (static_cast<int> (FakeBlocks::calls.size()), block->numParams);
    for (int p = 0; p < block->numParams; ++p)
    {
        EXPECT_EQ (FakeBlocks::calls[(size_t) p].parameter, p);
        EXPECT_EQ (FakeBlocks::calls[(size_t) p].action, actionReapply);
    }

    // testDefaults holds three entries, yet the loop covers the block's full parameter count, so
    // parameters beyond the table have to be reset too.
    EXPECT_TRUE (blockPageFrame (block, pageReset, &page, frame));
    for (int p = 0; p < block->numParams; ++p)
        EXPECT_EQ (block->params[p], FakeBlocks::defaultOf (p)) << p;

    // Copied before leaving, so a redraw by pageBack would show up as a difference in the pixels.
    const LCD shown = lcd;
    FakeBlocks::calls.clear();
    EXPECT_FALSE (blockPageFrame (block, pageBack, &page, frame));
    EXPECT_EQ (gui_page, gridPage);
    EXPECT_TRUE (FakeBlocks::calls.empty());
    EXPECT_TRUE (sameDisplay (shown, lcd)) << "leaving draws nothing";
}

// Unlike knobs, pages stop at both ends. A page index of 5 left over from another type is brought
// back to 1, the last of two.
TEST_F (BlockPages, PagesMoveWithinTheType)
{
    const PAGEFRAME two { 2, twoTabs, nullptr, nullptr, 0, nullptr, 0 };
    const std::tuple<int, int, int> cases[] = {
        { 0, pageNext, 1 }, { 1, pageNext, 1 }, { 1, pagePrevious, 0 }, { 0, pagePrevious, 0 }, { 5, 0, 1 },
    };
    for (const auto& [start, message, expected] : cases)
    {
        int page = start;
        EXPECT_TRUE (blockPageFrame (block, message, &page, two));
        EXPECT_EQ (page, expected) << "from " << start << ", message " << message;
    }

    const char* const names[6] = { "P1", "P2", "P3", "P4", "P5", "P6" };
    TABBARINFO bar { 6, 0, 0, 0, 100, names };
    const PAGEFRAME many { 6, nullptr, &bar, nullptr, 0, nullptr, 0 };
    int page = 4;
    EXPECT_TRUE (blockPageFrame (block, pageNext, &page, many));
    EXPECT_EQ (page, 5);
    // The tab bar follows the page, and its window from first to last has to contain the current
    // tab.
    EXPECT_EQ (bar.current, 5);
    EXPECT_LE (bar.first, 5);
    EXPECT_GE (bar.last, 5);
}

// The end centres fit an even pitch: (116 - 11) / 5 = 21 for six knobs, (111 - 15) / 4 = 24 for
// five and (105 - 21) / 3 = 28 for four.
TEST_F (BlockPages, KnobCentresFollowTheRowLayouts)
{
    const std::tuple<int, int, int> cases[] = {
        { 6, 0, 11 }, { 6, 5, 116 }, { 5, 0, 15 }, { 5, 4, 111 }, { 4, 0, 21 }, { 4, 3, 105 }, { 3, 1, 64 },
    };
    for (const auto& [count, index, x] : cases)
        EXPECT_EQ (knobCentre (count, index).x, x) << count << " knobs, knob " << index;
    EXPECT_EQ (knobCentre (5, 2, 36).y, 36);
}

//======================================================================================================================
namespace
{
class OutputPages : public ::testing::Test
{
protected:
    // Registration comes after the registry reset, which would otherwise drop it, and before
    // initEffects, which builds the blocks the tests use.
    void SetUp() override
    {
        resetBlockRegistry();
        modelHooks = {};
        patch = {};
        output_register();
        initEffects();
        outputPagePosition = 0;
        fxloopPage = 0;
        patchEdited = 0;
        gui_page = blockPage;
    }

    void TearDown() override
    {
        deleteEffects();
        resetBlockRegistry();
    }
};
} // namespace

TEST_F (OutputPages, BothBlocksCarryTheirPageFunctions)
{
    EXPECT_EQ (output1.header.page, output_gui);
    EXPECT_EQ (fxloop1.header.page, fxloop_gui);
}

// Up and down move by four, left and right by one, within 0 to 8. So 6 plus 4 stops at 8, and
// right from 3 runs on to 4 in the next row.
TEST_F (OutputPages, TwoRowSelectionIsClampedNotWrapped)
{
    const std::tuple<int, int, int> cases[] = {
        { 0, pageDown, 4 }, { 4, pageDown, 8 }, { 6, pageDown, 8 },  { 8, pageRight, 8 }, { 0, pageLeft, 0 },
        { 0, pageUp, 0 },   { 5, pageUp, 1 },   { 3, pageRight, 4 }, { 8, pageUp, 4 },
    };
    for (const auto& [start, message, expected] : cases)
    {
        outputPagePosition = start;
        EXPECT_EQ (output_gui (&output1, message), 0);
        EXPECT_EQ (outputPagePosition, expected) << "from " << start << ", message " << message;
    }
}

TEST_F (OutputPages, StepsEditTheSelectedRowAndMarkThePatch)
{
    outputPagePosition = 5; // BAL2
    // A snapshot of the full parameter array, to show that the step touched nothing but the
    // selected balance.
    std::vector<int32_t> before (output1.header.params, output1.header.params + OUTPUT_NUMPARAMS);
    output_gui (&output1, pageStepUp);
    EXPECT_EQ (output1.header.params[OUTPUT_PAN2], 128) << "one step right of centre";
    for (int p = 0; p < OUTPUT_NUMPARAMS; ++p)
    {
        if (p != OUTPUT_PAN2)
        {
            EXPECT_EQ (output1.header.params[p], before[(size_t) p]) << p;
        }
    }
    EXPECT_EQ (patchEdited, 1);
    EXPECT_GT (output1.rightGains[1], output1.leftGains[1]) << "row 2 leans right";

    // Cleared so that the mark seen below can come only from the reset, which returns the balance
    // to its centre, 127.
    patchEdited = 0;
    output_gui (&output1, pageReset);
    EXPECT_EQ (output1.header.params[OUTPUT_PAN2], 127);
    EXPECT_EQ (patchEdited, 1);

    EXPECT_EQ (output_gui (&output1, pageBack), 1);
    EXPECT_EQ (gui_page, gridPage);
}

// Page 0 edits the send rows, page 1 the mixer. Both pages write into fxloop1, so the same
// parameter of output1 has to keep its 127.
TEST_F (OutputPages, EffectsLoopHasASendAndAMixPage)
{
    EXPECT_EQ (fxloop_gui (&fxloop1, pageNext), 0);
    EXPECT_EQ (fxloopPage, 1);

    // The mixer page offers LEVEL, BAL and BYP MODE (parameters 9, 10, 11) from the level knob on.
    for (int i = 0; i < 4; ++i)
        fxloop_gui (&fxloop1, pageLeft);
    const int levelBefore = fxloop1.header.params[OUTPUT_LEVEL];
    fxloop_gui (&fxloop1, pageStepUp);
    EXPECT_EQ (fxloop1.header.params[OUTPUT_LEVEL], levelBefore + 1);

    // One knob to the right of level is balance, whose member is 202.
    fxloop_gui (&fxloop1, pageRight);
    EXPECT_EQ (fxloop_gui (&fxloop1, pageEnter), 1);
    EXPECT_EQ (modparam, 202);
    EXPECT_EQ (gui_page, modifierPage);

    // Enter switched to the modifier page, so the block page is restored by hand before the next
    // key.
    gui_page = blockPage;
    fxloop_gui (&fxloop1, pagePrevious);
    EXPECT_EQ (fxloopPage, 0);
    // Puts the selection on the first send row, so the step reaches OUTPUT_LEVEL1.
    outputPagePosition = 0;
    fxloop_gui (&fxloop1, pageStepUp);
    EXPECT_EQ (fxloop1.header.params[OUTPUT_LEVEL1], 128) << "the send page edits the loop's own rows";
    EXPECT_EQ (output1.header.params[OUTPUT_LEVEL1], 127);

    EXPECT_EQ (fxloop_gui (&fxloop1, pageBack), 1);
    EXPECT_EQ (gui_page, gridPage);
}
