#pragma once

// First-generation unit model: the unit's two front-panel pages of the routing grid. layout_gui_edit shows four
// columns of the grid and picks the block of a cell (stepping through the block types), swaps effects for shunts and
// makes or breaks connections; layout_gui_move moves blocks, columns and rows. Each takes one front-panel message
// (1-4 cursor, 5 and 21 reload, 7 and 8 step, 9 enter, 10 back, 25 blink) and redraws into the display toolkit's
// frame buffer. Nothing in the editor drives them. Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"

#include <cstdint>

namespace PROTOCOL1
{
/** The working copy of the grid that the edit page draws: effects_grid, except the cursor cell while a block is
    pending there. Loaded from effects_grid on the page's first call and by messages 5 and 21. */
extern BLOCK* gui_grid[48];

/** The order in which messages 7 and 8 step a cell through the block types (35 type codes, empty first). */
inline constexpr int typeMapSize = 35;
extern const int32_t typeMap[typeMapSize];

/** The names of the eight move functions, "MOVE EFF LEFT" .. "MOVE ROW DOWN". */
extern const char* const func_str[8];

/** The edit page's own state: mode 0 browsing, 1 a block pending in gui_grid at the cursor, 2 connecting from
    sourcePosition; the blink phase of the pending cell or the source; the first shown column 0 .. 8. */
struct GRIDEDITSTATE
{
    int32_t mode;
    int32_t blink;
    int32_t sourcePosition;
    int32_t startColumn;
};
extern GRIDEDITSTATE gridEditState;
/** The selected move function 0 .. 7 of the move page. */
extern int32_t gridMoveFunction;

/** The processing load in percent of the placed blocks: the sum of the CPU costs of the blocks in effects_grid.
    updateCpuLoad recomputes it from the grid; placements read it through cpuFits. */
extern float cpuLoad;
float updateCpuLoad() noexcept;
/** True when incoming may take the place of outgoing (outgoing may be nulleff or a shunt): incoming's cost plus
    the load of every other placed block stays at or below 99 percent. */
bool cpuFits (const BLOCK* incoming, const BLOCK* outgoing) noexcept;

/** The first block of the pool (effects and shunts) of this type code that is not placed, or nullptr. */
BLOCK* firstFreeBlock (int typeCode) noexcept;

/** The grid edit page. Always 0. */
int layout_gui_edit (int message) noexcept;
/** The grid move page. Always 0. */
int layout_gui_move (int message) noexcept;

/** Forgets both pages' state and the working copy (start-up, tests). */
void resetGridPages() noexcept;
} // namespace PROTOCOL1
