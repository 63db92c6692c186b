#pragma once

// The single-page editor settings ("Editor Settings..." in the control strip's settings menu): the recall options,
// the controller numbers of the tuner, the tempo and the first generation's two loopers, the SysEx packet size and
// pause, the unit's display refresh and the MIDI log. Each control writes its setting the moment it changes. Message
// thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class EditorSettingsDialog : public juce::Component,
                             public juce::ComboBox::Listener,
                             public juce::Button::Listener,
                             public juce::Slider::Listener,
                             public juce::TextEditor::Listener
{
public:
    EditorSettingsDialog();
    ~EditorSettingsDialog() override;

    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;

    static constexpr const char* windowTitle = "Editor Settings...";
    static constexpr int numControllers = 12;

    /** The controller settings in the order of the menus. */
    static std::array<int*, numControllers> controllerSettings();

    juce::GroupComponent presetsGroup, controllersGroup, advancedGroup;
    juce::ToggleButton autoRecallToggle { "Recall : Auto-Recall on preset change." };
    juce::ToggleButton autoRefreshToggle { "Recall : Auto-Refresh parameter values." };
    std::array<juce::ComboBox, numControllers> controllerBoxes;
    std::array<juce::Label, numControllers> controllerLabels;
    juce::Label warningLabel;
    juce::TextEditor bufferSizeField { "MIDI Buffer Size:" };
    juce::Label bufferSizeLabel;
    juce::Label delayLabel, refreshLabel;
    juce::Slider delaySlider, refreshSlider;
    juce::ToggleButton midiLogToggle { "Enable MIDI log. (Warning!!! Can degrade performance.)" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorSettingsDialog)
};
