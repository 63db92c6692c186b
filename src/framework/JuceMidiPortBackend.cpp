/*
 * Opens the system's MIDI ports by name and carries messages between them and the port layer. A
 * name is looked up in a fresh device list, and the device's identifier then opens it; a failure
 * at either step gives null. Input arrives through JUCE's callbacks and goes straight on to the
 * handler, except for SysEx that a reset has marked to be dropped.
 */
#include "JuceMidiPortBackend.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace
{
class JuceInput final : public MidiPortBackend::Input, private juce::MidiInputCallback
{
public:
    // The handler is kept by reference and must outlive this object. The device is opened in the
    // body, when the members a callback uses are already initialised.
    JuceInput (const juce::MidiDeviceInfo& info, MidiPortBackend::InputHandler& handlerToUse)
      : handler (handlerToUse)
    {
        input = juce::MidiInput::openDevice (info.identifier, this);
    }

    ~JuceInput() override
    {
        if (input != nullptr)
            input->stop();
        input.reset(); // joins the input's thread: no callback after this
    }

    bool isOpen() const noexcept { return input != nullptr; }
    // Needs an open device; openInput hands out no other kind.
    void start() override { input->start(); }

    void reset (bool dropPartialMessage) override
    {
        // JUCE gathers the SysEx bytes itself; the best we can do is to drop the message being gathered when it
        // completes.
        dropNextSysex = dropPartialMessage;
    }

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        // The order of the test matters: the flag is cleared only by a complete SysEx message, so
        // a note arriving in between is still delivered and leaves the drop pending.
        if (message.isSysEx() && dropNextSysex.exchange (false))
            return;
        handler.messageReceived (message);
    }

    void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8* data, int numBytes, double time) override
    {
        // Reads the flag without clearing it, as more parts may follow before the complete message
        // ends the drop.
        if (! dropNextSysex)
            handler.partialSysexReceived (data, numBytes, time);
    }

    MidiPortBackend::InputHandler& handler;
    std::unique_ptr<juce::MidiInput> input;
    std::atomic<bool> dropNextSysex { false };
};

class JuceOutput final : public MidiPortBackend::Output
{
public:
    explicit JuceOutput (std::unique_ptr<juce::MidiOutput> openedOutput)
      : output (std::move (openedOutput))
    {
    }

    void sendPacket (const uint8_t* data, int numBytes) override
    {
        // An empty packet is ignored, since a MidiMessage needs at least one byte.
        if (numBytes > 0)
            output->sendMessageNow (juce::MidiMessage (data, numBytes, 0.0));
    }

private:
    std::unique_ptr<juce::MidiOutput> output;
};

template <typename DeviceList>
juce::StringArray namesOf (const DeviceList& devices)
{
    juce::StringArray names;
    for (const auto& device : devices)
        names.add (device.name);
    return names;
}

// The result points into devices, so the caller must keep the list alive while using it; a
// temporary list would leave it dangling. Of several devices with the same name the first is
// taken.
template <typename DeviceList>
const juce::MidiDeviceInfo* findByName (const DeviceList& devices, const juce::String& name)
{
    for (const auto& device : devices)
        if (device.name == name)
            return &device;
    return nullptr;
}
} // namespace

juce::StringArray JuceMidiPortBackend::getInputNames()
{
    return namesOf (juce::MidiInput::getAvailableDevices());
}

juce::StringArray JuceMidiPortBackend::getOutputNames()
{
    return namesOf (juce::MidiOutput::getAvailableDevices());
}

std::unique_ptr<MidiPortBackend::Input> JuceMidiPortBackend::openInput (const juce::String& name, InputHandler& handler)
{
    const auto devices = juce::MidiInput::getAvailableDevices();
    const auto* info = findByName (devices, name);
    if (info == nullptr)
        return {};

    auto input = std::make_unique<JuceInput> (*info, handler);
    if (! input->isOpen())
        return {};
    return input;
}

std::unique_ptr<MidiPortBackend::Output> JuceMidiPortBackend::openOutput (const juce::String& name)
{
    const auto devices = juce::MidiOutput::getAvailableDevices();
    const auto* info = findByName (devices, name);
    if (info == nullptr)
        return {};

    auto output = juce::MidiOutput::openDevice (info->identifier);
    if (output == nullptr)
        return {};
    return std::make_unique<JuceOutput> (std::move (output));
}
