#pragma once

// One cell of the routing grid, or one effect instance that the model configuration offers. Plain data, copied
// field by field into the undo snapshots. Message thread.

#include <juce_core/juce_core.h>

class GridFilterGraph;

class FilterBlock
{
public:
    enum BlockType
    {
        effectBlock = 0, // an effect instance, in a cell or in the offered list
        emptyBlock = 1,  // an empty cell
        shuntBlock = 2   // a shunt, which only passes the signal on
    };

    FilterBlock() = default;
    FilterBlock (GridFilterGraph* owner, const juce::String& name, int spare, BlockType type, juce::uint32 blockId,
                 juce::uint32 filterId, const juce::String& typeName, bool bypass, int modifier);

    bool isEmpty() const noexcept { return blockType == emptyBlock; }

    juce::String name; // effect instance name; "block" for an empty cell, "shunt" for a shunt
    int spare = 0;     // always 0; copied, never interpreted
    BlockType blockType = emptyBlock;
    juce::uint32 blockId = 0;         // the cell's id; cables, the selection and every edit name cells by it
    juce::uint32 filterId = 0;        // 0 none; effects from 100; shunts 200 .. 255
    juce::String type;                // effect type name; "shunt" for shunts; "block" or empty for empty cells
    bool bypass = false;              // the effect is bypassed
    int modifier = -1;                // modifier attached to the effect's bypass (parameter 255); -1 none
    GridFilterGraph* graph = nullptr; // the owning graph (not owned)

private:
    JUCE_LEAK_DETECTOR (FilterBlock)
};
