// The MIDI loopback test on loopback ports: a cable (a device that echoes) passes, silence and other bytes fail, a
// message on another input is not heard, a second press runs no second test, and a test torn down while it runs
// leaves nothing registered behind. The diagnostic tab shows the results and reaches the unit's ports through the
// connection manager.

#include "preferences/LoopbackTest.h"

#include "PreferencesTestSupport.h"
#include "core/SettingsKeys.h"
#include "midi/MidiManager.h"
#include "midi/QorFxMidiProtocol2Host.h"
#include "preferences/MIDIDiagnosticTab.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// A loopback test announces its end as a change message, so a rise of this count is the sign that
// a result is ready.
struct ResultCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++results; }
    int results = 0;
};

struct LoopbackTestFixture : testing::Test
{
    /** Opens name as the unit's ports and makes a test on them. */
    std::unique_ptr<LoopbackTest> makeTest (const juce::String& input, const juce::String& output)
    {
        // Device id 1 marks the ports as the unit's. Other tests open ports with id 0, which
        // belong to no device.
        ports.devices.setMidiInputEnabled (input, true, 1);
        ports.devices.setMidiOutputEnabled (output, true, 1);
        // The test is given a raw pointer, so the fixture owns the protocol. Each call replaces
        // the previous one, which means an earlier test must be gone before makeTest is called
        // again; the loops see to that by keeping the test local to one pass.
        protocol = std::make_unique<PortProtocol> (ports.devices, input, output);
        return std::make_unique<LoopbackTest> (&counter, protocol.get());
    }

    bool runToResult (LoopbackTest& test)
    {
        // Comparing with the count at entry, not with zero, lets one fixture run several tests in
        // a row. The second condition waits until the test has also stopped running, so that
        // start() and the port checks find it finished.
        const auto before = counter.results;
        return MessageLoop::runUntil ([&] { return counter.results > before && ! test.isRunning(); });
    }

    LoopbackPorts ports;
    ResultCounter counter;
    // Declared after the ports it works on, so it is destroyed before them.
    std::unique_ptr<PortProtocol> protocol;
};
} // namespace

TEST (LoopbackTestMessage, IsSevenBytesOfSevenBitDataAfterTheMakersIdentifier)
{
    const auto message = LoopbackTest::createTestMessage();
    const auto* raw = message.getRawData();
    // This has to be an ASSERT, since the loop below reads seven bytes from the raw pointer.
    ASSERT_EQ (message.getRawDataSize(), 7);
    // F0 and F7 open and close a system exclusive message. The bytes between them must stay below
    // 0x80, because a higher value would be taken for a status byte.
    const uint8_t expected[] = { 0xF0, 0x7D, 0x00, 0x00, 0x7F, 0x00, 0xF7 };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (raw[i], expected[i]) << "byte " << i;
}

using LoopbackTestRuns = LoopbackTestFixture;

TEST_F (LoopbackTestRuns, ACableEchoingTheMessagePassesAndSilenceFails)
{
    // In the last case the message goes out on "Silent" while the test listens on "Cable". The
    // echo device receives nothing to send back, so a working cable on the input alone does not
    // pass.
    const std::tuple<const char*, const char*, const char*, bool> cases[] = {
        { "echo on the unit's input", "Cable", "Cable", true },
        { "nothing comes back", "Silent", "Silent", false },
        { "sent on a silent output, listened on the cable", "Cable", "Silent", false },
    };
    for (const auto& [name, input, output, passes] : cases)
    {
        SCOPED_TRACE (name);
        auto test = makeTest (input, output);
        ASSERT_TRUE (test->start());
        ASSERT_TRUE (runToResult (*test));
        EXPECT_EQ (test->takeResult(), passes);
        EXPECT_FALSE (test->takeResult()) << "reading the result clears it";
        EXPECT_EQ (ports.devices.getMidiInput (input), nullptr) << "the test stopped listening";
        // Closing the ports takes them away from device 1. Left open, "Cable" from the first case
        // would still count as the unit's port in the second.
        ports.devices.setMidiInputEnabled (input, false, 0);
        ports.devices.setMidiOutputEnabled (output, false, 0);
    }
}

