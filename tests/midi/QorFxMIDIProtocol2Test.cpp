/*
 * Runs the editor's side of the protocol against a virtual unit on a loopback MIDI port. A call on
 * the protocol sends a frame, the unit records it and may answer, and the protocol posts a change
 * message that a recorder keeps together with its type and error; the tests then compare the
 * recorded requests, the info records and the shared dump buffers. Sending and receiving also
 * happen off the message thread, so a test waits for delivery and runs the message loop before it
 * looks. Simple requests come first, then whole dumps and uploads, then ports, smaller replies and
 * the virtual unit itself.
 */
#include "midi/QorFxMIDIProtocol2.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/PresetFixtures.h"
#include "core/SettingsKeys.h"
#include "framework/Clock.h"
#include "midi/Protocol2Buffers.h"

#include "support/MessageLoop.h"
#include "support/VirtualUnit.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <mutex>

using namespace Protocol2Frame;

namespace
{
const juce::String portName = "QOR-FX TAVO MIDI 1";

/** Remembers every change message of the protocol with what it reported. */
struct ChangeRecorder : juce::ChangeListener
{
    struct Change
    {
        int type;
        int error;
    };

    QorFxMIDIProtocol2* protocol = nullptr;
    std::vector<Change> changes;

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        changes.push_back ({ protocol->getMessageType(), protocol->getMessageError() });
    }

    bool sawType (int type) const
    {
        return std::any_of (changes.begin(), changes.end(), [type] (const Change& c) { return c.type == type; });
    }
};

// The seed fixes the generator's sequence, so a test can make the same preset again instead of
// keeping it, as the bank test does with one seed per slot.
std::vector<int> presetWords (unsigned seed)
{
    std::mt19937 random (seed);
    return PresetFixtures::presetWords2 (random, 1, PresetFixtures::shortEffectList(), false);
}

// A negative number asks for an image marked as the edit buffer; any other number is stored in the
// image as the preset's own.
std::vector<uint8_t> presetImage (const std::vector<int>& words, int number)
{
    return AssetUtilities::getInstance()->createSysex2FromPresetData (words, number, number < 0);
}

struct ProtocolFixture : testing::Test
{
    /** The reply deadline: long enough that a reply held up between the loopback's threads on a loaded machine is not
        taken for a lost one. Tests of replies that never come shorten it to lostReplyTimeoutMs. */
    static constexpr int replyTimeoutMs = 3000, lostReplyTimeoutMs = 300;

    ManualClock clock;
    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& device = backend.addDevice (portName);
    VirtualUnit unit { device };
    MidiDeviceManager manager { backend };
    std::unique_ptr<QorFxMIDIProtocol2> protocol;
    ChangeRecorder recorder;

    void SetUp() override
    {
        // The clock has to be in place before the protocol is made, and TearDown takes it away
        // only after the protocol is gone.
        Clock::install (&clock);
        gQOR_FX_MIDI_BUFFER_DELAY = 90;
        gQOR_FX_MIDI_BUFFER_SIZE = 256;
        gQOR_FX_MIDI_POLLING_ENABLED_CPU = 0;
        // Some tests shorten or lengthen the timeout, so it is put back here for each test.
        gQOR_FX_MIDI_RESPONSE_TIMEOUT = replyTimeoutMs;
        gQOR_FX_QOR_FX_DEVICE_UID = 1;
        manager.setMidiInputEnabled (portName, true, 1);
        manager.setMidiOutputEnabled (portName, true, 1);
        makeProtocol (nullptr);
    }

    // Replaces a protocol that already exists, so a test can swap in one that writes to its own
    // logger. The recorder gets its pointer before it is added as a listener, since its callback
    // reads through that pointer.
    void makeProtocol (MidiLogger* logger)
    {
        if (protocol != nullptr)
            shutDown();
        protocol = std::make_unique<QorFxMIDIProtocol2> (manager, logger);
        recorder.protocol = protocol.get();
        recorder.changes.clear();
        protocol->addChangeListener (&recorder);
        protocol->setOwner (nullptr);
    }

    // May be called twice: a test that owns the logger calls it early, and TearDown then finds
    // nothing left to do. The listener is removed before the protocol is destroyed.
    void shutDown()
    {
        if (protocol == nullptr)
            return;
        protocol->shutDown();
        protocol->removeChangeListener (&recorder);
        protocol.reset();
    }

    void TearDown() override
    {
        shutDown();
        MessageLoop::runPosted();
        Clock::install (nullptr);
    }

    // Looks through all changes since the last clear, so an earlier message of the same type
    // satisfies it at once. Call settle() first when the type may already have been seen.
    bool waitForType (int type, int timeoutMs = MessageLoop::generousLimitMs)
    {
        return MessageLoop::runUntil ([&] { return recorder.sawType (type); }, timeoutMs);
    }

    // Counts requests since the unit's list was last cleared; more than the given count also ends
    // the wait.
    bool waitForRequests (int count, int timeoutMs = MessageLoop::generousLimitMs)
    {
        return MessageLoop::runUntil ([&] { return unit.getNumRequests() >= count; }, timeoutMs);
    }

    /** Waits until the rate limit of parameter sets holds nothing back (its timer has sent the last value held) and
        what went out has reached the unit. */
    bool rateLimitDone()
    {
        const auto done =
            MessageLoop::runUntil ([&] { return ! protocol->isTimerRunning (QorFxMIDIProtocol2::parameterRateTimer); });
        // Delivery is waited for even when the timer wait failed, because the call stands before
        // the && and so cannot be skipped.
        return backend.waitUntilDelivered() && done;
    }

    /** Waits for the end of the exchange in flight (a timer ends it and posts its change message) and its message. */
    void endExchange()
    {
        MessageLoop::runUntil ([this] { return ! protocol->isTimerRunning (QorFxMIDIProtocol2::exchangeEndTimer); });
        MessageLoop::runPosted();
    }

    /** Lets the exchange in flight end, then forgets what was seen. */
    void settle()
    {
        backend.waitUntilDelivered();
        endExchange();
        recorder.changes.clear();
        unit.clearRequests();
    }

    std::vector<uint8_t> lastRequest() const
    {
        // Works on one copy of the list, so the emptiness check and back() see the same requests
        // even if another arrives meanwhile. With no request it returns an empty vector.
        const auto requests = unit.getRequests();
        return requests.empty() ? std::vector<uint8_t> {} : requests.back();
    }
};
} // namespace

