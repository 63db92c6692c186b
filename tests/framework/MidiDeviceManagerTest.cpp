/*
 * Tests MidiDeviceManager against a loopback backend with two ports, so that both ends of each
 * connection are in the test's hands. Bytes sent from a port's far end pass through the manager to
 * the callback registered on that input, and messages sent to an output end up in the port's
 * packet list. Delivery is not immediate: tests wait for the backend before they look at what
 * arrived, and run posted messages before they count change notices. One test uses the JUCE
 * backend instead, and one moves a manual clock to control delivery times.
 */
#include "framework/MidiDeviceManager.h"
#include "framework/Clock.h"
#include "framework/JuceMidiPortBackend.h"
#include "framework/LoopbackMidiPortBackend.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
struct ChangeCounter : juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};

// Keeps what an input delivers. Deliveries can come while the test thread is running, so the lock
// guards both lists. Tests read the lists directly only after the expected deliveries have been
// waited for.
struct RecordingCallback : MidiDeviceManager::Callback
{
    juce::CriticalSection lock;
    std::vector<std::pair<juce::String, std::vector<uint8_t>>> received;
    std::vector<int> partialSizes;

    void handleIncomingMidiMessage (MidiDeviceManager::Input* source, const juce::MidiMessage& message) override
    {
        const juce::ScopedLock sl (lock);
        // The bytes are copied because the message is only borrowed for the length of the call.
        received.emplace_back (
            source->getName(),
            std::vector<uint8_t> (message.getRawData(), message.getRawData() + message.getRawDataSize()));
    }

    void handlePartialSysexMessage (MidiDeviceManager::Input*, const uint8_t*, int numBytes, double) override
    {
        const juce::ScopedLock sl (lock);
        partialSizes.push_back (numBytes);
    }

    size_t count()
    {
        const juce::ScopedLock sl (lock);
        return received.size();
    }
};

// Member order matters: the manager uses the backend, so it is declared after it and destroyed
// before it. Adding Port B must leave the reference to Port A valid.
struct MidiDeviceManagerFixture : testing::Test
{
    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& portA = backend.addDevice ("Port A");
    LoopbackMidiPortBackend::Device& portB = backend.addDevice ("Port B");
    MidiDeviceManager manager { backend };
    ChangeCounter changes;

    void SetUp() override { manager.addChangeListener (&changes); }
    // The counter is declared last and destroyed first, so it has to be unregistered before the
    // manager goes.
    void TearDown() override { manager.removeChangeListener (&changes); }

    int changesAfterFlush()
    {
        // A broadcaster's asynchronous change messages wait in the message loop, so the count is
        // stale until they have run.
        MessageLoop::runPosted();
        return changes.count;
    }
};
} // namespace

TEST_F (MidiDeviceManagerFixture, OpensSeveralPortsEachBoundToItsDevice)
{
    manager.setMidiInputEnabled ("Port A", true, 1);
    manager.setMidiInputEnabled ("Port B", true, 2);
    manager.setMidiOutputEnabled ("Port A", true, 1);
    manager.setMidiOutputEnabled ("Port B", true, 2);

    EXPECT_TRUE (manager.isMidiInputForDevice ("Port A", 1));
    EXPECT_TRUE (manager.isMidiInputForDevice ("Port B", 2));
    EXPECT_FALSE (manager.isMidiInputForDevice ("Port B", 1));
    // An output's device ID is the third argument it was enabled with; -1 means that no open port
    // has exactly this name.
    EXPECT_EQ (manager.getMidiOutputDeviceIDFromName ("Port B"), 2);
    EXPECT_EQ (manager.getMidiOutputDeviceIDFromName ("port b"), -1); // names are compared exactly
    EXPECT_EQ (manager.getMidiInputDeviceIDFromName ("Nothing"), -1);
    EXPECT_NE (manager.getMidiOutput ("Port A"), nullptr);
    EXPECT_EQ (manager.getMidiOutput ("Nothing"), nullptr);
}

