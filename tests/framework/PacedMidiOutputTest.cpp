/*
 * Drives PacedMidiOutput against a loopback device that records what arrives, and checks the
 * packet cutting, the pauses, the queue and the memory use. Sends go either straight out on the
 * caller's thread or through a queue that a background thread empties as messages come due. In the
 * fixture a manual clock is installed for the length of a test, so pauses and due times are exact
 * numbers and cost no real waiting. The test with two competing senders builds its own backend and
 * output and leaves that clock out. The last two tests compare heap use before and after thousands
 * of messages.
 */
#include "framework/PacedMidiOutput.h"
#include "framework/Clock.h"
#include "framework/LoopbackMidiPortBackend.h"

#include "support/MessageLoop.h"
#include <gtest/gtest.h>

#include <malloc.h>
#include <numeric>

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool heapIsCounted = false; // the sanitizer's allocator keeps its own books (and reports leaks itself)
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// The feature test sits in a nested #if because a compiler without __has_feature could not parse
// it in the same condition as the defined() check.
constexpr bool heapIsCounted = false;
#else
constexpr bool heapIsCounted = true;
#endif
#else
constexpr bool heapIsCounted = true;
#endif

/** Bytes of heap in use by the whole process. */
long long heapInUse()
{
    // The count is made signed so that a later reading minus an earlier one may go below zero when
    // memory was freed in between; an unsigned difference would wrap to a huge value and fail the
    // limit checks.
    return (long long) mallinfo2().uordblks;
}

// Joins one output to one recorded device under a clock that the tests move by hand.
struct PacedMidiOutputFixture : testing::Test
{
    ManualClock clock;
    LoopbackMidiPortBackend backend;
    // Members are built in the order written, so the device is there before the output opens the
    // port of the same name. Destruction runs the other way and ends the output while backend and
    // clock still exist.
    LoopbackMidiPortBackend::Device& device = backend.addDevice ("Unit");
    PacedMidiOutput output { "Unit", backend.openOutput ("Unit") };

    void SetUp() override { Clock::install (&clock); }
    // The clock is a member of the fixture, so it has to be uninstalled before the fixture is
    // destroyed, or the installed pointer would dangle.
    void TearDown() override { Clock::install (nullptr); }

    // Builds a frame of exactly the given size, start and end byte included. The size must be at
    // least 2: with 1 the end byte would overwrite the start byte, and with 0 there is no front()
    // to write to.
    static std::vector<uint8_t> sysex (int size)
    {
        std::vector<uint8_t> bytes ((size_t) size, 0x11);
        bytes.front() = 0xF0;
        bytes.back() = 0xF7;
        return bytes;
    }

    std::vector<size_t> packetSizes() const
    {
        std::vector<size_t> sizes;
        for (const auto& packet : device.getPackets())
            sizes.push_back (packet.bytes.size());
        return sizes;
    }
};
} // namespace

TEST_F (PacedMidiOutputFixture, CutsIntoPacketsAndPausesOnlyAfterMultiPacketMessages)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool forcePackets;
        int pauseMs;
        std::vector<size_t> packets;
        double elapsedMs;
    };
    const std::vector<uint8_t> controller { 0xB0, 7, 100 };
    std::vector<uint8_t> rawPiece (300, 0x22);
    // The pause follows every packet of a message cut into several, the last one too, and a
    // message that fits one packet gets none. So 257 bytes give 256 + 1 and 2 x 90 = 180 ms, while
    // 2060 bytes give 8 x 256 + 12, nine packets and 9 x 90 = 810 ms.
    const Case cases[] = {
        { "exactly one packet", sysex (256), true, 90, { 256 }, 0.0 },
        { "one byte more", sysex (257), true, 90, { 256, 1 }, 180.0 },
        { "first-generation dump", sysex (2060), true, 90, { 256, 256, 256, 256, 256, 256, 256, 256, 12 }, 810.0 },
        { "short message with packets forced", controller, true, 90, { 3 }, 0.0 },
        { "raw piece without start byte", rawPiece, true, 10, { 256, 44 }, 20.0 },
        { "negative pause counts as none", sysex (600), true, -5, { 256, 256, 88 }, 0.0 },
        { "short message", controller, false, 90, { 3 }, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        device.clearPackets();
        // The elapsed time is taken as a difference because the clock runs on from case to case
        // and is not set back.
        const auto start = clock.getMillisecondsHiRes();
        output.sendBytesNow (c.bytes.data(), (int) c.bytes.size(), c.forcePackets, c.pauseMs);

        EXPECT_EQ (packetSizes(), c.packets);
        EXPECT_DOUBLE_EQ (clock.getMillisecondsHiRes() - start, c.elapsedMs);

        // Sizes alone would not show bytes that were swapped or repeated, so the packets are put
        // together again and compared with the input.
        std::vector<uint8_t> joined;
        for (const auto& packet : device.getPackets())
            joined.insert (joined.end(), packet.bytes.begin(), packet.bytes.end());
        EXPECT_EQ (joined, c.bytes);
    }
}

