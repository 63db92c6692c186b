/*
 * Checks the modifiers, which carry a control value through a curve and damping to a block's
 * parameter or bypass, and the links between blocks on the grid. A test connects a modifier, gives
 * it a source, writes a value into the control array and calls controlEffect for one pass. The
 * result is read from the modifier record, the patch word or the block's bypass. Output follows
 * the source only once the record's changed field is set, so several tests set it by hand first.
 */
#include "unitmodel2/Protocol2Modifiers.h"
#include "core/SettingsKeys.h"
#include "core/fixtures/ModelFixtures.h"
#include "unitmodel2/Protocol2Controllers.h"
#include "unitmodel2/Protocol2Params.h"
#include "unitmodel2/Protocol2Routing.h"

#include <gtest/gtest.h>

using namespace PROTOCOL2;

namespace
{
struct Protocol2Mods : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (model.loaded);
        // The version is global, so it is fixed here and does not depend on an earlier test.
        gQOR_FX_FIRMWARE_VERSION_MAJOR = 7;
        gQOR_FX_FIRMWARE_VERSION_MINOR = 10;
        modifier_init();
    }
    void TearDown() override { setHostHooks ({}); }

    // Ids start at 100. There is no range check, so the 0 that a failed connection returns must
    // not be passed in.
    static MODIFIER& mod (int id) { return getModifiers()[id - 100]; }

    /** A modifier on the wah's parameter 3 driven by manual value A (source 22, control[25]). */
    static int connectManual (int effect = 124, int parameter = 3)
    {
        const int id = connectModifier (effect, parameter);
        // Connecting only sets the target; the source makes the modifier active.
        modifier_set (id, 0, actionSetValue, 22);
        return id;
    }

    ModelFixtures::SecondGenModel model;
};
} // namespace

TEST_F (Protocol2Mods, DefaultCurveIsTheStraightLine)
{
    const int id = connectManual();
    ASSERT_EQ (id, 100);
    auto& m = mod (id);
    // Slope 1 and offset 0 pass the input through unchanged, as the 0.3 below shows.
    EXPECT_FLOAT_EQ (m.curveLow[1], 1.0f);
    EXPECT_FLOAT_EQ (m.curveLow[2], 0.0f);
    EXPECT_FLOAT_EQ (m.curveHigh[1], 1.0f);

    modifier_set (id, 7, actionSetValue, 0); // no damping
    EXPECT_FLOAT_EQ (m.decay, 0.0f);
    // An attack of 1 lets the output reach its goal in a single pass, which the one call of
    // controlEffect relies on.
    EXPECT_FLOAT_EQ (m.attack, 1.0f);

    m.changed = 1;
    getControl()[25] = 0.3f;
    controlEffect (nullptr);
    EXPECT_NEAR (m.output, 0.3f, 1e-5f);
    EXPECT_NEAR (getModifierGraph()->data[69], 1.0f, 1e-5f);
    EXPECT_NEAR (getModifierGraph()->data[0], 0.0f, 1e-5f);
}

TEST_F (Protocol2Mods, OutputDrivesTheTargetsRawWord)
{
    const int id = connectManual();
    modifier_set (id, 7, actionSetValue, 0);
    modifier_set (id, 1, actionSetValue, 0); // the target's shown range is 0 .. 10
    modifier_set (id, 2, actionSetValue, 10);
    auto& m = mod (id);
    // Limits of 0 and 10 span the whole shown range, so they become base 0 and range 1. A control
    // value of 0.5 then gives half of 65534, which is 32767.
    EXPECT_NEAR (m.range, 1.0f, 1e-4f);
    EXPECT_NEAR (m.base, 0.0f, 1e-4f);
    m.changed = 1;
    getControl()[25] = 0.5f;
    controlEffect (nullptr);
    EXPECT_NEAR (getPatch()[2604 + 3], 32767, 2);
}

