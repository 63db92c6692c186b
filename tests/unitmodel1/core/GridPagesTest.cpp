/*
 * Drives the grid's edit and move pages with key messages and follows a block from proposal to
 * commit. gui_grid holds what is shown, effects_grid the committed blocks and patch.grid the
 * stored ID and connection words. Edit mode 0 is idle, 1 has a pending block and 2 is choosing a
 * connection target. Messages 1 to 4 move the cursor up, down, left and right, 7 and 8 step the
 * type, 9 commits or connects, and 10 proposes a shunt or goes back. Cells are numbered column * 4
 * + row, from 0 to 47.
 */
#include "UnitMidiModelFixture.h"

#include "unitmodel1/core/ValueConversions.h"

#include <vector>

using namespace PROTOCOL1;

namespace
{
// The helpers expect 0 from every message, meaning that the page stays open. In these tests place
// takes the block ID first and then the cell, and ID 0 empties the cell.
class GridPages : public UnitModel
{
protected:
    static void edit (std::initializer_list<int> messages)
    {
        for (const int m : messages)
            EXPECT_EQ (layout_gui_edit (m), 0);
    }

    static void move (std::initializer_list<int> messages)
    {
        for (const int m : messages)
            EXPECT_EQ (layout_gui_move (m), 0);
    }

    // Sets the cursor directly, then sends 21 so that the page starts afresh there and drops a
    // proposal still pending.
    static void cursorTo (int cell)
    {
        gridposition = cell;
        edit ({ 21 });
    }

    /** Steps the cursor cell with message 7 or 8 until the pending block has the type, at most once round. */
    static void stepTo (int message, const BLOCK* block)
    {
        // The bound of one full round makes an unreachable block fail the assertion below instead
        // of looping forever.
        for (int i = 0; i < typeMapSize && gui_grid[gridposition] != block; ++i)
            edit ({ message });
        ASSERT_EQ (gui_grid[gridposition], block);
    }
};
} // namespace

TEST_F (GridPages, ForwardStepsOfferEveryTypeInOrderAndReturnToTheCommittedBlock)
{
    place (100, 5);
    cursorTo (5);
    std::vector<int> offered;
    // The mode returns to 0 when stepping arrives back at the committed block, which ends the
    // loop; the bound is there in case it never does.
    for (int i = 0; i < typeMapSize + 2 && (offered.empty() || gridEditState.mode == 1); ++i)
    {
        edit ({ 7 });
        offered.push_back (gui_grid[5]->type);
        // An offer must be the empty block, the block already committed here or one that is not in
        // use elsewhere.
        EXPECT_EQ (gui_grid[5] == &nulleff || gui_grid[5] == findEffect (100) || gui_grid[5]->inUse == 0, true);
    }
    // The compressor's type is entry 5 of the map, so the offers run from entry 6 to the end and
    // then from 0 to 5.
    std::vector<int> expected (typeMap + 6, typeMap + typeMapSize);
    expected.insert (expected.end(), typeMap, typeMap + 6); // ends with the compressor's own type
    EXPECT_EQ (offered, expected);
    EXPECT_EQ (gui_grid[5], findEffect (100));
    EXPECT_EQ (gridEditState.mode, 0);
    EXPECT_EQ (effects_grid[5], findEffect (100)) << "stepping commits nothing";
}

TEST_F (GridPages, TypesWithEveryBlockPlacedAreSkippedExceptTheCommittedOne)
{
    // With both amps in use, a step from the empty cell has no amp left to offer and goes from the
    // shunt on to the cabinet.
    place (106, 0);
    place (107, 1);
    cursorTo (2);
    edit ({ 7 });
    EXPECT_EQ (gui_grid[2], &shunt[0]);
    edit ({ 7 });
    EXPECT_EQ (gui_grid[2], findEffect (108)) << "both amps are placed: the cabinet follows the shunt";
    edit ({ 8 });
    EXPECT_EQ (gui_grid[2], &shunt[0]);
    edit ({ 8 });
    EXPECT_EQ (gui_grid[2], &nulleff);
    EXPECT_EQ (gridEditState.mode, 0) << "back at the committed empty cell";

    cursorTo (0);
    edit ({ 7, 8 });
    EXPECT_EQ (gui_grid[0], findEffect (106)) << "the amp's own type offers the committed amp";
    EXPECT_EQ (gridEditState.mode, 0);
}

