#pragma once

// The bubble that a dragged or hovered knob or slider shows beside itself with its value. Message thread only.

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

/** A value bubble made when first shown, so that widgets paint without a display. */
class ValueBubble
{
public:
    ValueBubble() = default;

    /** Shows text beside target for this many milliseconds; nothing while target is not on screen. */
    void showAt (juce::Component& target, const juce::String& text, int milliseconds);

private:
    std::unique_ptr<juce::BubbleMessageComponent> bubble;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueBubble)
};