TEST_F (Protocol2Mods, ProgramChangeResetWaitsForTheSourceToMove)
{
    const int id = connectManual();
    modifier_set (id, 11, actionSetValue, 1);
    modifier_set (id, 7, actionSetValue, 0);
    getControl()[25] = 0.2f;
    // Takes an index, not an id, and notes the source's present value of 0.2 as the point from
    // which movement is measured. The control value therefore has to be written first.
    modifier_update (id - 100, 0);
    auto& m = mod (id);
    ASSERT_EQ (m.changed, 0);

    const float outputBefore = m.output;
    // A move of 0.04 is too small to release the modifier; the later value of 0.3 is far enough
    // from 0.2.
    getControl()[25] = 0.24f;
    controlEffect (nullptr);
    EXPECT_EQ (m.changed, 0);
    EXPECT_FLOAT_EQ (m.output, outputBefore);
    getControl()[25] = 0.3f;
    controlEffect (nullptr);
    EXPECT_EQ (m.changed, 1);
    EXPECT_NEAR (m.output, 0.3f, 1e-5f);
}

TEST_F (Protocol2Mods, AutoEngageBypassesAfterTheHoldAndEngagesAtOnce)
{
    auto* wah = findEffect (124);
    const int id = connectManual();
    modifier_set (id, 10, actionSetValue, 3);
    auto& m = mod (id);
    m.changed = 1;
    setParamVal (124, 1001, 1);
    ASSERT_EQ (wah->bypassed, 1);

    getControl()[25] = 0.5f;
    // Makes the step to 0.5 count as movement in the very next pass.
    m.lastValue = 0.0f;
    controlEffect (nullptr);
    EXPECT_EQ (wah->bypassed, 0) << "a moving source engages the block at once";
    EXPECT_EQ (m.engageCount, 299);
    controlEffect (nullptr);
    EXPECT_EQ (m.engageCount, 299) << "rests while the source is active";

    getControl()[25] = 0.0f;
    int blocks = 0;
    // The limit of 1000 ends the loop even if the block is never bypassed; the count below would
    // then fail.
    while (wah->bypassed == 0 && blocks < 1000)
    {
        controlEffect (nullptr);
        ++blocks;
    }
    EXPECT_EQ (blocks, 298);

    getControl()[25] = 0.6f;
    controlEffect (nullptr);
    EXPECT_EQ (wah->bypassed, 0);
}

TEST_F (Protocol2Mods, AutoEngageOffLeavesTheBypassAlone)
{
    auto* wah = findEffect (124);
    const int id = connectManual();
    mod (id).changed = 1;
    setParamVal (124, 1001, 1);
    getControl()[25] = 0.5f;
    controlEffect (nullptr);
    EXPECT_EQ (wah->bypassed, 1);
}

TEST_F (Protocol2Mods, ConnectFindAndDisconnect)
{
    // Fills each record in turn, and ids are handed out in rising order.
    for (int k = 0; k < numModifiers; ++k)
        ASSERT_EQ (connectManual (124, k), 100 + k);
    // With no record free the result is 0, whereas a search that finds nothing returns -1.
    EXPECT_EQ (connectModifier (124, 30), 0);
    EXPECT_EQ (findModifier (124, 5), 105);
    EXPECT_EQ (findModifier (124, -1), -1);
    EXPECT_EQ (findModifier (125, 5), -1);

    disconnectModifier (105);
    EXPECT_EQ (findModifier (124, 5), -1);
    EXPECT_EQ (getFreeModifier(), 105);
    // Each record takes 15 patch words from word 106 on, so record 5 starts at 181; its source is
    // cleared there too.
    EXPECT_EQ (getPatch()[106 + 15 * 5], 0);
    disconnectModifier (99); // ignored
}

TEST_F (Protocol2Mods, BypassTargetUsesTheGlobalDescription)
{
    // Parameter 255 stands for the block's bypass and has no description of its own in the block.
    const int id = connectManual (124, 255);
    auto& m = mod (id);
    EXPECT_EQ (m.info, &globalBypParamInfo);
    EXPECT_EQ (m.scaleKind, 1);
    modifier_set (id, 7, actionSetValue, 0);
    m.changed = 1;
    getControl()[25] = 0.9f;
    controlEffect (nullptr);
    EXPECT_EQ (findEffect (124)->bypassed, 1);
}

