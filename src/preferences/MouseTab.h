#pragma once

// Tab 2 of the application settings, "Mouse": how the skinned knobs follow the mouse (with a test knob to try it on),
// the tooltips, the mouse wheel over the control strip's preset display and the asset manager's drag-and-drop
// defaults. Every control writes its setting the moment it changes; the readers read the settings when they use
// them. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class QorFxKnob;

class MouseTab : public juce::Component,
                 public juce::Button::Listener,
                 public juce::Slider::Listener,
                 public juce::ComboBox::Listener
{
public:
    MouseTab();
    ~MouseTab() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    QorFxKnob& getTestKnob() const noexcept { return *testKnob; }

    juce::GroupComponent knobGroup, testGroup, tooltipGroup, presetSelectGroup, dragGroup;
    juce::ToggleButton circularToggle { "Circular Tracking" }, wrapToggle { "Wrap at Min/Max values" };
    juce::ToggleButton linearToggle { "Linear Tracking" }, horizontalToggle { "Horizontal Tracking" };
    juce::ToggleButton verticalToggle { "Vertical Tracking" }, reverseToggle { "Reverse Tracking" };
    juce::Slider accelerationSlider { "new mouseAccelerationSlider" };
    juce::Label accelerationLabel { "new mouseAccelerationLabel" };
    juce::ToggleButton tooltipsToggle { "Show Tooltips" }, widgetTooltipsToggle { "Show Widget Tooltips" };
    juce::ToggleButton wheelToggle { "Enable Standard Mousewheel Spinbox Control" };
    juce::ToggleButton numberFieldToggle { "...but only over the number field." };
    juce::ToggleButton warnTreesToggle { "Warn when copying or moving files in QM treeviews." };
    juce::ToggleButton warnViewsToggle { "Warn when copying or moving files in QM viewports." };
    juce::ToggleButton banksAsVolumesToggle {
        "Default operation TO/FROM banks = copy.\n(Treat Banks as \"Volumes\".)"
    };
    juce::ComboBox withinBankBox { "banksAsVolumesCombo" };
    juce::Label withinBankLabel { "banksAsVolumesLabel" };

private:
    /** Shows the tracking mode and enables what belongs to it. */
    void showTracking();
    void showOrientation();

    std::unique_ptr<QorFxKnob> testKnob;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MouseTab)
};
