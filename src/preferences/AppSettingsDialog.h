#pragma once

// The single-page GUI settings ("GUI Settings..." in the control strip's settings menu): knob mouse tracking, how
// preset numbers count, the GUI and meter refresh periods, tooltips and the grid's undo depth. Each control writes its
// setting the moment it changes, sliders included, whether dragged, stepped by key or typed. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class AppSettingsDialog : public juce::Component,
                          public juce::ComboBox::Listener,
                          public juce::Button::Listener,
                          public juce::Slider::Listener
{
public:
    AppSettingsDialog();
    ~AppSettingsDialog() override;

    void comboBoxChanged (juce::ComboBox*) override {}
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

    static constexpr const char* windowTitle = "GUI Settings...";

    juce::GroupComponent knobGroup, numberGroup, drawingGroup, tooltipGroup, gridGroup;
    juce::ToggleButton circularToggle { "Circular Tracking" }, wrapToggle { "Wrap at Min/Max Values." };
    juce::ToggleButton linearToggle { "Linear Tracking" }, horizontalToggle { "Horizontal Tracking" };
    juce::ToggleButton verticalToggle { "Vertical Tracking" }, reverseToggle { "Reverse Tracking" };
    juce::Label accelerationLabel;
    juce::Slider accelerationSlider;
    juce::ToggleButton offsetOneToggle { "Display Offset = 1 (eg. 1-128)" };
    juce::ToggleButton offsetZeroToggle { "Display Offset = 0 (eg. 0-127)" };
    juce::Label guiRateLabel, meterRateLabel, undoLabel;
    juce::Slider guiRateSlider, meterRateSlider, undoSlider;
    juce::ToggleButton tooltipsToggle { "Show ToolTips" }, widgetTooltipsToggle { "Show Widget ToolTips" };

private:
    void enableTracking();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppSettingsDialog)
};
