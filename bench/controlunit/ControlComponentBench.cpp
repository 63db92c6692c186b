// Cost of repainting the whole control strip with the shipped skin: the panel's background, the buttons, LEDs,
// meters, readouts and the preset display with its number, name and amp lines, painted into an image of the panel's
// size, as the editor does when the strip is uncovered or the skin changes.

#include "controlunit/ControlComponent.h"
#include "controlunit/ControlLayoutManager.h"
#include "presets/PresetManager.h"
#include "support/RepaintBench.h"

#include <benchmark/benchmark.h>

namespace
{
void repaintControlStrip (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const RepaintBench::ShippedSkin skin (state);
    if (! skin.isLoaded())
        return;
    ControlComponent panel (nullptr, PresetManager::getInstance(), nullptr, skin.getManager());
    panel.setBounds (0, 0, ControlComponent::defaultWidth, ControlComponent::expandedHeight);
    auto& strip = *panel.getLayoutManager();
    strip.presetNumber = 131;
    strip.presetName = "A PRESET NAME OF THIRTY-ONE CHAR";
    RepaintBench::paintEveryIteration (state, panel);
    state.counters["widgets"] = strip.getNumChildComponents();
}
// One run: the process-wide managers go with the framework at its end and are not made again.
BENCHMARK (repaintControlStrip)->Unit (benchmark::kMillisecond)->Iterations (50);
} // namespace
