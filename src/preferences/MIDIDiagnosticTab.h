#pragma once

// The "DIAGNOSTIC" tab of the MIDI settings: the MIDI log switch and the MIDI loopback test with its instructions and
// result line. Message thread.

#include "LoopbackTest.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class NyoAudioFilterStreamingDeviceManager;

class MIDIDiagnosticTab final : public juce::Component, public juce::Button::Listener, public juce::ChangeListener
{
public:
    explicit MIDIDiagnosticTab (NyoAudioFilterStreamingDeviceManager& deviceManager);
    ~MIDIDiagnosticTab() override;

    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void resized() override;
    void paint (juce::Graphics&) override {}

    LoopbackTest& getLoopbackTest() noexcept { return *loopbackTest; }

    static const char* const instructions;
    static constexpr const char* passedText = "Loopback test passed.";
    static constexpr const char* failedText = "Loopback test failed!";
    static constexpr const char* testingText = "Testing...";

    /** The result line is wide enough for its texts at full width (150 pixels would squeeze them). */
    static constexpr int resultWidth = 240;
    static constexpr float instructionsFontHeight = 13.0f;

    juce::TextButton testButton { "Test" };
    juce::Label resultLabel { "new label", {} };
    juce::Label instructionsLabel { "new label", {} };
    juce::GroupComponent diagnosticsGroup { "new group", "Diagnostics" };
    juce::GroupComponent loopbackGroup { "new group", "MIDI Loopback Test" };
    juce::ToggleButton midiLogToggle { "Enable MIDI Log (Resource Hog)" };

private:
    static iQorFxMidiProtocol* unitProtocol();

    std::unique_ptr<LoopbackTest> loopbackTest;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDIDiagnosticTab)
};