TEST_F (ProtocolFixture, EveryRequestKindHasItsExactBytes)
{
    // Each of the 48 cells takes four bytes, two for the block and two for its mask, hence 192.
    // Cell 5 starts at 5 * 4 = 20, so its block 106 is at 20 and its mask 9 at 22; block 130 in
    // cell 0 becomes 2, 1.
    GRID grid[48] {};
    grid[0] = { 130, 0 };
    grid[5] = { 106, 9 };
    std::vector<uint8_t> gridPayload (192, 0);
    gridPayload[0] = 2;
    gridPayload[1] = 1;
    gridPayload[20] = 106;
    gridPayload[22] = 9;

    // A name travels as 32 bytes: the text, filled up with spaces, and a zero in the last byte.
    std::vector<uint8_t> namePayload (32, ' ');
    std::memcpy (namePayload.data(), "Clean Lead", 10);
    namePayload[31] = 0;

    struct Case
    {
        const char* name;
        std::function<void()> request;
        int function;
        std::vector<uint8_t> payload;
    };
    // Two number layouts meet in this table. Effects, parameters and values go low group first, so
    // 300 is 44, 2 and a value of -1 is 127, 127, 127. Preset numbers go bank first, so 132 is 1,
    // 4 and 200 is 1, 72; 127, 0 stands for the edit buffer whatever number was passed.
    // recallPreset counts from 1, so its preset 1 is sent as 0, 0.
    const Case cases[] = {
        { "version", [&] { protocol->getVersion (0, 3); }, 8, { 0x0A, 0, 0 } },
        { "parameter set", [&] { protocol->setParameter (106, 3, 1000, true); }, 2, { 106, 0, 3, 0, 104, 7, 0, 1 } },
        { "parameter query", [&] { protocol->getParameter (130, 300, -1); }, 2, { 2, 1, 44, 2, 127, 127, 127, 0 } },
        { "modifier set",
          [&] { protocol->setModifier (130, 2, 5, 200, false); },
          7,
          { 2, 1, 2, 0, 5, 0, 72, 1, 0, 1 } },
        { "modifier query", [&] { protocol->getModifier (130, 2, 5, 0); }, 7, { 2, 1, 2, 0, 5, 0, 0, 0, 0, 0 } },
        { "place effect", [&] { protocol->placeEffect (130, 5); }, 5, { 2, 1, 5 } },
        { "connect", [&] { protocol->connectEffect (1, 2, 3); }, 6, { 1, 2, 3 } },
        { "grid", [&] { protocol->setGrid (grid); }, 12, gridPayload },
        { "parameter set choice", [&] { protocol->setParamSet (101, true, true); }, 17, { 101, 0, 1, 1 } },
        { "name", [&] { protocol->setName ("Clean Lead   ", 3, true); }, 9, namePayload },
        { "name query", [&] { protocol->getName (3, true); }, 15, {} },
        { "checksum query", [&] { protocol->getChecksum (3, true); }, 0, {} },
        { "stored preset", [&] { protocol->getPatch (132, false); }, 3, { 1, 4 } },
        { "edit buffer", [&] { protocol->getPatch (132, true); }, 3, { 127, 0 } },
        { "recall stored", [&] { protocol->recallPreset (1, true); }, 3, { 0, 0 } },
        { "recall edit buffer", [&] { protocol->recallPreset (1, false); }, 3, { 127, 0 } },
        { "global patch", [&] { protocol->getGlobalPatch (5); }, 3, { 3, 105 } },
        { "bank", [&] { protocol->getBank (1); }, 28, { 1 } },
        { "cabinet", [&] { protocol->getCab (7); }, 25, { 7 } },
        { "cabinet name", [&] { protocol->getCabName (9); }, 18, { 9 } },
        { "preset name", [&] { protocol->getPresetName (133, false); }, 21, { 1, 5 } },
        { "global block used", [&] { protocol->getGlobalBlockUsed (130, 3); }, 26, { 2, 1, 3, 0 } },
        { "global function",
          [&] { protocol->callGlobalFunction (130, 3, QorFxMIDIProtocol2::loadAndLink); },
          27,
          { 2, 1, 3, 1 } },
        { "save remote", [&] { protocol->savePatchRemote (200); }, 29, { 1, 72 } },
        { "bypass mode", [&] { protocol->setBypassMode (2); }, 30, { 2 } },
        { "defaults", [&] { protocol->setDefaults (130); }, 34, { 2, 1 } },
        { "program number", [&] { protocol->getProgramNumber(); }, 20, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Without this the previous case's request would still be in the list, and an exchange in
        // flight could hold the next request back.
        settle();
        c.request();
        ASSERT_TRUE (waitForRequests (1));
        EXPECT_EQ (VirtualUnit::toHex (unit.getRequests().front()),
                   VirtualUnit::toHex (unit.frame (c.function, c.payload)));
    }
}

TEST_F (ProtocolFixture, ControllerAndProgramChangesUseTheBankOfThePreset)
{
    // Presets count from 1 here. 129 becomes index 128, which is bank 1 program 0, while 128
    // becomes index 127, the last program of bank 0.
    const std::tuple<int, int, int> cases[] = { { 129, 1, 0 }, { 128, 0, 127 }, { 257, 2, 0 }, { 1, 0, 0 } };
    for (const auto& [preset, bank, program] : cases)
    {
        SCOPED_TRACE (preset);
        settle();
        protocol->changeProgram (preset);
        // There is no wait here: both messages must have reached the unit when changeProgram
        // returns, with the bank select first so that the program is looked up in the right bank.
        const auto requests = unit.getRequests();
        ASSERT_EQ (requests.size(), 2u);
        EXPECT_EQ (requests[0], (std::vector<uint8_t> { 0xB0, 0, (uint8_t) bank }));
        EXPECT_EQ (requests[1], (std::vector<uint8_t> { 0xC0, (uint8_t) program }));
    }
}

TEST_F (ProtocolFixture, OneByteArgumentsThatDoNotFitAreRefusedAndReported)
{
    // The arguments lie outside 0..127 or lead to such a byte: preset 128 * 128 would need bank
    // 128, one more than seven bits can hold.
    const std::function<void()> requests[] = {
        [&] { protocol->connectEffect (200, 1, 1); },
        [&] { protocol->getCab (128); },
        [&] { protocol->getBank (-1); },
        [&] { protocol->getPatch (128 * 128, false); },
        [&] { protocol->setBypassMode (300); },
    };
    for (const auto& request : requests)
    {
        settle();
        request();
        // Nothing may go out, yet the caller still gets a change message of type 100 with the
        // reason, just as for a request that the unit refuses.
        EXPECT_EQ (unit.getNumRequests(), 0);
        ASSERT_TRUE (waitForType (100));
        iQorFxMidiProtocol::STATUSINFO status {};
        protocol->getStatusInfo (status);
        EXPECT_EQ (status.result, badArgument);
        EXPECT_EQ (protocol->getMessageError(), badArgument);
    }
}

TEST_F (ProtocolFixture, ParameterRepliesFillTheRecord)
{
    unit.setParameter (130, 7, 777);
    protocol->getParameter (130, 7, 0);
    ASSERT_TRUE (waitForType (2));

    iQorFxMidiProtocol::PARAMETERINFO info;
    protocol->getParamInfo (info);
    EXPECT_EQ (info.effectID, 130);
    EXPECT_EQ (info.paramID, 7);
    EXPECT_EQ (info.paramVal, 777);
    // The knob value is the low seven bits of the parameter value: 777 - 6 * 128 = 9.
    EXPECT_EQ (info.knobVal, 777 & 0x7F);
    EXPECT_EQ (info.valueString, "777 %");
}

TEST_F (ProtocolFixture, RepeatedSetsAreSentOnceUntilReset)
{
    unit.setStepLimit (0); // listen only
    protocol->setParameter (110, 3, 1000, true);
    // The second identical set is dropped by comparison with the last one sent. resetParameter()
    // forgets that value, so the same set leaves again.
    protocol->setParameter (110, 3, 1000, true);
    EXPECT_EQ (unit.getNumRequests(), 1);
    protocol->resetParameter();
    protocol->setParameter (110, 3, 1000, true);
    EXPECT_EQ (unit.getNumRequests(), 2);

    protocol->setParameter (110, 3, -1, true); // a negative value is never set
    protocol->setParameter (-1, 3, 5, true);
    EXPECT_EQ (unit.getNumRequests(), 2);
    protocol->setParameter (110, 3, -1, false); // but may be asked for
    EXPECT_EQ (unit.getNumRequests(), 3);
}

TEST_F (ProtocolFixture, AmplifierChangesAreRateLimitedAndTheLastOneWins)
{
    unit.setStepLimit (0);
    protocol->setParameter (106, 3, 10, true);
    protocol->setParameter (106, 3, 11, true);
    protocol->setParameter (106, 3, 12, true);
    // The first two values leave at once and the third is held until the rate timer fires.
    EXPECT_EQ (unit.getNumRequests(), 2);

    ASSERT_TRUE (waitForRequests (3));
    ASSERT_TRUE (rateLimitDone());
    const auto requests = unit.getRequests();
    ASSERT_EQ (requests.size(), 3u);
    // The value starts at byte 10: six header bytes, two for the effect and two for the parameter
    // come before it.
    EXPECT_EQ (get21 (requests[2].data() + 10), 12);

    unit.clearRequests();
    // Parameter 255 is the bypass switch, where a delayed or skipped change would be heard, so
    // both sets must be out when the calls return.
    protocol->setParameter (5, 255, 1, true); // bypass is never held back
    protocol->setParameter (5, 255, 0, true);
    EXPECT_EQ (unit.getNumRequests(), 2);
}

TEST_F (ProtocolFixture, AQueryLeavesBesideTheHeldAmplifierValueAndNeverInItsPlace)
{
    // A polling pass asks for parameters while the user drags an amplifier knob: the value the rate holds back still
    // leaves, after the query.
    unit.setStepLimit (0);
    protocol->setParameter (106, 3, 10, true);
    protocol->setParameter (106, 3, 11, true);
    protocol->setParameter (106, 3, 12, true); // held back by the rate
    EXPECT_EQ (unit.getNumRequests(), 2);
    protocol->getParameter (106, 1, 0);
    EXPECT_EQ (unit.getNumRequests(), 3) << "the query leaves at once";

    ASSERT_TRUE (waitForRequests (4));
    ASSERT_TRUE (rateLimitDone());
    const auto requests = unit.getRequests();
    ASSERT_EQ (requests.size(), 4u);
    // The query's last byte is 0, where a set carries 1; this is how the two are told apart under
    // the same function number.
    EXPECT_EQ (requests[2], unit.frame (paramSet, { 106, 0, 1, 0, 0, 0, 0, 0 }));
    EXPECT_EQ (get21 (requests[3].data() + 10), 12) << "the last value of the drag";
}

TEST_F (ProtocolFixture, EveryAmplifierValueLeavesOnce)
{
    // Values within one burst come faster than the rate limit (a drag); bursts are apart (wheel notches). The unit
    // answers every set with its value, as a unit does.
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> bursts;
        std::vector<int> sent;
    };
    // In the drag of four, 30 and 31 leave at once, 32 is held and then replaced by 33, so 32 is
    // the one value that is missing. A notch made after the limit has run out is not held and must
    // not be sent a second time by the timer.
    const Case cases[] = {
        { "one notch", { { 10 } }, { 10 } },
        { "notches one at a time", { { 10 }, { 11 }, { 12 } }, { 10, 11, 12 } },
        { "a drag of two values", { { 20, 21 } }, { 20, 21 } },
        { "a drag of four values", { { 30, 31, 32, 33 } }, { 30, 31, 33 } },
    };
    int parameter = 3;
    for (const auto& c : cases)
    {
        ++parameter; // each case starts with a parameter the rate limit has not seen
        settle();
        for (const auto& burst : c.bursts)
        {
            for (const auto value : burst)
                protocol->setParameter (106, parameter, value, true);
            backend.waitUntilDelivered();
            // The limit has to run out between bursts; otherwise the next notch would count as
            // part of the same drag.
            ASSERT_TRUE (rateLimitDone());
        }
        backend.waitUntilDelivered();
        ASSERT_TRUE (rateLimitDone());

        std::vector<int> sent;
        for (const auto& request : unit.getRequests())
            if (request.size() == 16 && request[5] == paramSet && request[13] == 1)
                sent.push_back (get21 (request.data() + 10));
        EXPECT_EQ (sent, c.sent) << c.name;
    }
}

