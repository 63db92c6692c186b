// Cost of painting a full editor page of parameter widgets (1024 x 642, as the editor's design size) into an image:
// what every repaint of an effect page costs. Each kind of widget adds its own rows to the page below.

#include "core/SettingsKeys.h"
#include "widgets/QorFxKnob.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
void addImage (const juce::String& name, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::darkgrey);
    g.fillEllipse (image.getBounds().toFloat());
    juce::ImageCache::addImageToCache (image, name.hashCode64());
}

/** A page of the editor's size that owns its widgets. */
struct Page : juce::Component
{
    Page() { setSize (1024, 642); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    void add (std::unique_ptr<juce::Component> widget, juce::Point<int> position)
    {
        widget->setTopLeftPosition (position);
        addAndMakeVisible (*widget);
        widgets.push_back (std::move (widget));
    }
    std::vector<std::unique_ptr<juce::Component>> widgets;
};

/** 40 knobs in 4 rows of 10, each with a value of its own. */
void addKnobs (Page& page)
{
    addImage ("bench-dial.png", 48, 48);
    addImage ("bench-knob-bg.png", 80, 100);
    addImage ("bench-field.png", 56, 16);
    for (int i = 0; i < 40; ++i)
    {
        auto knob = std::make_unique<QorFxKnob> ("P" + juce::String (i), "Param " + juce::String (i), "", 0xFFFFFFFFu,
                                                 12.0f, 36, juce::Rectangle<int> (0, 84, 80, 14), "bench-dial.png", 40,
                                                 34, "bench-knob-bg.png", "bench-field.png", 12, 64, "", 0xFFFFFFFFu,
                                                 12.0f, 0, juce::Rectangle<int>(), "", 0u, 0.0f, 0, 0, "", "");
        knob->setParameterType ("LIN");
        knob->setRange (0.0, 10.0, 0.01);
        knob->setUnitType ("dB");
        knob->setValue (i * 6.0, false);
        page.add (std::move (knob), { 10 + (i % 10) * 100, 10 + (i / 10) * 130 });
    }
}

/** The rows of the page; further widget kinds add theirs here. */
const std::vector<std::function<void (Page&)>>& pageRows()
{
    static const std::vector<std::function<void (Page&)>> rows { addKnobs };
    return rows;
}

void paintEditorPage (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    gQOR_FX_MODEL_NUM = 3;
    Page page;
    for (const auto& addRow : pageRows())
        addRow (page);
    juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        page.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (512, 321));
    }
    state.counters["widgets"] = static_cast<double> (page.widgets.size());
}
BENCHMARK (paintEditorPage)->Unit (benchmark::kMillisecond);
} // namespace