TEST_F (PacedMidiOutputFixture, PacketsOfOneMessageAreSpacedByThePause)
{
    // 700 bytes make packets of 256, 256 and 188, which leaves two gaps to measure.
    const auto bytes = sysex (700);
    output.sendMessageNow (juce::MidiMessage (bytes.data(), (int) bytes.size()), true, 90);
    const auto packets = device.getPackets();
    ASSERT_EQ (packets.size(), 3u);
    EXPECT_DOUBLE_EQ (packets[1].timeMs - packets[0].timeMs, 90.0);
    EXPECT_DOUBLE_EQ (packets[2].timeMs - packets[1].timeMs, 90.0);
}

TEST_F (PacedMidiOutputFixture, EmptyInputSendsNothing)
{
    // A null pointer goes with the zero length, so the data must not be touched before the length
    // is checked.
    output.sendBytesNow (nullptr, 0, true, 90);
    EXPECT_TRUE (device.getPackets().empty());
}

TEST_F (PacedMidiOutputFixture, UnwrappedFactoryCopiesTheFrameExactly)
{
    // The frame has one more byte after its 0xF7. The message must keep the length it was given,
    // 12, and not stop at the end byte.
    const uint8_t frame[] = { 0xF0, 0x7D, 0, 0, 3, 8, 0x0A, 0, 0, 0x7C, 0xF7, 0x55 };
    const auto message = createSysExMessageUnWrapped (frame, 12);
    ASSERT_EQ (message.getRawDataSize(), 12);
    EXPECT_EQ (std::memcmp (message.getRawData(), frame, 12), 0);
    EXPECT_EQ (message.getTimeStamp(), 0.0);

    // The first three bytes hold no 0xF7 at all; the factory must neither add one nor refuse the
    // frame.
    const auto tiny = createSysExMessageUnWrapped (frame, 3);
    EXPECT_EQ (tiny.getRawDataSize(), 3);
}

TEST (PacedMidiOutput, ConcurrentSendersNeverSplitAMessage)
{
    LoopbackMidiPortBackend backend;
    auto& device = backend.addDevice ("Unit");
    PacedMidiOutput output ("Unit", backend.openOutput ("Unit"));

    // 1000 bytes are cut into four packets: 256, 256, 256 and 232.
    std::vector<uint8_t> big (1000, 0x11);
    big.front() = 0xF0;
    big.back() = 0xF7;

    juce::Thread::launch (
        [&]
        {
            for (int i = 0; i < 20; ++i)
                output.sendBytesNow (big.data(), (int) big.size(), true, 0);
        });
    // This loop runs beside the launched thread, so both compete for the one output and a
    // controller could slip between two packets if the output let go of the port midway.
    for (int i = 0; i < 200; ++i)
        output.sendMessageNow (juce::MidiMessage::controllerEvent (1, 7, 1));

    // 200 controllers of one packet and 20 dumps of four packets make 280 packets in all.
    MessageLoop::waitWithoutMessages ([&] { return device.getPackets().size() >= 200 + 20 * 4; });

    const auto packets = device.getPackets();
    ASSERT_EQ (packets.size(), 200u + 20 * 4);
    for (size_t i = 0; i + 3 < packets.size(); ++i)
    {
        // A packet of 256 bytes that begins with 0xF0 is the first of a dump, so the three after
        // it must be its remainder. Those begin with the filler 0x11, while a controller on
        // channel 1 begins with 0xB0. The loop bound i + 3 keeps packets[i + k] in range.
        if (packets[i].bytes.size() == 256 && packets[i].bytes[0] == 0xF0)
        {
            for (size_t k = 1; k < 4; ++k)
                EXPECT_NE (packets[i + k].bytes[0], 0xB0) << "controller fell inside a SysEx message";
        }
    }
}

