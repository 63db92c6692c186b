/*
 * Loads the model's preset into the grid, or clears the grid, and checks what is left of cells,
 * cables, history and queued messages. Each load test fills the model first and then calls
 * restoreFromPreset, which replaces the cells, restarts the undo history and drops work still
 * waiting on timers.
 */
#include "GridTestSupport.h"

#include <functional>

TEST_F (GridTest, RebuildFromTheModelGridConvertsColumnMajorPlaces)
{
    model.at (0, 0).effectId = 106;
    model.at (0, 1).effectId = 108;
    // Inputs name the feeding effect, not its place. Effect 106 sits at row 0, column 0, so this
    // becomes the cable from block 1 to block 2.
    model.at (0, 1).inputs = { 106, 0, 0, 0 };
    model.at (2, 5).effectId = 110; // model entry 5 × 4 + 2 = 22, cell index 2 × 12 + 5 = 29
    model.at (2, 5).bypassed = true;
    model.at (3, 2) = { 205, 1, {}, false }; // the model's own shunt, not offered: kept as it is
    model.at (1, 7) = { 169, 0, {}, false }; // an effect the offered list does not hold
    model.at (1, 11).effectId = 111;
    model.modifiedEffect = 110;

    graph.restoreFromPreset();

    ASSERT_EQ (graph.getNumFilters(), 48);
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ (graph.getFilterBlockIDByIndex (i), (juce::uint32) i + 1);

    EXPECT_EQ (cell (0, 0)->filterId, 106u);
    EXPECT_EQ (cell (0, 0)->name, "Effect 106");
    EXPECT_EQ (cell (0, 1)->filterId, 108u);
    EXPECT_EQ (graph.getFilterBlockIndexByID ((juce::uint32) graph.getFilterBlockIDByFilterID (110)), 29);
    EXPECT_TRUE (cell (2, 5)->bypass);
    EXPECT_EQ (cell (2, 5)->modifier, 7);
    EXPECT_EQ (cell (0, 0)->modifier, -1);
    EXPECT_EQ (cell (3, 2)->filterId, 205u);
    EXPECT_EQ (cell (3, 2)->blockType, FilterBlock::shuntBlock);
    // An effect that is not offered is replaced by a shunt with the lowest free id. The kept shunt
    // holds 205, so that is 200, and the effect's position 7 × 4 + 1 = 29 is released.
    EXPECT_EQ (cell (1, 7)->filterId, 200u);
    EXPECT_EQ (cell (1, 7)->blockType, FilterBlock::shuntBlock);
    EXPECT_EQ (model.released, std::vector<int> { 7 * 4 + 1 });

    EXPECT_TRUE (graph.isConnectionBetween (1, 2, 0, 0));
    EXPECT_TRUE (graph.isConnectionBetween ((juce::uint32) -1, 1, 0, 0));
    EXPECT_TRUE (graph.isConnectionBetween (id (1, 11), 1000, 0, 0));
    // Besides the one cable from the inputs, the load lays the grid ends: the input to the effect
    // in column 0 and the effect in column 11 to the output.
    EXPECT_EQ (graph.getNumConnections(), 3);

    EXPECT_FALSE (graph.hasChanged());
    // The loaded grid itself is the first history entry, so there is nothing earlier to go back
    // to.
    EXPECT_EQ (graph.getNumUndos(), 1);
    EXPECT_EQ (graph.getCurrentUndoIndex(), 0);
    deliver();
    for (const bool changed : listener.seen)
        EXPECT_FALSE (changed) << "a rebuilt grid is not sent back to the unit";
}

