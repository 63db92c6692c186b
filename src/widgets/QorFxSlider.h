#pragma once

// The linear parameter widget: a thumb that travels along a skinned track, with an optional value readout, unit
// label and name label. The moving part and the value state are the overlay's; the slider holds the ids, the
// children and the background. Message thread only.

#include "QorFxLabel.h"
#include "QorFxReadout.h"
#include "QorFxSliderKnobLinearOverlay.h"
#include "QorFxValueWidget.h"
#include "WidgetStyle.h"

#include <memory>

class QorFxSlider : public QorFxValueWidget
{
public:
    /** Image and typeface arguments are skin entry names; colours ARGB. An empty name text builds no name label, an
        empty readout image no readout and no unit label. thumbArea: x, y and the travel beyond the thumb's own size.
        Overlay mode: horizontal travel over a fixed width of 100, for the stereo meter. */
    QorFxSlider (const juce::String& parameterName, const juce::String& nameText, const juce::String& nameTypeface,
                 juce::uint32 nameColour, float nameHeight, int nameJustification, juce::Rectangle<int> nameBounds,
                 juce::Rectangle<int> thumbArea, const juce::String& thumbImage, const juce::String& thumbOverImage,
                 const juce::String& thumbDownImage, const juce::String& backgroundImage,
                 const juce::String& readoutImage, int readoutX, int readoutY, const juce::String& readoutTypeface,
                 juce::uint32 readoutColour, float readoutHeight, int unusedJustification,
                 juce::Rectangle<int> unusedArea, bool overlayMode, const juce::String& unitTypeface,
                 juce::uint32 unitColour, float unitHeight, int unitX, int unitY,
                 const juce::String& modifierThumbImage, const juce::String& modifierBackgroundImage);
    ~QorFxSlider() override;

    /** A slider built from the skin's "slider" widget (the plain or the modifier variant's attributes), bound to the
        parameter and placed at the widget's offset from controlPosition. */
    static std::unique_ptr<QorFxSlider> fromStyle (const juce::XmlElement& widget, const juce::String& parameterName,
                                                   const juce::String& label, bool modifierVariant,
                                                   const WidgetStyle::ParameterIdentity& identity,
                                                   juce::Point<int> controlPosition = {});

    void setRange (double shownMinimum, double shownMaximum, double interval, double realMinimum, double realMaximum,
                   double factor);
    void setUnitType (const juce::String& unit);
    /** A width or height of 0 or more replaces the stored one; the slider becomes (width, y offset + height + 8). */
    void setDragConstraints (int width, int height);
    /** true: the thumb changes under the mouse and while pressed; false: it keeps the plain image. Input is
        unaffected (this hides the framework's setEnabled on purpose). */
    void setEnabled (bool enabled);

    // iQorFxWidget
    const WidgetValueMappings::Range& getRange() const noexcept override { return overlay.getRange(); }
    void setValue (double value, bool notify) override;
    void set16BitNormalValue (double value, bool notify) override;
    void setSecondValue (double low) override;
    double getValue() override;
    int getNormalValue() override;
    int getSecondNormalValue() override;
    bool isBeingDragged() override { return false; }
    bool is16Bit() override { return false; }
    void setDisabled (bool) override {} // sliders stay usable
    juce::String getLockParameter() override { return {}; }
    juce::String getWidgetType() override { return "Slider"; }
    juce::String getUnitType() override { return overlay.getUnitText(); }
    void setParameterType (juce::String const& type) override { overlay.setValueType (type); }
    juce::String getParameterType() override { return overlay.getValueType(); }

    QorFxReadout* getReadout() noexcept { return readout.get(); }
    QorFxLabel* getUnitLabel() noexcept { return unitLabel.get(); }
    QorFxSliderKnobLinearOverlay& getOverlay() noexcept { return overlay; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    static constexpr int overlayModeWidth = 100;

private:
    void step (int direction, int steps) override;

    std::unique_ptr<QorFxReadout> readout;
    juce::String nameText;
    std::unique_ptr<QorFxLabel> unitLabel, nameLabel;
    int width = 0, height = 0;
    bool overlayMode;
    juce::Image background, modifierBackground;
    QorFxSliderKnobLinearOverlay overlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxSlider)
};