TEST_F (MidiDeviceManagerFixture, EnablingAnOpenPortAgainChangesNothing)
{
    manager.setMidiOutputEnabled ("Port A", true, 1);
    // Flushing here puts the notice of the first opening into the baseline, so it cannot be
    // mistaken for one from the second call.
    const auto before = changesAfterFlush();

    manager.setMidiOutputEnabled ("Port A", true, 2);
    // The second call asked for device 2, yet the port keeps device 1: to rebind it, a caller has
    // to disable it first.
    EXPECT_TRUE (manager.isMidiOutputForDevice ("Port A", 1));
    EXPECT_EQ (changesAfterFlush(), before);
    EXPECT_EQ (manager.getOpenOutputNames().size(), 1);
}

TEST_F (MidiDeviceManagerFixture, AnUnlistedPortStaysClosedButTheChangeIsAnnounced)
{
    manager.setMidiInputEnabled ("Unplugged", true, 1);
    EXPECT_FALSE (manager.isMidiInputEnabled ("Unplugged"));
    EXPECT_EQ (changesAfterFlush(), 1);
}

TEST_F (MidiDeviceManagerFixture, ACallbackIsRegisteredOnOneInputAtATime)
{
    manager.setMidiInputEnabled ("Port A", true, 1);
    manager.setMidiInputEnabled ("Port B", true, 1);
    RecordingCallback callback;

    manager.addMidiInputCallback ("Port A", &callback);
    EXPECT_NE (manager.getMidiInput ("Port A"), nullptr);
    manager.addMidiInputCallback ("Port B", &callback);
    EXPECT_EQ (manager.getMidiInput ("Port A"), nullptr); // an open input without callbacks is not found
    EXPECT_NE (manager.getMidiInput ("Port B"), nullptr);

    const uint8_t controller[] = { 0xB0, 7, 100 };
    // Both ports send the same bytes, so the source name in the single result proves that the
    // registration moved to Port B and was not doubled.
    portA.send (controller, 3);
    portB.send (controller, 3);
    ASSERT_TRUE (backend.waitUntilDelivered());
    ASSERT_EQ (callback.count(), 1u);
    EXPECT_EQ (callback.received[0].first, "Port B");

    // An empty name takes the callback off its input without putting it on another, so the next
    // send leaves the count at 1.
    manager.addMidiInputCallback ("", &callback);
    portB.send (controller, 3);
    ASSERT_TRUE (backend.waitUntilDelivered());
    EXPECT_EQ (callback.count(), 1u);

    manager.addMidiInputCallback ("Port A", &callback);
    // Removal goes by the callback and not by the name: it is registered on Port A, the name given
    // matches no port, and it still stops receiving.
    manager.removeMidiInputCallback ("some other name", &callback);
    portA.send (controller, 3);
    ASSERT_TRUE (backend.waitUntilDelivered());
    EXPECT_EQ (callback.count(), 1u);
}

TEST_F (MidiDeviceManagerFixture, DeliversWholeMessagesAndPartialSysexButNoActiveSensing)
{
    manager.setMidiInputEnabled ("Port A", true, 1);
    RecordingCallback callback;
    manager.addMidiInputCallback ("Port A", &callback);

    // Active sensing (0xFE) is dropped, which leaves F0 7D 00 as an unfinished SysEx and gives one
    // partial report of 3 bytes. The second packet adds 4 bytes and completes a message of 7, with
    // no further partial report.
    const uint8_t first[] = { 0xFE, 0xF0, 0x7D, 0x00 };
    const uint8_t second[] = { 0x00, 0x03, 0x08, 0xF7 };
    portA.send (first, 4);
    portA.send (second, 4);
    ASSERT_TRUE (backend.waitUntilDelivered());

    ASSERT_EQ (callback.count(), 1u);
    EXPECT_EQ (callback.received[0].second, (std::vector<uint8_t> { 0xF0, 0x7D, 0, 0, 3, 8, 0xF7 }));
    EXPECT_EQ (callback.partialSizes, std::vector<int> { 3 });
}

