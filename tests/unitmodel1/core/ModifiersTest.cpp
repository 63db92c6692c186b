/*
 * Checks modifiers, the slots through which a controller drives a block parameter. connectModifier
 * picks a slot, modifier_set stores a setting raw and derives its working value, and controlEffect
 * reads the source from control, applies curve and smoothing, and drives the parameter. The source
 * decides whether a slot is taken: without one it may be handed to another connection. Further
 * tests cover the patch message and the modifier page, which works on the slot in
 * modifierPageSlot.
 */
#include "unitmodel1/core/Modifiers.h"
#include "PatchModelFixture.h"
#include "unitmodel1/core/Controllers.h"

#include <cmath>

using namespace PROTOCOL1;

namespace
{
class ModifierModel : public PatchModel
{
protected:
    // The slots and control values are globals, so they are cleared after the base set-up. A test
    // also calls this directly to get an empty model in the middle.
    void SetUp() override
    {
        PatchModel::SetUp();
        for (auto& m : modifiers)
            m = {};
        installModifierHooks();
        modifier_init();
        for (auto& c : control)
            c = 0.0f;
    }

    /** Connects a slot to the block and parameter with the given source; returns the slot. */
    static int driven (int blockId, int param, int source)
    {
        const int slot = connectModifier (blockId, param);
        modifier_set (slot, modSource, 23, static_cast<float> (source));
        return slot;
    }
};
} // namespace

TEST (ModifierSolver, FitsTheQuarticThroughFivePoints)
{
    // Row k holds the powers 0 to 4 of x = k / 4, so the solution lists the polynomial's
    // coefficients from the constant upwards. At x = 1 they add up to -0.5 + 3.6667 - 8 + 5.3333 =
    // 0.5, the last target.
    const double a[5][5] = { { 1, 0, 0, 0, 0 },
                             { 1, 0.25, 0.0625, 0.015625, 0.00390625 },
                             { 1, 0.5, 0.25, 0.125, 0.0625 },
                             { 1, 0.75, 0.5625, 0.421875, 0.31640625 },
                             { 1, 1, 1, 1, 1 } };
    const double y[5] = { -0.5, 0, 0, 0, 0.5 };
    double c[5] = {};
    ASSERT_TRUE (solve5x5 (a, y, c));
    const double expected[5] = { -0.5, 3.6667, -8, 5.3333, 0 };
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR (c[k], expected[k], 1e-3) << k;

    // An all-zero matrix has no unique solution, and the solver reports that by returning false.
    const double singular[5][5] = {};
    EXPECT_FALSE (solve5x5 (singular, y, c));
}

TEST_F (ModifierModel, DefaultsGiveTheStraightLine)
{
    const int slot = driven (116, 201, 1);
    EXPECT_EQ (slot, 0);
    for (float x : { 0.0f, 0.3f, 1.0f })
    {
        // Presetting the input and switching smoothing off lets a single controlEffect call reach
        // the final output.
        modifiers[slot].input = x;
        modifiers[slot].smooth = 0.0f;
        modifiers[slot].smoothRest = 1.0f;
        // The value of source n is read from control[n + 3].
        control[1 + 3] = x;
        modifiers[slot].engaged = 1;
        controlEffect (nullptr);
        EXPECT_NEAR (modifiers[slot].output, x, 0.01f) << x;
    }
}

TEST_F (ModifierModel, DampingSetsTheSmoothingCoefficient)
{
    const int slot = driven (116, 201, 1);
    EXPECT_FLOAT_EQ (modifiers[slot].smooth, 0.0f);
    // Action 28 passes the raw word, whereas 23 passes the real value.
    modifier_set (slot, modDamping, 28, 25.0f); // about 0.1 s
    const float d = modifiers[slot].damping;
    // Smoothing advances once per 256 samples, 187.5 times a second at 48 kHz. A damping of 0.1 s
    // gives exp (-1 / 18.75), about 0.948.
    EXPECT_NEAR (modifiers[slot].smooth, std::exp (-1.0f / (d * 48000.0f / 256.0f)), 1e-5f);
}

TEST_F (ModifierModel, OutputIsLimitedAndBypassFollowsParameter255)
{
    // Parameter 255 stands for the block's bypass: a high output switches the block on, a low one
    // bypasses it.
    const int slot = driven (116, 255, 2);
    findEffect (116)->bypassed = 0;
    modifier_set (slot, modOffset, 23, 1.0f); // pushes the curve above 1
    modifiers[slot].engaged = 1;
    control[2 + 3] = 1.0f;
    controlEffect (nullptr);
    EXPECT_FLOAT_EQ (modifiers[slot].output, 1.0f);
    EXPECT_EQ (findEffect (116)->bypassed, 0);
    modifier_set (slot, modOffset, 23, 0.0f);
    control[2 + 3] = 0.0f;
    controlEffect (nullptr);
    EXPECT_LE (modifiers[slot].output, 0.5f);
    EXPECT_EQ (findEffect (116)->bypassed, 1);
}

