// Cost of the grid edits that run on every user action: cable resolution over a full grid with a cable between
// every pair of neighbouring cells of a row, and an undo snapshot of it.

#include "grid/GridFilterGraph.h"

#include <benchmark/benchmark.h>

namespace
{
void fillGrid (GridFilterGraph& graph)
{
    graph.setSize (4, 12);
    graph.createEmptyGrid();
    for (int i = 0; i < graph.getNumFilters(); ++i)
        graph.getFilterBlockByIndex (i)->blockType = FilterBlock::effectBlock;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c + 1 < 12; ++c)
            for (int next = 0; next < 4; ++next)
                graph.addConnection ((int) graph.getFilterBlockIDByIndex (r * 12 + c),
                                     (int) graph.getFilterBlockIDByIndex (next * 12 + c + 1), 0, 0, true);
}

void resolveFullGrid (benchmark::State& state)
{
    GridFilterGraph graph;
    fillGrid (graph);
    graph.suppressBroadcast = true;
    for (auto _ : state)
        graph.resolveConnections();
    state.counters["cables"] = graph.getNumConnections();
}
BENCHMARK (resolveFullGrid);

void shiftColumnOfFullGrid (benchmark::State& state)
{
    GridFilterGraph graph;
    fillGrid (graph);
    graph.suppressBroadcast = true;
    graph.saveCurrentState();
    for (auto _ : state)
        graph.shiftColumn (5, (state.iterations() & 1) != 0);
}
BENCHMARK (shiftColumnOfFullGrid);

void snapshotFullGrid (benchmark::State& state)
{
    GridFilterGraph graph;
    fillGrid (graph);
    for (auto _ : state)
        graph.saveCurrentState();
}
BENCHMARK (snapshotFullGrid);
} // namespace