TEST_F (ProtocolFixture, AnActiveLooperIsStoppedBeforeTheNextMessage)
{
    unit.setStepLimit (0);
    // Any state other than stopped is remembered. The next message of another kind is then
    // preceded by a looper state of 0, which makes three requests out of two calls.
    protocol->setLooperState (3);
    protocol->setParameter (110, 1, 5, true);
    const auto requests = unit.getRequests();
    ASSERT_EQ (requests.size(), 3u);
    EXPECT_EQ (requests[1], unit.frame (looperState, { 0 }));
    EXPECT_EQ (requests[2][5], paramSet);
}

TEST_F (ProtocolFixture, ThePlacementWaitIsATimerNotASleep)
{
    unit.setStepLimit (0);
    // The source tells the protocol which effect sits in the first grid cell. Effect 106 is placed
    // again at cell 0 before the parameter of 108 goes out, and the parameter follows from a
    // timer, so the calling thread is not blocked.
    protocol->setFirstGridCellEffectSource ([] { return 106; });
    protocol->setParameter (108, 12, 2, true);

    ASSERT_EQ (unit.getNumRequests(), 1); // the placement goes at once, the parameter waits
    EXPECT_EQ (unit.getRequests()[0], unit.frame (placeEffect, { 106, 0, 0 }));
    ASSERT_TRUE (waitForRequests (2));
    EXPECT_EQ (unit.getRequests()[1][5], paramSet);
}

TEST_F (ProtocolFixture, VersionRepliesOfThisAndOfAnotherModel)
{
    unit.setVersion (2, 5);
    protocol->getVersion (0, 3);
    ASSERT_TRUE (waitForType (8));
    iQorFxMidiProtocol::QFXVERSIONINFO info;
    protocol->getVersionInfo (info);
    EXPECT_EQ (info.sysexID, 0x7D0000);
    EXPECT_EQ (info.modelNum, 3);
    EXPECT_EQ (info.versionMajor, 2);
    EXPECT_EQ (info.versionMinor, 5);
    EXPECT_EQ (gQOR_FX_MODEL_NUM, 3);

    settle();
    // The reply has model byte 1 and no checksum, and is still accepted: 07 is the major and 0A
    // the minor version, 10. The global model number follows the reply, so later code takes the
    // other generation's path.
    unit.sendRaw ({ 0xF0, 0x7D, 0x00, 0x00, 0x01, 0x08, 0x07, 0x0A, 0xF7 }); // a first-generation unit answers
    ASSERT_TRUE (waitForType (8));
    protocol->getVersionInfo (info);
    EXPECT_EQ (info.modelNum, 1);
    EXPECT_EQ (info.versionMajor, 7);
    EXPECT_EQ (info.versionMinor, 10);
    EXPECT_EQ (gQOR_FX_MODEL_NUM, 1); // the generation switches
}

TEST_F (ProtocolFixture, BadRepliesAreReportedAndNeverUsed)
{
    struct Case
    {
        const char* name;
        VirtualUnit::Fault fault;
        int result;
    };
    // A bad checksum and a refusal end the exchange with a result of their own. A message of
    // another maker is passed over as if it had not come, so that case ends like a lost reply,
    // when the timeout runs out.
    const Case cases[] = {
        { "bad checksum", VirtualUnit::Fault::badChecksum, badChecksum },
        { "another maker", VirtualUnit::Fault::wrongMaker, noReply },
        { "no reply", VirtualUnit::Fault::drop, noReply },
        { "refused", VirtualUnit::Fault::refuse, 14 },
    };

    // One good reply first fills the record with a known name. The unit then gets a new name, so a
    // faulty reply that was used after all would show up as a changed record.
    unit.setCabName (4, "Before");
    protocol->getCabName (4);
    ASSERT_TRUE (waitForType (cabName));
    unit.setCabName (4, "After");
    gQOR_FX_MIDI_RESPONSE_TIMEOUT = lostReplyTimeoutMs; // two cases end only when the reply is given up

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        settle();
        unit.setNextReplyFault (c.fault);
        protocol->getCabName (4);
        ASSERT_TRUE (waitForType (100));
        EXPECT_FALSE (recorder.sawType (cabName));

        iQorFxMidiProtocol::STATUSINFO status {};
        protocol->getStatusInfo (status);
        EXPECT_EQ (status.command, cabName);
        EXPECT_EQ (status.result, c.result);

        iQorFxMidiProtocol::CABINFO info;
        protocol->getCabNameInfo (info);
        EXPECT_EQ (info.name, "Before");
    }
}

TEST_F (ProtocolFixture, AHeldReplyArrivesWhenReleased)
{
    // The timeout is made long so that the held reply is still awaited when it is released, even
    // on a slow machine.
    gQOR_FX_MIDI_RESPONSE_TIMEOUT = 5000;
    unit.setCabName (2, "Greenback");
    unit.setNextReplyFault (VirtualUnit::Fault::hold);
    protocol->getCabName (2);
    MessageLoop::runPosted();
    EXPECT_FALSE (recorder.sawType (cabName));

    unit.releaseHeldReplies();
    ASSERT_TRUE (waitForType (cabName));
    iQorFxMidiProtocol::CABINFO info;
    protocol->getCabNameInfo (info);
    EXPECT_EQ (info.cabNum, 2);
    EXPECT_EQ (info.name, "Greenback");
}

