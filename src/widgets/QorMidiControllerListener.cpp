/*
 * Polls a callback on a timer and shows the returned number in a readout beside a caption. The
 * owner sets the callback and starts the timer; each tick then updates the value and the readout
 * together.
 */
#include "QorMidiControllerListener.h"

#include "core/SettingsKeys.h"
#include "widgets/QorFxLabel.h"
#include "widgets/WidgetValueMappings.h"

QorMidiControllerListener::QorMidiControllerListener (const juce::String& name, const juce::String& caption,
                                                      const juce::String& captionTypeface, juce::uint32 captionColour,
                                                      float captionFontHeight, int, const juce::String& readoutImage,
                                                      const juce::String& readoutTypeface, juce::uint32 readoutColour,
                                                      float readoutFontHeight, int)
  : QorFxDisplayWidget (name),
    updatePeriod (gQOR_FX_METER_UPDATE_RATE_MILLISECONDS),
    labelText (caption),
    readout (readoutImage, readoutTypeface, readoutFontHeight, readoutColour, false, juce::Justification::centred)
{
    // Taken before setBounds changes the readout's size, because the label's place is worked out
    // from the original width.
    const int readoutWidth = readout.getWidth();
    const int readoutHeight = readout.getHeight();
    addAndMakeVisible (readout);
    readout.setEditable (false);
    readout.setBounds (readoutMargin, 0, readoutMargin + readoutWidth, readoutHeight);

    auto* label = new QorFxLabel (caption, captionTypeface, captionFontHeight, captionColour,
                                  juce::Justification::centredLeft, false);
    addAndMakeVisible (label); // owned through the children
    label->setBounds (readoutMargin + readoutWidth, 0, 240, readoutHeight);

    setSize (readoutMargin + 240, readoutHeight);
}

QorMidiControllerListener::~QorMidiControllerListener()
{
    stopTimer();
    // The readout is a member and must be detached first, or deleteAllChildren would delete it.
    removeChildComponent (&readout);
    deleteAllChildren();
}

void QorMidiControllerListener::setValue (double newValue, bool)
{
    // 2.5 becomes 2 and 3.5 becomes 4. The next tick with a callback set replaces the value.
    value = WidgetValueMappings::truncToInt (WidgetValueMappings::roundHalfEven (newValue));
    repaint();
}

void QorMidiControllerListener::timerCallback()
{
    if (controllerSource != nullptr)
    {
        value = controllerSource->Call();
        readout.setValue (juce::String (value));
    }

    // Restarting replaces the owner's period after the first tick. With keepPeriod set, the timer
    // goes on repeating at the period it was started with.
    if (! keepPeriod)
        startTimer (gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS);
}
