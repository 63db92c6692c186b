// Cost of the grid view's work on every model broadcast and every frame: a layout pass over a full grid and a full
// repaint of 48 effect cells with 40 cables.

#include "grid/BlockComponentGrid.h"
#include "grid/GridFilterGraph.h"
#include "skins/SkinManager.h"
#include "skins/SkinableComponentList.h"

#include "support/RepaintBench.h"

#include <benchmark/benchmark.h>

namespace
{
/** A full grid: an effect in every cell, 40 cables between neighbouring cells of a row. */
struct FullGrid
{
    FullGrid()
    {
        juce::XmlElement config ("CONFIG");
        auto* pool = config.createNewChildElement ("EffectPool");
        for (int effect = 100; effect < 148; ++effect)
        {
            auto* instance = pool->createNewChildElement ("EffectPoolInstance");
            instance->setAttribute ("name", "Effect " + juce::String (effect));
            instance->setAttribute ("id", effect);
            instance->setAttribute ("type", "Type" + juce::String (effect));
        }
        graph.populateFilterList (config);
        graph.setSize (4, 12);
        graph.createEmptyGrid();
        for (int i = 0; i < 48; ++i)
            graph.setFilterBlock (graph.getFilterBlockIDByIndex (i), *graph.getFilterListFilterByUID (100 + i), false,
                                  false);
        // The grid's input and output cables of the first and last columns count among the 40.
        for (int i = 0; i < 48 && graph.getNumConnections() < 40; ++i)
            if (i % 12 != 11)
                graph.addConnection ((int) graph.getFilterBlockIDByIndex (i),
                                     (int) graph.getFilterBlockIDByIndex (i + 1), 0, 0, true);
        graph.suppressBroadcast = true;

        skins.skinXML = juce::parseXML ("<SKIN><GridUnitSkin><Grid blockWidth=\"60\" blockHeight=\"40\" "
                                        "blockSpacingX=\"20\" blockSpacingY=\"10\" blockOffsetX=\"30\" "
                                        "blockOffsetY=\"5\"/></GridUnitSkin></SKIN>");
        view = std::make_unique<BlockComponentGrid> (4, 12, &graph, &skins, nullptr);
        view->setBounds (0, 0, 1000, 240);
        view->populateComponent();
        view->updateAllItemPositions (false);
    }

    ~FullGrid()
    {
        view.reset();
        SkinableComponentList::deleteInstance(); // the cells' registry; later benchmarks work without one
    }

    GridFilterGraph graph;
    SkinManager skins { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qe-bench-no-skins") };
    std::unique_ptr<BlockComponentGrid> view;
};

void layoutFullGrid (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    FullGrid grid;
    for (auto _ : state)
        grid.view->updateAllItemPositions (false);
    state.counters["cables"] = grid.graph.getNumConnections();
}
BENCHMARK (layoutFullGrid)->Unit (benchmark::kMicrosecond);

void repaintFullGrid (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    FullGrid grid;
    RepaintBench::paintEveryIteration (state, *grid.view);
    state.counters["cells"] = grid.view->getBlocks().size();
    state.counters["cables"] = grid.graph.getNumConnections();
}
BENCHMARK (repaintFullGrid)->Unit (benchmark::kMillisecond);
} // namespace
