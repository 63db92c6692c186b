// Cost of repainting the whole control strip with the shipped skin: the panel's background, the buttons, LEDs,
// meters, readouts and the preset display with its number, name and amp lines, painted into an image of the panel's
// size, as the editor does when the strip is uncovered or the skin changes.

#include "controlunit/ControlComponent.h"
#include "controlunit/ControlLayoutManager.h"
#include "presets/PresetManager.h"
#include "skins/SkinManager.h"
#include "skins/SkinableComponentList.h"

#include <benchmark/benchmark.h>

namespace
{
void repaintControlStrip (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto* skins = SkinManager::getInstance();
    if (skins == nullptr
        || skins->loadDocument (juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins/QE.sqory")).failed())
    {
        state.SkipWithError ("the shipped skin did not load");
        return;
    }
    {
        ControlComponent panel (nullptr, PresetManager::getInstance(), nullptr, skins);
        panel.setBounds (0, 0, ControlComponent::defaultWidth, ControlComponent::expandedHeight);
        panel.stopTimer(); // the strip is painted as it stands; no tick changes it meanwhile
        auto& strip = *panel.getLayoutManager();
        strip.presetNumber = 131;
        strip.presetName = "A PRESET NAME OF THIRTY-ONE CHAR";
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            panel.paintEntireComponent (g, true);
        }
        state.counters["widgets"] = strip.getNumChildComponents();
    }
    skins->clearXML();
    skins->clearCaches();
    SkinableComponentList::deleteInstance(); // as the application's shutdown does
}
// One run: the process-wide managers go with the framework at its end and are not made again.
BENCHMARK (repaintControlStrip)->Unit (benchmark::kMillisecond)->Iterations (50);
} // namespace