TEST_F (ModifierModel, SlotsRunOutAndLookupsAnswer)
{
    for (int k = 0; k < modifierSlots; ++k)
        EXPECT_EQ (driven (116, 200 + k, 1), k);
    EXPECT_EQ (connectModifier (116, 240), -1);
    EXPECT_EQ (findModifier (116, 203), 3);
    EXPECT_EQ (findModifier (117, 203), -1);
    // A negative parameter answers -2, distinct from the -1 for a pair that has no slot.
    EXPECT_EQ (findModifier (116, -1), -2);
    disconnectModifier (3);
    EXPECT_EQ (findModifier (116, 203), -1);
    EXPECT_EQ (getFreeModifier(), 3);
}

TEST_F (ModifierModel, AllSeventeenModifiersRoundTripThroughAMessage)
{
    place (0, 116, 1);
    // The slots get different sources and raw values, so slots swapped in the message would show
    // up.
    for (int k = 0; k < modifierSlots; ++k)
    {
        const int slot = driven (116, 200 + k, 1 + k);
        modifier_set (slot, modSlope, 28, static_cast<float> (10 * k));
        modifier_set (slot, modOffValue, 28, static_cast<float> (200 - k));
    }
    const auto sent = dumpCurrent (0);
    const PATCH before = patch;

    // Rebuilding the model leaves the received message as the sole origin of the restored slots.
    // The message and the patch copy have to be taken before this.
    TearDown();
    SetUp();
    ASSERT_EQ (midiRcvPatch (1, 0, sent.data(), sent.size()), PatchReceive::ok);
    EXPECT_EQ (std::memcmp (patch.modifiers, before.modifiers, sizeof (patch.modifiers)), 0);
    for (int k = 0; k < modifierSlots; ++k)
        EXPECT_EQ (findModifier (116, 200 + k), k);
    EXPECT_EQ (dumpCurrent (0), sent);
}

TEST_F (ModifierModel, TakingABlockOutFreesOnlyItsSlots)
{
    place (0, 116, 1);
    place (4, 117, 1);
    driven (116, 201, 1);
    driven (117, 201, 1);
    driven (116, 202, 1);
    returnEffect (findEffect (116));
    EXPECT_EQ (findModifier (116, 201), -1);
    EXPECT_EQ (findModifier (116, 202), -1);
    // The remaining modifier keeps slot 1: freeing slots 0 and 2 does not move the others up.
    EXPECT_EQ (findModifier (117, 201), 1);
}

TEST_F (ModifierModel, NamedSettingsWriteTheirTexts)
{
    const int slot = connectModifier (116, 201);
    // A source of 40 is limited to 17, the last one, and so shows the same text. The texts lie 14
    // characters apart, indexed by setting.
    const std::tuple<int, float, const char*> cases[] = {
        { modSource, 0.0f, "NONE" },     { modSource, 9.0f, "PITCH " },   { modSource, 17.0f, "EXTRN 8" },
        { modSource, 40.0f, "EXTRN 8" }, { modAutoEngage, 3.0f, "FAST" }, { modAutoEngage, 1.0f, "SLOW" },
        { modPcReset, 1.0f, "ON" },      { modPcReset, 0.0f, "OFF" },     { modOffValue, 0.5f, "50.0 %" },
        { modOffValue, 0.0f, "5.0 %" }, // limited to 0.05
    };
    for (const auto& [setting, value, text] : cases)
    {
        modifier_set (slot, setting, 23, value);
        EXPECT_STREQ (modifierValueStr + 14 * setting, text) << setting << " = " << value;
    }
    modifier_set (slot, modStart, 23, 0.25f);
    EXPECT_STREQ (modifierValueStr + 14 * modStart, "") << "numeric settings have no text";
}