TEST_F (LoopbackTestRuns, TheCableDeliversTheMessageUnbroken)
{
    auto test = makeTest ("Cable", "Cable");
    ASSERT_TRUE (test->start());
    ASSERT_TRUE (runToResult (*test));
    // The bytes of all packets are joined before comparing, so the check does not depend on how
    // the message was divided into packets.
    std::vector<uint8_t> received;
    for (const auto& packet : ports.echo.getPackets())
        received.insert (received.end(), packet.bytes.begin(), packet.bytes.end());
    EXPECT_EQ (received, (std::vector<uint8_t> { 0xF0, 0x7D, 0x00, 0x00, 0x7F, 0x00, 0xF7 }));
    EXPECT_TRUE (test->takeResult());
}

TEST_F (LoopbackTestRuns, OnlyTheMessageComingBackUnchangedOnTheUnitsInputPasses)
{
    // It shares its first four bytes with the test message and differs from the fifth on, 0x03
    // against 0x7F. A comparison that looked at the beginning alone would confuse the two.
    const std::vector<uint8_t> editorsRequest { 0xF0, 0x7D, 0x00, 0x00, 0x03, 0x08, 0x0A, 0x00, 0x00, 0x0C, 0xF7 };
    struct Case
    {
        const char* name;
        std::vector<uint8_t> reply; // what comes back in place of the message (empty: the message itself)
        std::vector<uint8_t> extra; // sent back after it
        bool onOtherInput;          // the cable reaches another input only
        bool passes;
    };
    // The two failing replies cover content and length: one has 0x01 where 0x00 was sent, the
    // other lacks that byte altogether.
    const Case cases[] = {
        { "a later request of the editor's does not fail the cable", {}, editorsRequest, false, true },
        { "a later note does not count", {}, { 0x90, 0x40, 0x40 }, false, true },
        { "a byte changed on the way", { 0xF0, 0x7D, 0x00, 0x00, 0x7F, 0x01, 0xF7 }, {}, false, false },
        { "the message cut short", { 0xF0, 0x7D, 0x00, 0x00, 0x7F, 0xF7 }, {}, false, false },
        { "the same bytes on another input", {}, {}, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // For the other-input case the unit listens on "Silent" but sends to "Cable", so the
        // unchanged message returns on a port the test must ignore.
        auto test = makeTest (c.onOtherInput ? "Silent" : "Cable", "Cable");
        if (c.onOtherInput)
            ports.devices.setMidiInputEnabled ("Cable", true, 0); // open, not the unit's
        // The handler decides what the cable returns and must be in place before start() sends the
        // message. It captures the case by value, so it does not depend on the loop variable once
        // the pass is over. The reply goes out before the extra bytes, which makes those arrive
        // after the result is already settled.
        ports.echo.setPacketHandler (
            [this, c] (const uint8_t* data, int size)
            {
                if (c.reply.empty())
                    ports.echo.send (data, size);
                else
                    ports.echo.send (c.reply);
                if (! c.extra.empty())
                    ports.echo.send (c.extra);
            });
        ASSERT_TRUE (test->start());
        ASSERT_TRUE (runToResult (*test));
        EXPECT_EQ (test->takeResult(), c.passes);
        // Both names are closed whichever role they had, so the next case starts without ports
        // left from this one.
        for (const auto* name : { "Cable", "Silent" })
        {
            ports.devices.setMidiInputEnabled (name, false, 0);
            ports.devices.setMidiOutputEnabled (name, false, 0);
        }
    }
}

TEST_F (LoopbackTestRuns, ASecondStartWhileATestRunsStartsNothing)
{
    auto test = makeTest ("Cable", "Cable");
    ASSERT_TRUE (test->start());
    EXPECT_FALSE (test->start());
    ASSERT_TRUE (runToResult (*test));
    EXPECT_EQ (counter.results, 1);
    EXPECT_EQ (ports.echo.getPackets().size(), 1u) << "one message sent";
    // A second test, had one been started, would have ended by its time-out within this wait and
    // raised the count to 2.
    MessageLoop::runFor (2 * LoopbackTest::timeoutMs);
    EXPECT_EQ (counter.results, 1) << "one result";
}

TEST_F (LoopbackTestRuns, ATestGoneBeforeItsTimeOutLeavesNothingRegistered)
{
    // The far end answers late, after the test has gone: the input must not call into freed memory.
    ports.backend.setDeliveryDelayMs (200);
    auto test = makeTest ("Cable", "Cable");
    ASSERT_TRUE (test->start());
    // The input exists while the test runs. Without this check, the null expected after reset()
    // would prove nothing.
    ASSERT_NE (ports.devices.getMidiInput ("Cable"), nullptr);
    test.reset();
    EXPECT_EQ (ports.devices.getMidiInput ("Cable"), nullptr) << "no callback is left on the input";
    // The late echo must really have been delivered before the wait, which then gives posted
    // messages and a leftover timer the time to show themselves.
    ASSERT_TRUE (ports.backend.waitUntilDelivered());
    MessageLoop::runFor (2 * LoopbackTest::timeoutMs);
    EXPECT_EQ (counter.results, 0);
}

TEST_F (LoopbackTestRuns, WithoutAProtocolNothingStarts)
{
    LoopbackTest test (&counter, nullptr);
    EXPECT_FALSE (test.start());
    EXPECT_FALSE (test.isRunning());
}

namespace
{
/** The connection manager on the loopback ports, its host on the given port (a second-generation protocol). */
struct DiagnosticTabFixture : testing::Test
{
    void SetUp() override
    {
        // The unit's id has to equal the device id that bindUnit gives the ports, since the
        // connection manager looks protocols up by that id.
        gQOR_FX_QOR_FX_DEVICE_UID = 1;
        gQOR_FX_MODEL_NUM = 3;
        gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT = 0;
        // The manager is a shared instance that outlives this fixture, which is why TearDown
        // switches polling on again.
        midi->pollingEnabled = false;
        // The factory ignores the number it is passed and creates the same kind of host each time,
        // so the tests do not depend on how a host is normally chosen.
        midi->setHostFactory (
            [] (int, MidiDeviceManager& devices, MidiLogger* log)
            { return std::unique_ptr<iQorFxMidiProtocolHost> (new QorFxMidiProtocol2Host (devices, log)); });
    }

    void TearDown() override
    {
        // The manager is shut down and parted from the devices here, because ports is destroyed
        // after TearDown and the manager would otherwise keep a pointer to it.
        midi->shutDown();
        midi->setDevices (nullptr);
        midi->pollingEnabled = true;
    }

    void bindUnit (const juce::String& name)
    {
        ports.devices.setMidiInputEnabled (name, true, 1);
        ports.devices.setMidiOutputEnabled (name, true, 1);
        midi->setDevices (&ports.devices);
        // Stopped after the devices are set, so that no port watch runs while a test opens and
        // closes ports by hand.
        midi->stopPortWatch();
    }

    // Presses the button, checks that the tab says so at once, then waits for the text to change.
    // If no result comes, the testing text itself is returned and fails the caller's comparison.
    static juce::String runTest (MIDIDiagnosticTab& tab)
    {
        tab.buttonClicked (&tab.testButton);
        EXPECT_EQ (tab.resultLabel.getText(), MIDIDiagnosticTab::testingText);
        MessageLoop::runUntil ([&] { return tab.resultLabel.getText() != MIDIDiagnosticTab::testingText; });
        return tab.resultLabel.getText();
    }

    LoopbackPorts ports;
    MidiManager* midi = MidiManager::getInstance();
};
} // namespace

using MIDIDiagnosticTabTest = DiagnosticTabFixture;

TEST_F (MIDIDiagnosticTabTest, ShowsPassedForACableAndFailedForSilence)
{
    bindUnit ("Cable");
    // The protocol for device 1 does not have to exist right after bindUnit, hence the null check
    // and the wait. A press before that would find nothing to test.
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        {
            auto* protocol = midi->getQorFxMidiProtocolForDevice (1);
            return protocol != nullptr && protocol->getInputDeviceName() == "Cable";
        }));
    MIDIDiagnosticTab tab (ports.deviceManager);
    EXPECT_EQ (runTest (tab), MIDIDiagnosticTab::passedText);

    // The unit moves to another port while the tab stays open. The second press must therefore use
    // the protocol as it is then, not one remembered from the first.
    ports.devices.setMidiInputEnabled ("Cable", false, 0);
    ports.devices.setMidiOutputEnabled ("Cable", false, 0);
    ports.devices.setMidiInputEnabled ("Silent", true, 1);
    ports.devices.setMidiOutputEnabled ("Silent", true, 1);
    ASSERT_TRUE (MessageLoop::runUntil (
        [&] { return midi->getQorFxMidiProtocolForDevice (1)->getInputDeviceName() == "Silent"; }));
    EXPECT_EQ (runTest (tab), MIDIDiagnosticTab::failedText);
}

