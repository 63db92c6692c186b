/*
 * Turns the grid cells and the input masks stored in `patch` into the input pointers of the placed
 * blocks. refreshRoutes first lets checkRoutes drop mask bits that name empty cells, then rebuilds
 * the links from what remains. getEffect and returnEffect leave neighbouring blocks' links alone,
 * so refreshRoutes has to follow a grid change.
 */
#include "unitmodel2/Protocol2Routing.h"

#include "unitmodel2/Protocol2Modifiers.h"

namespace PROTOCOL2
{
namespace
{
int32_t& maskOf (int cell) noexcept
{
    // Each cell holds an id word, then its mask: cell 5 has its mask at word 10 + 2 x 5 + 1 = 21.
    return getPatch()[patchGridWord + 2 * cell + 1];
}

BLOCK* cellBlock (int cell) noexcept
{
    auto* block = getEffectsGrid()[cell];
    return block != nullptr ? block : getNullEffect();
}

bool isEmpty (const BLOCK* block) noexcept
{
    return block->type == 0;
}
} // namespace

void checkRoutes() noexcept
{
    for (int c = numGridRows; c < numGridCells; ++c)
    {
        auto* block = cellBlock (c);
        if (isEmpty (block))
            continue;
        for (int r = 0; r < numGridRows; ++r)
        {
            if (isEmpty (cellBlock (numGridRows * (c / numGridRows - 1) + r)))
            {
                block->inputs[r] = nullptr;
                maskOf (c) &= ~(1 << r);
            }
        }
    }

    // Column 0 has no column before it; its own row bit marks the feed from the noise gate.
    for (int r = 0; r < numGridRows; ++r)
        maskOf (r) = isEmpty (cellBlock (r)) ? 0 : (1 << r);

    for (int c = 0; c < numGridCells; ++c)
        if (isEmpty (cellBlock (c)))
            maskOf (c) = 0;
}

void refreshRoutes() noexcept
{
    checkRoutes();
    auto* input = findEffect (idNoiseGate);

    for (int row = 0; row < numGridRows; ++row)
    {
        for (int column = 0; column < numGridColumns; ++column)
        {
            const int c = column * numGridRows + row;
            auto* block = cellBlock (c);
            if (isEmpty (block))
                continue; // the null block's own links are never read
            const int mask = maskOf (c);
            for (int r = 0; r < numGridRows; ++r)
            {
                if ((mask & (1 << r)) == 0)
                    block->inputs[r] = nullptr;
                else if (column == 0)
                {
                    // The gate lands on input 0 whatever the row. For row 2, r = 2 sets it and r =
                    // 3 clears only input 3, so the link survives.
                    block->inputs[0] = input;
                    block->inputs[1] = block->inputs[2] = block->inputs[3] = nullptr;
                }
                else
                    block->inputs[r] = cellBlock (numGridRows * (column - 1) + r);
            }
        }
    }

    if (auto* output = findEffect (idOutput))
        for (int r = 0; r < numGridRows; ++r)
        {
            auto* last = cellBlock (numGridCells - numGridRows + r);
            output->inputs[r] = isEmpty (last) ? nullptr : last;
        }
}

BLOCK* getEffect (BLOCK* block) noexcept
{
    if (block == nullptr || isEmpty (block))
    {
        getPatch()[patchGridWord + 2 * gridposition] = 0;
        return getNullEffect();
    }
    block->inUse = 1;
    return block;
}

// Blocks fed by this one keep pointing at it until the routes are rebuilt; modifiers aimed at it
// are disconnected here.
void returnEffect (BLOCK* block)
{
    if (block == nullptr || isEmpty (block))
        return;
    block->inUse = 0;
    for (auto*& in : block->inputs)
        in = nullptr;
    for (int k = 0; k < numModifiers; ++k)
    {
        const auto& m = getModifiers()[k];
        if (m.effect == block->id && m.source != 0)
            disconnectModifier (m.id);
    }
}
} // namespace PROTOCOL2
