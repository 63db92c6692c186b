// Cost of one full repaint of the 1024 x 642 editor through the zoom magnifier at the window scales users pick.

#include "windows/Nyo_MagnifierComponent.h"

#include "support/RepaintBench.h"

#include <benchmark/benchmark.h>

namespace
{
/** An editor-sized component with a gradient, a grid of blocks and some text: enough work to paint. */
struct EditorStandIn : juce::Component
{
    EditorStandIn() { setSize (1024, 642); }

    void paint (juce::Graphics& g) override
    {
        g.setGradientFill (juce::ColourGradient (juce::Colours::darkgrey, 0, 0, juce::Colours::black, 0, 642, false));
        g.fillAll();
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 12; ++column)
            {
                const juce::Rectangle<float> block (20.0f + column * 82.0f, 40.0f + row * 70.0f, 70.0f, 56.0f);
                g.setColour (juce::Colours::steelblue);
                g.fillRoundedRectangle (block, 6.0f);
                g.setColour (juce::Colours::white);
                g.drawText ("Block " + juce::String (row * 12 + column), block, juce::Justification::centred);
            }
    }
};

void repaintThroughMagnifier (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto scale = (double) state.range (0) / 100.0;
    Nyo_MagnifierComponent magnifier (new EditorStandIn(), nullptr, true);
    magnifier.setScaleFactor (scale);
    if (scale < 1.0)
        magnifier.setSize (1024, 642);
    RepaintBench::paintEveryIteration (state, magnifier);
    state.counters["scale"] = scale;
}
BENCHMARK (repaintThroughMagnifier)->Arg (75)->Arg (150)->Arg (200)->Unit (benchmark::kMillisecond);
} // namespace
