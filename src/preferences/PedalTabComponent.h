#pragma once

// The "MERGE" tab of the MIDI settings: the computer's MIDI ports bound to the foot controller, its MIDI channel, and
// how the foot-controller merge treats its messages (echo to the unit, echo back, program and control changes); the
// unit's ports are shown beside them. The merge objects read the settings on every message, so a change applies at
// once. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class NyoAudioFilterStreamingDeviceManager;
class MidiDeviceManager;

class PedalTabComponent final : public juce::Component,
                                public juce::ComboBox::Listener,
                                public juce::Button::Listener,
                                public juce::ChangeListener
{
public:
    explicit PedalTabComponent (NyoAudioFilterStreamingDeviceManager& deviceManager);
    ~PedalTabComponent() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;
    void resized() override;
    void paint (juce::Graphics&) override {}

    static constexpr int mergeListX = 516;

    juce::GroupComponent ioGroup { "new group", "MIDI Controller I/O" };
    juce::Label inputLabel { "new label", "MIDI Input:" };
    juce::Label outputLabel { "new label", "MIDI Output:\n" };
    juce::ComboBox outputList { "pedalMIDIOut" };
    juce::ComboBox inputList { "pedalMIDIIn" };
    juce::GroupComponent channelGroup { "new group", "MIDI Controller Channel" };
    juce::ComboBox channelList { "pedalMIDIChannel" };
    juce::Label channelLabel { "new label", "MIDI Channel:" };
    juce::GroupComponent mergeGroup { "new group", "Merge MIDI I/O" };
    juce::ToggleButton echoOutputToggle { "echo to output:" };
    juce::ComboBox mergeOutputList { "pedalMIDIMergeOut" };
    juce::ToggleButton echoInputToggle { "echo to input:" };
    juce::ComboBox mergeInputList { "pedalMIDIMergeIn" };
    juce::GroupComponent eventsGroup { "new group", "Handle MIDI Events" };
    juce::ToggleButton programChangeToggle { "Software responds to MIDI Controller Program Changes." };
    juce::ToggleButton controlChangeToggle { "Software responds to MIDI Controller Control Changes." };

private:
    MidiDeviceManager& devices;
    const int pedalUid, unitUid;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalTabComponent)
};