TEST_F (MIDIDiagnosticTabTest, APressDuringATestKeepsTestingAndTheLogSwitchWritesItsSetting)
{
    bindUnit ("Cable");
    MIDIDiagnosticTab tab (ports.deviceManager);
    tab.buttonClicked (&tab.testButton);
    tab.buttonClicked (&tab.testButton);
    EXPECT_EQ (tab.resultLabel.getText(), MIDIDiagnosticTab::testingText);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return tab.resultLabel.getText() == MIDIDiagnosticTab::passedText; }));
    const auto testMessage = LoopbackTest::createTestMessage();
    const std::vector<uint8_t> sent (testMessage.getRawData(), testMessage.getRawData() + testMessage.getRawDataSize());
    int tests = 0;
    // Packets are compared with the test message instead of being counted as a whole, because the
    // host uses the same port and its own traffic must not change the number.
    for (const auto& packet : ports.echo.getPackets())
        tests += packet.bytes == sent ? 1 : 0;
    EXPECT_EQ (tests, 1) << "one test message sent";

    // Starting from 0 shows that the 1 checked below was written by the switch.
    gQOR_FX_MIDI_LOG_ENABLED = 0;
    tab.midiLogToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (gQOR_FX_MIDI_LOG_ENABLED, 1);
}