TEST_F (ProtocolFixture, TheStatusLineRestsWhileNoUnitAnswersAndFollowsOneThatDoes)
{
    using P = QorFxMIDIProtocol2;
    // The probe must stay open while the timer is watched; a timeout in between would post an
    // event of its own and give the status line something new to show.
    gQOR_FX_MIDI_RESPONSE_TIMEOUT = 5000;
    // Made, with nothing received: the version it starts with is no unit's, so its status line rests after a tick.
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! protocol->isTimerRunning (P::statusLineTimer); }));

    // A probe that nobody answers: one tick of the status line, then its timer rests.
    unit.setNextReplyFault (VirtualUnit::Fault::hold);
    protocol->getVersion (0, 3);
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! protocol->isTimerRunning (P::statusLineTimer); }));
    MessageLoop::runFor (30);
    EXPECT_FALSE (protocol->isTimerRunning (P::statusLineTimer)) << "nothing to follow";

    // The unit answers: the status line follows it at its period.
    unit.releaseHeldReplies();
    ASSERT_TRUE (waitForType (8));
    EXPECT_TRUE (MessageLoop::runUntil (
        [&] { return protocol->getTimerInterval (P::statusLineTimer) == P::statusLinePeriodMs; }));
    MessageLoop::runFor (3 * P::statusLinePeriodMs);
    EXPECT_TRUE (protocol->isTimerRunning (P::statusLineTimer));

    // Once the unit's own line shows, a new probe's message replaces it at once: a reader between two ticks never
    // takes the old line for the answer to the probe just sent.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return protocol->getStatusMessage().startsWith ("Status : Qor-Fx : "); }))
        << protocol->getStatusMessage();
    protocol->getVersion (0, 3);
    EXPECT_EQ (protocol->getStatusMessage(), "Status : Get Version Info...");
}

TEST_F (ProtocolFixture, StreamsAndAcknowledgementsEndNoExchange)
{
    // Gives the protocol a known last type, patchNumber. The beats and the acknowledgement that
    // follow must leave it as it is and post no change.
    protocol->getProgramNumber();
    ASSERT_TRUE (waitForType (patchNumber));
    settle();

    unit.sendTempoBeat();
    unit.sendTempoBeat();
    unit.sendRaw (unit.frame (statusMessage, { patchData, 0 }));
    backend.waitUntilDelivered();
    endExchange();
    EXPECT_EQ (protocol->getMessageType(), patchNumber);
    EXPECT_TRUE (recorder.changes.empty());

    iQorFxMidiProtocol::TEMPOINFO tempo;
    protocol->getTempoInfo (tempo);
    EXPECT_GE (tempo.beatInterval, 0.0);
    iQorFxMidiProtocol::STATUSINFO status;
    protocol->getStatusInfo (status);
    // The acknowledgement is still recorded in the status record, although it ended no exchange
    // and told no listener.
    EXPECT_EQ (status.command, patchData);
}

TEST_F (ProtocolFixture, CancellingEndsEverythingWithTypeZero)
{
    unit.setStepLimit (0);
    protocol->getPatch (3, false);
    protocol->stopAllTransfers();
    // Type 0 reports the cancellation and keeps it apart from replies and from the error type 100.
    ASSERT_TRUE (waitForType (0));
    EXPECT_EQ (protocol->getMessageType(), 0);
    MessageLoop::runFor (400); // the cancelled request does not time out afterwards
    EXPECT_FALSE (recorder.sawType (100));
}

TEST_F (ProtocolFixture, LogLinesOfABurstReachTheLogTogetherAndInOrder)
{
    juce::TemporaryFile file;
    gQOR_FX_MIDI_LOG_ENABLED = 1;
    MidiLogger logger (file.getFile(), "", MidiLogger::maxFileBytes);
    makeProtocol (&logger);
    logger.getLog();
    unit.setStepLimit (0);

    protocol->setBypassMode (1);
    protocol->setDefaults (130);
    // Lines are gathered and written when this timer fires, so reading the log earlier could miss
    // the end of the burst.
    MessageLoop::runUntil ([&] { return ! protocol->isTimerRunning (QorFxMIDIProtocol2::logFlushTimer); });
    const auto text = logger.getLog();

    const auto bypass = text.indexOf (portName + " <-- SYSEX_SET_BYPASS : Mode = 1\r\n");
    const auto defaults = text.indexOf (portName + " <-- SYSEX_SET_DEFAULTS : setDefaults\r\n");
    EXPECT_GE (bypass, 0) << text;
    EXPECT_GT (defaults, bypass);
    // The frame is nine bytes long: six of header, one of payload, the checksum and the end byte.
    EXPECT_TRUE (text.contains ("SYSEX : (SEND_DATA) : // START : SYSEX_SET_BYPASS : Size=9"));
    // The logger is a local object, so the protocol that writes to it must go before this scope
    // ends; TearDown would be too late.
    shutDown();
}

TEST_F (ProtocolFixture, MultiPartRunsLeaveAsPacedMessages)
{
    std::vector<uint8_t> run;
    for (int m = 0; m < 3; ++m)
    {
        // 194 payload bytes make a message of 202. At 100 bytes a packet each message splits into
        // 100, 100 and 2, and three messages give nine packets: a packet does not run on into the
        // next message.
        std::vector<uint8_t> payload (194, (uint8_t) m);
        const auto message = unit.frame (patchData, payload);
        run.insert (run.end(), message.begin(), message.end());
    }
    unit.setStepLimit (0);
    protocol->sendMultiPartSysEx (run.data(), (int) run.size(), 100);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return device.getPackets().size() >= 9; }));

    const auto packets = device.getPackets();
    ASSERT_EQ (packets.size(), 9u);
    for (size_t i = 0; i < packets.size(); ++i)
    {
        EXPECT_EQ (packets[i].bytes.size(), i % 3 == 2 ? 2u : 100u) << i;
        if (i > 0)
        {
            // The pause is the buffer delay set by the fixture, and it applies between the pieces
            // of one message as well as between messages.
            EXPECT_GE (packets[i].timeMs - packets[i - 1].timeMs, 90.0) << i;
        }
    }
}

//======================================================================================================================
// Dumps

namespace
{
/** Every packet the editor sends to the unit's port, in order; afterPacket (when set) runs on the sending thread with
    the number of packets so far. */
struct PacketLog
{
    std::function<void (size_t count)> afterPacket;

    void listenTo (LoopbackMidiPortBackend::Device& device)
    {
        device.setPacketHandler (
            [this] (const uint8_t* data, int numBytes)
            {
                size_t count = 0;
                {
                    // The lock covers only the list. The callback runs after it is released,
                    // because it may start a transfer that sends a packet and so enters this
                    // handler again, and a std::mutex cannot be taken twice by one thread.
                    const std::lock_guard<std::mutex> sl (lock);
                    packets.emplace_back (data, data + numBytes);
                    count = packets.size();
                }
                if (afterPacket)
                    afterPacket (count);
            });
    }

    // Hands out a copy made under the lock, so a test can walk through the packets while the
    // sending thread adds more.
    std::vector<std::vector<uint8_t>> all() const
    {
        const std::lock_guard<std::mutex> sl (lock);
        return packets;
    }

    mutable std::mutex lock;
    std::vector<std::vector<uint8_t>> packets;
};

struct DumpFixture : ProtocolFixture
{
    std::vector<int> words = presetWords (7);
    // Made from the words above, so the two members must keep this order.
    std::vector<uint8_t> image = presetImage (words, 5);

    void SetUp() override
    {
        ProtocolFixture::SetUp();
        ASSERT_EQ (image.size(), (size_t) gPresetImageBytes2);
        unit.setPresetImage (5, image);
        const juce::ScopedLock sl (getDumpBufferLock());
        // A marker value fills the whole buffer, so a dump that was refused can be told from one
        // that was written. patchBufferUntouched() looks for the same value.
        std::fill (std::begin (gPatchBuff2), std::end (gPatchBuff2), 0x55);
    }

    bool patchBufferUntouched()
    {
        const juce::ScopedLock sl (getDumpBufferLock());
        return std::all_of (std::begin (gPatchBuff2), std::end (gPatchBuff2), [] (uint8_t b) { return b == 0x55; });
    }
};
} // namespace

