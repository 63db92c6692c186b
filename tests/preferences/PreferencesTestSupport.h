#pragma once

// What the settings-tab tests share: loopback ports with a device manager on them, and a protocol double that talks
// through those ports.

#include "core/NyoAudioFilterStreamingDeviceManager.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "support/NullProtocol.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** The id of the item of box that shows text, or 0. */
inline int idOf (const juce::ComboBox& box, const juce::String& text)
{
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText (i) == text)
            return box.getItemId (i);
    return 0;
}

/** The lines a label's text needs at its font and width (each paragraph wrapped), and the lines its height holds: a
    label draws no more lines than it holds and cuts the rest. */
inline std::pair<int, int> labelLines (const juce::Label& label)
{
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    const auto font = label.getFont();
    int needed = 0;
    for (const auto& paragraph : juce::StringArray::fromLines (label.getText()))
    {
        juce::GlyphArrangement wrapped;
        wrapped.addJustifiedText (font, paragraph.isEmpty() ? " " : paragraph, 0.0f, 0.0f, (float) area.getWidth(),
                                  juce::Justification::left);
        needed +=
            juce::jmax (1, juce::roundToInt (wrapped.getBoundingBox (0, -1, true).getHeight() / font.getHeight()));
    }
    return { needed, juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())) };
}

/** A protocol bound to one input and one output of a device manager: sends its SysEx there, counts version
    requests. */
struct PortProtocol : NullProtocol
{
    PortProtocol (MidiDeviceManager& devicesToUse, juce::String input, juce::String output)
      : devices (devicesToUse),
        inputName (std::move (input)),
        outputName (std::move (output))
    {
    }

    MidiDeviceManager* getDeviceManager() override { return &devices; }
    juce::String getInputDeviceName() override { return inputName; }
    void sendSysExMessage (const juce::MidiMessage& message) override
    {
        if (auto output = devices.getMidiOutput (outputName))
            output->sendMessageNow (message);
    }
    void getVersion (int, int) override { ++versionRequests; }

    MidiDeviceManager& devices;
    juce::String inputName, outputName;
    std::atomic<int> versionRequests { 0 };
};

/** Loopback ports: an echoing device (what is sent comes back, as through a cable) and a silent one, behind the main
    window's kind of device manager. */
struct LoopbackPorts
{
    LoopbackPorts()
    {
        echo.setPacketHandler ([this] (const uint8_t* data, int size) { echo.send (data, size); });
    }

    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& echo = backend.addDevice ("Cable");
    LoopbackMidiPortBackend::Device& silent = backend.addDevice ("Silent");
    NyoAudioFilterStreamingDeviceManager deviceManager { backend };
    MidiDeviceManager& devices = deviceManager.getMidiDevices();
};
