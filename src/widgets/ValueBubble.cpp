/*
 * Shows a short text in a bubble beside a component, creating the bubble on first use and reusing
 * it afterwards.
 */
#include "ValueBubble.h"

void ValueBubble::showAt (juce::Component& target, const juce::String& text, int milliseconds)
{
    if (! target.isShowing())
        return; // nothing on screen to point at
    if (bubble == nullptr)
    {
        bubble = std::make_unique<juce::BubbleMessageComponent> (150);
        bubble->setAlwaysOnTop (true);
        bubble->addToDesktop (0);
    }
    juce::AttributedString attributed;
    attributed.append (text, juce::Font (14.0f), juce::Colours::black);
    // A click dismisses it; the last false prevents self-deletion, since the pointer owns it.
    bubble->showAt (&target, attributed, milliseconds, true, false);
}
