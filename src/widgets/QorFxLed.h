#pragma once

// The LED: a lit and an unlit skin picture with an optional caption to its left. Switched with setState or setValue,
// or blinked: lit for one GUI update period after the last blink. Message thread only.

#include "widgets/QorFxDisplayWidget.h"

class QorFxLed : public QorFxDisplayWidget, public juce::ChangeBroadcaster, public juce::Timer
{
public:
    /** The caption (right-aligned, 32 pixels wide) is left out when its text is empty. autoOffMode above 0: every
        paint while lit re-arms the one-period timer. */
    QorFxLed (const juce::String& name, const juce::String& caption, const juce::String& typeface, juce::uint32 colour,
              float fontSize, int justification, const juce::String& onImageName, const juce::String& offImageName,
              int autoOffMode);
    ~QorFxLed() override;

    void setState (bool on);
    /** Lights the LED for one GUI update period from now. */
    void blink();
    bool isLit() const noexcept { return lit; }

    /** Lit for any value but 0; a change message when notify. */
    void setValue (double value, bool notify) override;
    double getValue() override { return value; }
    juce::String getWidgetType() override { return "Led"; }

    void paint (juce::Graphics&) override;

    /** The end of the lit period: the LED goes dark. */
    void timerCallback() override;

private:
    void show (bool on);

    juce::String labelText;
    juce::Point<int> imagePosition;
    juce::Image offImage, onImage;
    bool lit = false;
    double value = 0.0;
    int autoOffMode;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxLed)
};
