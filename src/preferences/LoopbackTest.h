#pragma once

// The MIDI loopback test: sends one short SysEx message on the output port bound to the unit and listens for the same
// bytes on the unit's input port for half a second; a cable from the computer's MIDI output to its input passes it,
// whatever else the editor sends round the cable meanwhile.
// The result arrives as a change message; the owner reads it with takeResult().
//
// Threads: start, the time-out and the result on the message thread; incoming messages on the MIDI input thread,
// which only compares them and sets the passed flag.

#include "framework/MidiDeviceManager.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>

class iQorFxMidiProtocol;

class LoopbackTest final : public juce::ChangeBroadcaster, public MidiDeviceManager::Callback, private juce::Timer
{
public:
    /** listener hears the result; protocol names the ports to test (either may be null). */
    LoopbackTest (juce::ChangeListener* listener, iQorFxMidiProtocol* protocol);

    /** Stops listening first: a test under way ends without a result. */
    ~LoopbackTest() override;

    /** The protocol whose ports the next test uses. */
    void setProtocol (iQorFxMidiProtocol* protocolToUse) noexcept { protocol = protocolToUse; }

    /** Starts a test unless one is under way: listens on the protocol's input port, sends the message through the
        protocol and ends after timeoutMs. False when no test was started (one runs, or there is no protocol). */
    bool start();

    /** Whether a test is under way. */
    bool isRunning() const { return isTimerRunning(); }

    /** Whether the last test passed; clears the answer. */
    bool takeResult() noexcept { return passed.exchange (false); }

    /** The message sent: F0, the maker's three identifier bytes, 7F, 00, F7 (every data byte below 0x80, so that no
        byte of it ends the message on the wire). */
    static juce::MidiMessage createTestMessage();

    void handleIncomingMidiMessage (MidiDeviceManager::Input* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (MidiDeviceManager::Input*, const uint8_t*, int, double) override {}

    static constexpr int timeoutMs = 500;

private:
    void timerCallback() override;
    void stopListening();

    juce::ChangeListener* const listener;
    iQorFxMidiProtocol* protocol;
    MidiDeviceManager* listeningOn = nullptr; // the device manager the callback is registered with, while it is
    juce::String inputName;                   // set before the callback is registered, read by it
    std::array<uint8_t, 5> expected {};
    std::atomic<bool> testing { false }, passed { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopbackTest)
};