TEST_F (GridTest, APresetLoadCancelsWhatTheTimersWouldStillSendForThePreviousGrid)
{
    model.at (0, 0).effectId = 106; // the preset loaded next
    const std::tuple<const char*, std::function<void()>, int> cases[] = {
        { "a placed effect's bypass", [this] { place (0, 1, 104); }, GridFilterGraph::pendingBypassTimer },
        { "a whole-preset store",
          [this] { graph.setFilterBlock (id (0, 2), *graph.getFilterListFilterByUID (105), false, true); },
          GridFilterGraph::storePresetTimer },
        { "the second showing of the first effect", [this] { graph.setCurrentlySelectedBlockID (-1, true); },
          GridFilterGraph::reselectTimer },
        { "an undone bypass",
          [this]
          {
              // The bypass must lie between two snapshots so that the undo has something to
              // reverse. This case also needs an effect at row 0, column 0, which the loads of the
              // earlier cases put there, so it cannot run first.
              graph.saveCurrentState();
              graph.setBypassBlock (id (0, 0), true, true);
              graph.saveCurrentState();
              graph.restorePreviousState();
          },
          GridFilterGraph::pendingBypassTimer },
    };
    for (const auto& [name, queue, timer] : cases)
    {
        SCOPED_TRACE (name);
        queue();
        // Without a running timer the checks after the load would pass without proving anything.
        ASSERT_TRUE (graph.isTimerRunning (timer));
        const auto loads = graph.getPresetLoadCount();

        graph.restoreFromPreset();
        EXPECT_EQ (graph.getPresetLoadCount(), loads + 1);
        // All three timers are checked in each case, not just the one that was started.
        for (const int t :
             { GridFilterGraph::storePresetTimer, GridFilterGraph::pendingBypassTimer, GridFilterGraph::reselectTimer })
            EXPECT_FALSE (graph.isTimerRunning (t)) << t;
        EXPECT_TRUE (graph.getPendingBypasses().isEmpty());
        EXPECT_FALSE (graph.bypassSentToUnit);

        // A firing that was already due finds nothing of the old grid to send.
        protocol.sent.clear();
        // The callbacks are called by hand to stand for a firing that overlaps the load. The store
        // timer is not among them, so the store count shows that neither queueing nor loading
        // wrote a preset.
        graph.timerCallback (GridFilterGraph::pendingBypassTimer);
        graph.timerCallback (GridFilterGraph::reselectTimer);
        EXPECT_TRUE (protocol.sent.empty());
        EXPECT_EQ (model.stores, 0);
    }
}

TEST_F (GridTest, RebuildFromTheEmptyPresetLeavesNoHistory)
{
    place (0, 0, 104);
    graph.saveCurrentState();
    model.emptyPreset = true;
    graph.restoreFromPreset();
    EXPECT_TRUE (graph.isGridEmpty());
    EXPECT_EQ (graph.getNumFilters(), 48);
    EXPECT_EQ (graph.getNumConnections(), 0);
    // An ordinary load leaves one entry, the empty preset none, and the snapshot taken before it
    // is gone as well. Undo and redo must then do nothing.
    EXPECT_EQ (graph.getNumUndos(), 0);
    graph.restorePreviousState();
    graph.restoreNextState();
    EXPECT_TRUE (graph.isGridEmpty());
}

TEST_F (GridTest, DeleteGridCanBeUndoneAndStoresThePreset)
{
    place (0, 0, 104);
    graph.addConnection ((int) id (0, 0), (int) id (0, 1), 0, 0, false);
    graph.deleteGrid();
    EXPECT_TRUE (graph.isGridEmpty());
    EXPECT_EQ (graph.getNumConnections(), 0);
    EXPECT_EQ (model.modifierResets, 1);
    EXPECT_EQ (model.stores, 1);
    // One snapshot comes from adding the cable and one from the deletion; placing the effect takes
    // none.
    EXPECT_EQ (graph.getNumUndos(), 2);

    graph.restorePreviousState();
    EXPECT_EQ (cell (0, 0)->filterId, 104u);
    EXPECT_FALSE (graph.isGridEmpty());
}

TEST_F (GridTest, GridIsEmptyUnlessAnEffectOrShuntIsPlaced)
{
    EXPECT_TRUE (graph.isGridEmpty());
    graph.setShuntBlock (id (3, 3), false);
    EXPECT_FALSE (graph.isGridEmpty());
    // The shunt is removed first so that the next check depends on the effect alone.
    graph.setEmptyBlock (id (3, 3), false);
    place (1, 1, 100);
    EXPECT_FALSE (graph.isGridEmpty());
    graph.clear();
    EXPECT_TRUE (graph.isGridEmpty());
}
