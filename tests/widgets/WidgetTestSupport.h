#pragma once

// What the widget tests share: skin images registered by name in the framework's image cache (where the widgets look
// them up without a loaded skin), synthetic mouse events, a counter of change broadcasts and painting into an image.

#include "widgets/QorFxKnob.h"
#include "widgets/QorFxSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace WidgetTestSupport
{
/** Registers an opaque image of that size under the hash of name (as a skin entry would be found). */
void addImage (const juce::String& name, int width, int height);

/** The images the helpers below use: "dial.png" 40x40, "knob-bg.png" 60x80, "field.png" 40x16, "thumb.png" 10x20,
    "thumb-over.png" and "thumb-down.png" likewise, "track.png" 20x140. */
void addWidgetImages();

/** A mouse event at position (in component's coordinates) that started at downPosition. */
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<int> position,
                             juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier,
                             juce::Point<int> downPosition = {}, int clicks = 1);

/** A knob: name label at (0, 60, 60, 14), dial centred at (30, 30), readout at (10, 44), the default unit label. */
std::unique_ptr<QorFxKnob> makeKnob (int readoutX = 10, const juce::String& modifierDial = {});

/** A vertical slider with a readout: thumb area (0, 0, 0, 100) over "track.png", readout below the track. */
std::unique_ptr<QorFxSlider> makeSlider (bool overlayMode = false);

/** Paints the component and its children into an image of its size. */
juce::Image paint (juce::Component& component);

/** Counts the change broadcasts of one broadcaster. */
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (juce::ChangeBroadcaster& b);
    ~ChangeCounter() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    /** Delivers pending broadcasts and returns the count. */
    int settle();

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};
} // namespace WidgetTestSupport