TEST_F (Protocol2Mods, ModifiersReachTheDialogs)
{
    // Static, so the lambda can count without a capture; it is reset because the value survives a
    // repeated run.
    static int calls = 0;
    calls = 0;
    HostHooks hooks;
    hooks.sendModifierMessage = [] (void*, MODIFIER* records)
    {
        EXPECT_EQ (records, getModifiers());
        ++calls;
    };
    setHostHooks (hooks);
    controlEffect (nullptr);
    EXPECT_EQ (calls, 0) << "nothing to tell without a source";
    connectManual();
    controlEffect (nullptr);
    EXPECT_EQ (calls, 1);
}

TEST_F (Protocol2Mods, RoutingDropsLinksToEmptyCells)
{
    auto** grid = getEffectsGrid();
    // Clears the grid so that blocks from the loaded patch add no links.
    for (int c = 0; c < numGridCells; ++c)
        grid[c] = getNullEffect();
    auto* amp = findEffect (106);
    auto* cab = findEffect (108);
    auto* chorus = findEffect (116);
    // Cells are numbered column * 4 + row, so the amp is in cell 20 and the cab in cell 16.
    grid[5 * 4 + 0] = amp;    // column 5, row 0
    grid[4 * 4 + 0] = cab;    // column 4, row 0; row 2 of column 4 stays empty
    grid[0 * 4 + 2] = chorus; // column 0, row 2
    grid[11 * 4 + 1] = findEffect (200);
    int32_t* patch = getPatch();
    // Each cell has two patch words from word 11 on, and the first is a mask of rows in the column
    // before. Here 5 means rows 0 and 2; row 2 is empty there, so its bit is dropped and 1
    // remains.
    patch[11 + 2 * 20] = 5;
    patch[11 + 2 * 2] = 0xF;
    patch[11 + 2 * 7] = 9; // an empty cell

    refreshRoutes();
    EXPECT_EQ (patch[11 + 2 * 20], 1);
    EXPECT_EQ (amp->inputs[0], cab);
    EXPECT_EQ (amp->inputs[2], nullptr);
    // Column 0 has no column before it, so the mask shrinks to the cell's own row, 1 << 2 = 4, and
    // the chorus is fed by block 139.
    EXPECT_EQ (patch[11 + 2 * 2], 4);
    EXPECT_EQ (chorus->inputs[0], findEffect (139));
    EXPECT_EQ (chorus->inputs[2], nullptr);
    EXPECT_EQ (patch[11 + 2 * 7], 0);
    auto* output = findEffect (140);
    // The output block takes its inputs from the last column, one per row, so the shunt in row 1
    // arrives at input 1.
    EXPECT_EQ (output->inputs[1], findEffect (200));
    EXPECT_EQ (output->inputs[0], nullptr);
}

TEST_F (Protocol2Mods, TakingABlockOutDisconnectsItsActiveModifiers)
{
    const int a = connectManual (124, 1);
    const int b = connectManual (124, 2);
    const int idle = connectModifier (124, 3); // targeted, no source
    auto* wah = getEffect (findEffect (124));
    EXPECT_EQ (wah->inUse, 1);
    returnEffect (wah);
    EXPECT_EQ (wah->inUse, 0);
    EXPECT_EQ (mod (a).source, 0);
    EXPECT_EQ (mod (b).source, 0);
    // Without a source the modifier is not active, so it keeps its target when the block is taken
    // out.
    EXPECT_EQ (mod (idle).effect, 124);

    // Asking for the null block returns that block and clears patch word 12; the 77 makes the
    // clearing visible.
    getPatch()[12] = 77;
    EXPECT_EQ (getEffect (getNullEffect()), getNullEffect());
    EXPECT_EQ (getPatch()[12], 0);
}