TEST_F (ModifierModel, ModifierPageConnectsOrReopensTheDrivingSlot)
{
    currentEffect = findEffect (116);
    modparam = 201;
    prev_gui_page = 3;
    gui_page = 6;
    // Cleared so that the 1 expected below proves that opening the page asks for a redraw.
    lcdFlag[0] = 0;
    modifierPageRow = 0;

    EXPECT_EQ (modifier_gui (21), 0);
    EXPECT_EQ (modifierPageSlot, 0);
    EXPECT_EQ (modifiers[0].blockId, 116);
    EXPECT_EQ (modifiers[0].param, 201);
    EXPECT_EQ (lcdFlag[0], 1);

    modifier_gui (7); // SOURCE up: the slot becomes active
    EXPECT_EQ (modifiers[0].source, 1);
    EXPECT_STREQ (modifierValueStr, "LFO 1A");

    // Re-opening finds the same slot instead of taking a second one.
    modifier_set (0, modSlope, 28, 40.0f);
    EXPECT_EQ (modifier_gui (21), 0);
    EXPECT_EQ (modifierPageSlot, 0);
    EXPECT_EQ (modifiers[0].raw[modSlope], 40);
    EXPECT_EQ (getFreeModifier(), 1);

    // Leaving returns to the page remembered in prev_gui_page.
    EXPECT_EQ (modifier_gui (10), 1);
    EXPECT_EQ (gui_page, 3);
}

TEST_F (ModifierModel, ModifierPageRowsMoveAndStayOnThePage)
{
    currentEffect = findEffect (116);
    modparam = 200;
    modifier_gui (21);
    // Messages 1 and 2 move one row, 3 and 4 jump four rows back or forward. Results are limited
    // to 0 to 10, so 8 + 4 ends at 10 and 2 - 4 at 0.
    const std::tuple<int, int, int> cases[] = {
        { 0, 2, 1 }, { 0, 1, 0 }, { 0, 4, 4 }, { 8, 4, 10 }, { 10, 2, 10 }, { 2, 3, 0 }, { 6, 3, 2 },
    };
    for (const auto& [start, message, expected] : cases)
    {
        modifierPageRow = start;
        modifier_gui (message);
        EXPECT_EQ (modifierPageRow, expected) << "from " << start << ", message " << message;
    }

    // Row 8 is AUTOENG (setting 10): the steps reach the setting behind the row, not the row number.
    modifierPageRow = 8;
    modifier_gui (7);
    EXPECT_EQ (modifiers[modifierPageSlot].autoEngage, 1);
    EXPECT_EQ (modifiers[modifierPageSlot].raw[modScale], 254) << "SCALE untouched";
}

TEST_F (ModifierModel, ModifierPageNeverEditsASlotItDoesNotOwn)
{
    currentEffect = findEffect (116);
    modparam = 201;
    modifier_gui (21);
    ASSERT_EQ (modifierPageSlot, 0);
    // The page's slot has no source yet, so another connection may take it over.
    ASSERT_EQ (connectModifier (117, 200), 0);
    modifierPageRow = 0;
    // The page still remembers slot 0, which now belongs to block 117. It must check the owner
    // before stepping, or it would give the other block's slot a source.
    modifier_gui (7);
    EXPECT_EQ (modifiers[0].source, 0);
    EXPECT_EQ (modifiers[0].blockId, 117);

    for (int k = 0; k < modifierSlots; ++k)
        driven (117, 200 + k, 1);
    modparam = 202;
    // With no slot free the page opens with -1, and the step that follows must leave the existing
    // slots with their owner.
    modifier_gui (21);
    EXPECT_EQ (modifierPageSlot, -1) << "all slots taken";
    modifier_gui (7);
    for (int k = 0; k < modifierSlots; ++k)
        EXPECT_EQ (modifiers[k].blockId, 117);
}

TEST_F (ModifierModel, DrivingTheShownBlockAsksForARedraw)
{
    place (5, 116, 1);
    place (9, 117, 1);
    const int slot = driven (116, 201, 1);
    modifiers[slot].engaged = 1;
    // A redraw is requested when the block page, 3, is open and the cell under the cursor holds
    // the driven block. Cell 60 lies beyond the 48 cells and must not match.
    const std::tuple<int, int, int> cases[] = {
        { 3, 5, 1 },  // the block page of the driven block
        { 2, 5, 0 },  // the grid page
        { 3, 9, 0 },  // another block's page
        { 3, 60, 0 }, // a cursor outside the grid
    };
    for (const auto& [page, cell, expected] : cases)
    {
        gui_page = page;
        position = cell;
        // Cleared in each round, since a request from the round before would otherwise still be
        // set.
        lcdFlag[0] = 0;
        control[1 + 3] = 0.5f;
        controlEffect (nullptr);
        EXPECT_EQ (lcdFlag[0], expected) << "page " << page << ", cell " << cell;
    }
}