TEST_F (DumpFixture, APresetGoesDownAndUpByteExact)
{
    protocol->getPatch (5, false);
    ASSERT_TRUE (waitForType (patchEnd));
    EXPECT_EQ (recorder.changes.back().error, ok);
    EXPECT_EQ (protocol->getDumpType(), 0);

    std::vector<uint8_t> received;
    {
        // The lock is held only for the copy. The rest of the test runs the message loop and the
        // sending threads, which need the buffers themselves.
        const juce::ScopedLock sl (getDumpBufferLock());
        received.assign (std::begin (gPatchBuff2), std::end (gPatchBuff2));
        EXPECT_TRUE (std::equal (words.begin(), words.end(), std::begin (gPatchData2)));
    }
    EXPECT_EQ (received, image);

    settle();
    device.clearPackets();
    // storePreset counts from 1, so 12 lands in preset 11. The image still carries number 5 from
    // the download; the upload renumbers it, which is why the expected image is renumbered before
    // the comparison.
    protocol->storePreset (12, received.data(), (int) received.size(), true); // into stored preset 11
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return unit.getPresetImage (11).size() == image.size(); }));

    auto expected = image;
    ASSERT_TRUE (AssetUtilities::getInstance()->setAssetNumberInSysex (11, expected, false));
    EXPECT_EQ (unit.getPresetImage (11), expected);

    // Each message went out whole, in packets of at most 256 bytes, each at least the pause after the one before.
    const auto packets = device.getPackets();
    // One start message, 32 data messages and one end message.
    ASSERT_EQ (packets.size(), 34u);
    for (size_t i = 1; i < packets.size(); ++i)
    {
        EXPECT_LE (packets[i].bytes.size(), 256u);
        if (i > 1)
        {
            EXPECT_GE (packets[i].timeMs - packets[i - 1].timeMs, 90.0) << i;
        }
    }
    ASSERT_TRUE (waitForType (100)); // the unit confirms the end of the upload
}

TEST_F (DumpFixture, TheEditBufferComesBackMarkedAsSuch)
{
    unit.setPresetImage (-1, presetImage (words, -1));
    protocol->getPatch (0, true);
    ASSERT_TRUE (waitForType (patchEnd));
    EXPECT_EQ (recorder.changes.back().error, ok);
    // The dump type is 1 for the edit buffer and 0 for a stored preset, so a reader can tell which
    // of them is in the shared buffer.
    EXPECT_EQ (protocol->getDumpType(), 1);
}

// "Refresh From Hardware" reads the edit buffer back: what the editor set since shows in it, the rest as it was.
TEST_F (DumpFixture, AParameterSetAndAGridReachTheEditBufferThatADumpReturns)
{
    unit.setPresetImage (-1, presetImage (words, -1));
    auto* utilities = AssetUtilities::getInstance();
    const auto offset = utilities->getEffectInfoFromPatchBuff2 (words, 108, PatchInfoIDs::OFFSET);
    const auto perSet = utilities->getEffectInfoFromPatchBuff2 (words, 108, PatchInfoIDs::PARAM_COUNT);
    const auto set = utilities->getEffectInfoFromPatchBuff2 (words, 108, PatchInfoIDs::CHANNEL);
    ASSERT_GT (offset, 0) << "the preset holds effect 108";
    ASSERT_GT (perSet, 3);
    // An effect's values lie in sets of perSet words, one set for each channel. The word for
    // parameter 3 of the current channel is the offset, plus the channel times perSet, plus 3.
    const auto at = (size_t) (offset + set * perSet + 3);
    // Picks a value that differs from the present one, so the set cannot pass by changing nothing.
    const auto edited = words[at] == 1234 ? 1235 : 1234;

    auto expected = words;
    expected[at] = edited;
    GRID grid[48] {};
    for (int cell = 0; cell < 48; ++cell)
    {
        // The grid starts at word 34 with two words a cell, block then mask: cell 7 is at words 48
        // and 49, and cell 47 ends at word 129. Cells other than 7 are sent back unchanged, since
        // the message carries the whole grid.
        grid[cell] = { words[(size_t) (34 + 2 * cell)], words[(size_t) (35 + 2 * cell)] };
        if (cell == 7)
            grid[cell] = { 108, 5 };
        expected[(size_t) (34 + 2 * cell)] = grid[cell].blockID;
        expected[(size_t) (35 + 2 * cell)] = grid[cell].inputMask;
    }
    ASSERT_NE (expected, words) << "the grid changes too";

    protocol->setParameter (108, 3, edited, true);
    ASSERT_TRUE (waitForType (2));
    settle();
    protocol->setGrid (grid);
    ASSERT_TRUE (waitForType (Protocol2Frame::setGrid));
    settle();
    protocol->getParameter (108, 4, -1); // a question changes nothing
    ASSERT_TRUE (waitForType (2));
    settle();

    protocol->getPatch (0, true);
    ASSERT_TRUE (waitForType (patchEnd));
    EXPECT_EQ (recorder.changes.back().error, ok);
    const juce::ScopedLock sl (getDumpBufferLock());
    const std::vector<int> dumped (std::begin (gPatchData2), std::begin (gPatchData2) + expected.size());
    EXPECT_EQ (dumped[at], edited);
    // The whole preset is compared, so a change that landed on a neighbouring word fails as well.
    EXPECT_EQ (dumped, expected);
}

TEST_F (DumpFixture, ADamagedDumpIsReportedAndNothingIsStored)
{
    struct Case
    {
        const char* name;
        VirtualUnit::Fault fault;
        int index;
        int firstError;
        int endError;
    };
    // Each case is caught at another level. A damaged frame fails its own checksum, a message that
    // is skipped or cut off leaves the image too short, and altered data inside a fitting frame is
    // found only by the checksum over the whole image.
    const Case cases[] = {
        { "corrupted message", VirtualUnit::Fault::badChecksum, 7, badChecksum, illegalMessage },
        { "corrupted start", VirtualUnit::Fault::badChecksum, 0, badChecksum, illegalMessage },
        { "message of another maker", VirtualUnit::Fault::wrongMaker, 3, imageSizeIncorrect, imageSizeIncorrect },
        { "truncated dump", VirtualUnit::Fault::truncate, 12, imageSizeIncorrect, imageSizeIncorrect },
        { "damaged data with fitting frame", VirtualUnit::Fault::corruptData, 9, badImageChecksum, badImageChecksum },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        settle();
        unit.setNextReplyFault (c.fault, c.index);
        protocol->getPatch (5, false);
        ASSERT_TRUE (waitForType (patchEnd));
        // The end of the run may still have a message to deliver; the list is examined only after
        // that.
        endExchange();

        const auto firstError = std::find_if (recorder.changes.begin(), recorder.changes.end(),
                                              [] (const auto& change) { return change.error != ok; });
        ASSERT_NE (firstError, recorder.changes.end());
        // Change messages sent before delivery coalesce, so the first error may already be the run's end.
        EXPECT_TRUE (firstError->error == c.firstError || firstError->error == c.endError) << firstError->error;
        EXPECT_EQ (protocol->getMessageError(), c.endError);
        // The marker has to survive all the cases in turn, since it is not written again between
        // them.
        EXPECT_TRUE (patchBufferUntouched());
    }

    settle();
    protocol->getPatch (5, false); // and the next good dump is taken whole
    ASSERT_TRUE (waitForType (patchEnd));
    EXPECT_EQ (protocol->getMessageError(), ok);
    EXPECT_FALSE (patchBufferUntouched());
}

TEST_F (DumpFixture, AMissingPresetIsRefusedByTheUnit)
{
    // Only preset 5 was given to the unit, so 6 is answered with a status. The status names the
    // request it refuses, patchDump, not a part of a dump.
    protocol->getPatch (6, false);
    ASSERT_TRUE (waitForType (100));
    iQorFxMidiProtocol::STATUSINFO status;
    protocol->getStatusInfo (status);
    EXPECT_EQ (status.command, patchDump);
    EXPECT_EQ (status.result, invalidPatchNumber);
    EXPECT_TRUE (patchBufferUntouched());
}

TEST_F (DumpFixture, ABadImageIsNeverUploaded)
{
    auto damaged = image;
    // One byte short is enough: the size is checked before the first message leaves, so the unit
    // sees no start of an upload.
    damaged.pop_back();
    protocol->storePreset (1, damaged.data(), (int) damaged.size(), true);
    protocol->storePreset (1, nullptr, 0, true);
    EXPECT_EQ (unit.getNumRequests(), 0);
    ASSERT_TRUE (waitForType (100));
    EXPECT_EQ (protocol->getMessageError(), badArgument);
}

