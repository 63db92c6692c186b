#pragma once

// One open MIDI output as the device manager hands it out. sendMessageNow() cuts a SysEx message into packets of at
// most 256 bytes and pauses after each packet of a message longer than one packet; one lock per output is held for
// the whole message, so a message sent meanwhile from another thread never falls between two packets. Messages
// queued with a time leave from the output's own sending thread "Nyo MIDI out". Pauses and times go through the
// injectable Clock; a pause ends within a fraction of a millisecond of its end, never before it. Any thread may send.

#include "framework/MidiPortBackend.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>

/** A message holding exactly these bytes, time stamp 0: nothing is added around a frame that is already whole. */
juce::MidiMessage createSysExMessageUnWrapped (const void* data, int numBytes);

/** Puts message into held in place of whatever it held. A held message must never be move-assigned over: JUCE's
    move assignment of a MidiMessage overwrites the pointer to a longer message's bytes without freeing them, so
    every such assignment would lose one buffer. The old message is destroyed first instead. */
void replaceHeldMessage (std::optional<juce::MidiMessage>& held, juce::MidiMessage message);

class PacedMidiOutput final : private juce::Thread
{
public:
    static constexpr int packetBytes = 256;

    PacedMidiOutput (juce::String portName, std::unique_ptr<MidiPortBackend::Output> port);
    ~PacedMidiOutput() override;

    const juce::String& getName() const noexcept { return name; }

    /** Sends a message at once. A SysEx message, or any message with forcePackets, goes out in packets of at most
        256 bytes, each followed by pauseMs when there is more than one packet (a negative pause counts as 0); a short
        message goes out as one packet. Returns after the last packet and its pause. */
    void sendMessageNow (const juce::MidiMessage& message, bool forcePackets = false, int pauseMs = 0);

    /** The same for raw bytes (an empty run sends nothing). */
    void sendBytesNow (const uint8_t* data, int numBytes, bool forcePackets, int pauseMs);

    /** Queues a message for the sending thread, to leave at the clock's time atMs (at once when past). */
    void sendMessageLater (const juce::MidiMessage& message, double atMs);

    void startBackgroundThread();
    void stopBackgroundThread();
    void clearAllPendingMessages();
    int getNumPendingMessages() const;

private:
    void run() override;

    const juce::String name;
    std::unique_ptr<MidiPortBackend::Output> port;
    juce::CriticalSection sendLock;

    mutable juce::CriticalSection queueLock;
    // By time, in the order queued among equal times. A node container: taking the first message out moves no
    // other message (see replaceHeldMessage).
    std::multimap<double, juce::MidiMessage> queue;
    juce::WaitableEvent queueChanged;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PacedMidiOutput)
};
