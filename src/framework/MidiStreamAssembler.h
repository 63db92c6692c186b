#pragma once

// Turns raw MIDI bytes, arriving in packets of any size, into whole messages: SysEx from 0xF0 to 0xF7 (reporting
// the bytes gathered so far after each packet that leaves one unfinished), short messages by their status byte.
// Used by whoever reads a byte stream (the loopback input, the virtual unit). One thread at a time.

#include "framework/MidiPortBackend.h"

#include <vector>

class MidiStreamAssembler
{
public:
    explicit MidiStreamAssembler (MidiPortBackend::InputHandler& handlerToUse);

    /** Feeds one packet. Complete messages and partial SysEx reports go to the handler before this returns. */
    void push (const uint8_t* data, int numBytes, double timeStamp);

    /** With true: drops the SysEx bytes gathered so far and the rest of the packet being pushed. */
    void reset (bool dropPartialMessage) noexcept;

    /** Largest SysEx message gathered; longer ones are dropped whole. */
    static constexpr size_t maxSysexBytes = 4 * 1024 * 1024;

private:
    MidiPortBackend::InputHandler& handler;
    std::vector<uint8_t> sysex;
    bool inSysex = false;
    bool sysexTooLong = false;
    uint8_t shortMessage[3] {};
    int shortBytes = 0;
    int shortExpected = 0;
    bool resetRequested = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiStreamAssembler)
};
