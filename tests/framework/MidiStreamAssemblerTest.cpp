/*
 * Feeds raw byte packets to a MidiStreamAssembler and checks which whole messages and partial
 * SysEx reports reach its handler. Packet borders need not match message borders, so the assembler
 * carries unfinished bytes from one push to the next until they are completed, interrupted by a
 * status byte or dropped by a reset.
 */
#include "framework/MidiStreamAssembler.h"

#include <gtest/gtest.h>

namespace
{
struct Collector : MidiPortBackend::InputHandler
{
    std::vector<std::vector<uint8_t>> messages;
    std::vector<int> partials;
    // Lets a test call back into the assembler while a push is still in progress.
    std::function<void()> onPartial;

    void messageReceived (const juce::MidiMessage& m) override
    {
        messages.emplace_back (m.getRawData(), m.getRawData() + m.getRawDataSize());
    }

    void partialSysexReceived (const uint8_t*, int numBytes, double) override
    {
        partials.push_back (numBytes);
        if (onPartial)
            onPartial();
    }
};

void push (MidiStreamAssembler& assembler, std::initializer_list<uint8_t> bytes)
{
    // The packet is gone when the push returns, so the assembler cannot rely on its memory
    // afterwards.
    const std::vector<uint8_t> packet (bytes);
    assembler.push (packet.data(), (int) packet.size(), 0.0);
}
} // namespace

TEST (MidiStreamAssembler, JoinsSysexAcrossPacketsAndKeepsShortMessagesWhole)
{
    Collector collector;
    MidiStreamAssembler assembler (collector);

    push (assembler, { 0x90, 60 });
    push (assembler, { 100, 0xF0, 1, 0xF8, 2 }); // a clock byte inside SysEx is delivered on its own
    push (assembler, { 3, 0xF7, 0xC0, 5 });

    // The clock byte comes before the SysEx that surrounds it, because a SysEx is delivered only
    // at its F7. The one partial report counts F0 1 2, without the clock byte.
    const std::vector<std::vector<uint8_t>> expected {
        { 0x90, 60, 100 }, { 0xF8 }, { 0xF0, 1, 2, 3, 0xF7 }, { 0xC0, 5 }
    };
    EXPECT_EQ (collector.messages, expected);
    EXPECT_EQ (collector.partials, std::vector<int> { 3 });
}

TEST (MidiStreamAssembler, AStatusByteInsideSysexDropsTheUnfinishedMessage)
{
    Collector collector;
    MidiStreamAssembler assembler (collector);
    push (assembler, { 0xF0, 1, 2, 0xB0, 7, 1, 0xF0, 9, 0xF7 });
    const std::vector<std::vector<uint8_t>> expected { { 0xB0, 7, 1 }, { 0xF0, 9, 0xF7 } };
    EXPECT_EQ (collector.messages, expected);
}

TEST (MidiStreamAssembler, AResetAskedForByAPartialHandlerDropsTheGatheredBytes)
{
    Collector collector;
    MidiStreamAssembler assembler (collector);
    // The reset happens inside push, while the assembler is still reporting F0 1 2.
    collector.onPartial = [&] { assembler.reset (true); };

    push (assembler, { 0xF0, 1, 2 });
    collector.onPartial = nullptr;
    push (assembler, { 3, 0xF7 }); // the rest of the dropped message never completes it
    push (assembler, { 0xF0, 5, 0xF7 });

    EXPECT_EQ (collector.messages, (std::vector<std::vector<uint8_t>> { { 0xF0, 5, 0xF7 } }));
}

TEST (MidiStreamAssembler, AResetBeforeAPacketSkipsThatPacket)
{
    Collector collector;
    MidiStreamAssembler assembler (collector);
    // Nothing has been gathered yet, but the reset still drops the whole next packet, and only
    // that one.
    assembler.reset (true);
    push (assembler, { 0xB0, 7, 1 });
    push (assembler, { 0xB0, 7, 2 });
    EXPECT_EQ (collector.messages, (std::vector<std::vector<uint8_t>> { { 0xB0, 7, 2 } }));
}
