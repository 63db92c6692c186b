#pragma once

// The rotary parameter widget: a skinned dial that turns with the value, a value readout that can be typed into, a
// name label and a unit label over a background image. The turning part and the value state are the overlay's; the
// knob holds the ids, the children and the look. Message thread only.

#include "QorFxKnobRotaryOverlay.h"
#include "QorFxLabel.h"
#include "QorFxReadout.h"
#include "WidgetDimEffect.h"
#include "WidgetStyle.h"
#include "iQorFxWidget.h"

#include <memory>

class QorFxKnob : public iQorFxWidget, public juce::ChangeBroadcaster, public juce::ChangeListener
{
public:
    /** Image and typeface arguments are skin entry names; colours ARGB; the readout's image name is also its name.
        An empty unit typeface selects the default unit label (the name's typeface, 12 points, 0xFF555555, right of
        the readout). Children at negative positions move everything right or down so that none sticks out. */
    QorFxKnob (const juce::String& parameterName, const juce::String& nameText, const juce::String& nameTypeface,
               juce::uint32 nameColour, float nameHeight, int nameJustification, juce::Rectangle<int> nameBounds,
               const juce::String& dialImage, int dialCentreX, int dialCentreY, const juce::String& backgroundImage,
               const juce::String& readoutImage, int readoutX, int readoutY, const juce::String& readoutTypeface,
               juce::uint32 readoutColour, float readoutHeight, int unusedJustification,
               juce::Rectangle<int> unusedArea, const juce::String& unitTypeface, juce::uint32 unitColour,
               float unitHeight, int unitX, int unitY, const juce::String& modifierDialImage,
               const juce::String& modifierBackgroundImage);
    ~QorFxKnob() override;

    /** A knob built from the skin's "knob" widget (the plain or the modifier variant's attributes), bound to the
        parameter and placed at the widget's offset from controlPosition. */
    static std::unique_ptr<QorFxKnob> fromStyle (const juce::XmlElement& widget, const juce::String& parameterName,
                                                 const juce::String& label, bool modifierVariant,
                                                 const WidgetStyle::ParameterIdentity& identity,
                                                 juce::Point<int> controlPosition = {});

    /** Ranges, interval and factor; the decimals follow the interval. Moves and repaints nothing. */
    void setRange (double shownMinimum, double shownMaximum, double interval, double realMinimum, double realMaximum,
                   double factor);
    void setRange (double minimum, double maximum, double interval);
    void setUnitType (const juce::String& unit);
    void setZeroValue (const juce::String& text);
    juce::String getZeroValue() const;
    /** A text shown at the maximum; an empty text leaves the stored one. */
    void setMaxValue (const juce::String& text);
    void setHasZeroValue (bool hasZero);
    void setSynced (bool synced);
    void setAccelMulti (int divisor);
    void setShowToolTip (bool show);
    void setIntKnobStringVals (juce::StringArray& texts);
    /** Makes the knob 16-bit: its value travels split over this parameter and the knob's own. */
    void setSecondParameterID (int id);
    /** Sets the knob from a real value 0 .. 1 scaled to 254 steps, without a broadcast. */
    void setValueReal (double value);

    // iQorFxWidget
    juce::String getParameterName() const override { return parameterName; }
    int getParameterID() override { return parameterID; }
    int getSecondParameterID() override { return secondParameterID; }
    void setParameterID (int id) override { parameterID = id; }
    int getModifierID() override { return modifierID; }
    void setModifierID (int id) override { modifierID = id; }
    int getModifier() override { return modifier; }
    void setModifier (int newModifier) override;
    int getEffectID() override { return effectID; }
    void setEffectID (int id) override { effectID = id; }
    void setValue (double value, bool notify) override;
    void set16BitNormalValue (double value, bool notify) override;
    void setSecondValue (double low) override;
    double getValue() override;
    int getNormalValue() override;
    int getSecondNormalValue() override;
    void incrementValue (int steps) override;
    void decrementValue (int steps) override;
    bool isBeingDragged() override { return overlay.isDragging(); }
    bool is16Bit() override { return overlay.isSixteenBit(); }
    bool isMIDICC() override { return false; }
    int* getMIDICCID() override { return nullptr; }
    bool wasDoubleClicked() override;
    void setDisabled (bool disabled) override;
    juce::String getLockParameter() override { return lockParameter; }
    juce::String getWidgetType() override { return "Knob"; }
    double getRealMinimumValue() override { return overlay.getRange().realMinimum; }
    double getRealMaximumValue() override { return overlay.getRange().realMaximum; }
    double getMinimumValue() override { return static_cast<float> (overlay.getRange().shownMinimum); }
    double getMaximumValue() override { return static_cast<float> (overlay.getRange().shownMaximum); }
    double getInterval() override { return overlay.getRange().interval; }
    juce::String getUnitType() override { return unitText; }
    void setParameterType (juce::String const& type) override;
    juce::String getParameterType() override { return valueType; }

    bool isDisabled() const noexcept { return disabled; }
    bool isModifierAttached() const noexcept { return modifierAttached; }
    QorFxReadout& getReadout() noexcept { return readout; }
    QorFxKnobRotaryOverlay& getOverlay() noexcept { return overlay; }
    QorFxLabel& getNameLabel() noexcept { return nameLabel; }
    QorFxLabel& getUnitLabel() noexcept { return unitLabel; }
    juce::Point<int> getChildOffset() const noexcept { return { offsetX, offsetY }; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    static constexpr float disabledOpacity = 0.5f;
    static constexpr juce::uint32 defaultUnitColour = 0xFF555555;
    static constexpr float defaultUnitHeight = 12.0f;
    static constexpr int unitLabelWidth = 30;

private:
    void step (int direction, int steps);
    void setFromRealValue (double real, bool notify);

    juce::String nameText, parameterName, valueType;
    int parameterID = -1, modifierID = -1;
    bool modifierAttached = false;
    int secondParameterID = -1, modifier = -1, effectID = -1;
    bool disabled = false;
    int highByte = 0, lowByte = -1;
    int offsetX = 0, offsetY = 0;
    juce::String unitText;
    juce::String lockParameter; // never set here: the owner locks knobs by their profile
    bool doubleClicked = false;
    juce::Image background, modifierBackground;
    QorFxReadout readout;
    QorFxLabel unitLabel, nameLabel;
    QorFxKnobRotaryOverlay overlay;
    WidgetDimEffect dimEffect { disabledOpacity };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxKnob)
};