TEST_F (GridPages, CommitPlacesThePendingBlockAndKeepsTheCellsConnections)
{
    place (106, 0);
    place (100, 4);
    // Row 0 of column 0 feeds row 0 of column 1. The connection belongs to the target cell, so it
    // must outlive the exchange of the block there.
    ASSERT_EQ (connectEffects (0, 4, 1), 1);
    cursorTo (4);
    stepTo (7, findEffect (102));
    patchEdited = 0;
    edit ({ 9 });
    EXPECT_EQ (effects_grid[4], findEffect (102));
    EXPECT_EQ (patch.grid[4][0], 102);
    EXPECT_EQ (findEffect (102)->inUse, 1);
    EXPECT_EQ (findEffect (100)->inUse, 0);
    EXPECT_EQ (findEffect (102)->inputs[0], findEffect (106)) << "the old block's connection feeds the new one";
    EXPECT_EQ (patchEdited, 1);
    EXPECT_EQ (gridEditState.mode, 0);

    // Cell 44 is row 0 of the last column, whose blocks feed the output block without an explicit
    // connection.
    cursorTo (44);
    stepTo (7, findEffect (103));
    edit ({ 9 });
    EXPECT_EQ (findEffect (140)->inputs[0], findEffect (103)) << "column 11 feeds the output";
}

TEST_F (GridPages, CommittingTheEmptyBlockClearsTheCellAndFreesItsModifiers)
{
    place (106, 0);
    place (100, 4);
    ASSERT_EQ (connectEffects (0, 4, 1), 1);
    // The slot needs a source to be active; clearing the cell must set that source back to 0.
    const int slot = connectModifier (100, 200);
    modifier_set (slot, modSource, 23, 1.0f);
    cursorTo (4);
    stepTo (8, &nulleff);
    edit ({ 9 });
    EXPECT_EQ (effects_grid[4], &nulleff);
    EXPECT_EQ (patch.grid[4][0], 0);
    EXPECT_EQ (patch.grid[4][1], 0);
    EXPECT_EQ (findEffect (100)->inputs[0], nullptr);
    EXPECT_EQ (modifiers[slot].source, 0);
}

TEST_F (GridPages, CancelledShuntProposalsNeverUseShuntsUp)
{
    place (100, 5);
    cursorTo (5);
    // Proposals are cancelled alternately by 10 and by 21. If a proposal marked its shunt as used,
    // the first free shunt would no longer be shunt[0] afterwards.
    for (int i = 0; i < 40; ++i)
    {
        edit ({ 10 });
        ASSERT_EQ (gui_grid[5]->type, 1);
        edit ({ i % 2 == 0 ? 10 : 21 });
        ASSERT_EQ (gui_grid[5], findEffect (100));
    }
    EXPECT_EQ (firstFreeBlock (1), &shunt[0]);
    EXPECT_EQ (shunt[0].inUse, 0);

    edit ({ 10, 9 });
    EXPECT_EQ (effects_grid[5], &shunt[0]) << "an effect becomes a shunt once committed";
    EXPECT_EQ (shunt[0].inUse, 1);
    edit ({ 10 });
    EXPECT_EQ (gui_grid[5], &nulleff) << "a shunt is proposed to become empty";
    edit ({ 9 });
    EXPECT_EQ (effects_grid[5], &nulleff);
    EXPECT_EQ (shunt[0].inUse, 0);
    edit ({ 10 });
    EXPECT_EQ (gridEditState.mode, 0) << "an empty cell proposes nothing";
}

