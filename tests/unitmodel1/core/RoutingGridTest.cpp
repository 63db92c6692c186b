/*
 * Tests the routing grid, where cells run down columns of four, so cell 9 is column 2, row 1.
 * patch.grid holds a block ID and a routing word per cell, whose bits pick rows of the column
 * before; refreshRoutes turns these words into the blocks' input pointers. Most of the tests place
 * blocks, then refresh, connect, swap or delete, and check the words together with the pointers,
 * which have to agree.
 */
#include "PatchModelFixture.h"

using namespace PROTOCOL1;

namespace
{
BLOCK* at (int cell)
{
    return effects_grid[cell];
}
} // namespace

TEST_F (PatchModel, EveryCellStartsEmptyAndTheAccessorsAreStable)
{
    EXPECT_EQ (getEffectsGrid(), effects_grid);
    EXPECT_EQ (getNullEffect(), &nulleff);
    EXPECT_EQ (getPatchStruct(), &patch);
    EXPECT_EQ (getEffectsPool(), effects_pool);
    for (int cell = 0; cell < gridCells; ++cell)
        EXPECT_EQ (at (cell), &nulleff) << cell;
}

TEST_F (PatchModel, GetAndReturnKeepTheInUseFlag)
{
    auto* amp = findEffect (106);
    EXPECT_EQ (getEffect (amp), amp);
    EXPECT_EQ (amp->inUse, 1);
    // Set by hand to show that returnEffect clears inputs as well as the flag.
    amp->inputs[2] = amp;
    returnEffect (amp);
    EXPECT_EQ (amp->inUse, 0);
    EXPECT_EQ (amp->inputs[2], nullptr);

    gridposition = 6;
    patch.grid[6][0] = 106;
    EXPECT_EQ (getEffect (&nulleff), &nulleff);
    // Fetching the empty effect clears the ID of the cell at gridposition, here 6.
    EXPECT_EQ (patch.grid[6][0], 0);
    gridposition = 1;
}

TEST_F (PatchModel, ReturnEffectReleasesOnlyItsOwnModifiers)
{
    static std::vector<int> released;
    released.clear();
    modelHooks.disconnectModifiersOf = [] (int id) { released.push_back (id); };
    returnEffect (&nulleff);
    returnEffect (findEffect (112));
    EXPECT_EQ (released, std::vector<int> { 112 });
}

TEST_F (PatchModel, RefreshDerivesInputsFromTheRoutingWords)
{
    place (1, 106, 0);  // column 0 row 1: word reset to its own row
    place (5, 200, 2);  // shunt in column 1 from row 1
    place (10, 112, 2); // column 2 row 2, from the shunt
    place (44, 110, 0);
    place (47, 201, 0); // a shunt feeds the output too
    place (9, 108, 1);  // from row 0 of column 1, which is empty
    // Cell 1 has no column before it, so its word becomes 1 << 1 = 2 and its input is 139. Cell 9
    // asks for row 0 of column 1, cell 4, which is empty.
    refreshRoutes();
    EXPECT_EQ (patch.grid[1][1], 2);
    EXPECT_EQ (at (1)->inputs[0], findEffect (139));
    EXPECT_EQ (at (5)->inputs[1], at (1));
    EXPECT_EQ (at (10)->inputs[1], at (5)) << "a shunt keeps the path";
    EXPECT_EQ (patch.grid[9][1], 0) << "a connection from an empty cell is removed";
    auto* output = findEffect (140);
    EXPECT_EQ (output->inputs[0], at (44));
    // Cells 44 to 47 feed the output, one input per row; cell 45 is empty.
    EXPECT_EQ (output->inputs[1], nullptr);
    EXPECT_EQ (output->inputs[3], at (47));
}

TEST_F (PatchModel, ConnectEffectsModes)
{
    place (0, 106, 1);
    place (4, 108, 0);
    refreshRoutes();
    const std::tuple<const char*, int, int, int, int, int> cases[] = {
        // name, source, target, mode, result, target word afterwards
        { "set", 0, 4, 1, 1, 1 },
        { "toggle off", 0, 4, 0, 1, 0 },
        { "toggle on", 0, 4, 0, 1, 1 },
        { "clear", 0, 4, 2, 1, 0 },
        { "unknown mode", 0, 4, 7, 1, 0 },
        { "from an empty cell", 1, 4, 1, 0, 0 },
        { "into an empty cell", 0, 5, 1, 0, 0 },
    };
    // The cases build on each other: the first toggle clears the bit that set left, and the next
    // one sets it again.
    for (const auto& [name, source, target, mode, result, word] : cases)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (connectEffects (source, target, mode), result);
        EXPECT_EQ (patch.grid[4][1], word);
        EXPECT_EQ (at (4)->inputs[0], word != 0 ? at (0) : nullptr);
    }
}

TEST_F (PatchModel, ConnectToTheOutputAndFromTheInput)
{
    place (46, 110, 0);
    EXPECT_EQ (connectEffects (46, outputPseudoCell, 1), 1);
    EXPECT_EQ (findEffect (140)->inputs[2], at (46));
    // Cell 2 is row 2, hence 1 << 2 = 4.
    place (2, 106, 0);
    EXPECT_EQ (connectEffects (inputPseudoCell, 2, 1), 1);
    EXPECT_EQ (patch.grid[2][1], 4) << "column 0 takes its own row's bit";
    EXPECT_EQ (connectEffects (200, 4, 1), 0) << "outside the grid changes nothing";
}

TEST_F (PatchModel, SwapUpDownCarriesConnections)
{
    place (21, 106, 0); // column 5 row 1
    place (22, 107, 0); // column 5 row 2
    place (25, 112, 2); // column 6 row 1 takes row 1 only
    refreshRoutes();
    // The source moves from row 1 to row 2, so the word of cell 25 goes from 2 to 4 and block 112
    // keeps its input.
    swapEffectsUD (21, 22);
    EXPECT_EQ (at (22), findEffect (106));
    EXPECT_EQ (patch.grid[25][1], 4);
    EXPECT_EQ (at (25)->inputs[2], findEffect (106));
}

TEST_F (PatchModel, SwapLeftRightLeavesConnectionsWithTheCells)
{
    place (8, 106, 0);  // column 2 row 0
    place (9, 107, 0);  // column 2 row 1
    place (12, 112, 3); // column 3 row 0 from rows 0 and 1
    place (16, 113, 0); // column 4 row 0
    refreshRoutes();
    // Word 3 stays with cell 12, so the arriving block 113 takes over inputs 106 and 107, and 112
    // gets the 0 of cell 16.
    swapEffectsLR (12, 16);
    EXPECT_EQ (at (12), findEffect (113));
    EXPECT_EQ (at (12)->inputs[0], findEffect (106));
    EXPECT_EQ (at (12)->inputs[1], findEffect (107));
    EXPECT_EQ (patch.grid[12][0], 113);
    EXPECT_EQ (patch.grid[16][0], 112);
    EXPECT_EQ (patch.grid[16][1], 0);
}

TEST_F (PatchModel, DeleteRoutesClearsOneWord)
{
    place (0, 106, 1);
    place (4, 108, 1);
    refreshRoutes();
    deleteRoutes (4);
    EXPECT_EQ (patch.grid[4][1], 0);
    EXPECT_EQ (at (4)->inputs[0], nullptr);
}
