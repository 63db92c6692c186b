#pragma once

// The rotary parameter widget: a skinned dial that turns with the value, a value readout that can be typed into, a
// name label and a unit label over a background image. The turning part and the value state are the overlay's; the
// knob holds the ids, the children and the look. Message thread only.

#include "QorFxKnobRotaryOverlay.h"
#include "QorFxLabel.h"
#include "QorFxReadout.h"
#include "QorFxValueWidget.h"
#include "WidgetDimEffect.h"
#include "WidgetStyle.h"

#include <memory>

class QorFxKnob : public QorFxValueWidget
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
    /** The parameter (its id as decimal text) whose value above 0 makes the owner disable this knob; empty: none. */
    void setLockParameter (const juce::String& parameter) { lockParameter = parameter; }
    /** Sets the knob from a real value 0 .. 1 scaled to 254 steps, without a broadcast. */
    void setValueReal (double value);

    // iQorFxWidget
    int getSecondParameterID() override { return secondParameterID; }
    void setModifier (int newModifier) override;
    const WidgetValueMappings::Range& getRange() const noexcept override { return overlay.getRange(); }
    void setValue (double value, bool notify) override;
    void set16BitNormalValue (double value, bool notify) override;
    void setSecondValue (double low) override;
    double getValue() override;
    int getNormalValue() override;
    int getSecondNormalValue() override;
    bool isBeingDragged() override { return overlay.isDragging(); }
    bool is16Bit() override { return overlay.isSixteenBit(); }
    void setDisabled (bool disabled) override;
    juce::String getLockParameter() override { return lockParameter; }
    juce::String getWidgetType() override { return "Knob"; }
    juce::String getUnitType() override { return unitText; }
    void setParameterType (juce::String const& type) override;
    juce::String getParameterType() override { return valueType; }

    bool isDisabled() const noexcept { return disabled; }
    QorFxReadout& getReadout() noexcept { return readout; }
    QorFxKnobRotaryOverlay& getOverlay() noexcept { return overlay; }
    QorFxLabel& getNameLabel() noexcept { return nameLabel; }
    QorFxLabel& getUnitLabel() noexcept { return unitLabel; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    static constexpr float disabledOpacity = 0.5f;

private:
    void step (int direction, int steps) override;
    void setFromRealValue (double real, bool notify);

    juce::String nameText, valueType;
    int secondParameterID = -1;
    int lowByte = -1;
    juce::String unitText;
    juce::String lockParameter;
    juce::Image background, modifierBackground;
    QorFxReadout readout;
    QorFxLabel unitLabel, nameLabel;
    QorFxKnobRotaryOverlay overlay;
    WidgetDimEffect dimEffect { disabledOpacity };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxKnob)
};
