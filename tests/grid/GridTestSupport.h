#pragma once

// A grid model on a 4 × 12 grid with a recording protocol and a fake unit model, and helpers that name cells by row
// and column and describe cables as text ("r0c1>r0c2", "in>r0c0", "r3c11>out").

#include "RecordingProtocol.h"
#include "core/SettingsKeys.h"
#include "grid/GridFilterGraph.h"
#include "grid/iGridModelLink.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct FakeModelLink : iGridModelLink
{
    int getFirstEffectFromModel() override { return 100; }
    std::array<GridModelEntry, numModelPlaces> getModelGrid() override { return grid; }
    void returnEffectForModel (int position) override { released.push_back (position); }
    int findModifierForModel (int effectId, int, int) override { return effectId == modifiedEffect ? 7 : -1; }
    void resetModifiers() override { ++modifierResets; }
    bool isEmptyPreset() override { return emptyPreset; }
    void storeEditedPresetToUnit() override { ++stores; }

    /** Puts an effect at a row and column of the model grid (kept column by column). */
    GridModelEntry& at (int row, int column) { return grid[(size_t) (column * 4 + row)]; }

    std::array<GridModelEntry, numModelPlaces> grid {};
    std::vector<int> released;
    int modifiedEffect = -1;
    int modifierResets = 0;
    bool emptyPreset = false;
    int stores = 0;
};

/** Counts broadcasts and remembers the changed flag each one saw. */
struct GraphListener : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { seen.push_back (graph->hasChanged()); }
    GridFilterGraph* graph = nullptr;
    std::vector<bool> seen;
};

/** Where a block id stands in graph: "r1c4", or "in" / "out" for the grid's ends, "?" for an id naming no cell. */
std::string cellText (const GridFilterGraph& graph, int blockId);

/** graph's cables as text, in list order; withPins adds "/<from pin><to pin>" to a cable off pin 0. */
std::vector<std::string> cableTexts (const GridFilterGraph& graph, bool withPins);

class GridTest : public ::testing::Test
{
protected:
    GridTest();
    ~GridTest() override;

    /** The cell at a row and column (null outside). */
    FilterBlock* cell (int row, int column) const { return graph.getFilterBlockByIndex (row * 12 + column); }
    juce::uint32 id (int row, int column) const { return cell (row, column)->blockId; }

    /** Places the offered effect into the cell, as dropping it there does. */
    void place (int row, int column, int effectId);

    /** Fills every cell with an effect (ids 100 .. 147 row by row). */
    void fillWithEffects();

    /** The cables as text, in list order. */
    std::vector<std::string> cables() const;

    /** Where a block id stands: "r1c4", or "in" / "out" for the grid's ends, "?" for an id naming no cell. */
    std::string where (int blockId) const;

    /** Delivers pending broadcasts. */
    void deliver();

    /** The broadcasts that reach the listener for an edit made while a row or column drag holds them back. */
    std::vector<bool> broadcastsWhileDragging (const std::function<void()>& edit);

    /** Removes every cable, one by one, as dragging them off their jacks does. */
    void removeAllCables();

    RecordingProtocol protocol;
    FakeModelLink model;
    GridFilterGraph graph;
    GraphListener listener;
    int savedDepth;
};
