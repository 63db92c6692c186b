#pragma once

// The routing grid of the edited preset: 4 rows by 12 columns of cells (effect blocks, shunts, empty cells), the
// cables between neighbouring columns, the effect instances the model configuration offers, the selected block and a
// bounded undo history. Every edit that must reach the unit sets the changed flag and broadcasts; listeners (the
// central state object, the grid editor) read hasChanged() when the asynchronous broadcast arrives. Cells are kept
// row by row (index = row × 12 + column); the unit models keep their grid column by column (column × 4 + row).
// The unit is reached through its protocol object (bypass sends, re-selection) and iGridModelLink (unit model, preset
// store). Message thread only.

#include "FilterBlock.h"
#include "FilterConnection.h"
#include "core/ManagerSingleton.h"
#include "core/iResourceManager.h"

#include <juce_events/juce_events.h>

#include <functional>

class iQorFxMidiProtocol;
class iGridModelLink;

class GridFilterGraph : public juce::ChangeBroadcaster, public iResourceManager, public juce::MultiTimer
{
    QE_DECLARE_SINGLETON (GridFilterGraph)

public:
    GridFilterGraph();
    ~GridFilterGraph() override;

    juce::String getName() const override { return "GridFilterGraph"; }

    //==================================================================================================================
    // The unit side. The protocol object is fetched anew at every use (the application hands in the MIDI manager's
    // protocol of the unit in use); without one nothing is sent.
    void setProtocolSource (std::function<iQorFxMidiProtocol*()> source) { protocolSource = std::move (source); }
    bool hasProtocolSource() const noexcept { return protocolSource != nullptr; }
    void setModelLink (iGridModelLink* link) noexcept { modelLink = link; }
    iGridModelLink* getModelLink() const noexcept { return modelLink; }

    //==================================================================================================================
    void setSize (int rows, int columns);
    int getNumRows() const noexcept { return numRows; }
    int getNumColumns() const noexcept { return numColumns; }

    /** Rebuilds the offered effect instances from the configuration's "EffectPool". */
    void populateFilterList (const juce::XmlElement& config);

    /** Appends rows × columns empty cells; broadcasts with the changed flag cleared again. */
    void createEmptyGrid();

    /** Deletes every cell, cable and undo snapshot and cancels what the timers would still send for them (a pending
        store, bypasses, a re-selection); counts a preset load. No broadcast. */
    void clear();

    /** How often the grid was cleared for another preset: work queued before a load checks it before it is sent. */
    int getPresetLoadCount() const noexcept { return presetLoadCount; }

    void addFilter (const juce::String& name, int spare, FilterBlock::BlockType type, juce::uint32 blockId,
                    juce::uint32 filterId, const juce::String& typeName, bool bypass, int modifier);
    void addFilter (const juce::String& name, int spare, FilterBlock::BlockType type);

    //==================================================================================================================
    int getNumFilters() const noexcept { return blocks.size(); }
    int getNumConnections() const noexcept { return connections.size(); }
    FilterBlock* getFilterBlockByIndex (int index) const noexcept { return blocks[index]; }
    FilterBlock* getFilterBlockByID (juce::uint32 id) const noexcept;
    int getFilterBlockIndexByID (juce::uint32 id) const noexcept;
    juce::uint32 getFilterBlockIDByIndex (int index) const noexcept;
    int getFilterBlockIDByFilterID (int effectId) const noexcept;
    FilterBlock* getFilterListFilterByUID (int effectId) const noexcept;
    FilterBlock* getFilterListFilterByType (const juce::String& type) const noexcept;
    int getFilterListSize() const noexcept { return filterList.size(); }
    /** The offered effect instance at a position of the list (configuration order), or null. */
    FilterBlock* getFilterListFilterByIndex (int index) const noexcept { return filterList[index]; }
    FilterConnection* getFilterConnectionByIndex (int index) const noexcept { return connections[index]; }
    bool isFilterInUse (juce::uint32 effectId, bool ignoreSelected) const noexcept;
    bool isFilterTypeAvailable (const juce::String& type, bool) const noexcept;
    int getNextAvailableFilterUIDOfType (const juce::String& type) const noexcept;
    bool hasChanged() const noexcept { return graphChanged; }

    /** The unit position (column × 4 + row) of a cell index. */
    int getUnitPositionForIndex (int index) const noexcept;

    //==================================================================================================================
    // Cell edits. None takes an undo snapshot: the callers do, after the edit.
    void setShuntBlock (juce::uint32 blockId, bool releaseInModel);
    void setEmptyBlock (juce::uint32 blockId, bool releaseInModel);
    void setFilterBlock (juce::uint32 blockId, const FilterBlock& source, bool, bool storeWholePreset);
    void swapFilterBlock (juce::uint32 sourceId, juce::uint32 targetId);
    void moveFilterBlock (juce::uint32 sourceId, juce::uint32 targetId);
    void shiftRow (int row, bool up);
    void shiftColumn (int column, bool left);

    //==================================================================================================================
    void setBypassBlock (juce::uint32 blockId, bool bypass, bool notify);
    void toggleBypassBlock (juce::uint32 blockId);
    void setModifiedBlock (juce::uint32 blockId, int modifier, bool send);

