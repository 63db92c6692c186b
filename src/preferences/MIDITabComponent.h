#pragma once

// The "MIDI" tab of the MIDI settings: the computer's MIDI ports bound to the unit, its MIDI channel, the first
// generation's SysEx id, the SysEx packet size and pause, the second generation's USB auto-connection and program
// change following, and "Test Connection". Every control writes its setting at once. While the tab lives it keeps its
// lists in step with the system's ports, closes a chosen port that vanished and opens it again when it returns, and
// switches to the unit's USB mode when both chosen ports are the unit's own USB ports; the connection manager's
// port watch is stopped meanwhile. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class NyoAudioFilterStreamingDeviceManager;
class MidiDeviceManager;

class MIDITabComponent final : public juce::Component,
                               public juce::ComboBox::Listener,
                               public juce::Button::Listener,
                               public juce::Slider::Listener,
                               public juce::ChangeListener,
                               public juce::TextEditor::Listener,
                               private juce::Timer
{
public:
    explicit MIDITabComponent (NyoAudioFilterStreamingDeviceManager& deviceManager);
    ~MIDITabComponent() override;

    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}
    void textEditorEscapeKeyPressed (juce::TextEditor&) override {}
    void textEditorFocusLost (juce::TextEditor&) override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void resized() override;
    void paint (juce::Graphics&) override {}

    /** The port watch tick (every 100 ms): the status line, then vanished and returned ports. */
    void timerCallback() override;

    /** Closes both chosen ports and asks the unit for its version; the next tick opens them again. */
    void testConnection();

    /** What the names of the second-generation unit's own USB ports contain (case ignored). */
    static constexpr const char* unitUsbPortMark = "QOR-FX TAVO";
    static constexpr int tickMs = 100;

    // The controls, in the order they are built.
    juce::GroupComponent ioGroup { "new group", "Qor-Fx MIDI I/O" };
    juce::Label inputLabel { "new label", "MIDI Input:" };
    juce::Label outputLabel { "new label", "MIDI Output:\n" };
    juce::ToggleButton autoConnectToggle { "Auto-Connect to Qor-Fx Tavo USB if found." };
    juce::ToggleButton followToggle { "Enable Lumatie for Qor-Edit to follow Qor-Fx Tavo program changes." };
    juce::ComboBox outputList { "qorFxMIDIOut" };
    juce::ComboBox inputList { "qorFxMIDIIn" };
    juce::ToggleButton sysexIdToggle { "Use Orla/Brio pre 10.02 firmware SysEx ID: 125" };
    juce::GroupComponent channelGroup { "new group", "Qor-Fx MIDI Channel" };
    juce::ComboBox channelList { "new combo box" };
    juce::Label channelLabel { "new label", "MIDI Channel:" };
    juce::TextButton testButton { "Test Connection" };
    juce::Label statusLabel { "new label", "Status:" };
    juce::GroupComponent advancedGroup { "new group", "Advanced" };
    juce::Label bufferSizeLabel { "new label", "MIDI Buffer Size:" };
    juce::Label bufferDelayLabel { "new label", "MIDI Buffer Delay:" };
    juce::TextEditor bufferSizeField { "Buffer Size" };
    juce::Slider delaySlider { "new slider" };

private:
    void refreshLists();
    void checkUsbMode();
    void selectUnitPorts (juce::ComboBox& box);
    static void requestVersion (int sysexId, int model);
    static void startPolling();

    MidiDeviceManager& devices;
    const int deviceUid;
    juce::String rememberedInput, rememberedOutput;
    int tickInputs = 0, tickOutputs = 0;         // the system's port counts the timer saw last
    int refreshInputs = -1, refreshOutputs = -1; // the counts the list refresh saw last
    bool restoring = false;                      // the tick is opening a remembered input again

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDITabComponent)
};