TEST_F (GridPages, ConnectingTogglesTheTargetsInputAndKeepsTheCursorInItsColumn)
{
    place (106, 1);
    place (100, 4);
    cursorTo (1);
    // On a cell with nothing pending, 9 starts a connection and moves the cursor one column right
    // in the same row, from 1 to 5.
    edit ({ 9 });
    EXPECT_EQ (gridEditState.mode, 2);
    EXPECT_EQ (gridposition, 5);
    // Left and right are ignored while connecting, and the surplus downward steps stop at row 3.
    edit ({ 3, 4, 2, 2, 2, 2 });
    EXPECT_EQ (gridposition, 7) << "only rows of the target column";
    edit ({ 1, 1, 1, 1 });
    EXPECT_EQ (gridposition, 4);
    patchEdited = 0;
    edit ({ 9 });
    // The connection word has one bit for each source row: row 1 gives 1 << 1 = 2. Connecting
    // again flips the same bit back to 0.
    EXPECT_EQ (patch.grid[4][1], 2);
    EXPECT_EQ (findEffect (100)->inputs[1], findEffect (106));
    EXPECT_EQ (gridEditState.mode, 0);
    EXPECT_EQ (patchEdited, 1);

    cursorTo (1);
    edit ({ 9, 1, 9 });
    EXPECT_EQ (patch.grid[4][1], 0) << "the same connection twice restores the word";
    EXPECT_EQ (findEffect (100)->inputs[1], nullptr);

    cursorTo (44);
    edit ({ 9 });
    EXPECT_EQ (gridEditState.mode, 0) << "nothing follows column 11";
    EXPECT_EQ (gridposition, 44);

    cursorTo (1);
    edit ({ 9, 10 });
    EXPECT_EQ (gridEditState.mode, 0) << "back ends connecting";
    EXPECT_EQ (gridposition, 1);
}

TEST_F (GridPages, ConnectingToAnEmptyCellPlacesAShuntFirst)
{
    cursorTo (8);
    // The first 9 starts the connection, and the second fills the empty target with a shunt before
    // trying to connect.
    edit ({ 9, 9 });
    EXPECT_EQ (effects_grid[12], &shunt[0]);
    EXPECT_EQ (patch.grid[12][0], 200);
    EXPECT_EQ (shunt[0].inUse, 1);
    EXPECT_EQ (gridEditState.mode, 2) << "the source is empty: the connection is refused";
    EXPECT_EQ (patch.grid[12][1], 0);
}

TEST_F (GridPages, ABlockOverTheProcessingLimitIsRefusedAndTheCellKeepsItsBlock)
{
    int cell = 0;
    // These thirteen blocks add up to 99 % load, so one more costly block goes over the limit. The
    // gate, ID 150, lands in cell 12.
    for (const int id : { 106, 107, 108, 109, 154, 155, 102, 103, 160, 161, 100, 162, 150 })
        place (id, cell++);
    EXPECT_FLOAT_EQ (updateCpuLoad(), 99.0f);
    place (200, 20);
    cursorTo (20);
    stepTo (7, findEffect (101));
    // Starting from a blank display, any dark pixel afterwards shows that the refusal was drawn.
    clearDisplay();
    patchEdited = 0;
    edit ({ 9 });
    EXPECT_EQ (effects_grid[20], &shunt[0]);
    EXPECT_EQ (gui_grid[20], &shunt[0]);
    EXPECT_EQ (findEffect (101)->inUse, 0);
    EXPECT_EQ (gridEditState.mode, 0);
    EXPECT_GT (darkPixels(), 0);

    // The load is judged with the old block removed: 99 - 3 + 2 = 98. The shunt in cell 20 adds
    // nothing to it.
    cursorTo (12); // the 3 % gate makes way for the 2 % parametric EQ
    stepTo (7, findEffect (104));
    edit ({ 9 });
    EXPECT_EQ (effects_grid[12], findEffect (104));
    EXPECT_FLOAT_EQ (cpuLoad, 98.0f);
}

TEST_F (GridPages, PendingBlockShowsTheTypeBox)
{
    cursorTo (6);
    clearDisplay();
    edit ({ 7 });
    EXPECT_TRUE (lcdGetPixel (0, 33, 38) || lcdGetPixel (1, 33, 38)) << "the box's shadow";
    edit ({ 25 });
    EXPECT_EQ (gridEditState.blink, 1);
    // The key does two things: it drops the proposal and still moves the cursor up, from 6 to 5.
    edit ({ 1 });
    EXPECT_EQ (gridEditState.mode, 0) << "a cursor key cancels";
    EXPECT_EQ (gui_grid[6], &nulleff);
    EXPECT_EQ (gridposition, 5);
}

