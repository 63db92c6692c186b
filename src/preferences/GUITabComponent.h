#pragma once

// The "GUI" tab of the application settings: how preset numbers are shown, the refresh periods of the user interface
// and the meters, and the experimental colour adjustment of the editor. The editor's magnifier applies the colour
// adjustment only while it draws at a scale other than 1, so at scale 1 the tab enlarges the main window by 1 % once
// (both ways: the magnifier fits the editor whole, so the scale follows the narrower side), and "Reset" gives it back
// its size. A change of the preset numbering repaints every window, since the asset lists show the numbers too.
// Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class GUITabComponent final : public juce::Component, public juce::Button::Listener, public juce::Slider::Listener
{
public:
    GUITabComponent();
    ~GUITabComponent() override;

    /** The component the settings window was opened from; the editor's window is found above it. The window that
        holds this tab sets it. */
    void setOpener (juce::Component* openerToUse) { opener = openerToUse; }

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void resized() override;
    void paint (juce::Graphics&) override {}

    bool hasWidenedWindow() const noexcept { return widened; }

    /** The bank-file example texts for a display offset. */
    static juce::String actualBankText (int offset);
    static juce::String relativeBankText (int offset);

    juce::GroupComponent offsetGroup { "new group", "Preset Display Offset" };
    juce::GroupComponent drawingGroup { "new group", "GUI Drawing" };
    juce::ToggleButton offset0Toggle { "Display Offset = 0 (e.g. 0-127)" };
    juce::ToggleButton offset1Toggle { "Display Offset = 1 (e.g. 1-128)" };
    juce::ToggleButton actualToggle;
    juce::ToggleButton relativeToggle;
    juce::Label guiRateLabel { "new label", "GUI Refresh Rate:" };
    juce::Slider guiRateSlider { "new slider" };
    juce::Label meterRateLabel { "new label", "Meter Refresh Rate:" };
    juce::Slider meterRateSlider { "new slider" };
    juce::GroupComponent accessibilityGroup { "new group", "Accessibility (experimental)" };
    juce::ToggleButton invertToggle { "Invert Colors" };
    juce::Label brightnessLabel { "new label", "Brightness" };
    juce::Slider brightnessSlider { "brightnessSlider" };
    juce::Label contrastLabel { "new label", "Contrast" };
    juce::Slider contrastSlider { "constrastSlider" };
    juce::Label hueLabel { "new label", "Hue" };
    juce::Slider hueSlider { "hueSlider" };
    juce::Label saturationLabel { "new label", "Saturation" };
    juce::Slider saturationSlider { "saturationSlider" };
    juce::TextButton resetButton { "Reset" };

private:
    /** false: widens or restores the main window as the colour adjustment needs; true: repaints the editor, and with
        everyWindow every window on the desktop. */
    void redraw (bool repaintNow, bool everyWindow = false);

    juce::Component::SafePointer<juce::Component> opener;
    bool widened = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GUITabComponent)
};
