#pragma once

// Shows the number of the last MIDI controller the editor received beside a caption: it polls a borrowed callback on
// its own timer (started by its owner) and writes the number into a read-only readout. It edits no parameter.
// Message thread only.

#include "widgets/QorFxDisplayWidget.h"
#include "widgets/QorFxReadout.h"
#include "widgets/WidgetFunctors.h"

class QorMidiControllerListener : public QorFxDisplayWidget, public juce::Timer
{
public:
    /** The caption is always left-aligned (captionJustification is not used); the last argument is not used. */
    QorMidiControllerListener (const juce::String& name, const juce::String& caption,
                               const juce::String& captionTypeface, juce::uint32 captionColour, float captionFontHeight,
                               int captionJustification, const juce::String& readoutImage,
                               const juce::String& readoutTypeface, juce::uint32 readoutColour, float readoutFontHeight,
                               int unused);
    ~QorMidiControllerListener() override;

    /** Keeps the value (rounded, halves to even) without touching the readout. */
    void setValue (double value, bool notify) override;
    double getValue() override { return value; }
    juce::String getWidgetType() override { return "MidiControllerListener"; }

    const juce::String& getShownText() const noexcept { return readout.getText(); }

    void paint (juce::Graphics&) override {}

    /** One tick: shows the callback's number; re-arms with the GUI update period unless keepPeriod. */
    void timerCallback() override;

    TIntFunctor* controllerSource = nullptr; // borrowed from the owner, who may share it among listeners
    int updatePeriod;                        // the period the owner starts the timer with, ms
    bool keepPeriod = false;

    static constexpr int readoutMargin = 10;

private:
    juce::String labelText;
    int value = 0;
    QorFxReadout readout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorMidiControllerListener)
};
