#pragma once

// A stand-in for the grid editor panel around the toolbar and the row and column selectors: it records what the
// tools and strips ask of the panel and of its block grid view, passes row and column exchanges on to the grid model,
// and ends a grid drag as the view does (a change broadcast and an undo snapshot when asked to). Cells are plain
// components registered with a block id.

#include "grid/GridFilterGraph.h"
#include "grid/iGridPanel.h"

#include <map>

struct FakeGridPanel : juce::Component, iGridPanel
{
    explicit FakeGridPanel (GridFilterGraph& g)
      : graph (g)
    {
        setSize (800, 400);
        metrics = { 40, 30, 8, 6, 20, 16 };
    }

    void setCurrentlySelectedBlockFromToolOfType (int tool, int argument) override
    {
        calls.add ("tool " + juce::String (tool) + " " + juce::String (argument));
    }
    void updateGridItemPositions (bool) override { calls.add ("layout"); }
    void populateGrid() override { calls.add ("populate"); }
    bool isCellToggledOn() const override { return cellToggledOn; }
    void startMoveDragConnector (juce::uint32 blockId, int x, int y) override
    {
        calls.add ("connector " + juce::String (blockId) + " at " + juce::String (x) + "," + juce::String (y));
    }
    std::optional<juce::uint32> getBlockIdOfCell (juce::Component* component) const override
    {
        const auto found = cells.find (component);
        if (found == cells.end())
            return std::nullopt;
        return found->second;
    }
    void moveRow (int row, int, int) override { calls.add ("moveRow " + juce::String (row)); }
    void moveColumn (int column, int, int) override { calls.add ("moveColumn " + juce::String (column)); }
    void shiftRow (int row, bool up) override
    {
        calls.add ("shiftRow " + juce::String (row) + (up ? " up" : " down"));
        graph.shiftRow (row, up);
    }
    void shiftColumn (int column, bool left) override
    {
        calls.add ("shiftColumn " + juce::String (column) + (left ? " left" : " right"));
        graph.shiftColumn (column, left);
    }
    void resetOffset (bool edited) override
    {
        calls.add (edited ? "resetOffset edited" : "resetOffset");
        graph.suppressBroadcast = false;
        if (edited)
        {
            graph.changed();
            graph.saveCurrentState();
        }
    }
    GridLayoutMetrics getGridLayoutMetrics() const override { return metrics; }

    int getShownEffectID() const override { return shownEffectID; }
    void setShownEffectID (int id) override { shownEffectID = id; }
    int getLastEffectID() const override { return lastEffectID; }
    void setLastEffectID (int id) override { lastEffectID = id; }
    bool isCollapsed() const override { return collapsed; }
    void initializeBlock (int blockId) override { calls.add ("initializeBlock " + juce::String (blockId)); }
    void initializeGrid (int blockId) override { calls.add ("initializeGrid " + juce::String (blockId)); }
    void sendPanelActionMessage (const juce::String& message) override { messages.add (message); }
    juce::XmlElement* getSkinDocument() const override { return skin.get(); }
    juce::Component* getMainEditorComponent() const override { return const_cast<FakeGridPanel*> (this); }
    bool hasPresetChanged() const override { return presetChanged; }

    /** Registers a component as the cell of a block. */
    void addCell (juce::Component& cell, juce::uint32 blockId) { cells[&cell] = blockId; }

    GridFilterGraph& graph;
    GridLayoutMetrics metrics;
    std::unique_ptr<juce::XmlElement> skin;
    std::map<juce::Component*, juce::uint32> cells;
    juce::StringArray calls, messages;
    bool cellToggledOn = false, collapsed = false, presetChanged = false;
    int shownEffectID = 0, lastEffectID = 0;
};
