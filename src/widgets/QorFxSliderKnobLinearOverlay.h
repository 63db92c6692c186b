#pragma once

// The moving part of the linear slider: the thumb image, the slider's value state (shown value and thumb fraction)
// and its mouse handling. Message thread only.

#include "ValueBubble.h"
#include "WidgetValueMappings.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

class QorFxReadout;

class QorFxSliderKnobLinearOverlay : public juce::Component, public juce::ChangeBroadcaster
{
public:
    /** Images are skin entry names; horizontal puts the maximum at the left end, else at the top. */
    QorFxSliderKnobLinearOverlay (const juce::String& thumbImage, const juce::String& thumbOverImage,
                                  const juce::String& thumbDownImage, const juce::String& modifierThumbImage,
                                  QorFxReadout* readout, bool horizontal);
    ~QorFxSliderKnobLinearOverlay() override;

    /** The mappings' view of this slider, read with the unit generation in use now. */
    WidgetValueMappings::SliderSetup getSetup() const;

    /** Moves the thumb and the shown value, rewrites the readout and repaints; broadcasts nothing. */
    void setPosition (const WidgetValueMappings::SliderPosition& position);
    double getShownValue() const noexcept { return shown; }
    float getFraction() const noexcept { return fraction; }

    void setRange (const WidgetValueMappings::Range& range);
    const WidgetValueMappings::Range& getRange() const noexcept { return range; }
    void setUnitText (const juce::String& text) { unitText = text; }
    const juce::String& getUnitText() const noexcept { return unitText; }
    void setValueType (const juce::String& type) { valueType = type; }
    const juce::String& getValueType() const noexcept { return valueType; }

    /** true: the three thumb images again from their names; false: the plain thumb in every state. */
    void setThumbStatesEnabled (bool enabled);

    juce::String getReadoutText() const;
    bool isDragging() const noexcept { return dragging; }
    bool isUnderMouse() const noexcept { return underMouse; }
    juce::Point<int> getThumbPosition() const;
    /** The image drawn now: pressed while dragged, over while under the mouse, else the plain one. */
    const juce::Image& getCurrentThumbImage() const;
    const juce::Image& getThumbImage() const noexcept { return thumb; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

private:
    void writeReadout();
    void showBubble (int milliseconds);

    juce::String thumbName, thumbOverName, thumbDownName;
    juce::Image thumb, thumbOver, thumbDown, modifierThumb;
    QorFxReadout* readout;
    bool underMouse = false, dragging = false, horizontal;
    WidgetValueMappings::Range range;
    float fraction = 0.5f;
    juce::String unitText, valueType;
    int decimals = 0;
    double shown = 50.0;
    ValueBubble bubble;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxSliderKnobLinearOverlay)
};
