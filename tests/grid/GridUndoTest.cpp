/*
 * These tests drive the grid model's undo history and its delayed traffic to the unit. Undo tests
 * write a recognisable effect id into the last cell, take a snapshot, then step back and forth and
 * read the id to learn which snapshot is showing. Undo index 0 is the newest snapshot and larger
 * indexes are older. The later tests place, bypass, remove and select blocks, then call
 * timerCallback directly instead of waiting, and compare what the recording protocol, model link
 * and listener took in. Recorders are cleared before a step whose own output is to be checked.
 */
#include "GridTestSupport.h"

namespace
{
/** Marks the grid so each snapshot can be told apart: the effect id in row 3, column 11 (0 when empty). */
int mark (const GridFilterGraph& g)
{
    // Cells are numbered row by row, twelve to a row, so row 3, column 11 is 3 * 12 + 11 = 47.
    return (int) g.getFilterBlockByIndex (47)->filterId;
}
} // namespace

struct UndoTest : GridTest
{
    /** Takes snapshots whose mark is 100 + n for each n given. */
    void snapshots (std::initializer_list<int> marks)
    {
        for (const auto m : marks)
        {
            // The mark must change before each save, otherwise two neighbouring snapshots could
            // not be told apart.
            place (3, 11, 100 + m);
            graph.saveCurrentState();
        }
    }
    // Returns the marks from oldest to newest and leaves the graph at the undo index it started
    // from, so a test can go on afterwards.
    std::vector<int> history()
    {
        // Reads the history without disturbing it: undo to the oldest, then redo back.
        std::vector<int> seen;
        const auto startIndex = graph.getCurrentUndoIndex();
        while (graph.canUndo())
            graph.restorePreviousState();
        seen.push_back (mark (graph));
        while (graph.canRedo())
        {
            graph.restoreNextState();
            seen.push_back (mark (graph));
        }
        // The redo loop ends on the newest snapshot, index 0, so stepping back until the index
        // reaches startIndex restores the caller's position.
        while (graph.getCurrentUndoIndex() < startIndex && graph.canUndo())
            graph.restorePreviousState();
        return seen;
    }
};