TEST_F (MidiDeviceManagerFixture, DisablingAnInputDropsItsRegistrations)
{
    manager.setMidiInputEnabled ("Port A", true, 1);
    RecordingCallback callback;
    manager.addMidiInputCallback ("Port A", &callback);
    manager.setMidiInputEnabled ("Port A", false, 0);
    // Opening the port again does not bring the callback back. The input is open but has no
    // callbacks, so getMidiInput below returns null as well.
    manager.setMidiInputEnabled ("Port A", true, 1);

    const uint8_t controller[] = { 0xB0, 7, 100 };
    portA.send (controller, 3);
    ASSERT_TRUE (backend.waitUntilDelivered());
    EXPECT_EQ (callback.count(), 0u);
    EXPECT_EQ (manager.getMidiInput ("Port A"), nullptr);
}

TEST_F (MidiDeviceManagerFixture, AnOutputHandedOutOutlivesItsDisabling)
{
    manager.setMidiOutputEnabled ("Port A", true, 1);
    // The returned handle keeps the output usable after the manager has closed its own, so a
    // sender need not fear that a port is disabled in mid-send.
    auto output = manager.getMidiOutput ("Port A");
    manager.setMidiOutputEnabled ("Port A", false, 0);
    EXPECT_FALSE (manager.isMidiOutputEnabled ("Port A"));

    output->sendMessageNow (juce::MidiMessage::controllerEvent (1, 7, 1));
    EXPECT_EQ (portA.getPackets().size(), 1u);
}

TEST_F (MidiDeviceManagerFixture, SavedStateListsOpenPortsAndKeepsUnpluggedOnes)
{
    // Port B and Port A are listed by the backend and get opened. "Gone" is not, so it can only
    // survive in the saved state as an entry carried over with its device 7.
    const auto saved = juce::parseXML (R"(<DEVICESETUP deviceType="ALSA">
        <MIDIINPUT name="Port A" device="1"/><MIDIINPUT name="Port B" device="2"/>
        <MIDIINPUT name="Gone" device="7"/><MIDIOUTPUT name="Port B"/></DEVICESETUP>)");
    manager.restoreState (saved.get());

    EXPECT_TRUE (manager.isMidiInputForDevice ("Port A", 1));
    EXPECT_TRUE (manager.isMidiInputForDevice ("Port B", 2));
    EXPECT_TRUE (manager.isMidiOutputForDevice ("Port B", 0)); // a missing device attribute reads as 0
    EXPECT_FALSE (manager.isMidiOutputEnabled ("Port A"));

    // Opened after the restore, so it must follow Port B in the list of outputs.
    manager.setMidiOutputEnabled ("Port A", true, 1);
    const auto state = manager.createStateXml();
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("deviceType"), "ALSA");
    EXPECT_FALSE (state->hasAttribute ("defaultMidiOutput"));

    juce::StringArray inputs, outputs;
    // Joined in document order, so the comparison below also fixes the order in which ports are
    // written.
    for (auto* e : state->getChildWithTagNameIterator ("MIDIINPUT"))
        inputs.add (e->getStringAttribute ("name") + "=" + e->getStringAttribute ("device"));
    for (auto* e : state->getChildWithTagNameIterator ("MIDIOUTPUT"))
        outputs.add (e->getStringAttribute ("name") + "=" + e->getStringAttribute ("device"));

    // Inputs were restored from the last listed port to the first.
    EXPECT_EQ (inputs.joinIntoString (","), "Port B=2,Port A=1,Gone=7");
    EXPECT_EQ (outputs.joinIntoString (","), "Port B=0,Port A=1");
}

TEST (JuceMidiPortBackend, WithoutMidiHardwareNothingOpensAndNothingCrashes)
{
    JuceMidiPortBackend backend;
    MidiDeviceManager manager (backend);
    // The names depend on the machine, so nothing is expected of them; the calls only have to
    // return.
    const auto inputs = backend.getInputNames();
    const auto outputs = backend.getOutputNames();

    manager.setMidiInputEnabled ("No Such Port", true, 1);
    manager.setMidiOutputEnabled ("No Such Port", true, 1);
    EXPECT_FALSE (manager.isMidiInputEnabled ("No Such Port"));
    EXPECT_EQ (manager.getMidiOutput ("No Such Port"), nullptr);
    juce::ignoreUnused (inputs, outputs);
}