TEST_F (DumpFixture, AnUploadTheUnitRefusesStopsThereAndIsReportedAsFailed)
{
    // The unit answers a part of the preset with an error status at once, while the part is still going out: at the
    // end message (a busy unit), or at a data message part way through.
    struct Case
    {
        const char* name;
        int refusedPacket; // the start message is packet 0, the data messages 1 .. 32, the end message 33
        int command;
    };
    const Case cases[] = {
        { "refused at its end", 33, patchEnd },
        { "refused part way", 4, patchData },
    };
    constexpr int functionFail = 14;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        settle();
        std::atomic<int> packets { 0 };
        device.setPacketHandler (
            [&] (const uint8_t*, int)
            {
                // The counter goes up for each packet, and the refusal is sent at exactly one of
                // them.
                if (packets++ != c.refusedPacket)
                    return;
                device.send (unit.frame (statusMessage, { (uint8_t) c.command, (uint8_t) functionFail }));
                // This runs on the thread that sends the part. Waiting here makes sure the
                // protocol has the refusal before that thread can go on to the next part.
                backend.waitUntilDelivered();
            });

        protocol->storePreset (0, image.data(), (int) image.size(), false); // into the edit buffer
        ASSERT_TRUE (waitForType (100));
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! protocol->isUploading(); }));
        // Leaves time for a part that should not come, so that the count below would show it.
        MessageLoop::runFor (20);

        EXPECT_EQ (packets.load(), c.refusedPacket + 1) << "nothing more of the preset goes out";
        iQorFxMidiProtocol::STATUSINFO status {};
        protocol->getStatusInfo (status);
        // The status names patchEnd in both cases, even when a data message was refused, so
        // whoever waits for the end of the transfer is released. The status line further down
        // names the message that was actually refused.
        EXPECT_EQ (status.command, patchEnd); // what a transfer waits for
        EXPECT_EQ (status.result, functionFail);
        EXPECT_LT (*protocol->getProgressVariable(), 1.0);

        // Called directly instead of waiting for the next tick, so the line is brought up to date
        // now.
        protocol->timerCallback (QorFxMIDIProtocol2::statusLineTimer);
        EXPECT_EQ (protocol->getStatusMessage(),
                   "Status : " + protocol->getSysexCommandName (c.command) + " : MIDI_ERROR_FUNCTION_FAIL");
        // The handler refers to the counter of this round, so it must be gone before the round
        // ends.
        device.setPacketHandler (nullptr);
    }
}

TEST_F (DumpFixture, ATransferStartedAsThePreviousOneEndsGoesOutWhole)
{
    // A unit that answers the last part of an upload at once lets the editor start the next upload while the sending
    // thread still books that last part: the next upload must still go out whole, part for part.
    const auto second = presetImage (presetWords (9), 5);
    PacketLog log;
    std::atomic<bool> secondStarted { false };
    // Set before listenTo(), since the sending thread reads it without a lock.
    log.afterPacket = [&] (size_t count)
    {
        // Packet 34 is the end message of the first upload. The second one is started from inside
        // its delivery, while the first has not yet returned from sending.
        if (count == 34 && ! secondStarted.exchange (true))
            protocol->storePreset (8, second.data(), (int) second.size(), true);
    };
    log.listenTo (device);
    // With no pause between parts, the two transfers follow each other as closely as possible.
    gQOR_FX_MIDI_BUFFER_DELAY = 0;

    protocol->storePreset (7, image.data(), (int) image.size(), true);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return log.all().size() >= 68; }))
        << "the second upload stopped after " << log.all().size() - 34 << " of its 34 parts";

    auto expected = second;
    // storePreset counts from 1, so 8 is sent as number 7, and the expected image is numbered to
    // match.
    ASSERT_TRUE (AssetUtilities::getInstance()->setAssetNumberInSysex (7, expected, false));
    std::vector<uint8_t> sent;
    const auto packets = log.all();
    for (size_t i = 34; i < packets.size(); ++i)
        sent.insert (sent.end(), packets[i].begin(), packets[i].end());
    EXPECT_EQ (sent, expected);
    // The handler points into the log, a local object, so it is taken off before the log is
    // destroyed.
    device.setPacketHandler (nullptr);
}

TEST_F (DumpFixture, ParameterSetsAskedForDuringAnImageLeaveAfterItsEnd)
{
    // A knob turned while the edit buffer's image goes out: the sending thread is held at the image's fifth part
    // until the message thread has asked for the sets. None may reach the unit between the image's parts; a later
    // value of the same parameter replaces the earlier one.
    PacketLog log;
    std::atomic<bool> setsAsked { false };
    juce::WaitableEvent setsAskedEvent;
    log.afterPacket = [&] (size_t count)
    {
        if (count != 5) // the start and the first data part leave from the message thread, the rest not
            return;
        juce::MessageManager::callAsync (
            [&]
            {
                // The three calls leave two sets. The second value for parameter 3 of effect 110
                // replaces the first and takes its place behind the set for effect 120, which is
                // why 120 is expected first.
                protocol->setParameter (110, 3, 1000, true);
                protocol->setParameter (120, 2, 5, true);
                protocol->setParameter (110, 3, 1001, true);
                setsAsked = true;
                setsAskedEvent.signal();
            });
        // A set sent at once would wait for this part to go out: the wait gives up then, and the set follows it.
        setsAskedEvent.wait (5000);
    };
    log.listenTo (device);

    protocol->storePreset (0, image.data(), (int) image.size(), false); // into the edit buffer
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return log.all().size() >= 36; }));
    ASSERT_TRUE (setsAsked);
    backend.waitUntilDelivered();
    // Allows a surplus set to arrive before the packets are counted.
    MessageLoop::runFor (50);
    device.setPacketHandler (nullptr);

    const auto all = log.all();
    ASSERT_EQ (all.size(), 36u) << "one message for the two parameters";
    auto expected = image;
    ASSERT_TRUE (AssetUtilities::getInstance()->setAssetNumberInSysex (0, expected, true));
    std::vector<uint8_t> imageSent;
    for (size_t i = 0; i < 34; ++i)
        imageSent.insert (imageSent.end(), all[i].begin(), all[i].end());
    EXPECT_EQ (imageSent, expected) << "the image went out whole, with nothing between its parts";

    // Reads effect, parameter and value out of a set; 1001 comes as 105 and 7, since 7 * 128 + 105
    // = 1001. A frame of another kind gives three zeros, which match neither expected set.
    const auto setOf = [] (const std::vector<uint8_t>& frame)
    {
        return frame.size() == 16 && frame[5] == paramSet
                   ? std::array<int, 3> { frame[6], frame[8], frame[10] | frame[11] << 7 }
                   : std::array<int, 3> {};
    };
    EXPECT_EQ (setOf (all[34]), (std::array<int, 3> { 120, 2, 5 }));
    EXPECT_EQ (setOf (all[35]), (std::array<int, 3> { 110, 3, 1001 }));
}

TEST_F (DumpFixture, PatchWordsAreUploadedThroughTheCodec)
{
    // Here the number is used as it stands, so 20 is stored as 20, unlike storePreset, which
    // counts from 1. The words are turned into the same image that the asset utilities make for
    // that number.
    protocol->sendPatch (20, words.data(), false);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return unit.getPresetImage (20).size() == image.size(); }));
    EXPECT_EQ (unit.getPresetImage (20), presetImage (words, 20));
}

