#pragma once

// The "POLL" tab of the MIDI settings: when the editor reads parameter values back from a second-generation unit, how
// often, and which states (processing load, tempo, user cabinet names) it takes from the unit. With a
// first-generation unit the polling controls are disabled. Closing the tab clears a dependent trigger whose parent
// trigger is off. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class NyoAudioFilterStreamingDeviceManager;

class PollingTabComponent final : public juce::Component, public juce::Button::Listener, public juce::Slider::Listener
{
public:
    explicit PollingTabComponent (NyoAudioFilterStreamingDeviceManager& deviceManager);
    ~PollingTabComponent() override;

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void resized() override;
    void paint (juce::Graphics&) override {}

    /** Enables the controls that the model and the polling switches allow. */
    void updateEnabledStates();

    juce::GroupComponent pollingGroup { "new group", "Parameter Polling" };
    juce::ToggleButton enableToggle { "Enable Qor-Fx Tavo Parameter Polling" };
    juce::ToggleButton usbOnlyToggle { "... via Qor-Fx Tavo USB only (recommended)." };
    juce::GroupComponent syncGroup { "new group", "Sync Options" };
    juce::ToggleButton cpuToggle { "Sync CPU Meter to Qor-Fx Tavo" };
    juce::ToggleButton tempoPulseToggle { "Sync Tempo Pulse to Qor-Fx Tavo" };
    juce::ToggleButton tempoIntervalToggle { "Sync Tempo Interval to Qor-Fx Tavo" };
    juce::ToggleButton cabNamesToggle { "Get User Cab Names from Qor-Fx Tavo" };
    juce::GroupComponent advancedGroup { "new group", "Parameter Polling Advanced" };
    juce::Label whenLabel { "new label", "Poll Parameter Values When...\n" };
    juce::ToggleButton placeToggle { "...placing a new Effect." };
    juce::ToggleButton selectToggle { "...placing or selecting an Effect." };
    juce::ToggleButton modelToggle { "...changing the type/model of an Effect." };
    juce::ToggleButton paramToggle { "...changing any parameter of an Effect." };
    juce::Label intervalLabel { "new label", "Parameter Polling Interval...\n" };
    juce::Slider intervalSlider { "new slider" };

private:
    int* settingOf (juce::Button* button) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PollingTabComponent)
};
