/*
 * Checks how MIDI passes between a unit and a pedal, and how the editor follows the pedal on the
 * way. Both devices live on a loopback backend, and two merge threads built on one device manager,
 * with the two ids swapped, carry the messages. A test sends bytes from one device, waits for
 * delivery, runs the message loop, then compares the packets at the other device and the calls
 * gathered by the follower functions.
 */
#include "midi/MidiMergeThread.h"
#include "core/SettingsKeys.h"
#include "framework/LoopbackMidiPortBackend.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
struct MergeFixture : testing::Test
{
    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& unit = backend.addDevice ("Unit");
    LoopbackMidiPortBackend::Device& pedal = backend.addDevice ("Pedal");
    MidiDeviceManager manager { backend };
    std::vector<int> recalled;
    std::map<int, float> controls;
    juce::CriticalSection controlLock;
    std::unique_ptr<MidiMergeThread> toPedal, toUnit;

    // The flags and ids are globals, so they are set again before each test: the merge-off test
    // clears one of them, and the next test must not inherit that.
    void SetUp() override
    {
        gQOR_FX_QOR_FX_DEVICE_UID = 1;
        gQOR_FX_PEDAL_DEVICE_UID = 2;
        gQOR_FX_MERGE_MIDI_OUT_ENABLED = 1;
        gQOR_FX_MERGE_MIDI_IN_ENABLED = 1;
        gQOR_FX_LISTEN_FOR_PCS_ENABLED = 1;
        gQOR_FX_LISTEN_FOR_CCS_ENABLED = 1;
        gQOR_FX_PEDAL_MIDI_CHANNEL = 1;
        for (auto [name, id] : { std::pair { "Unit", 1 }, std::pair { "Pedal", 2 } })
        {
            manager.setMidiInputEnabled (name, true, id);
            manager.setMidiOutputEnabled (name, true, id);
        }
        MidiMergeThread::Followers followers;
        followers.recallPreset = [this] (int preset) { recalled.push_back (preset); };
        followers.setControl = [this] (int controller, float value)
        {
            // The test body takes the same lock before it reads the map.
            const juce::ScopedLock sl (controlLock);
            controls[controller] = value;
        };
        toPedal = std::make_unique<MidiMergeThread> (2, 1, manager, nullptr, followers);
        toUnit = std::make_unique<MidiMergeThread> (1, 2, manager, nullptr, followers);
    }

    void TearDown() override
    {
        // The followers capture this fixture, so the threads go first, and whatever is still
        // posted runs while the vector and the map exist.
        toPedal.reset();
        toUnit.reset();
        MessageLoop::runPosted();
    }

    void fromPedal (const juce::MidiMessage& message)
    {
        pedal.send (message.getRawData(), message.getRawDataSize());
        backend.waitUntilDelivered();
    }

    std::vector<uint8_t> bytesAt (LoopbackMidiPortBackend::Device& device)
    {
        std::vector<uint8_t> bytes;
        for (const auto& packet : device.getPackets())
            bytes.insert (bytes.end(), packet.bytes.begin(), packet.bytes.end());
        return bytes;
    }
};

std::vector<uint8_t> sysex (int function)
{
    return { 0xF0, 0x7D, 0, 0, 1, (uint8_t) function, 1, 2, 0xF7 };
}
} // namespace

TEST_F (MergeFixture, QuickProgramChangesRecallOnlyTheLast)
{
    for (int program : { 5, 6, 7 })
        fromPedal (juce::MidiMessage::programChange (1, program));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! recalled.empty(); }));
    MessageLoop::runFor (50);
    // Programs count from 0 on the wire and recalled presets from 1, so program 7 is recalled as
    // 8. Programs 5 and 6 leave no recall, yet all three messages still cross to the unit.
    EXPECT_EQ (recalled, std::vector<int> { 8 });
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return bytesAt (unit).size() >= 6; }));
    EXPECT_EQ (bytesAt (unit), (std::vector<uint8_t> { 0xC0, 5, 0xC0, 6, 0xC0, 7 }));
}

TEST_F (MergeFixture, BankSelectAndProgramChangeRecallTogether)
{
    fromPedal (juce::MidiMessage::controllerEvent (1, 0, 1));
    fromPedal (juce::MidiMessage::programChange (1, 3));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! recalled.empty(); }));
    // Bank 1 and program 3 give 1 * 128 + 3 + 1 = 132.
    EXPECT_EQ (recalled, std::vector<int> { 132 });
}

TEST_F (MergeFixture, FollowingRules)
{
    fromPedal (juce::MidiMessage::controllerEvent (1, 0, 1)); // bank select alone
    fromPedal (juce::MidiMessage::programChange (2, 9));      // another channel
    fromPedal (juce::MidiMessage::controllerEvent (1, 20, 127));
    fromPedal (juce::MidiMessage::controllerEvent (1, 21, 0));
    MessageLoop::runFor (500);
    EXPECT_TRUE (recalled.empty());
    const juce::ScopedLock sl (controlLock);
    EXPECT_EQ (controls[20], 1.0f);
    EXPECT_EQ (controls[21], 0.0f);
}

TEST_F (MergeFixture, ImagesNeverCrossButOtherSysExDoes)
{
    for (int function : { 4, 10, 25, 120, 125 })
        pedal.send (sysex (function));
    // Function 8 goes last as a marker: once its bytes are at the unit, the exact comparison shows
    // that nothing sent before it crossed.
    pedal.send (sysex (8));
    backend.waitUntilDelivered();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! bytesAt (unit).empty(); }));
    MessageLoop::runFor (50);
    EXPECT_EQ (bytesAt (unit), sysex (8));
}

TEST_F (MergeFixture, MergeOffStillFollowsAndDeviceChangeEnablesAgain)
{
    gQOR_FX_MERGE_MIDI_OUT_ENABLED = 0;
    fromPedal (juce::MidiMessage::programChange (1, 0));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! recalled.empty(); }));
    EXPECT_TRUE (bytesAt (unit).empty());

    toUnit->setEnabled (false);
    manager.setMidiOutputEnabled ("Unit", true, 1);
    // The change message is what switches the thread on again; sent synchronously, it has been
    // handled by the next line.
    manager.sendSynchronousChangeMessage();
    EXPECT_TRUE (toUnit->isEnabled());
}

TEST_F (MergeFixture, UnitMessagesReachThePedal)
{
    unit.send (std::vector<uint8_t> { 0xB0, 7, 100 });
    backend.waitUntilDelivered();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return bytesAt (pedal).size() >= 3; }));
    EXPECT_EQ (bytesAt (pedal), (std::vector<uint8_t> { 0xB0, 7, 100 }));
}