    /** Selects a cell or a pseudo-block (0 none, -1 input, 1000 output, -2 controllers); broadcasts with the
        changed flag cleared. Selecting the input or output shows the first cell's effect on the unit, twice, 333 ms
        apart. */
    void setCurrentlySelectedBlockID (int id, bool reselectOnUnit);
    int getCurrentlySelectedBlockID() const noexcept { return selectedBlockId; }
    bool shouldReselectOnUnit() const noexcept { return reselectOnUnit; }

    /** Sets the changed flag and broadcasts. */
    void changed();

    /** Read and cleared by the central state object when it handles a broadcast: a bypass went out just now. */
    bool bypassSentToUnit = false;

    /** Set by the grid view while it drags a row or column: cable resolution then does not broadcast. */
    bool suppressBroadcast = false;

    int getShiftedColumn() const noexcept { return shiftedColumn; }

    //==================================================================================================================
    // Cables.
    bool isConnectionBetween (juce::uint32 fromId, juce::uint32 toId, int fromPin, int toPin) const noexcept;
    bool canConnect (juce::uint32 fromId, juce::uint32 toId, int fromPin, int toPin) const noexcept;
    bool addConnection (int fromId, int toId, int fromPin, int toPin, bool noUndoSnapshot);
    bool addMultipleConnections (juce::uint32 fromId, juce::uint32 toId);
    void removeConnection (juce::uint32 fromId, juce::uint32 toId, int fromPin, int toPin);
    void disconnectFilter (juce::uint32 blockId);

    /** Brings the cables back into shape after an edit, then broadcasts (unless suppressed). */
    void resolveConnections();

    //==================================================================================================================
    // Undo history; the setting "gridUndoLevels" is the number of steps that can be undone, read at every snapshot.
    // The history holds one snapshot more than that: the grid shown and the steps back from it.
    void saveCurrentState();
    void restorePreviousState();
    void restoreNextState();
    int getCurrentUndoIndex() const noexcept { return currentUndoIndex; }
    int getNumUndos() const noexcept { return undoBlocks.size(); }
    bool canUndo() const noexcept { return getNumUndos() - currentUndoIndex >= 2; }
    bool canRedo() const noexcept { return currentUndoIndex > 0; }

    //==================================================================================================================
    // Whole grid.
    /** Rebuilds cells, cables and the undo history from the unit model's grid; leaves the changed flag cleared. */
    void restoreFromPreset();
    /** Replaces the grid by empty cells, resets the model's modifiers, takes a snapshot, stores the preset. */
    void deleteGrid();
    bool isGridEmpty() const noexcept;

    //==================================================================================================================
    // Timers: 0 stores the edited preset to the unit, 1 sends pending bypasses, 2 re-selects on the unit.
    enum TimerIds
    {
        storePresetTimer = 0,
        pendingBypassTimer = 1,
        reselectTimer = 2
    };
    void timerCallback (int timerId) override;

    /** Effect ids whose bypass timer 1 will send, with the value, in the order they were queued. */
    const juce::Array<std::pair<int, bool>>& getPendingBypasses() const noexcept { return pendingBypasses; }

    static constexpr int storeDelayMs = 1333;
    static constexpr int bypassDelayMs = 3333;
    static constexpr int bypassDelayEmptyFirstCellMs = 2333;
    static constexpr int restoreDelayMs = 1000;
    static constexpr int reselectDelayMs = 333;
    static constexpr int editorModeRetryMs = 500;
    static constexpr int firstShuntId = 200;
    static constexpr int lastShuntId = 255;
    static constexpr int bypassParameter = 255;

private:
    using Cells = juce::OwnedArray<FilterBlock>;
    using Cables = juce::OwnedArray<FilterConnection>;

    iQorFxMidiProtocol* getProtocol() const;
    int getFirstEffectId() const;
    int indexOf (int blockId) const noexcept;
    int columnOf (int index) const noexcept;
    void releaseInUnitModel (int index);
    static void resetCell (FilterBlock& cell, FilterBlock::BlockType type, juce::uint32 filterId, const char* name,
                           const char* typeName);
    void swapCells (int indexA, int indexB);
    void queueBypass (int effectId, bool bypass);
    void appendCable (int fromId, int toId, int fromPin, int toPin);
    void removeCable (int index);
    void restoreSnapshot (int snapshot);
    /** The undo steps the history keeps: the setting, at least 1. */
    int getUndoDepth() const noexcept;
    static bool hasNoBypass (juce::uint32 effectId) noexcept;

    Cells blocks;
    Cables connections;
    juce::OwnedArray<Cells> undoBlocks;
    juce::OwnedArray<Cables> undoConnections;
    Cells filterList;
    int selectedBlockId = 0;
    int numColumns = 12;
    int numRows = 4;
    int shiftedColumn = -1;
    bool graphChanged = false;
    bool reselectOnUnit = false;
    int currentUndoIndex = 0;
    juce::Array<std::pair<int, bool>> pendingBypasses;
    int pendingReselectEffectId = -1;
    int blockIdCounter = 0;
    int presetLoadCount = 0;

    std::function<iQorFxMidiProtocol*()> protocolSource;
    iGridModelLink* modelLink = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridFilterGraph)
};