TEST_F (UndoTest, DepthBoundsTheHistory)
{
    // Twelve snapshots carry marks 101 to 112. Eleven entries remain, 102 to 112, so ten undos end
    // on 102.
    snapshots ({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
    EXPECT_EQ (graph.getNumUndos(), 11) << "the grid shown and ten steps back";
    for (int i = 0; i < 10; ++i)
        graph.restorePreviousState();
    EXPECT_EQ (mark (graph), 102);
    EXPECT_FALSE (graph.canUndo());
    // An undo at the oldest entry must change neither the grid nor the index.
    graph.restorePreviousState();
    EXPECT_EQ (mark (graph), 102);
    EXPECT_EQ (graph.getCurrentUndoIndex(), 10);

    // The new depth takes effect at the next save, which cuts the history to the grid shown plus
    // one step.
    gQOR_FX_GRID_LEVELS_OF_UNDO = 1;
    graph.saveCurrentState();
    EXPECT_EQ (graph.getNumUndos(), 2);
    graph.restorePreviousState();
    EXPECT_FALSE (graph.canUndo()) << "one level: one step";
}

TEST_F (UndoTest, EachLevelIsOneStepBack)
{
    for (const auto levels : { 1, 2, 3, 5 })
    {
        SCOPED_TRACE (levels);
        graph.clear();
        graph.createEmptyGrid();
        gQOR_FX_GRID_LEVELS_OF_UNDO = levels;
        // Seven snapshots are more than the deepest case can hold, so the limit decides the step
        // count. With 3 levels the entries are 104 to 107, and three undos end on 107 - 3 = 104.
        snapshots ({ 1, 2, 3, 4, 5, 6, 7 });
        int steps = 0;
        while (graph.canUndo())
        {
            graph.restorePreviousState();
            ++steps;
        }
        EXPECT_EQ (steps, levels);
        EXPECT_EQ (mark (graph), 107 - levels);
    }
}

TEST_F (UndoTest, ASnapshotAfterUndoDropsOnlyTheRedoEntries)
{
    // Each case gives the depth, the undos made after snapshots 101 to 103, and the history
    // expected once 104 is saved. Two undos stand on 101, so 102 and 103 are dropped and 101, 104
    // remain.
    const std::tuple<const char*, int, int, std::vector<int>> cases[] = {
        { "one undo, depth 10", 10, 1, { 101, 102, 104 } },
        { "two undos, depth 10", 10, 2, { 101, 104 } },
        // At the depth limit the redo entries make the room: the grid the user stood on stays.
        { "two undos, depth 3", 3, 2, { 101, 104 } },
        { "one undo, depth 3", 3, 1, { 101, 102, 104 } },
    };
    for (const auto& [name, depth, undos, expected] : cases)
    {
        SCOPED_TRACE (name);
        // The expected histories start at 101, so entries from the case before must be gone by
        // now.
        graph.clear();
        graph.createEmptyGrid();
        gQOR_FX_GRID_LEVELS_OF_UNDO = depth;
        snapshots ({ 1, 2, 3 });
        for (int i = 0; i < undos; ++i)
            graph.restorePreviousState();
        snapshots ({ 4 });
        EXPECT_EQ (graph.getCurrentUndoIndex(), 0);
        EXPECT_EQ (history(), expected);
    }
}

TEST_F (UndoTest, UndoThenRedoBringsBackTheNewest)
{
    snapshots ({ 1, 2 });
    graph.restorePreviousState();
    EXPECT_EQ (mark (graph), 101);
    graph.restoreNextState();
    EXPECT_EQ (mark (graph), 102);
    EXPECT_EQ (graph.getCurrentUndoIndex(), 0);
    // A redo at the newest entry does nothing.
    graph.restoreNextState();
    EXPECT_EQ (mark (graph), 102);
}

TEST_F (UndoTest, LoweredDepthTrimsAtTheNextSnapshotAndUndoStaysConsistent)
{
    snapshots ({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 });
    gQOR_FX_GRID_LEVELS_OF_UNDO = 3;
    // This save applies the lowered depth: of marks 101 to 111 only the newest four stay, 108 to
    // 111.
    snapshots ({ 11 });
    EXPECT_EQ (graph.getNumUndos(), 4);
    EXPECT_EQ (history(), (std::vector<int> { 108, 109, 110, 111 }));

    // Lowered with the history held: each undo still steps back one snapshot, and redo retraces them.
    snapshots ({ 12, 13 });
    // Restoring does not trim. The history holds 110 to 113, so two undos reach 111 and one redo
    // returns to 112, although the depth is now 2.
    gQOR_FX_GRID_LEVELS_OF_UNDO = 2;
    graph.restorePreviousState();
    graph.restorePreviousState();
    EXPECT_EQ (mark (graph), 111);
    graph.restoreNextState();
    EXPECT_EQ (mark (graph), 112);
}

TEST_F (UndoTest, ZeroDepthActsAsOne)
{
    // Depth 0 still keeps the grid shown and one step back, here 103 and 102.
    gQOR_FX_GRID_LEVELS_OF_UNDO = 0;
    snapshots ({ 1, 2, 3 });
    EXPECT_EQ (graph.getNumUndos(), 2);
    graph.restorePreviousState();
    EXPECT_EQ (mark (graph), 102);
    EXPECT_FALSE (graph.canUndo());
    graph.restoreNextState();
    EXPECT_EQ (graph.getCurrentUndoIndex(), 0);
}

TEST_F (UndoTest, UndoingABypassSendsItAndUndoingARemovalStoresThePreset)
{
    place (0, 0, 104);
    place (1, 3, 105);
    graph.saveCurrentState();
    graph.toggleBypassBlock (id (0, 0));
    graph.toggleBypassBlock (id (1, 3));
    graph.saveCurrentState();
    // Drops the messages from placing and toggling, so the comparison below sees only what the
    // undo sends.
    protocol.sent.clear();

    graph.restorePreviousState();
    EXPECT_FALSE (cell (0, 0)->bypass);
    EXPECT_TRUE (graph.isTimerRunning (GridFilterGraph::pendingBypassTimer));
    EXPECT_EQ (graph.getTimerInterval (GridFilterGraph::pendingBypassTimer), 1000);
    graph.timerCallback (GridFilterGraph::pendingBypassTimer);
    EXPECT_EQ (protocol.sent, (std::vector<std::string> { "param 104 255 0", "param 105 255 0" }))
        << "every effect whose bypass differs is sent";

    deliver();
    EXPECT_TRUE (listener.seen.back()) << "a restore is an edit that reaches the unit";

    // Bringing back a removed effect needs more than a bypass message: the store timer runs, and
    // its callback stores the preset once.
    graph.setEmptyBlock (id (1, 3), true);
    graph.saveCurrentState();
    graph.restorePreviousState();
    graph.restorePreviousState();
    EXPECT_EQ (cell (1, 3)->filterId, 105u);
    EXPECT_TRUE (graph.isTimerRunning (GridFilterGraph::storePresetTimer));
    graph.timerCallback (GridFilterGraph::storePresetTimer);
    EXPECT_EQ (model.stores, 1);
}

TEST_F (UndoTest, RestoreWhileDraggingDoesNotBroadcast)
{
    snapshots ({ 1, 2 });
    EXPECT_TRUE (broadcastsWhileDragging ([this] { graph.restorePreviousState(); }).empty());
}

TEST_F (GridTest, BypassGoesToTheUnitOnlyForRealEffects)
{
    place (0, 0, 104);
    place (0, 1, 137);
    place (0, 2, 142);
    graph.setShuntBlock (id (0, 3), false);
    deliver();
    listener.seen.clear();
    protocol.sent.clear();

    // Neither of these two placed effects, nor block id 999, may cause a broadcast or a message.
    graph.setBypassBlock (id (0, 1), true, true);
    graph.setBypassBlock (id (0, 2), true, true);
    graph.setBypassBlock (999, true, true);
    deliver();
    EXPECT_TRUE (listener.seen.empty());

    // A shunt keeps its bypass flag off and sends nothing, yet the call still broadcasts one edit.
    graph.setBypassBlock (id (0, 3), true, true);
    EXPECT_FALSE (cell (0, 3)->bypass);
    deliver();
    EXPECT_EQ (listener.seen, std::vector<bool> { true });
    EXPECT_TRUE (protocol.sent.empty());

    graph.setBypassBlock (id (0, 0), true, true);
    EXPECT_EQ (protocol.sent, std::vector<std::string> { "param 104 255 1" });
    EXPECT_TRUE (graph.bypassSentToUnit);
    EXPECT_TRUE (graph.hasChanged());

    // While the protocol is locked both setters leave the cell as it was. After unlocking, the
    // modifier is stored, and the last message is still the earlier bypass, so setting a modifier
    // sends no parameter of its own.
    protocol.locked = true;
    graph.setBypassBlock (id (0, 0), false, true);
    EXPECT_TRUE (cell (0, 0)->bypass) << "not stored while a transfer holds the protocol";
    graph.setModifiedBlock (id (0, 0), 3, true);
    EXPECT_EQ (cell (0, 0)->modifier, -1);
    protocol.locked = false;
    graph.setModifiedBlock (id (0, 0), 3, true);
    EXPECT_EQ (cell (0, 0)->modifier, 3);
    EXPECT_EQ (protocol.sent.back(), "param 104 255 1");
}

TEST_F (GridTest, PlacingAnEffectQueuesItsBypassOrStoresThePreset)
{
    place (1, 1, 101); // first cell empty: the shorter delay
    EXPECT_EQ (graph.getTimerInterval (GridFilterGraph::pendingBypassTimer), 2333);
    EXPECT_EQ (model.released, std::vector<int> { 1 * 4 + 1 });
    place (0, 0, 104);
    EXPECT_EQ (graph.getTimerInterval (GridFilterGraph::pendingBypassTimer), 3333);

    // The cell's own bypass goes out, not the offered entry's (101 is offered bypassed).
    ASSERT_EQ (graph.getPendingBypasses().size(), 2);
    EXPECT_EQ (graph.getPendingBypasses()[0], (std::pair<int, bool> { 101, false }));

    // Bypassing one effect keeps the other's pending bypass.
    graph.setBypassBlock (id (0, 0), true, true);
    EXPECT_TRUE (graph.isTimerRunning (GridFilterGraph::pendingBypassTimer));
    protocol.sent.clear();
    graph.timerCallback (GridFilterGraph::pendingBypassTimer);
    EXPECT_EQ (protocol.sent, std::vector<std::string> { "param 101 255 0" });

    // An effect an undo snapshot holds, or a whole-preset placement, stores the preset instead.
    graph.saveCurrentState();
    graph.setEmptyBlock (id (1, 1), false);
    place (2, 2, 101);
    EXPECT_TRUE (graph.isTimerRunning (GridFilterGraph::storePresetTimer));
    EXPECT_EQ (graph.getTimerInterval (GridFilterGraph::storePresetTimer), 1333);

    // While the unit is not in editor mode the work waits instead of being lost.
    protocol.inEditorMode = false;
    graph.timerCallback (GridFilterGraph::storePresetTimer);
    EXPECT_EQ (model.stores, 0);
    EXPECT_TRUE (graph.isTimerRunning (GridFilterGraph::storePresetTimer));
    protocol.inEditorMode = true;
    graph.timerCallback (GridFilterGraph::storePresetTimer);
    EXPECT_EQ (model.stores, 1);
}

TEST_F (GridTest, SelectingTheInputShowsTheFirstEffectTwiceWithoutBlocking)
{
    place (0, 0, 104);
    protocol.sent.clear();
    graph.setCurrentlySelectedBlockID (-1, true);
    EXPECT_FALSE (graph.hasChanged());
    EXPECT_TRUE (graph.shouldReselectOnUnit());
    EXPECT_EQ (protocol.sent, std::vector<std::string> { "place 104 0" });
    EXPECT_EQ (graph.getTimerInterval (GridFilterGraph::reselectTimer), 333);
    // The placement message goes out once at selection and again from this timer, so the call need
    // not wait between the two.
    graph.timerCallback (GridFilterGraph::reselectTimer);
    EXPECT_EQ (protocol.sent, (std::vector<std::string> { "place 104 0", "place 104 0" }));

    graph.setCurrentlySelectedBlockID ((int) id (2, 2), false);
    EXPECT_EQ (protocol.sent.size(), 2u);
}
