// Cost of painting a full editor page of parameter widgets (1024 x 642, as the editor's design size) into an image:
// what every repaint of an effect page costs. Each kind of widget adds its own rows to the page below.

#include "core/QorFxComponent.h"
#include "core/SettingsKeys.h"
#include "core/StandaloneFilterWindow.h"
#include "widgets/QorFxDisplayMenu.h"
#include "widgets/QorFxKnob.h"
#include "widgets/QorFxMeter.h"
#include "widgets/QorFxToggleButton.h"

#include "support/RepaintBench.h"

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

/** A page of the editor's size that owns its widgets. It stands alone: the editor's start-up (managers, splash,
    ports) is no part of a repaint, so value menus, which draw only inside the editor, cost here only their check. */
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

/** 12 value menus in a row below the knobs, each showing a value of its own. */
void addMenus (Page& page)
{
    addImage ("bench-menu-field.png", 64, 16);
    addImage ("bench-menu-step.png", 10, 8);
    for (int i = 0; i < 12; ++i)
    {
        auto menu = std::make_unique<QorFxDisplayMenu> (
            "M" + juce::String (i), "Menu " + juce::String (i), "", 0xFFFFFFFFu, 12.0f, 33,
            juce::Rectangle<int> (0, 0, 64, 12), "bench-menu-field.png", 0, 14, "", 0xFFFFFFFFu, 12.0f,
            juce::Rectangle<int> (2, 0, 60, 16), 33, "bench-menu-step.png", "bench-menu-step.png",
            "bench-menu-step.png", 2, 0, "bench-menu-step.png", "bench-menu-step.png", "bench-menu-step.png", 2, 8, "",
            "", 0, 0, false);
        for (auto* text : { "Clean", "Crunch", "Lead", "Bass", "Acoustic" })
            menu->addValue (text);
        menu->setRange (0.0, 4.0, 1.0);
        menu->setSelectedId (i % 5);
        page.add (std::move (menu), { 10 + i * 84, 530 });
    }
}

/** 8 toggles in a row, every other one on. */
void addToggles (Page& page)
{
    addImage ("bench-toggle.png", 24, 12);
    addImage ("bench-toggle-bg.png", 40, 20);
    for (int i = 0; i < 8; ++i)
    {
        auto toggle = std::make_unique<QorFxToggleButton> ("T" + juce::String (i), "Toggle " + juce::String (i), "",
                                                           0xFFFFFFFFu, 12.0f, 36, juce::Rectangle<int> (0, 22, 60, 12),
                                                           "bench-toggle.png", "bench-toggle.png", "bench-toggle.png",
                                                           "bench-toggle.png", 8, 4, "bench-toggle-bg.png", "");
        toggle->setValue (i % 2, false);
        page.add (std::move (toggle), { 10 + i * 126, 570 });
    }
}

/** 4 level meters, part lit. */
void addMeters (Page& page)
{
    addImage ("bench-meter.png", 200, 10);
    for (int i = 0; i < 4; ++i)
    {
        auto meter = std::make_unique<QorFxMeter> ("L" + juce::String (i), "L" + juce::String (i), "", 0xFFFFFFFFu,
                                                   10.0f, 0, "bench-meter.png", "bench-meter.png");
        meter->gain = 1;
        meter->setValue (0.2 * (i + 1), false);
        page.add (std::move (meter), { 10 + i * 250, 615 });
    }
}

/** The rows of the page; further widget kinds add theirs here. */
const std::vector<std::function<void (Page&)>>& pageRows()
{
    static const std::vector<std::function<void (Page&)>> rows { addKnobs, addMenus, addToggles, addMeters };
    return rows;
}

void paintEditorPage (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    gQOR_FX_MODEL_NUM = 3;
    Page page;
    for (const auto& addRow : pageRows())
        addRow (page);
    RepaintBench::paintEveryIteration (state, page);
    state.counters["widgets"] = static_cast<double> (page.widgets.size());
}
BENCHMARK (paintEditorPage)->Unit (benchmark::kMillisecond);
} // namespace