TEST_F (MidiDeviceManagerFixture, LookupsSendsAndDeliveriesStaySafeWhilePortsOpenAndClose)
{
    // Declared before the thread so that it outlives the deliveries made to it.
    RecordingCallback callback;
    std::atomic<bool> stop { false };

    // Looks up, sends and delivers without pause while the main thread opens and closes the same
    // port. The output may be missing at a given moment, hence the null check, and the input
    // lookup is made only for the race itself.
    auto sender = std::thread ([&] {
        const uint8_t controller[] = { 0xB0, 7, 1 };
        while (! stop)
        {
            if (auto output = manager.getMidiOutput ("Port A"))
                output->sendMessageNow (juce::MidiMessage::controllerEvent (1, 7, 1));
            portA.send (controller, 3);
            manager.getMidiInput ("Port A");
        }
    });

    for (int i = 0; i < 200; ++i)
    {
        manager.setMidiOutputEnabled ("Port A", true, 1);
        manager.setMidiInputEnabled ("Port A", true, 1);
        // Registered anew in each round, because disabling the input drops its callbacks.
        manager.addMidiInputCallback ("Port A", &callback);
        manager.setMidiInputEnabled ("Port A", false, 0);
        manager.setMidiOutputEnabled ("Port A", false, 0);
    }
    stop = true;
    // Joined before the checks, and before the locals that the thread uses go out of scope.
    sender.join();
    backend.waitUntilDelivered();
    EXPECT_FALSE (manager.isMidiOutputEnabled ("Port A"));
    EXPECT_EQ (manager.getMidiInput ("Port A"), nullptr);
}

TEST_F (MidiDeviceManagerFixture, TheLoopbackHoldsWhatTheFarEndSendsForItsDeliveryDelay)
{
    // Uninstalls the clock even when a failed ASSERT leaves the test early. The destructor body
    // runs before the clock member is destroyed, so no dangling clock stays installed.
    struct Scope
    {
        ManualClock clock;
        Scope() { Clock::install (&clock); }
        ~Scope() { Clock::install (nullptr); }
    } scope;
    auto& clock = scope.clock;
    manager.setMidiInputEnabled ("Port A", true, 1);
    RecordingCallback callback;
    manager.addMidiInputCallback ("Port A", &callback);

    backend.setDeliveryDelayMs (500); // a unit that answers slowly
    const uint8_t first[] = { 0xB0, 7, 1 }, second[] = { 0xB0, 7, 2 };
    // Sent at 0 ms and due at 500. The second run is sent at 200 ms and due at 700, so each one
    // waits for its own delay.
    portA.send (first, 3);
    clock.advanceMs (200);
    portA.send (second, 3);
    // Gives the loop time to run, so that a delivery made too early would be counted.
    MessageLoop::runFor (150);
    EXPECT_EQ (callback.count(), 0u) << "nothing arrives before its delay has passed";

    // The clock now stands at 500 ms, when only the first run is due.
    clock.advanceMs (300);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return callback.count() == 1u; }));
    MessageLoop::runFor (150);
    EXPECT_EQ (callback.count(), 1u) << "the second run is due 200 ms later";
    clock.advanceMs (200);
    ASSERT_TRUE (backend.waitUntilDelivered());
    ASSERT_EQ (callback.count(), 2u);
    EXPECT_EQ (callback.received[0].second, std::vector<uint8_t> (first, first + 3));
    EXPECT_EQ (callback.received[1].second, std::vector<uint8_t> (second, second + 3));

    backend.setDeliveryDelayMs (0);
    portA.send (first, 3);
    ASSERT_TRUE (backend.waitUntilDelivered());
    EXPECT_EQ (callback.count(), 3u);
    // The manager belongs to the fixture and outlives this local callback, so it must not keep a
    // pointer to it.
    manager.removeMidiInputCallback ("Port A", &callback);
}