TEST_F (DumpFixture, AnUploadStartedWhileTheIdleSendingThreadIsBeingStoppedGoesOutWhole)
{
    // Nothing here runs the message loop until the second upload has started: the stop of the idle sending thread
    // is armed but cannot fire before.
    using MessageLoop::waitWithoutMessages;

    protocol->sendPatch (20, words.data(), false);
    ASSERT_TRUE (waitWithoutMessages ([&] { return unit.getPresetImage (20).size() == image.size(); }));
    ASSERT_TRUE (waitWithoutMessages ([&] { return protocol->isTimerRunning (QorFxMIDIProtocol2::threadStopTimer); }));

    protocol->sendPatch (21, words.data(), false);
    // The call stands for a timer message that was queued before the second upload began. The stop
    // has to notice that the thread is busy again and leave it running.
    protocol->timerCallback (QorFxMIDIProtocol2::threadStopTimer); // a stop that was already due fires now

    ASSERT_TRUE (MessageLoop::runUntil ([&] { return unit.getPresetImage (21).size() == image.size(); }));
    EXPECT_EQ (unit.getPresetImage (21), presetImage (words, 21));
}

TEST_F (DumpFixture, ACabinetGoesDownAndUpAndADamagedOneIsRefused)
{
    std::vector<int> cabWords (AssetUtilities::cabWords2);
    for (size_t i = 0; i < cabWords.size(); ++i)
        cabWords[i] = (int) (i * 2654435761u);
    const auto cab = AssetUtilities::getInstance()->createSysex2FromCabData (cabWords, 3, false);
    ASSERT_EQ (cab.size(), (size_t) gCabImageBytes2);
    unit.setCabImage (3, cab);

    protocol->getCab (3);
    ASSERT_TRUE (waitForType (cabEnd));
    EXPECT_EQ (protocol->getMessageError(), ok);
    std::vector<uint8_t> received;
    {
        const juce::ScopedLock sl (getDumpBufferLock());
        received.assign (std::begin (gCabBuff), std::end (gCabBuff));
    }
    EXPECT_EQ (received, cab);

    settle();
    // The frame around the altered data still fits, so only the checksum over the whole cabinet
    // can find the damage.
    unit.setNextReplyFault (VirtualUnit::Fault::corruptData, 20);
    protocol->getCab (3);
    ASSERT_TRUE (waitForType (cabEnd));
    EXPECT_EQ (protocol->getMessageError(), badImageChecksum);

    settle();
    // The number is used as it stands here, and the image, made for cabinet 3, is renumbered on
    // the way: the stored one equals an image made for 9.
    protocol->storeCab (cab.data(), (int) cab.size(), 9);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return unit.getCabImage (9).size() == cab.size(); }));
    EXPECT_EQ (unit.getCabImage (9), AssetUtilities::getInstance()->createSysex2FromCabData (cabWords, 9, false));
}

TEST_F (DumpFixture, ABankArrivesPresetByPreset)
{
    // Bank 2 starts at 2 * 128 = 256, so slot 77 is preset 333. Each slot gets its own seed, so a
    // preset that landed in a wrong slot does not compare equal.
    for (int slot = 0; slot < 128; ++slot)
        unit.setPresetImage (256 + slot, presetImage (presetWords ((unsigned) slot), 256 + slot));

    protocol->getBank (2);
    ASSERT_TRUE (waitForType (patchEnd));
    EXPECT_EQ (protocol->getMessageError(), ok);

    // The lock is kept through the comparisons because they read the shared bank buffer directly;
    // nothing after this point needs the message loop.
    const juce::ScopedLock sl (getDumpBufferLock());
    for (int slot : { 0, 77, 127 })
        EXPECT_EQ (std::vector<uint8_t> (gBankBuff2[slot], gBankBuff2[slot] + gPresetImageBytes2),
                   unit.getPresetImage (256 + slot))
            << slot;
}

TEST_F (DumpFixture, AGlobalPairIsFetchedInTwoRuns)
{
    unit.setPresetImage (3 * 128 + 104, presetImage (presetWords (1), 3 * 128 + 104));
    unit.setPresetImage (3 * 128 + 105, presetImage (presetWords (2), 3 * 128 + 105));
    protocol->getGlobalPatch (4);
    // The second request is sent by the protocol itself after the first run. Type 240 marks the
    // end of the pair, so both conditions are needed before the buffer is read.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return unit.getNumRequests() >= 2 && recorder.sawType (240); }));

    const auto requests = unit.getRequests();
    // Patch 4 of the pair is asked for as 3, 104, which is preset 3 * 128 + 104 = 488, and its
    // partner is the next preset.
    EXPECT_EQ (requests[0], unit.frame (patchDump, { 3, 104 }));
    EXPECT_EQ (requests[1], unit.frame (patchDump, { 3, 105 }));
    const juce::ScopedLock sl (getDumpBufferLock());
    EXPECT_EQ (std::vector<uint8_t> (gGlobalBuff[1], gGlobalBuff[1] + gPresetImageBytes2),
               unit.getPresetImage (3 * 128 + 105));
}

//======================================================================================================================
// Ports

TEST_F (ProtocolFixture, PortsAreBoundByDeviceIdAndRebound)
{
    EXPECT_EQ (protocol->getInputDeviceName(), portName);
    EXPECT_EQ (protocol->getOutputDeviceName(), portName);

    manager.setMidiInputEnabled (portName, false, 0);
    manager.setMidiOutputEnabled (portName, false, 0);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return protocol->getOutputDeviceName().isEmpty(); }));
    EXPECT_EQ (protocol->getInputDeviceName(), "");

    gQOR_FX_MIDI_RESPONSE_TIMEOUT = lostReplyTimeoutMs; // no reply can come without a port
    protocol->getCabName (1);
    EXPECT_EQ (unit.getNumRequests(), 0); // nothing goes anywhere without a port
    ASSERT_TRUE (waitForType (100));      // and the query still ends
    gQOR_FX_MIDI_RESPONSE_TIMEOUT = replyTimeoutMs;

    // The name is the same as before and only the id differs, so a port bound by its name would be
    // taken here by mistake.
    manager.setMidiInputEnabled (portName, true, 2); // the foot controller's id is not the unit's
    manager.setMidiOutputEnabled (portName, true, 2);
    MessageLoop::runPosted();
    EXPECT_EQ (protocol->getOutputDeviceName(), "");

    manager.setMidiInputEnabled (portName, false, 0);
    manager.setMidiOutputEnabled (portName, false, 0);
    manager.setMidiInputEnabled (portName, true, 1);
    manager.setMidiOutputEnabled (portName, true, 1);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return protocol->getInputDeviceName() == portName; }));

    // Leaves the failed query behind, so the cabinet name that arrives now can only come through
    // the ports bound again.
    settle();
    unit.setCabName (1, "Back");
    protocol->getCabName (1);
    ASSERT_TRUE (waitForType (cabName));
}

//======================================================================================================================
// Smaller replies and state

TEST_F (ProtocolFixture, TunerProgramNumberAndClaim)
{
    unit.sendTuner (40, 2, 70);
    ASSERT_TRUE (waitForType (tuner));
    iQorFxMidiProtocol::TUNERINFO tunerInfo;
    protocol->getTunerInfo (tunerInfo);
    EXPECT_EQ (tunerInfo.note, 40);
    EXPECT_EQ (tunerInfo.string, 2);
    EXPECT_EQ (tunerInfo.fine, 70);

    settle();
    unit.setProgramNumber (130);
    protocol->getProgramNumber();
    ASSERT_TRUE (waitForType (patchNumber));
    EXPECT_EQ (protocol->programNumber.load(), 130);
    // A query and a change are flagged apart: asking for the number must not look as if the editor
    // had changed the program.
    EXPECT_TRUE (protocol->programQueryFromEditor.load());
    EXPECT_FALSE (protocol->programChangeFromEditor.load());

    int host = 0;
    EXPECT_TRUE (protocol->getCallbackLock (&host));
    // The claim is not counted: asking again fails even for the host that already holds it.
    EXPECT_FALSE (protocol->getCallbackLock (&host));
    EXPECT_EQ (protocol->getCallbackLockOwner(), nullptr);
}

TEST_F (ProtocolFixture, TheStatusLineShowsTheLastEventThenTheUnit)
{
    unit.setVersion (1, 7);
    protocol->getVersion (0, 3);
    ASSERT_TRUE (waitForType (queryVersion));
    // The request's own text is shown first and the unit's line comes with a later tick, so both
    // waits are needed and in this order. The minor version is written with two digits, 7 as 07.
    ASSERT_TRUE (
        MessageLoop::runUntil ([&] { return protocol->getStatusMessage() == "Status : Get Version Info..."; }));
    ASSERT_TRUE (MessageLoop::runUntil (
        [&] { return protocol->getStatusMessage() == "Status : Qor-Fx : Tavo : 1.07 : ID = 7d 00 00"; }))
        << protocol->getStatusMessage();
}

