#pragma once

// The turning part of the rotary knob: the dial image, the knob's value state (shown value and dial angle) and all
// its mouse handling (linear or circular dragging by the mouse settings, the value bubble). Message thread only.

#include "ValueBubble.h"
#include "WidgetValueMappings.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

class QorFxKnob;
class QorFxReadout;

class QorFxKnobRotaryOverlay : public juce::Component,
                               public juce::ChangeBroadcaster,
                               public juce::SettableTooltipClient
{
public:
    /** name: shown in the value bubble; images are skin entry names (an empty modifier name: no modifier look). */
    QorFxKnobRotaryOverlay (const juce::String& name, const juce::String& dialImage, QorFxReadout* readout,
                            const juce::String& modifierDialImage);
    ~QorFxKnobRotaryOverlay() override;

    /** The mappings' view of this knob, read with the unit generation in use now. */
    WidgetValueMappings::KnobSetup getSetup() const;

    /** Moves the dial and the shown value, rewrites the readout and repaints; broadcasts nothing. */
    void setPosition (const WidgetValueMappings::KnobPosition& position);
    double getShownValue() const noexcept { return shown; }
    float getAngle() const noexcept { return angle; }

    /** The unit value as the step operations read it: the integer, the 8-bit value or the high byte. */
    int getCoarseUnitValue() const;

    void setRange (const WidgetValueMappings::Range& range);
    const WidgetValueMappings::Range& getRange() const noexcept { return range; }
    int getDecimals() const noexcept { return decimals; }
    void setUnitText (const juce::String& text) { unitText = text; }
    void setValueType (const juce::String& type) { valueType = type; }
    const juce::String& getValueType() const noexcept { return valueType; }
    void setZeroText (const juce::String& text);
    const juce::String& getZeroText() const noexcept { return zeroText; }
    void setMaximumText (const juce::String& text);
    void setHasZeroValue (bool has) { hasZeroValue = has; }
    bool getHasZeroValue() const noexcept { return hasZeroValue; }
    void setSynced (bool isSynced);
    void setAccelerationDivisor (int divisor) { accelerationDivisor = divisor; }
    void setShowToolTip (bool show) { showToolTip = show; }
    void setValueTexts (const juce::StringArray& texts);
    const juce::StringArray& getValueTexts() const noexcept { return valueTexts; }
    void setSixteenBit (bool is) { sixteenBit = is; }
    bool isSixteenBit() const noexcept { return sixteenBit; }
    void setDisabled (bool isDisabled);
    void setModifierAttached (bool attached);
    bool isDragging() const noexcept { return dragging; }
    bool isInDialog() const noexcept { return inDialog; }

    /** The readout's text for the current value (zero and maximum texts, decimals, value texts, parentheses). */
    juce::String getReadoutText() const;
    /** name: value unit, as the bubble shows it. */
    juce::String getBubbleText() const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;

    static constexpr int plainDialSize = 36; // the side of a knob drawn without its picture

private:
    void paintPlainDial (juce::Graphics& g) const;
    void dragStep (const juce::MouseEvent& event);
    float linearCoordinate (const juce::MouseEvent& event) const;
    float mouseMultiplier() const;
    void writeReadout();
    void showBubble (int milliseconds);
    QorFxKnob* getKnob() const;

    bool dragging = false, inDialog = false;
    juce::Image dialImage, modifierDialImage;
    bool hasModifierImage = false;
    float angle = 0.0f, dragReference = 0.0f;
    int accelerationDivisor = 1;
    bool synced = false, showToolTip = true, sixteenBit = false, disabled = false, modifierAttached = false;
    bool hasZeroValue = true, hasMaximumText = false;
    WidgetValueMappings::Range range; // shown 0 .. 100, real 0 .. 1, interval 1
    juce::String unitText, valueType { "NONE" }, bubbleName;
    int decimals = 0;
    double shown = 50.0;
    juce::String zeroText, maximumText;
    QorFxReadout* readout;
    juce::StringArray valueTexts;
    ValueBubble bubble;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxKnobRotaryOverlay)
};
