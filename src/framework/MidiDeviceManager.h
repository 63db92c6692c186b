#pragma once

// The editor's MIDI ports: several inputs and outputs open at once, each bound to a device id (0 no device, the
// unit's id, the foot controller's id), callbacks registered on inputs, and the ports' part of the saved device
// state ("DEVICESETUP" with "MIDIINPUT"/"MIDIOUTPUT" elements). Ports open through a MidiPortBackend (the system's
// MIDI service or the loopback).
//
// Threads: ports are enabled, disabled and restored on the message thread; lookups may come from any thread (the
// foot-controller merge looks inputs up on the MIDI input thread); inputs deliver on their own thread under the
// callback lock. Open ports are shared: an output handed out stays usable by its sender until the sender lets it go,
// even when the port was disabled meanwhile; it is closed when the last user drops it.

#include "framework/MidiPortBackend.h"
#include "framework/PacedMidiOutput.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

class MidiDeviceManager final : public juce::ChangeBroadcaster
{
public:
    class Input;

    /** Receives the messages of the inputs it is registered on, on their MIDI input thread. */
    struct Callback
    {
        virtual ~Callback() = default;
        virtual void handleIncomingMidiMessage (Input* source, const juce::MidiMessage& message) = 0;
        virtual void handlePartialSysexMessage (Input* source, const uint8_t* data, int numBytes, double timeStamp)
        {
            juce::ignoreUnused (source, data, numBytes, timeStamp);
        }
    };

    /** One open input. */
    class Input final : private MidiPortBackend::InputHandler
    {
    public:
        const juce::String& getName() const noexcept { return name; }

        /** Drops the SysEx bytes gathered so far and the rest of the packet at hand (true). MIDI input thread. */
        void reset (bool dropPartialMessage);

    private:
        friend class MidiDeviceManager;
        Input (MidiDeviceManager& ownerToUse, juce::String nameToUse, int deviceIdToUse);
        void messageReceived (const juce::MidiMessage& message) override;
        void partialSysexReceived (const uint8_t* data, int numBytes, double timeStamp) override;

        MidiDeviceManager& owner;
        const juce::String name;
        const int deviceId;
        std::unique_ptr<MidiPortBackend::Input> port;
        bool closed = false; // set under the callback lock when the port is disabled

        JUCE_DECLARE_NON_COPYABLE (Input)
    };

    /** The backend must outlive the manager. */
    explicit MidiDeviceManager (MidiPortBackend& backend);
    ~MidiDeviceManager() override;

    MidiPortBackend& getBackend() noexcept { return backend; }

    // Ports. Message thread.
    void setMidiInputEnabled (const juce::String& name, bool enabled, int deviceId);
    void setMidiOutputEnabled (const juce::String& name, bool enabled, int deviceId);

    // Lookups. Any thread.
    bool isMidiInputEnabled (const juce::String& name) const;
    bool isMidiOutputEnabled (const juce::String& name) const;
    bool isMidiInputForDevice (const juce::String& name, int deviceId) const;
    bool isMidiOutputForDevice (const juce::String& name, int deviceId) const;
    int getMidiInputDeviceIDFromName (const juce::String& name) const;  // -1 when not open
    int getMidiOutputDeviceIDFromName (const juce::String& name) const; // -1 when not open
    std::shared_ptr<PacedMidiOutput> getMidiOutput (const juce::String& name) const;

    /** The open input of that name among those with at least one callback registered. */
    std::shared_ptr<Input> getMidiInput (const juce::String& name) const;

    /** Names of the open ports, in the order they were enabled. */
    juce::StringArray getOpenInputNames() const;
    juce::StringArray getOpenOutputNames() const;

    // Callbacks.
    /** Registers callback on the open input of that name, after removing every earlier registration of it; an empty
        or unknown name leaves it registered nowhere. */
    void addMidiInputCallback (const juce::String& name, Callback* callback);

    /** Removes every registration of callback, whatever input it names. */
    void removeMidiInputCallback (const juce::String& name, Callback* callback);

    // Saved state. Message thread.
    /** A copy of the last state element ("DEVICESETUP"), or null before the first port change or restore. */
    std::unique_ptr<juce::XmlElement> createStateXml() const;

    /** Restores the ports of a "DEVICESETUP" element: every listed port that the element names is enabled with its
        remembered device id, every other listed port disabled. Attributes of the element (the audio set-up) are
        kept as they are for the next state written. A null or other element changes nothing. */
    void restoreState (const juce::XmlElement* savedState);

private:
    struct OpenOutput
    {
        juce::String name;
        int deviceId;
        std::shared_ptr<PacedMidiOutput> output;
    };

    struct Registration
    {
        Callback* callback;
        Input* input;
    };

    void deliver (Input& source, const juce::MidiMessage& message);
    void deliverPartial (Input& source, const uint8_t* data, int numBytes, double timeStamp);
    void updateStateXml();
    void removeRegistrationsOf (Callback* callback);

    MidiPortBackend& backend;

    mutable juce::CriticalSection portLock; // the open lists; held only while they are read or changed
    std::vector<std::shared_ptr<Input>> openInputs;
    std::vector<OpenOutput> openOutputs;

    mutable juce::CriticalSection callbackLock; // the registrations; held while a message is delivered
    std::vector<Registration> registrations;

    juce::StringArray savedMidiInputNames, savedMidiOutputNames;
    juce::Array<int> savedMidiInputDeviceIds, savedMidiOutputDeviceIds;
    std::unique_ptr<juce::XmlElement> lastState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiDeviceManager)
};