TEST_F (GridPages, MoveFunctionsMoveBlocksColumnsAndRows)
{
    struct Case
    {
        const char* name;
        int function, cursor;
        std::vector<std::pair<int, int>> blocks; // cell, ID before
        std::vector<std::pair<int, int>> after;  // cell, ID after
        int cursorAfter;
    };
    // A move swaps with the neighbour and takes the cursor along. For "column left" the cursor in
    // 14 selects column 3, so cell 13 goes to 9 while cell 8 goes to 12. Moves beyond an edge
    // change neither blocks nor cursor.
    const Case cases[] = {
        { "effect left", 0, 12, { { 12, 100 } }, { { 8, 100 }, { 12, 0 } }, 8 },
        { "effect left from column 0", 0, 2, { { 2, 100 } }, { { 2, 100 } }, 2 },
        { "effect right", 1, 12, { { 12, 100 }, { 16, 106 } }, { { 16, 100 }, { 12, 106 } }, 16 },
        { "effect right from column 11", 1, 45, { { 45, 100 } }, { { 45, 100 } }, 45 },
        { "effect up", 2, 13, { { 13, 100 } }, { { 12, 100 } }, 12 },
        { "effect down", 3, 13, { { 13, 100 } }, { { 14, 100 } }, 14 },
        { "effect down from row 3", 3, 15, { { 15, 100 } }, { { 15, 100 } }, 15 },
        { "column left", 4, 14, { { 8, 106 }, { 13, 100 } }, { { 12, 106 }, { 9, 100 } }, 10 },
        { "column right from column 11", 5, 46, { { 46, 100 } }, { { 46, 100 } }, 46 },
        { "row up", 6, 1, { { 0, 106 }, { 41, 100 } }, { { 1, 106 }, { 40, 100 } }, 0 },
        { "row up from row 0", 6, 4, { { 4, 100 } }, { { 4, 100 } }, 4 },
        { "row down", 7, 2, { { 2, 106 }, { 7, 100 } }, { { 3, 106 }, { 6, 100 } }, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The cases share one model, so the grid is emptied before the blocks of the next case are
        // placed.
        for (int cell = 0; cell < 48; ++cell)
            place (0, cell);
        for (const auto& [cell, id] : c.blocks)
            place (id, cell);
        gridMoveFunction = c.function;
        gridposition = c.cursor;
        // Cleared after the blocks are placed, so that the flag seen below comes from the move
        // itself.
        patchEdited = 0;
        move ({ 9 });
        for (const auto& [cell, id] : c.after)
            EXPECT_EQ (effects_grid[cell]->id, id) << "cell " << cell;
        EXPECT_EQ (gridposition, c.cursorAfter);
        EXPECT_EQ (patchEdited, 1) << "set even when nothing moved";
    }
}

TEST_F (GridPages, MovePageSelectsItsFunctionAndDrawsIt)
{
    move ({ 8 });
    EXPECT_EQ (gridMoveFunction, 0);
    // Nine steps for functions 0 to 7 show that the selection stops at the last one instead of
    // wrapping.
    move ({ 7, 7, 7, 7, 7, 7, 7, 7, 7 });
    EXPECT_EQ (gridMoveFunction, 7);
    clearDisplay();
    gridposition = 0;
    move ({ 3, 1 });
    EXPECT_EQ (gridposition, 0);
    // Two columns right and one row down: 0, 4, 8, then 9.
    move ({ 4, 4, 2 });
    EXPECT_EQ (gridposition, 9);
    EXPECT_TRUE (lcdGetPixel (lcd.plane, 52, 13)) << "the function box's inner line";
}

TEST_F (GridPages, ABlockPlacedFromTheUnitSideMeanwhileIsNotPlacedTwice)
{
    cursorTo (6);
    stepTo (7, findEffect (102));
    // A pending block is not reserved, so it can still be placed in cell 9. The later commit must
    // notice this and fall back to the empty block.
    place (102, 9);
    gridposition = 6;
    edit ({ 9 });
    EXPECT_EQ (effects_grid[6], &nulleff);
    EXPECT_EQ (gui_grid[6], &nulleff);
    EXPECT_EQ (effects_grid[9], findEffect (102));
    EXPECT_EQ (gridEditState.mode, 0);
}
