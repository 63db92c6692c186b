#pragma once

// The port layer under the device manager: lists the MIDI ports that the platform offers and opens them. One
// implementation talks to the system's MIDI service through JUCE (ALSA here); an in-process loopback stands in for
// it in tests and for the virtual unit. Listing and opening run on the message thread; an open input calls its
// handler on its own thread (the "MIDI input thread"); an open output sends on whatever thread calls it.

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

class MidiPortBackend
{
public:
    /** Receives what an open input delivers, on the input's thread. */
    struct InputHandler
    {
        virtual ~InputHandler() = default;

        /** A complete message. */
        virtual void messageReceived (const juce::MidiMessage& message) = 0;

        /** The bytes received so far of a SysEx message that has not ended yet (starting with 0xF0). */
        virtual void partialSysexReceived (const uint8_t* data, int numBytes, double timeStamp) = 0;
    };

    /** An open input. Deleting it stops it; once the destructor returns its handler is never called again. */
    class Input
    {
    public:
        virtual ~Input() = default;
        virtual void start() = 0;

        /** With true: drops the SysEx bytes gathered so far and the rest of the packet at hand. */
        virtual void reset (bool dropPartialMessage) = 0;
    };

    /** An open output. Deleting it closes it. */
    class Output
    {
    public:
        virtual ~Output() = default;

        /** Hands one packet of raw bytes to the platform for delivery at once. Any thread, one at a time. */
        virtual void sendPacket (const uint8_t* data, int numBytes) = 0;
    };

    virtual ~MidiPortBackend() = default;

    /** Names of the MIDI inputs the platform offers now, in its order. */
    virtual juce::StringArray getInputNames() = 0;

    /** Names of the MIDI outputs the platform offers now, in its order. */
    virtual juce::StringArray getOutputNames() = 0;

    /** Opens the input of exactly that name, or gives null when it is not listed or fails to open. */
    virtual std::unique_ptr<Input> openInput (const juce::String& name, InputHandler& handler) = 0;

    /** Opens the output of exactly that name, or gives null when it is not listed or fails to open. */
    virtual std::unique_ptr<Output> openOutput (const juce::String& name) = 0;
};