TEST_F (MIDIDiagnosticTabTest, ATabClosedDuringATestStopsListening)
{
    bindUnit ("Cable");
    // With the echo held back, the tab is closed before its test can end. The inner block is what
    // destroys it.
    ports.backend.setDeliveryDelayMs (200);
    {
        MIDIDiagnosticTab tab (ports.deviceManager);
        tab.buttonClicked (&tab.testButton);
        ASSERT_TRUE (tab.getLoopbackTest().isRunning());
    }
    ASSERT_TRUE (ports.backend.waitUntilDelivered());
    MessageLoop::runFor (2 * LoopbackTest::timeoutMs);
    // The host and the test both listen on "Cable". When the test stops listening, the port must
    // stay open for the host.
    auto* protocol = midi->getQorFxMidiProtocolForDevice (1);
    ASSERT_NE (protocol, nullptr);
    EXPECT_EQ (protocol->getInputDeviceName(), "Cable") << "the unit's own listener stays";
}

TEST_F (MIDIDiagnosticTabTest, TheTextsFitTheirLabelsUncut)
{
    MIDIDiagnosticTab tab (ports.deviceManager);
    for (const auto* text : { MIDIDiagnosticTab::passedText, MIDIDiagnosticTab::failedText })
    {
        // The text is drawn inside the label's border, so the border is taken off before the
        // widths are compared.
        const auto area = tab.resultLabel.getBorderSize().subtractedFrom (tab.resultLabel.getLocalBounds());
        EXPECT_LE (tab.resultLabel.getFont().getStringWidthFloat (text), (float) area.getWidth()) << text;
    }

    const auto& label = tab.instructionsLabel;
    const auto [needed, held] = labelLines (label);
    EXPECT_LE (needed, held);
    // Looking for the last step makes sure the height check was made on the complete instructions.
    EXPECT_TRUE (label.getText().endsWith ("3. Press the \"Loopback Test\" button."));
}