TEST_F (PacedMidiOutputFixture, QueuedMessagesLeaveFromTheSendingThreadWhenDue)
{
    output.startBackgroundThread();
    // The later message is queued first, so sending in order of arrival would be caught below. The
    // second argument is a time on the installed clock.
    output.sendMessageLater (juce::MidiMessage::controllerEvent (1, 7, 2), 50.0);
    output.sendMessageLater (juce::MidiMessage::controllerEvent (1, 7, 1), 10.0);
    // The result of the wait is ignored because running into the 30 ms limit is the good case.
    // Real time passes here while the manual clock stands still, so nothing is due yet.
    MessageLoop::waitWithoutMessages ([&] { return ! device.getPackets().empty(); }, 30); // time for a wrong send
    EXPECT_TRUE (device.getPackets().empty());

    // One step passes both due times, 10 and 50, so the order of the packets must come from the
    // due times and not from when the thread woke.
    clock.advanceMs (100.0);
    MessageLoop::waitWithoutMessages ([&] { return device.getPackets().size() >= 2; });
    const auto packets = device.getPackets();
    ASSERT_EQ (packets.size(), 2u);
    // Byte 2 of a controller message is its value, which tells the two messages apart.
    EXPECT_EQ (packets[0].bytes[2], 1);
    EXPECT_EQ (packets[1].bytes[2], 2);
    output.stopBackgroundThread();
}

//======================================================================================================================
// Messages held or queued are freed once replaced or sent. A lost buffer per message is what these tests look for:
// thousands of messages would leave hundreds of kilobytes behind.

TEST (PacedMidiOutput, ReplacingAHeldMessageFreesTheOneItHeld)
{
    if (! heapIsCounted)
        GTEST_SKIP() << "heap counts are not the allocator's under a sanitizer";

    std::vector<uint8_t> bytes (64, 0x11);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    std::optional<juce::MidiMessage> held;
    // The first message is stored before the heap is read, so the one buffer that is rightly held
    // belongs to the starting count.
    replaceHeldMessage (held, createSysExMessageUnWrapped (bytes.data(), (int) bytes.size()));

    constexpr int replacements = 20000;
    const auto before = heapInUse();
    for (int i = 0; i < replacements; ++i)
    {
        // The mask keeps the changing byte a valid data byte below 0x80. The last round, 19999,
        // leaves 19999 & 0x7F = 31, and the final comparison shows that this message is the one
        // still held.
        bytes[1] = (uint8_t) (i & 0x7F);
        replaceHeldMessage (held, createSysExMessageUnWrapped (bytes.data(), (int) bytes.size()));
    }
    // Losing 64 bytes on each replacement would add 20000 x 64 = 1,280,000 bytes, far above the
    // 16384 allowed. The allowance covers small changes elsewhere in the process.
    EXPECT_LT (heapInUse() - before, 16 * 1024);

    ASSERT_TRUE (held.has_value());
    EXPECT_EQ (std::vector<uint8_t> (held->getRawData(), held->getRawData() + held->getRawDataSize()), bytes);
}

TEST_F (PacedMidiOutputFixture, QueuedMessagesKeepNothingOnceSent)
{
    if (! heapIsCounted)
        GTEST_SKIP() << "heap counts are not the allocator's under a sanitizer";

    constexpr int count = 2000;
    // The temporary vector lives until the end of this statement, which is long enough because
    // juce::MidiMessage copies the bytes.
    const auto message = juce::MidiMessage (sysex (100).data(), 100);
    output.startBackgroundThread();
    // Queues a whole batch for one moment a second ahead, so that all 2000 messages are held
    // together before the clock moves. Returns how many packets arrived and empties the device, so
    // the next batch counts from zero and recorded packets do not weigh on the heap reading.
    const auto sendBatch = [&]
    {
        const auto due = clock.getMillisecondsHiRes() + 1000.0;
        for (int i = 0; i < count; ++i)
            output.sendMessageLater (message, due);
        clock.advanceMs (1000.0);
        // Both conditions are needed: an empty queue does not prove that the last message has
        // reached the device. Each message is 100 bytes and therefore one packet, so packets can
        // be counted as messages.
        MessageLoop::waitWithoutMessages (
            [&] { return output.getNumPendingMessages() == 0 && device.getPackets().size() >= (size_t) count; });
        const auto sent = device.getPackets().size();
        device.clearPackets();
        return sent;
    };

    ASSERT_EQ (sendBatch(), (size_t) count); // the first batch sizes what the loopback and the queue keep reusing
    const auto before = heapInUse();
    ASSERT_EQ (sendBatch(), (size_t) count);
    // Keeping the 100 bytes of each message would add at least 200,000 bytes, about three times
    // the 65536 allowed.
    EXPECT_LT (heapInUse() - before, 64 * 1024);
    output.stopBackgroundThread();
}
