/*
 * Runs two front-panel pages that edit the routing grid, and keeps the CPU budget that placements
 * must meet. On the edit page a message first changes the cursor, the mode or a proposal in
 * gui_grid; only a commit or a connection writes effects_grid and the patch, and the page is then
 * redrawn. The move page swaps cells directly, without a proposal. Both pages share gridposition,
 * which counts down each column of four cells before going on to the next, so cell 13 is column 3,
 * row 1.
 */
#include "unitmodel1/core/GridPages.h"

#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/RoutingGrid.h"

namespace PROTOCOL1
{
BLOCK* gui_grid[48] = {};

// Holds each type code from 0 to 34 exactly once. Code 0 has to stay in the table: it is what
// guarantees that the search in stepType ends.
const int32_t typeMap[typeMapSize] = { 0,  1,  5,  6, 10, 2, 28, 8,  19, 21, 20, 24, 23, 18, 11, 15, 29, 3,
                                       27, 22, 31, 9, 16, 4, 13, 17, 32, 33, 7,  30, 12, 25, 26, 34, 14 };

const char* const func_str[8] = { "MOVE EFF LEFT", "MOVE EFF RIGHT", "MOVE EFF UP", "MOVE EFF DOWN",
                                  "MOVE COL LEFT", "MOVE COL RIGHT", "MOVE ROW UP", "MOVE ROW DOWN" };

GRIDEDITSTATE gridEditState {};
int32_t gridMoveFunction = 0;
float cpuLoad = 0.0f;

namespace
{
constexpr float cpuLimit = 99.0f;
// An index beyond the 48 cells, handed to drawMatrix when no cell is to be highlighted.
constexpr int noCell = 100;

enum EDITMODE : int
{
    browsing = 0,
    pending = 1,
    connecting = 2,
};

int columnOf (int cell) noexcept
{
    return cell / gridRows;
}

int rowOf (int cell) noexcept
{
    return cell % gridRows;
}

// Turns a null cell into nulleff, so callers can read type and cpu without a null test of their
// own.
BLOCK* committedBlock (int cell) noexcept
{
    return effects_grid[cell] != nullptr ? effects_grid[cell] : &nulleff;
}

void loadWorkingCopy() noexcept
{
    for (int cell = 0; cell < gridCells; ++cell)
        gui_grid[cell] = committedBlock (cell);
}

void clampCursor() noexcept
{
    gridposition = gridposition < 0 ? 0 : (gridposition >= gridCells ? gridCells - 1 : gridposition);
}

// A code that is not in the table counts as position 0, the empty type.
int typeMapPosition (int typeCode) noexcept
{
    for (int i = 0; i < typeMapSize; ++i)
        if (typeMap[i] == typeCode)
            return i;
    return 0;
}

// Works on the cell under the cursor, so it has to run before the cursor moves; afterwards it
// would restore the wrong cell and leave the proposal standing in gui_grid.
void cancelPending() noexcept
{
    gui_grid[gridposition] = committedBlock (gridposition);
    gridEditState.mode = browsing;
    gridEditState.blink = 0;
}

// Messages 1 and 2 step through the cell index and so run across column ends: from cell 4, the top
// of column 1, message 1 goes to cell 3, the bottom of column 0. Messages 3 and 4 change the
// column and keep the row. The cursor stops at the grid's edges.
void moveCursorBrowsing (int message) noexcept
{
    const int cell = gridposition;
    switch (message)
    {
        case 1:
            gridposition = cell > 0 ? cell - 1 : 0;
            break;
        case 2:
            gridposition = cell < gridCells - 1 ? cell + 1 : gridCells - 1;
            break;
        case 3:
            if (columnOf (cell) > 0)
                gridposition = cell - gridRows;
            break;
        case 4:
            if (columnOf (cell) < gridColumns - 1)
                gridposition = cell + gridRows;
            break;
        default:
            break;
    }
}

/** Messages 7 and 8: the cursor cell's pending block steps through the type order, skipping types with no free
    block; arriving back at the committed block ends the proposal. */
void stepType (int message) noexcept
{
    gridEditState.mode = pending;
    BLOCK* committed = committedBlock (gridposition);
    const BLOCK* shown = gui_grid[gridposition];
    int at = typeMapPosition (shown->type);
    BLOCK* candidate = nullptr;
    // Ends within one lap, because type 0 yields a candidate even when no pool block is free.
    while (candidate == nullptr)
    {
        // Adding typeMapSize - 1 steps back without a negative remainder: from position 0 the
        // result is 34.
        at = message == 7 ? (at + 1) % typeMapSize : (at + typeMapSize - 1) % typeMapSize;
        const int type = typeMap[at];
        // Tested before the pool search, since the cell's own block is in use and firstFreeBlock
        // would pass over it. A second free block of the same type is therefore not offered.
        if (type == committed->type)
            candidate = committed;
        else if (type == 0)
            candidate = &nulleff;
        else
            candidate = firstFreeBlock (type);
    }
    gui_grid[gridposition] = candidate;
    if (candidate == committed)
    {
        gridEditState.mode = browsing;
        gridEditState.blink = 0;
    }
}

// The common end of a committed change: routes and load are derived from the grid, so effects_grid
// must already hold the new block when this runs.
void finishChange() noexcept
{
    refreshRoutes();
    updateCpuLoad();
    gridEditState.mode = browsing;
    gridEditState.blink = 0;
    patchEdited = 1;
}

/** Message 9 with a block pending: it takes the cell, keeping the cell's routing word. A block that would raise the
    load above the limit is refused with a message, and the cell keeps its block. */
void commitPending() noexcept
{
    const int cell = gridposition;
    BLOCK* incoming = gui_grid[cell];
    BLOCK* outgoing = committedBlock (cell);
    if (incoming != outgoing && incoming->type != 0 && incoming->inUse != 0)
    {
        cancelPending(); // placed elsewhere since it was offered (a unit-side placement): a block takes one cell
        return;
    }
    if (! cpuFits (incoming, outgoing))
    {
        modelessBox ("INSUFFICIENT CPU%");
        lcdUpdate();
        cancelPending();
        return;
    }
    // The old block is given back before the new one is claimed, and the cell then stores what
    // getEffect returned rather than the block that was asked for. The working copy, the grid and
    // the patch id must agree from here on.
    returnEffect (outgoing);
    BLOCK* placed = getEffect (incoming);
    effects_grid[cell] = placed;
    gui_grid[cell] = placed;
    patch.grid[cell][0] = placed->id;
    // An emptied cell must not keep connections, so its routes are removed.
    if (placed == &nulleff)
        deleteRoutes (cell);
    // A block in the first column is joined to the unit's input and one in the last column to its
    // output, as neither has a neighbouring column on that side.
    if (columnOf (cell) == 0)
        connectEffects (inputPseudoCell, cell, 1);
    if (columnOf (cell) == gridColumns - 1)
        connectEffects (cell, outputPseudoCell, 1);
    finishChange();
}

/** Message 9 while connecting: an empty target gets a free shunt at once, then the connection is toggled. */
void toggleConnection() noexcept
{
    const int target = gridposition;
    // If no shunt is free the target stays empty, and the connection is still attempted.
    if (committedBlock (target)->type == 0)
        if (BLOCK* shunt = firstFreeBlock (1); shunt != nullptr)
        {
            shunt->inUse = 1;
            effects_grid[target] = shunt;
            gui_grid[target] = shunt;
            patch.grid[target][0] = shunt->id;
        }
    // A result of 0 leaves the page in connecting mode, so another target row can be tried from
    // the same source.
    if (connectEffects (gridEditState.sourcePosition, target, 0) != 0)
    {
        gridEditState.mode = browsing;
        gridEditState.blink = 0;
        patchEdited = 1;
    }
}

/** Message 10 while browsing: an effect is proposed to become a free shunt, a shunt to become empty. The proposed
    shunt stays free until it is committed, so a cancelled proposal costs nothing. */
void proposeSwap() noexcept
{
    // An empty cell has nothing to swap, and an effect gets no proposal when the shunts have run
    // out; in both cases the page stays in browsing mode.
    const BLOCK* committed = committedBlock (gridposition);
    BLOCK* proposal = nullptr;
    if (committed->type >= 2)
        proposal = firstFreeBlock (1);
    else if (committed->type == 1)
        proposal = &nulleff;
    if (proposal == nullptr)
        return;
    gui_grid[gridposition] = proposal;
    gridEditState.mode = pending;
}

void handleEditMessage (int message) noexcept
{
    auto& state = gridEditState;
    switch (message)
    {
        case 1:
        case 2:
        case 3:
        case 4:
            // While connecting, the cursor marks the target and may change only its row; messages
            // 3 and 4 are swallowed here, which keeps the target in the column right after the
            // source.
            if (state.mode == connecting)
            {
                if (message == 1 && rowOf (gridposition) > 0)
                    --gridposition;
                else if (message == 2 && rowOf (gridposition) < gridRows - 1)
                    ++gridposition;
                break;
            }
            if (state.mode == pending)
                cancelPending();
            moveCursorBrowsing (message);
            break;
        case 5:
        case 21:
            loadWorkingCopy();
            state.mode = browsing;
            state.blink = 0;
            break;
        case 7:
        case 8:
            stepType (message);
            break;
        case 9:
            if (state.mode == browsing)
            {
                // The last column has no column to its right to connect to. Elsewhere the target
                // starts in the source's row: source 5 gives target 9.
                if (columnOf (gridposition) < gridColumns - 1)
                {
                    state.mode = connecting;
                    state.blink = 1;
                    state.sourcePosition = gridposition;
                    gridposition += gridRows;
                }
            }
            else if (state.mode == pending)
                commitPending();
            else
                toggleConnection();
            break;
        case 10:
            if (state.mode == browsing)
                proposeSwap();
            else if (state.mode == pending)
                cancelPending();
            else
            {
                // Back while connecting only ends connecting.
                state.mode = browsing;
                state.blink = 0;
                // The cursor was moved to the target column when connecting began, so it goes back
                // to the source.
                gridposition = state.sourcePosition;
            }
            break;
        case 25:
            if (state.mode != browsing)
                state.blink = state.blink != 0 ? 0 : 1;
            break;
        default:
            break;
    }
}

void drawEditPage() noexcept
{
    auto& state = gridEditState;
    const int column = columnOf (gridposition);
    // Scrolls just far enough to keep the cursor within the four shown columns: with the first
    // column at 0 and the cursor in column 5, the first column becomes 2.
    if (column < state.startColumn)
        state.startColumn = column;
    if (column > state.startColumn + 3)
        state.startColumn = column - 3;

    // One blink phase highlights the cursor cell. The other highlights nothing while a block is
    // pending, or the source while connecting, so source and target light up in turn.
    int highlighted = gridposition;
    if (state.blink != 0 && state.mode == pending)
        highlighted = noCell;
    else if (state.blink != 0 && state.mode == connecting)
        highlighted = state.sourcePosition;

    // Blocks come from the working copy, so a proposal is visible, while the lines come from the
    // committed grid, because a pending block has no routes yet.
    drawMatrix (gui_grid, highlighted, state.startColumn, 1);
    drawRouting (effects_grid, state.startColumn);
    if (state.mode == pending)
    {
        lcdDrawRect ({ 32, 24 }, { 96, 37 }, 0, 1, 1);
        lcdDrawRect ({ 32, 24 }, { 96, 37 }, 0, 2, 0);
        const char* name = gui_grid[gridposition]->name;
        lcdPutStr ({ 36, 28 }, name != nullptr ? name : "", 0, 0, 0);
    }
}

// Each move is a swap with the neighbouring cell, column or row, and the cursor follows what it
// moved. At the grid's edge nothing happens. For p = 13, row is 1 and base is 12, so MOVE COL LEFT
// swaps cells 8 to 11 with 12 to 15 and leaves the cursor at 9.
void runMoveFunction() noexcept
{
    const int p = gridposition;
    const int row = rowOf (p);
    const int base = p - row;
    switch (gridMoveFunction)
    {
        case 0:
            if (p > 3)
            {
                swapEffectsLR (p - 4, p);
                gridposition = p - 4;
            }
            break;
        case 1:
            // Cell 43 is the last one in column 10, the last column with a neighbour on its right.
            if (p <= 43)
            {
                swapEffectsLR (p, p + 4);
                gridposition = p + 4;
            }
            break;
        case 2:
            if (row > 0)
            {
                swapEffectsUD (p - 1, p);
                gridposition = p - 1;
            }
            break;
        case 3:
            if (row < 3)
            {
                swapEffectsUD (p, p + 1);
                gridposition = p + 1;
            }
            break;
        case 4:
            if (p > 3)
            {
                for (int k = 0; k < gridRows; ++k)
                    swapEffectsLR (base - 4 + k, base + k);
                gridposition = p - 4;
            }
            break;
        case 5:
            if (p <= 43)
            {
                for (int k = 0; k < gridRows; ++k)
                    swapEffectsLR (base + k, base + 4 + k);
                gridposition = p + 4;
            }
            break;
        case 6:
            if (row > 0)
            {
                // A row has one cell in each column, four indices apart, so the swap is repeated
                // for each column.
                for (int c = 0; c < gridColumns; ++c)
                    swapEffectsUD (4 * c + row - 1, 4 * c + row);
                gridposition = p - 1;
            }
            break;
        case 7:
            if (row < 3)
            {
                for (int c = 0; c < gridColumns; ++c)
                    swapEffectsUD (4 * c + row, 4 * c + row + 1);
                gridposition = p + 1;
            }
            break;
        default:
            break;
    }
}
} // namespace

float updateCpuLoad() noexcept
{
    float load = 0.0f;
    for (int cell = 0; cell < gridCells; ++cell)
    {
        const BLOCK* block = committedBlock (cell);
        if (block->type != 0)
            load += block->cpu;
    }
    cpuLoad = load;
    return load;
}

// Recomputes cpuLoad first, so the answer does not depend on an older sum. With a load of 90,
// replacing a placed block of 20 by one of 25 gives 95 and fits; one of 30 gives 100 and does not.
// An outgoing block that is not in use frees nothing, because the sum does not contain it.
bool cpuFits (const BLOCK* incoming, const BLOCK* outgoing) noexcept
{
    updateCpuLoad();
    const float freed = outgoing != nullptr && outgoing->type != 0 && outgoing->inUse != 0 ? outgoing->cpu : 0.0f;
    const float cost = incoming != nullptr && incoming != outgoing ? incoming->cpu : 0.0f;
    return cost + cpuLoad - freed <= cpuLimit;
}

// Only looks: the block stays free until the caller claims it, so two calls in a row can return
// the same one.
BLOCK* firstFreeBlock (int typeCode) noexcept
{
    for (int i = 0; i < effectsPoolUsed; ++i)
    {
        BLOCK* block = effects_pool[i];
        if (block != nullptr && block->type == typeCode && block->inUse == 0)
            return block;
    }
    return nullptr;
}

int layout_gui_edit (int message) noexcept
{
    clampCursor();
    // A single null cell means the working copy was never loaded or has been reset. It must be
    // filled before a message is handled, since the handlers and the drawing read through its
    // pointers.
    for (const auto* cell : gui_grid)
        if (cell == nullptr)
        {
            loadWorkingCopy();
            break;
        }
    handleEditMessage (message);
    drawEditPage();
    return 0;
}

int layout_gui_move (int message) noexcept
{
    clampCursor();
    switch (message)
    {
        case 1:
            gridposition = gridposition > 0 ? gridposition - 1 : 0;
            break;
        case 2:
            gridposition = gridposition < gridCells - 1 ? gridposition + 1 : gridCells - 1;
            break;
        case 3:
            if (columnOf (gridposition) > 0)
                gridposition -= gridRows;
            break;
        case 4:
            if (columnOf (gridposition) < gridColumns - 1)
                gridposition += gridRows;
            break;
        case 7:
            // The choice stops at 0 and 7 instead of wrapping, which also keeps it a valid index
            // into func_str.
            gridMoveFunction = gridMoveFunction < 7 ? gridMoveFunction + 1 : 7;
            break;
        case 8:
            gridMoveFunction = gridMoveFunction > 0 ? gridMoveFunction - 1 : 0;
            break;
        case 9:
            runMoveFunction();
            patchEdited = 1;
            break;
        default:
            break;
    }

    lcdDrawRect ({ 51, 12 }, { 111, 21 }, 0, 4, 0);
    lcdPutStr ({ 16, 14 }, "FUNCTION", 0, 1, 1);
    lcdPutStr ({ 55, 14 }, func_str[gridMoveFunction], 0, 1, 0);
    return 0;
}

// Null cells, unlike nulleff, mark the working copy as not loaded, so the next layout_gui_edit
// call fills it from effects_grid. The cursor is left where it is.
void resetGridPages() noexcept
{
    for (auto& cell : gui_grid)
        cell = nullptr;
    gridEditState = {};
    gridMoveFunction = 0;
    cpuLoad = 0.0f;
}
} // namespace PROTOCOL1