TEST_F (ProtocolFixture, CabinetNamesDeliveredOnlyInPartsAreStillAnswered)
{
    gQOR_FX_MIDI_USB_DIRECT_CONNECT = 1;
    // The part has no end byte, so it can never become a complete message. Cabinet number 4 is
    // taken from it, but the letters are not: the name stays empty.
    const uint8_t part[] = { 0xF0, 0x7D, 0x00, 0x00, 0x03, 18, 4, 'G', 'r' };

    protocol->handlePartialSysexMessage (nullptr, part, 9, 0.0);
    EXPECT_FALSE (recorder.sawType (cabName));
    protocol->handlePartialSysexMessage (nullptr, part, 9, 0.0); // the driver repeats the part: the reply is made here
    ASSERT_TRUE (waitForType (cabName));

    iQorFxMidiProtocol::CABINFO info;
    protocol->getCabNameInfo (info);
    EXPECT_EQ (info.cabNum, 4);
    EXPECT_EQ (info.name, "");
    // SetUp does not touch this flag, so it is put back here for the tests that follow.
    gQOR_FX_MIDI_USB_DIRECT_CONNECT = 0;
}

TEST_F (ProtocolFixture, AVersionRequestDuringAnExchangeIsSentWhenItEnds)
{
    unit.sendRaw (unit.frame (Protocol2Frame::statusMessage, { setBypass, 0 }));
    ASSERT_TRUE (backend.waitUntilDelivered()); // the reply is being handled: its exchange has not ended yet
    protocol->getVersion (0, 3);
    EXPECT_EQ (unit.getNumRequests(), 0);

    ASSERT_TRUE (waitForType (queryVersion)); // instead of being lost, it went out once the exchange ended
    EXPECT_EQ (unit.getNumRequests(), 1);
}

TEST_F (ProtocolFixture, AVersionQueryForAnotherModelUsesTheFirstGenerationForm)
{
    unit.setStepLimit (0);
    gQOR_FX_SYSEX_ID = 0x7D0102;
    protocol->getVersion (0, 1);
    ASSERT_EQ (unit.getNumRequests(), 1);
    // This older form has model byte 1, two zero payload bytes and no checksum; the id 0x7D0102 is
    // sent as 7D 01 02.
    EXPECT_EQ (unit.getRequests()[0], (std::vector<uint8_t> { 0xF0, 0x7D, 0x01, 0x02, 0x01, 0x08, 0x00, 0x00, 0xF7 }));
}

TEST_F (ProtocolFixture, AnAmplifierValueTheUnitDidNotTakeIsSentAgain)
{
    unit.setStepLimit (0);
    protocol->setParameter (106, 3, 50, true);
    ASSERT_EQ (unit.getNumRequests(), 1);

    // The reported 40 differs from the 50 that was sent, so the protocol sends its own value
    // again. Once the unit reports 50, the parameter is settled and the timer has nothing left to
    // do.
    unit.sendRaw (unit.frame (paramSet, { 106, 0, 3, 0, 40, 0, 0, 40, 0 })); // the unit reports another value
    ASSERT_TRUE (waitForRequests (2));
    const auto requests = unit.getRequests();
    EXPECT_EQ (requests[1], requests[0]);

    unit.sendRaw (unit.frame (paramSet, { 106, 0, 3, 0, 50, 0, 0, 50, 0 })); // now it agrees: nothing more
    backend.waitUntilDelivered();
    ASSERT_TRUE (rateLimitDone());
    EXPECT_EQ (unit.getNumRequests(), 2);
}

TEST_F (ProtocolFixture, AnswersToRequestsSentBeforeTheLastValueNeverSendItAgain)
{
    // A polling pass asks for parameters while the user turns a knob: a query between two values forgets the
    // tracking, and the answers to the first value and to the query, still on their way, show older values.
    const std::vector<std::vector<uint8_t>> queries = { { 106, 3 }, { 106, 5 }, { 107, 3 } };
    for (const auto& query : queries)
    {
        SCOPED_TRACE (query[0] * 1000 + query[1]);
        unit.clearRequests();
        unit.setStepLimit (0);
        // Forgets the values of the previous round; otherwise the 50 and 60 set here could be
        // taken for repeats and not leave.
        protocol->resetParameter();
        protocol->setParameter (106, 3, 50, true);
        protocol->getParameter (query[0], query[1], 0);
        protocol->setParameter (106, 3, 60, true);
        ASSERT_TRUE (waitForRequests (3));

        const auto answer = [this] (uint8_t effect, uint8_t param, uint8_t value)
        {
            unit.sendRaw (unit.frame (paramSet, { effect, 0, param, 0, value, 0, 0, value, 0 }));
            backend.waitUntilDelivered();
        };
        answer (106, 3, 50);            // the first value
        answer (query[0], query[1], 50); // the query
        answer (106, 3, 60);            // the last value: taken
        // Each answer was handled when it was delivered: a value to send again left when the rate timer fired, before
        // a query asked after it.
        ASSERT_TRUE (MessageLoop::runUntil (
            [this] { return ! protocol->isTimerRunning (QorFxMIDIProtocol2::parameterRateTimer); }));
        // This query serves as a marker: a value sent again would have left before it and made the
        // count five instead of four.
        protocol->getParameter (107, 9, 0);
        ASSERT_TRUE (waitForRequests (4));
        EXPECT_EQ (unit.getNumRequests(), 4) << "nothing was sent again";
        EXPECT_EQ (lastRequest(), unit.frame (paramSet, { 107, 0, 9, 0, 0, 0, 0, 0 }));
    }
}

//======================================================================================================================
// What the virtual unit does beyond answering

TEST_F (DumpFixture, TheUnitStoresItsEditBufferSelectsProgramsAndRecordsBypassModes)
{
    // A program change makes the stored preset the edit buffer; SAVE_PATCH stores the edit buffer elsewhere.
    protocol->changeProgram (6); // preset 5, counted from 0
    protocol->savePatchRemote (200);
    ASSERT_TRUE (waitForType (100));
    EXPECT_EQ (unit.getProgramNumber(), 5);
    auto stored = unit.getPresetImage (200);
    ASSERT_EQ (stored.size(), image.size());
    // The copy carries number 200, so it is renumbered to 5 before it is compared with the image
    // it came from.
    AssetUtilities::getInstance()->setAssetNumberInSysex (5, stored, false);
    EXPECT_EQ (stored, image);

    settle();
    protocol->setBypassMode (1);
    protocol->setBypassMode (0);
    ASSERT_TRUE (waitForRequests (2));
    backend.waitUntilDelivered();
    EXPECT_EQ (unit.getBypassModes(), (std::vector<int> { 1, 0 }));
}

TEST_F (DumpFixture, TheSystemBankAlwaysAnswers)
{
    protocol->getBank (3);
    ASSERT_TRUE (waitForType (258)); // the end of the system bank
    EXPECT_EQ (protocol->getMessageError(), ok);
    const juce::ScopedLock sl (getDumpBufferLock());
    // The last slot is 127 and its name counts from 1, hence 128. Names are filled up with spaces,
    // which are trimmed here.
    EXPECT_EQ (AssetUtilities::getInstance()->getAssetNameFromSysex (
                   std::span<const uint8_t> (gBankBuff2[127], (size_t) gPresetImageBytes2))
                   .trimEnd(),
               "System 128");
}

TEST_F (DumpFixture, AProgramChangeMadeOnTheUnitIsAnnouncedAsNotTheEditors)
{
    unit.changePresetOnUnit (5);
    ASSERT_TRUE (waitForType (patchNumber));
    EXPECT_EQ (protocol->programNumber.load(), 5);
    // Both flags stay false because nothing was asked for or changed from this side; a listener
    // can then tell that the user turned to another preset on the unit.
    EXPECT_FALSE (protocol->programChangeFromEditor.load());
    EXPECT_FALSE (protocol->programQueryFromEditor.load());
    EXPECT_EQ (unit.getPresetImage (-1), image);
}
