#pragma once

// The toggle: a skinned two-state image button over a background, with a caption. A plain toggle's value is 0 or 1
// (1 and 0 when reversed); a toggle-group member shows one bit of another parameter of the editor's unit; a MIDI
// controller toggle (the looper buttons) reports 0 or 127 and is bound to the setting holding its controller number.
// Message thread only.

#include "framework/DrawableButton.h"
#include "widgets/QorFxBoundWidget.h"

#include <juce_gui_basics/juce_gui_basics.h>

class WidgetDimEffect;

class QorFxToggleButton : public QorFxBoundWidget,
                          public juce::ChangeBroadcaster,
                          public juce::Button::Listener,
                          private juce::Timer
{
public:
    /** The state a value from the unit stands for: a whole value rounded, one that is not whole 1 above the middle of
        the scale (32767.5 on the second generation, 127 on the first) and 0 otherwise. */
    static double cleanValue (double value, bool secondGeneration) noexcept;

    /** Whether a value switches the button on: a plain toggle when its clean value is not 0, a reversed one when it
        is 0. The reversal applies once, to whole values and others alike. */
    static bool isOnForValue (double value, bool reverse, bool secondGeneration) noexcept;

    /** Whether a toggle-group member with this bit mask shows on for the group parameter's value. */
    static bool isGroupBitSet (double groupValue, int mask) noexcept;

    QorFxToggleButton (const juce::String& parameterName, const juce::String& labelText,
                       const juce::String& labelTypeface, juce::uint32 labelColour, float labelFontHeight,
                       int labelJustification, juce::Rectangle<int> labelBounds, const juce::String& imageOff,
                       const juce::String& imageDownOff, const juce::String& imageOn, const juce::String& imageDownOn,
                       int buttonX, int buttonY, const juce::String& backgroundImage,
                       const juce::String& backgroundOnImage);
    ~QorFxToggleButton() override;

    /** The toggle shows bit `bit` of the named global parameter. */
    void setToggleGroup (const juce::String& name, int bit);
    /** Makes this a MIDI controller toggle bound to the variable holding the controller number (not owned). */
    void setMIDICCID (int* variable);
    /** The button's own state, not reversed. */
    bool getToggleState() const { return button.getToggleState(); }

    /** With this on, a click with the right button or with Control held leaves the state as it is and broadcasts a
        change that wasPopupClick() tells apart from a toggle (the owner opens a menu on it). */
    void setPopupClickReportsChange (bool shouldReport) noexcept { popupClickReports = shouldReport; }
    bool reportsPopupClick() const noexcept { return popupClickReports; }
    /** Whether the change last broadcast came from such a click rather than from a toggle or a set value. */
    bool wasPopupClick() const noexcept { return lastChangeWasPopupClick; }

    bool reverse = false; // reversed toggle: value 1 while the button is off

    // iQorFxWidget
    int getModifier() override { return modifier; }
    void setModifier (int modifier) override;
    int getEffectID() override { return effectID; }
    void setEffectID (int id) override { effectID = id; }
    void setValue (double value, bool notify) override;
    void setSecondValue (double) override {}
    double getValue() override;
    int getNormalValue() override { return (int) getValue(); }
    int getSecondNormalValue() override { return -1; }
    void incrementValue (int) override { flip(); }
    void decrementValue (int) override { flip(); }
    bool isBeingDragged() override { return false; }
    bool is16Bit() override { return false; }
    bool isMIDICC() override { return midiCC; }
    int* getMIDICCID() override { return midiCCNumber; }
    bool wasDoubleClicked() override { return false; }
    void setDisabled (bool shouldBeDisabled) override;
    juce::String getLockParameter() override { return {}; }
    juce::String getWidgetType() override { return "ToggleButton"; }
    double getRealMinimumValue() override { return 0.0; }
    double getRealMaximumValue() override { return 1.0; }
    double getMinimumValue() override { return 0.0; }
    double getMaximumValue() override { return 1.0; }
    double getInterval() override { return 1.0; }
    juce::String getUnitType() override { return {}; }
    void setParameterType (juce::String const&) override {}
    juce::String getParameterType() override { return "INT"; }

    void resized() override {}
    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    nyo::DrawableButton& getButton() noexcept { return button; }
    bool isDisabled() const noexcept { return disabled; }

    static constexpr float disabledOpacity = 0.5f;

private:
    void timerCallback() override;
    void flip();

    juce::String labelText;
    juce::String toggleGroup;
    int groupMask = -1;
    bool hasModifier = false;
    double value = -1.0;
    int modifier = -1, effectID = -1;
    juce::Point<int> imageOffset;
    juce::Image backgroundOnImage, backgroundImage;
    nyo::DrawableButton button { "ToggleButton", nyo::DrawableButton::ImageRaw };
    bool midiCC = false;
    int* midiCCNumber = nullptr;
    bool disabled = false;
    bool popupClickReports = false, popupPress = false, lastChangeWasPopupClick = false;
    std::unique_ptr<WidgetDimEffect> opacityEffect;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxToggleButton)
};
