#pragma once

// The port layer on the system's MIDI service, through JUCE's MidiInput and MidiOutput (ALSA on Linux). Where the
// platform has no MIDI service the lists are empty and nothing opens; nothing throws or crashes.

#include "framework/MidiPortBackend.h"

class JuceMidiPortBackend final : public MidiPortBackend
{
public:
    JuceMidiPortBackend() = default;

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<Input> openInput (const juce::String& name, InputHandler& handler) override;
    std::unique_ptr<Output> openOutput (const juce::String& name) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceMidiPortBackend)
};
