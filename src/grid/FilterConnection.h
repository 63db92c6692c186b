#pragma once

// One cable of the routing grid, from the output of one cell to the input of another. Cells are named by block id;
// -1 stands for the grid's input and 1000 for its output. Plain data. Message thread.

#include <juce_core/juce_core.h>

class GridFilterGraph;

class FilterConnection
{
public:
    FilterConnection() = default;
    FilterConnection (GridFilterGraph* owner, int fromId, int toId, int fromPinNumber, int toPinNumber);

    /** True when both ends and both pins are equal (the owning graph plays no part). */
    bool joinsSameAs (const FilterConnection& other) const noexcept;

    static constexpr int inputId = -1;
    static constexpr int outputId = 1000;

    int fromBlockId = 0;              // source cell, whose output the cable leaves; -1 the grid's input
    int toBlockId = 0;                // target cell, whose input the cable enters; 1000 the grid's output
    int fromPin = 0;                  // output pin on the source (every cell has one, numbered 0)
    int toPin = 0;                    // input pin on the target (every cell has one, numbered 0)
    GridFilterGraph* graph = nullptr; // the owning graph (not owned)

private:
    JUCE_LEAK_DETECTOR (FilterConnection)
};
