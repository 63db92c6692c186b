/*
 * Checks that the grid hooks report cells, inputs and bypass, return blocks and find modifiers.
 */
#include "unitmodel1/core/GridLinkHooks.h"
#include "PatchModelFixture.h"

using namespace PROTOCOL1;

TEST_F (PatchModel, GridLinkSeesTheModelGridAndReturnsBlocks)
{
    juce::CriticalSection lock;
    auto hooks = makeFirstGenerationGridHooks (&lock);
    // Cells count down columns of four, so 0, 4 and 8 share row 0 in neighbouring columns.
    place (0, 106, 1);
    place (4, 200, 1);
    place (8, 112, 1);
    findEffect (112)->bypassed = 1;
    refreshRoutes();

    const auto grid = hooks.getModelGrid();
    EXPECT_EQ (grid[0].effectId, 106);
    EXPECT_EQ (grid[0].inputs[0], 139) << "column 0 is fed by the input block";
    EXPECT_EQ (grid[4].kind, 1);
    EXPECT_EQ (grid[8].inputs[0], 200);
    EXPECT_TRUE (grid[8].bypassed);
    EXPECT_EQ (grid[1].effectId, 0);

    hooks.returnEffect (8);
    EXPECT_EQ (findEffect (112)->inUse, 0);
    hooks.returnEffect (48); // outside the grid: nothing
    // A modifier row holds its source in word 0, the block in 6 and the parameter in 7.
    patch.modifiers[2][0] = 3;
    patch.modifiers[2][6] = 106;
    patch.modifiers[2][7] = 201;
    EXPECT_EQ (hooks.findModifier (106, 201), 2);
    EXPECT_EQ (hooks.findModifier (106, 202), -1);
}
