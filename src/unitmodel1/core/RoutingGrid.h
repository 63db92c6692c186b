#pragma once

// First-generation unit model: the routing grid. effects_grid holds 48 block pointers (cell = column * 4 + row,
// 12 columns of 4 rows); an empty cell holds nulleff. The routing word of each cell in patch is its input mask
// (bit r: fed from row r of the previous column); refreshRoutes derives every block's input pointers and the
// output block's inputs from those words. Message thread; callers hold the model lock (nothing here locks).

#include "unitmodel1/core/BlockFramework.h"

namespace PROTOCOL1
{
inline constexpr int gridCells = 48;
inline constexpr int gridRows = 4;
inline constexpr int gridColumns = 12;
inline constexpr int inputPseudoCell = 100;  // connectEffects: the input as source
inline constexpr int outputPseudoCell = 101; // connectEffects: the output as target

extern BLOCK* effects_grid[gridCells];
extern int32_t gridposition; // front-panel cursor cell 0 .. 47, starts at 1

/** Puts nulleff into every cell and clears every routing word (start-up, tests). */
void clearGrid() noexcept;

/** Marks a block placed and returns it; for the empty block writes ID 0 into the cell at gridposition. */
BLOCK* getEffect (BLOCK* block) noexcept;

/** Takes a block out of its cell: not placed, no inputs, its modifiers released, its buffers silenced.
    The empty block (or nullptr) is left alone; the cell itself is not touched. */
void returnEffect (BLOCK* block) noexcept;

/** Re-derives every routing word of column 0 and of empty cells, every input pointer and the output's inputs. */
void refreshRoutes() noexcept;

/** Clears one cell's routing word, then refreshes. */
void deleteRoutes (int cell) noexcept;

/** Changes one connection (mode 0 toggle, 1 set, 2 clear) from source's row into target; source 100 is the input
    and target 101 the output. Returns 0 (and changes nothing) when a cell operand is empty, else 1. */
int connectEffects (int source, int target, int mode) noexcept;

/** Exchanges the blocks of cells upper and upper + 1 with their own connections (upper not in row 3). */
void swapEffectsUD (int upper, int lower) noexcept;

/** Exchanges the blocks of cells left and left + 4; the connections stay with the cells (left not in column 11). */
void swapEffectsLR (int left, int right) noexcept;
} // namespace PROTOCOL1
