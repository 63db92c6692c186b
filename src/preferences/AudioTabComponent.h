#pragma once

// The "MONITORS" tab of the MIDI settings: the source of the clock that drives the unit models' LFOs, meters and
// graphs, either the internal clock or a real audio device chosen in the framework's device selector (its levels then
// show in the meters). The two exclude each other; both may be off. Message thread.

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

class NyoAudioFilterStreamingDeviceManager;

class AudioTabComponent final : public juce::Component, public juce::Button::Listener
{
public:
    AudioTabComponent (NyoAudioFilterStreamingDeviceManager& deviceManager, int minInputs, int maxInputs,
                       int minOutputs, int maxOutputs);
    ~AudioTabComponent() override;

    void buttonClicked (juce::Button* button) override;
    void resized() override;
    void paint (juce::Graphics&) override {}

    static const char* const notes;

    std::unique_ptr<juce::AudioDeviceSelectorComponent> deviceSelector;
    juce::GroupComponent monitorGroup { "new group", "Audio I/O Device Monitor" };
    juce::GroupComponent simulationGroup { "new group", "Simulated Audio I/O" };
    juce::ToggleButton simulationToggle { "Simulate audio processing loop for LFOs / realtime graphs." };
    juce::ToggleButton monitorToggle { "Audio signal monitor / throughput." };
    juce::GroupComponent notesGroup { "new group", "Notes" };
    juce::Label notesLabel { "new label", {} };

private:
    NyoAudioFilterStreamingDeviceManager& deviceManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioTabComponent)
};
