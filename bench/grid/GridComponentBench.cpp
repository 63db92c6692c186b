// Cost of repainting the whole grid panel with the shipped skin: 48 cells holding effects and 40 cables drawn between
// neighbouring columns (the cable resolution adds the grid's ends), as after a preset load or a skin change, painted
// into an image of the panel's size.

#include "grid/BlockComponentGrid.h"
#include "grid/GridComponent.h"
#include "grid/GridFilterGraph.h"
#include "presets/PresetManager.h"
#include "support/RepaintBench.h"

#include <benchmark/benchmark.h>

namespace
{
/** An effect in every cell (the list offers 48 instances) and 40 cables between neighbouring columns. */
void fillGrid (GridFilterGraph& graph)
{
    juce::XmlElement config ("CONFIG");
    auto* pool = config.createNewChildElement ("EffectPool");
    const char* types[] = { "Amp", "Cab", "Delay", "Reverb", "Chorus", "Drive" };
    for (int effect = 100; effect < 148; ++effect)
    {
        auto* instance = pool->createNewChildElement ("EffectPoolInstance");
        instance->setAttribute ("id", effect);
        instance->setAttribute ("blockid", effect);
        instance->setAttribute ("type", types[effect % 6]);
        instance->setAttribute ("name", juce::String (types[effect % 6]).toUpperCase() + " " + juce::String (effect));
    }
    graph.populateFilterList (config);
    for (int i = 0; i < graph.getNumFilters(); ++i)
        graph.setFilterBlock (graph.getFilterBlockIDByIndex (i), *graph.getFilterListFilterByUID (100 + i), false,
                              false);
    for (int cable = 0; cable < 40; ++cable)
    {
        const auto row = cable % 4, column = cable / 4;
        graph.addConnection ((int) graph.getFilterBlockIDByIndex (row * 12 + column),
                             (int) graph.getFilterBlockIDByIndex (((row + 1) % 4) * 12 + column + 1), 0, 0, true);
    }
    graph.resolveConnections();
}

void repaintFullPanel (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const RepaintBench::ShippedSkin skin (state);
    if (! skin.isLoaded())
        return;
    auto* graph = GridFilterGraph::getInstance();
    graph->clear();
    {
        GridComponent panel (nullptr, PresetManager::getInstance(), nullptr, skin.getManager());
        fillGrid (*graph);
        panel.blockGrid->populateComponent();
        panel.blockGrid->updateAllItemPositions (false);
        RepaintBench::paintEveryIteration (state, panel);
        state.counters["cables"] = graph->getNumConnections();
    }
    graph->clear();
}
// One run: the process-wide managers go with the framework at its end and are not made again.
BENCHMARK (repaintFullPanel)->Unit (benchmark::kMillisecond)->Iterations (50);
} // namespace
