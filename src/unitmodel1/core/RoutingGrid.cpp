/*
 * Holds the grid of placed blocks and keeps its wiring consistent. The routing words in patch.grid
 * are the source from which the blocks' input pointers are rebuilt. deleteRoutes, connectEffects
 * and the two swaps change words or cells first and then end in refreshRoutes, which drops bits
 * that point at empty cells before it sets the pointers. getEffect and returnEffect do not rewire
 * the grid, so a caller that fills or empties a cell has to refresh afterwards.
 */
#include "unitmodel1/core/RoutingGrid.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/SignalKit.h"

#include <utility>

namespace PROTOCOL1
{
BLOCK* effects_grid[gridCells] = {};
int32_t gridposition = 1;

namespace
{
BLOCK* blockById (int id) noexcept
{
    return findEffect (id);
}

// effects_grid starts as null pointers until clearGrid runs, so a null cell is read as the empty
// block and callers never have to test for null. The cell number must already be in range.
BLOCK* cellBlock (int cell) noexcept
{
    return effects_grid[cell] != nullptr ? effects_grid[cell] : &nulleff;
}

bool isEmptyCell (int cell) noexcept
{
    return cellBlock (cell)->type == 0;
}

int32_t& routingWord (int cell) noexcept
{
    return patch.grid[cell][1];
}

bool isCell (int index) noexcept
{
    return index >= 0 && index < gridCells;
}
} // namespace

void clearGrid() noexcept
{
    for (int cell = 0; cell < gridCells; ++cell)
    {
        effects_grid[cell] = &nulleff;
        patch.grid[cell][0] = 0;
        patch.grid[cell][1] = 0;
    }
}

BLOCK* getEffect (BLOCK* block) noexcept
{
    if (block == nullptr || block->type == 0)
    {
        if (isCell (gridposition))
            patch.grid[gridposition][0] = nulleff.id;
        return &nulleff;
    }
    block->inUse = 1;
    return block;
}

// Neighbours that still point at this block keep doing so until its cell is changed and
// refreshRoutes runs.
void returnEffect (BLOCK* block) noexcept
{
    if (block == nullptr || block->type == 0)
        return;
    block->inUse = 0;
    for (auto*& input : block->inputs)
        input = nullptr;
    if (modelHooks.disconnectModifiersOf != nullptr)
        modelHooks.disconnectModifiersOf (block->id);
    if (block->bufferL != nullptr && block->bufferR != nullptr)
    {
        kitZero (block->bufferL, gBLOCKSIZE);
        kitZero (block->bufferR, gBLOCKSIZE);
    }
}

void refreshRoutes() noexcept
{
    // Bits fed from an empty cell are cleared first, so a block placed there later does not
    // inherit an old connection. Column 0 is skipped because it has no previous column.
    for (int cell = gridRows; cell < gridCells; ++cell)
    {
        auto* block = cellBlock (cell);
        if (block->type == 0)
            continue;
        const int previousColumn = cell / gridRows - 1;
        for (int r = 0; r < gridRows; ++r)
        {
            if (cellBlock (previousColumn * gridRows + r) == &nulleff)
            {
                block->inputs[r] = nullptr;
                routingWord (cell) &= ~(1 << r);
            }
        }
    }

    // In column 0 the word only says whether the cell is occupied. The pass below tests it for
    // nonzero and feeds the input block into inputs[0], whatever the row.
    for (int r = 0; r < gridRows; ++r)
        routingWord (r) = isEmptyCell (r) ? 0 : (1 << r);

    for (int cell = 0; cell < gridCells; ++cell)
        if (isEmptyCell (cell))
            routingWord (cell) = 0;

    auto* inputBlock = blockById (139);
    // Example: cell 6 is column 1, row 2. If bit 1 of its word is set, inputs[1] becomes the block
    // in cell 0 * 4 + 1 = 1. Empty cells have word 0 by now, so the shared nulleff ends up with no
    // inputs.
    for (int cell = 0; cell < gridCells; ++cell)
    {
        auto* block = cellBlock (cell);
        const int word = routingWord (cell);
        if (cell < gridRows)
        {
            block->inputs[0] = word != 0 ? inputBlock : nullptr;
            for (int r = 1; r < gridRows; ++r)
                block->inputs[r] = nullptr;
            continue;
        }
        const int previousColumn = cell / gridRows - 1;
        for (int r = 0; r < gridRows; ++r)
            block->inputs[r] = (word & (1 << r)) != 0 ? cellBlock (previousColumn * gridRows + r) : nullptr;
    }

    if (auto* output = blockById (140))
        for (int r = 0; r < gridRows; ++r)
        {
            auto* block = cellBlock ((gridColumns - 1) * gridRows + r);
            output->inputs[r] = block->type != 0 ? block : nullptr;
        }
}

void deleteRoutes (int cell) noexcept
{
    if (isCell (cell))
        routingWord (cell) = 0;
    refreshRoutes();
}

int connectEffects (int source, int target, int mode) noexcept
{
    if ((isCell (target) && cellBlock (target) == &nulleff) || (isCell (source) && cellBlock (source) == &nulleff))
        return 0;
    if (! (isCell (source) || source == inputPseudoCell) || ! (isCell (target) || target == outputPseudoCell))
        return 0; // outside the contract: change nothing rather than write outside the grid

    // Both pseudo cells are handled apart from the modes. Source 100 gives row 0 here, as 100 % 4
    // is 0.
    const int bit = 1 << (source % gridRows);
    if (source > 99 || target > 99)
    {
        if (source == inputPseudoCell && isCell (target))
        {
            cellBlock (target)->inputs[0] = blockById (139);
            routingWord (target) |= 1;
        }
        else if (target == outputPseudoCell && isCell (source))
        {
            if (auto* output = blockById (140))
                output->inputs[source % gridRows] = cellBlock (source);
        }
    }
    else if (mode == 0)
        routingWord (target) ^= bit;
    else if (mode == 1)
        routingWord (target) |= bit;
    else if (mode == 2)
        routingWord (target) &= ~bit;

    // The refresh has the last word: it derives the output's inputs from column 11 and resets the
    // words of column 0, whatever was set above.
    refreshRoutes();
    return 1;
}

void swapEffectsUD (int upper, int lower) noexcept
{
    if (! isCell (upper) || ! isCell (lower))
        return;
    const int p = upper % gridRows;
    // The cells of the next column select their sources by row, so bits p and p + 1 are exchanged
    // there to keep them following the same blocks. With p = 1, a word of 2 becomes 4. No refresh
    // may run before the blocks are swapped below, or a bit that points at a still empty cell
    // would be lost.
    if (lower / gridRows != gridColumns - 1 && p + 1 < gridRows)
    {
        const int nextColumn = lower / gridRows + 1;
        for (int r = 0; r < gridRows; ++r)
        {
            auto& word = routingWord (nextColumn * gridRows + r);
            const int a = (word >> p) & 1;
            const int b = (word >> (p + 1)) & 1;
            word = (word & ~(3 << p)) | (b << p) | (a << (p + 1));
        }
    }
    // Both cells draw on the same previous column, so their words can move with the blocks
    // unchanged.
    std::swap (patch.grid[upper][0], patch.grid[lower][0]);
    std::swap (patch.grid[upper][1], patch.grid[lower][1]);
    std::swap (effects_grid[upper], effects_grid[lower]);
    for (int cell = (gridColumns - 1) * gridRows; cell < gridCells; ++cell)
        connectEffects (cell, outputPseudoCell, 1);
    // Still needed after the loop, because connectEffects returns without refreshing when a cell
    // of the last column is empty.
    refreshRoutes();
}

void swapEffectsLR (int left, int right) noexcept
{
    if (! isCell (left) || ! isCell (right))
        return;
    // The words stay in place while the IDs are rewritten from the swapped blocks. If one cell was
    // empty, the final refresh clears its word and the bits that pointed to it.
    std::swap (effects_grid[left], effects_grid[right]);
    patch.grid[left][0] = cellBlock (left)->id;
    patch.grid[right][0] = cellBlock (right)->id;
    if (right >= (gridColumns - 1) * gridRows && ! isEmptyCell (right))
        connectEffects (right, outputPseudoCell, 1);
    if (left < gridRows && ! isEmptyCell (left))
        connectEffects (inputPseudoCell, left, 1);
    refreshRoutes();
}
} // namespace PROTOCOL1
