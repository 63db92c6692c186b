/*
 * Checks the first-generation MIDI protocol end to end: a loopback backend carries its bytes to a
 * virtual unit, and the answers come back as change messages. Typically a test makes a request,
 * pumps the message loop until the unit has it or the expected change type was recorded, and then
 * compares bytes, info records, dump buffers or the unit's own store. Recorded changes and
 * requests pile up in the fixture, so settle() has to run between two exchanges of one test. A
 * second fixture lets the same unit answer from the model in the PROTOCOL1 globals, which it
 * builds before and takes down after.
 */
#include "midi/QorFxMIDIProtocol.h"
#include "core/SettingsKeys.h"
#include "framework/Clock.h"
#include "midi/Protocol1Buffers.h"

#include "support/MessageLoop.h"
#include "support/VirtualUnit1.h"
#include "unitmodel1/core/UnitMidiModelFixture.h"
#include "unitmodel1/effects/compressor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace Protocol1Frame;

namespace
{
// The loopback device and the manager's enable calls share this one string. If they differed, the
// manager would enable a port that the virtual unit does not listen on.
const juce::String portName = "Qor-Fx USB MIDI";

// Notes the protocol's message type at the moment a change message is delivered. The type is read
// in the callback, not when the reply came in, so replies that share one change message leave a
// single entry here.
struct ChangeCounter : juce::ChangeListener
{
    // Has to be set before the listener is registered: the callback dereferences it without a
    // test.
    QorFxMIDIProtocol* protocol = nullptr;
    std::vector<int> types;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { types.push_back (protocol->getMessageType()); }
    // Searches the whole history, so an entry left by an earlier exchange also counts. That is why
    // settle() empties the list.
    bool saw (int type) const { return std::find (types.begin(), types.end(), type) != types.end(); }
};

// The same seed gives the same nibbles on each run, since the standard fixes the sequence of
// mt19937. The mask keeps values in 0 to 15, which also keeps the bytes below 0x80, as data bytes
// inside a system exclusive message must be.
std::vector<uint8_t> randomNibbles (unsigned seed)
{
    std::mt19937 random (seed);
    std::vector<uint8_t> nibbles ((size_t) patchNibbles);
    for (auto& n : nibbles)
        n = (uint8_t) (random() & 0x0F);
    return nibbles;
}

// The members depend on their order of declaration: the device lives in the backend, the unit
// answers on the device and the manager opens ports of the backend. They are built from top to
// bottom and destroyed in reverse.
struct Protocol1Fixture : testing::Test
{
    ManualClock clock;
    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& device = backend.addDevice (portName);
    VirtualUnit1 unit { device };
    MidiDeviceManager manager { backend };
    std::unique_ptr<QorFxMIDIProtocol> protocol;
    ChangeCounter changes;

    // The clock and the settings are put in place before the protocol is made, so that its
    // constructor and timers already work with these values and not with what an earlier test left
    // in the globals.
    void SetUp() override
    {
        Clock::install (&clock);
        // The pause of 90 ms and the packet size of 256 are the numbers
        // PatchUploadGoesOutInPacedPackets counts with; changing them here changes what that test
        // must expect.
        gQOR_FX_MIDI_BUFFER_DELAY = 90;
        gQOR_FX_MIDI_BUFFER_SIZE = 256;
        gQOR_FX_MIDI_RESPONSE_TIMEOUT = 20;
        gQOR_FX_MIDI_PARAM_REFRESH_RATE = 60;
        gQOR_FX_QOR_FX_DEVICE_UID = 1;
        gQOR_FX_SYSEX_ID = 0x7D0000;
        gQOR_FX_MODEL_NUM = 1;
        gQOR_FX_MIDI_CHANNEL = 1;
        // The last argument is the id given to the port. It must equal the device id set above, 1,
        // because the protocol binds only ports with that id; PortsAreBoundByDeviceIdAndRebound
        // shows that id 2 leaves it without a port.
        manager.setMidiInputEnabled (portName, true, 1);
        manager.setMidiOutputEnabled (portName, true, 1);
        protocol = std::make_unique<QorFxMIDIProtocol> (manager, nullptr);
        changes.protocol = protocol.get();
        protocol->addChangeListener (&changes);
        protocol->setOwner (nullptr);
    }

    // The order matters: the protocol is shut down first, the listener is removed while the
    // protocol still exists, and messages already posted are run off so that they cannot reach the
    // next test. The clock goes last, because it is a member of this fixture and must not stay
    // installed beyond it.
    void TearDown() override
    {
        protocol->shutDown();
        protocol->removeChangeListener (&changes);
        protocol.reset();
        MessageLoop::runPosted();
        Clock::install (nullptr);
    }

    // Returns true at once when the type is already in the list, and false when the time runs out.
    // Call settle() first if only a new message should count.
    bool waitForChange (int type, int timeoutMs = MessageLoop::generousLimitMs)
    {
        return MessageLoop::runUntil ([&] { return changes.saw (type); }, timeoutMs);
    }

    // Waits for at least this many requests and does not notice a surplus. A test that needs an
    // exact number lets the backend deliver everything and then compares getNumRequests().
    bool waitForRequests (int count, int timeoutMs = MessageLoop::generousLimitMs)
    {
        return MessageLoop::runUntil ([&] { return unit.getNumRequests() >= count; }, timeoutMs);
    }

    /** Waits for the end of the exchange in flight and for the change message of an ended transfer (timers send
        both), then for the messages they posted. */
    void endExchange()
    {
        MessageLoop::runUntil (
            [this]
            {
                return ! protocol->isTimerRunning (QorFxMIDIProtocol::exchangeEndTimer)
                       && ! protocol->isTimerRunning (QorFxMIDIProtocol::changeMessageTimer);
            });
        MessageLoop::runPosted();
    }

    // Brings the fixture back to a quiet state. Delivery comes first, as a reply still under way
    // can start the timers that endExchange() waits for; the lists are emptied last, or a late
    // change message would be taken for part of the next exchange.
    void settle()
    {
        backend.waitUntilDelivered();
        endExchange();
        changes.types.clear();
        unit.clearRequests();
    }

    // Gives an empty vector when nothing was sent, so that the caller's size check fails instead
    // of back() being called on an empty list.
    std::vector<uint8_t> lastRequest() const
    {
        const auto requests = unit.getRequests();
        return requests.empty() ? std::vector<uint8_t> {} : requests.back();
    }
};
} // namespace

TEST (Protocol1Frame, NamesNibblesAndPackets)
{
    // The first three numbers have no name and must give the placeholder, not read outside the
    // table. 19 still has a name while 20 has none, which pins the upper edge.
    EXPECT_EQ (getSysexCommandName (0), "_UNKNOWN_");
    EXPECT_EQ (getSysexCommandName (20), "_UNKNOWN_");
    EXPECT_EQ (getSysexCommandName (129), "_UNKNOWN_");
    EXPECT_EQ (getSysexCommandName (19), "CANCELED");
    EXPECT_EQ (getSysexCommandName (4), "PATCH_RCV");

    uint8_t pair[2];
    // The low nibble goes first. 300 is 0x12C, so the pair is 12 (0xC) and 2; the leading 1 does
    // not fit into two nibbles and is lost. Callers that must not wrap have to limit the value
    // before.
    putNibblePair (pair, 300);
    EXPECT_EQ (pair[0], 12);
    EXPECT_EQ (pair[1], 2);

    // Two extra nibbles hold the checksum. The length is given in bytes, that is in nibble pairs,
    // hence the division by 2.
    const std::vector<uint8_t> zeros ((size_t) patchNibbles + 2, 0);
    EXPECT_TRUE (hasValidChecksum (zeros.data(), patchNibbles / 2));

    std::vector<uint8_t> single (300, 0x10);
    single.front() = 0xF0;
    single.back() = 0xF7;
    std::vector<uint8_t> two (20, 0x10);
    two[0] = two[10] = 0xF0;
    two[9] = two[19] = 0xF7;
    // A packet ends at the size limit or just after the next 0xF7, whichever comes first. 300
    // bytes give 256 and then 44, while two messages of 10 bytes are never joined in one packet. A
    // position on the end byte gives 1, and one past the data gives 0, which lets a sending loop
    // stop.
    const std::tuple<const char*, const std::vector<uint8_t>*, int, int> cases[] = {
        { "long message, first packet", &single, 0, 256 }, { "long message, rest", &single, 256, 44 },
        { "first of two messages", &two, 0, 10 },          { "second of two messages", &two, 10, 10 },
        { "end byte at the position", &two, 9, 1 },        { "past the end", &two, 20, 0 },
    };
    for (const auto& [name, data, position, expected] : cases)
        EXPECT_EQ (getPacketLength (data->data(), (int) data->size(), position, 256), expected) << name;
}

TEST_F (Protocol1Fixture, RequestsHaveTheirBytes)
{
    struct Case
    {
        const char* name;
        std::function<void()> request;
        std::vector<uint8_t> expected; // bytes 5 onwards, end byte left out
    };
    // The expected bytes show how numbers are coded. A parameter value of 300 is limited to 255
    // and sent as 15, 15, but effect 300 is not limited and becomes 12, 2. Stored presets count
    // from 0 on the wire: 300 becomes 299, sent as 11 and 18, since 18 * 16 + 11 = 299, and preset
    // 5 becomes 4, 0.
    const Case cases[] = {
        { "version", [&] { protocol->getVersion (-1, -1); }, { 8, 0, 0 } },
        { "parameter set clamps", [&] { protocol->setParameter (10, 3, 300, true); }, { 2, 10, 0, 3, 0, 15, 15, 1 } },
        { "parameter query", [&] { protocol->getParameter (10, 3, 0); }, { 2, 10, 0, 3, 0, 0, 0, 0 } },
        { "place effect", [&] { protocol->placeEffect (300, 5); }, { 5, 12, 2, 5 } },
        { "recall stored 300", [&] { protocol->recallPreset (300, true); }, { 3, 0, 11, 18 } },
        { "recall edit buffer", [&] { protocol->getPatch (5, true); }, { 3, 1, 4, 0 } },
        { "bank", [&] { protocol->getBank (1); }, { 3, 3, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        protocol->resetParameter();
        c.request();
        ASSERT_TRUE (waitForRequests (1));
        backend.waitUntilDelivered();
        const auto request = lastRequest();
        // Six bytes frame the payload: the start byte, three identifier bytes, the model number
        // and the end byte. The size is asserted because the lines below index into the request.
        ASSERT_EQ (request.size(), c.expected.size() + 6);
        EXPECT_EQ (request[1], 0x7D);
        EXPECT_EQ (request[4], 1);
        EXPECT_EQ (std::vector<uint8_t> (request.begin() + 5, request.end() - 1), c.expected);
        settle();
    }
}

TEST_F (Protocol1Fixture, VersionReplyAdoptsAnotherIdentifierAndModel)
{
    // The setting deliberately disagrees with the unit, and the query names the unit's identifier
    // itself. With -1, -1, as in the other tests, identifier and model would come from the
    // settings and the unit would be addressed under 0x010203.
    gQOR_FX_SYSEX_ID = 0x010203;
    protocol->getVersion (0x7D0000, 0);
    ASSERT_TRUE (waitForChange (queryVersion));
    QorFxMIDIProtocol::QFXVERSIONINFO info {};
    protocol->getVersionInfo (info);
    EXPECT_EQ (info.sysexID, 0x7D0000);
    EXPECT_EQ (info.versionMajor, 2);
    EXPECT_EQ (gQOR_FX_SYSEX_ID, 0x7D0000);
    // The query asked with model 0, so this shows that the model stays with what the unit reports
    // and does not follow the number in the query.
    EXPECT_EQ (gQOR_FX_MODEL_NUM, 1);
}

TEST_F (Protocol1Fixture, PresetRoundTripAtEveryNumberEncoding)
{
    // Preset 5 goes out as 4, which fits into the first number byte; preset 300 goes out as 299
    // and needs both. An encoding that is wrong only in the upper byte would pass with 5 and fail
    // with 300.
    for (const int preset : { 5, 300 })
    {
        SCOPED_TRACE (preset);
        const auto nibbles = randomNibbles ((unsigned) preset);
        const auto image = unit.patchImage (0, 0, nibbles);

        protocol->storePreset (preset, image.data(), (int) image.size(), true);
        ASSERT_TRUE (waitForChange (status));
        QorFxMIDIProtocol::STATUSINFO info {};
        protocol->getStatusInfo (info);
        // A status names the function it answers, so the answer to an upload carries patchReceive.
        // Result 1 means that the unit accepted it.
        EXPECT_EQ (info.command, patchReceive);
        EXPECT_EQ (info.result, 1);
        EXPECT_EQ (unit.getPatch (preset - 1), nibbles); // store and recall address the same preset
        settle();

        protocol->recallPreset (preset, true);
        ASSERT_TRUE (waitForChange (patchReceive));
        EXPECT_EQ (protocol->getDumpError(), 0);
        // The dump buffer is a global that incoming MIDI fills, so it is compared under its lock.
        const juce::ScopedLock sl (getProtocol1BufferLock());
        EXPECT_TRUE (std::equal (nibbles.begin(), nibbles.end(), gPatchBuff + patchDataStart));
        settle();
    }
}

// Sends bare nibbles, without a message frame, to the edit buffer, which the virtual unit keeps
// under -1. Nine packets of at most 256 bytes mean a message of 2049 to 2304 bytes, and the eight
// pauses between them take at least 8 * 90 = 720 ms.
TEST_F (Protocol1Fixture, PatchUploadGoesOutInPacedPackets)
{
    const auto nibbles = randomNibbles (3);
    const double start = clock.getMillisecondsHiRes();
    protocol->storePresetToBuffer (nibbles.data(), (int) nibbles.size());
    ASSERT_TRUE (waitForChange (status));
    const auto packets = device.getPackets();
    ASSERT_EQ (packets.size(), 9u);
    EXPECT_GE (clock.getMillisecondsHiRes() - start, 8 * 90.0);
    EXPECT_EQ (unit.getPatch (-1), nibbles);
}

// Bank 1 covers the zero-based presets 128 to 255. Each gets its own seed, so a patch that lands
// in the wrong place changes the comparison. The whole image is compared from the first byte of
// the buffer, frame included.
TEST_F (Protocol1Fixture, BankRoundTrip)
{
    for (int i = 0; i < 128; ++i)
        unit.setPatch (128 + i, randomNibbles ((unsigned) (1000 + i)));
    protocol->getBank (1);
    ASSERT_TRUE (waitForChange (patchReceive));
    EXPECT_EQ (protocol->getDumpError(), 0);
    EXPECT_EQ (protocol->getDumpType(), 3);
    const auto expected = unit.bankImage (1);
    const juce::ScopedLock sl (getProtocol1BufferLock());
    EXPECT_TRUE (std::equal (expected.begin(), expected.end(), gBankBuff));
}

// A damaged dump still ends in a patchReceive change message; only getDumpError() tells it from a
// good one. The refused upload is a second exchange in the same test, so settle() stands between
// them.
TEST_F (Protocol1Fixture, CorruptDumpIsReportedAndRefusedUploadIsSeen)
{
    unit.setPatch (4, randomNibbles (9));
    unit.setNextReplyFault (VirtualUnit1::Fault::corruptData);
    protocol->recallPreset (5, true);
    ASSERT_TRUE (waitForChange (patchReceive));
    EXPECT_EQ (protocol->getDumpError(), 1);
    settle();

    const auto image = unit.patchImage (0, 0, randomNibbles (10));
    unit.setNextReplyFault (VirtualUnit1::Fault::refuse);
    protocol->storePreset (7, image.data(), (int) image.size(), true);
    ASSERT_TRUE (waitForChange (status));
    QorFxMIDIProtocol::STATUSINFO info {};
    protocol->getStatusInfo (info);
    EXPECT_EQ (info.result, 2);
    // Preset 7 is index 6 in the unit. It was never filled, so nibbles of 0 show that the refused
    // image was not stored.
    EXPECT_EQ (unit.getPatch (6), std::vector<uint8_t> ((size_t) patchNibbles, 0));
}

TEST_F (Protocol1Fixture, ABusyUnitRefusesWhatItAnswersWithAStatusAndStillAnswersWithData)
{
    // The count of 100 keeps the unit busy for all cases below and for the version query at the
    // end.
    unit.setNextReplyFault (VirtualUnit1::Fault::busy, 100);
    GRID grid[48] {};
    const auto image = unit.patchImage (0, 0, randomNibbles (11));
    struct Case
    {
        const char* name;
        std::function<void()> request;
        int function; // the function the refusal answers
    };
    const Case cases[] = {
        { "placement", [&] { protocol->placeEffect (10, 5); }, Protocol1Frame::placeEffect },
        { "connection", [&] { protocol->connectEffect (1, 2, 1); }, Protocol1Frame::connectEffect },
        { "modifier", [&] { protocol->setModifier (10, 3, 1, 5, true); }, modifierSet },
        { "grid", [&] { protocol->setGrid (grid); }, Protocol1Frame::setGrid },
        { "preset upload", [&] { protocol->storePreset (7, image.data(), (int) image.size(), true); }, patchReceive },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.request();
        QorFxMIDIProtocol::STATUSINFO info {};
        // Polls the status record instead of the change list. The cases answer different
        // functions, so the record left by the case before cannot satisfy the next one.
        ASSERT_TRUE (MessageLoop::runUntil (
            [&]
            {
                protocol->getStatusInfo (info);
                return info.command == c.function;
            }));
        EXPECT_NE (info.result, 1) << "refused";
        settle();
    }
    EXPECT_EQ (unit.getPatch (6), std::vector<uint8_t> ((size_t) patchNibbles, 0)) << "nothing stored";

    protocol->getVersion (-1, -1);
    EXPECT_TRUE (waitForChange (queryVersion)) << "a version query is still answered";
}

// Of the four calls for parameter 3, two reach the unit: 40 goes out at once, the repeat is
// dropped, 41 waits for the timer and 42 takes its place. In the second half a change to another
// parameter must not push out the waiting 2, so three requests go out for three calls.
TEST_F (Protocol1Fixture, ParameterChangesAreThrottledWithoutLosingAnother)
{
    protocol->setParameter (10, 3, 40, true);
    protocol->setParameter (10, 3, 40, true); // repeat: nothing
    protocol->setParameter (10, 3, 41, true); // starts the refresh timer
    protocol->setParameter (10, 3, 42, true); // replaces the waiting value
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return unit.getParameter (10, 3) == 42; }));
    backend.waitUntilDelivered();
    EXPECT_EQ (unit.getNumRequests(), 2);
    settle();

    protocol->setParameter (10, 4, 1, true);
    protocol->setParameter (10, 4, 2, true); // waits for the refresh timer
    protocol->setParameter (11, 7, 9, true); // another parameter: the waiting value goes out first
    ASSERT_TRUE (waitForRequests (3));
    backend.waitUntilDelivered();
    EXPECT_EQ (unit.getParameter (10, 4), 2);
    EXPECT_EQ (unit.getParameter (11, 7), 9);

    protocol->setParameter (11, 255, 1, true); // a bypass is never delayed
    ASSERT_TRUE (waitForRequests (4));
}

// Replies that arrive while the message thread is busy share one change message: each is still handed on, in order,
// with the records it came with, even after a later reply of the same kind replaced the protocol's copy.
TEST_F (Protocol1Fixture, RepliesOfOneTurnAreHandedOnInOrderWithTheirOwnRecords)
{
    // Wraps a body into a complete message: start byte, identifier, model and end byte. The three
    // zeros only hold the place that putSysexId fills.
    const auto reply = [] (int model, std::vector<uint8_t> body)
    {
        std::vector<uint8_t> message { 0xF0, 0, 0, 0, (uint8_t) model };
        putSysexId (message.data() + 1, 0x7D0000);
        message.insert (message.end(), body.begin(), body.end());
        message.push_back (0xF7);
        return message;
    };
    // The body is one function byte and three nibble pairs, 7 bytes, followed by 12 bytes of text.
    // Shorter texts stay zero-terminated because the vector starts out as zeros.
    const auto parameterReply = [&reply] (int effect, int parameter, int value, const char* text)
    {
        std::vector<uint8_t> body (7 + 12, 0);
        body[0] = paramSet;
        putNibblePair (body.data() + 1, effect);
        putNibblePair (body.data() + 3, parameter);
        putNibblePair (body.data() + 5, value);
        std::memcpy (body.data() + 7, text, std::strlen (text));
        return reply (1, body);
    };
    settle();
    device.send (parameterReply (3, 4, 5, "First"));
    device.send (reply (1, { queryVersion, 3, 7 }));
    device.send (parameterReply (6, 7, 8, "Second"));
    device.send ({ 0xC0, 9 }); // a program change on the unit's channel clears the notify flag
    // All four messages are in before the message loop runs again. That puts them into one turn,
    // which is the situation under test.
    ASSERT_TRUE (backend.waitUntilDelivered());
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! changes.types.empty(); }));

    // takeReply() hands out one reply per call in order of arrival and returns false once none is
    // left, so the loop empties the queue.
    std::vector<QorFxMIDIProtocol::Reply> taken;
    for (QorFxMIDIProtocol::Reply r; protocol->takeReply (r);)
        taken.push_back (r);
    ASSERT_EQ (taken.size(), 3u);
    EXPECT_EQ (taken[0].type, paramSet);
    EXPECT_EQ (std::tie (taken[0].param.effectID, taken[0].param.paramID, taken[0].param.paramVal),
               std::make_tuple (3, 4, 5));
    EXPECT_EQ (taken[0].param.valueString, "First");
    EXPECT_EQ (taken[1].type, queryVersion);
    EXPECT_EQ (std::tie (taken[1].version.modelNum, taken[1].version.versionMajor, taken[1].version.versionMinor),
               std::make_tuple (1, 3, 7));
    EXPECT_EQ (taken[2].type, paramSet);
    EXPECT_EQ (std::tie (taken[2].param.effectID, taken[2].param.paramID, taken[2].param.paramVal),
               std::make_tuple (6, 7, 8));
    EXPECT_EQ (taken[2].param.valueString, "Second");

    // A cancel drops the replies of the exchange it ends: the next exchange hands on only its own.
    device.send (parameterReply (1, 1, 1, "Cancelled"));
    ASSERT_TRUE (backend.waitUntilDelivered());
    protocol->stopAllTransfers();
    endExchange();
    // The cancel sends a change message of its own. Were it left in the list, the wait below would
    // end before the new reply is announced.
    changes.types.clear();
    device.send (reply (1, { queryVersion, 2, 5 }));
    ASSERT_TRUE (backend.waitUntilDelivered());
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! changes.types.empty(); }));
    taken.clear();
    for (QorFxMIDIProtocol::Reply r; protocol->takeReply (r);)
        taken.push_back (r);
    ASSERT_EQ (taken.size(), 1u);
    EXPECT_EQ (taken[0].type, queryVersion);
}

// Feeds a bank dump to the handler in pieces. The first 1000 bytes leave the dump open, then a
// controller message arrives; if its bytes were added to the dump, the data after it would be
// shifted and the dump would end with an error. The remaining pieces are 4096 bytes, the last one
// whatever is left.
TEST_F (Protocol1Fixture, ChannelMessageDuringAnOpenDumpIsNotSpliced)
{
    std::vector<uint8_t> first (1000, 0);
    const auto whole = unit.bankImage (0);
    std::copy (whole.begin(), whole.begin() + 1000, first.begin());
    protocol->handleIncomingMidiMessage (nullptr, juce::MidiMessage (first.data(), 1000));
    EXPECT_TRUE (protocol->isDownloadingDump());

    protocol->handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 7, 100));
    const int chunk = 4096;
    for (size_t at = 1000; at < whole.size(); at += chunk)
    {
        const auto n = (int) juce::jmin ((size_t) chunk, whole.size() - at);
        protocol->handleIncomingMidiMessage (nullptr, juce::MidiMessage (whole.data() + at, n, 0.0));
    }
    ASSERT_TRUE (waitForChange (patchReceive));
    EXPECT_EQ (protocol->getDumpError(), 0);
}

// Cancels before the message loop has run, so the upload is still under way. The type must already
// be allCancelled when the call returns; the change message itself may come during the call or
// through the loop, and both are accepted.
TEST_F (Protocol1Fixture, StopAllTransfersCancelsAndNotifiesAtOnce)
{
    const auto image = unit.patchImage (0, 0, randomNibbles (2));
    protocol->storePreset (3, image.data(), (int) image.size(), true);
    protocol->stopAllTransfers();
    EXPECT_EQ (protocol->getMessageType(), allCancelled);
    EXPECT_TRUE (changes.saw (allCancelled) || waitForChange (allCancelled));
}

TEST_F (Protocol1Fixture, ModifierChangeNeverOverwritesAnotherWaitingOne)
{
    protocol->setModifier (10, 3, 1, 5, true); // goes out at once
    protocol->setModifier (10, 3, 1, 6, true); // waits for the refresh timer
    protocol->setModifier (10, 4, 1, 7, true); // another modifier: the waiting one goes out first
    ASSERT_TRUE (waitForRequests (3));
    backend.waitUntilDelivered();
    std::vector<int> values;
    for (const auto& request : unit.getRequests())
        values.push_back (getNibblePair (&request[12]));
    EXPECT_EQ (values, (std::vector<int> { 5, 6, 7 }));
}

TEST_F (Protocol1Fixture, GridCarriesCellsAndChecksum)
{
    // Fills the first and the last of the 48 cells. A cell takes four nibbles, low one first: 0x21
    // and 0x3 become 1, 2, 3, 0. That is two bytes per cell, so the checksum below covers 48 * 2 =
    // 96 bytes, starting at byte 9.
    GRID grid[48] {};
    grid[0] = { 0x21, 0x3 };
    grid[47] = { 0x7F, 0xF };
    protocol->setGrid (grid);
    EXPECT_TRUE (protocol->isUpdatingGrid());
    ASSERT_TRUE (waitForRequests (1));
    backend.waitUntilDelivered();
    const auto request = lastRequest();
    ASSERT_EQ (request.size(), (size_t) gridMessageBytes);
    EXPECT_EQ (std::vector<uint8_t> (request.begin() + 9, request.begin() + 13), (std::vector<uint8_t> { 1, 2, 3, 0 }));
    EXPECT_TRUE (hasValidChecksum (&request[9], 96));
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! protocol->isUpdatingGrid(); }));
}

TEST_F (Protocol1Fixture, PortsAreBoundByDeviceIdAndRebound)
{
    EXPECT_EQ (protocol->getInputDeviceName(), portName);
    EXPECT_EQ (protocol->getOutputDeviceName(), portName);

    manager.setMidiInputEnabled (portName, false, 0);
    manager.setMidiOutputEnabled (portName, false, 0);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return protocol->getOutputDeviceName().isEmpty(); }));
    EXPECT_EQ (protocol->getInputDeviceName(), "");
    settle();
    protocol->getVersion (-1, -1);
    // An absence cannot be waited for, so the loop runs for a fixed time in which a request would
    // have reached the unit.
    MessageLoop::runFor (30);
    EXPECT_EQ (unit.getNumRequests(), 0); // nothing goes anywhere without a port

    manager.setMidiInputEnabled (portName, true, 2); // the foot controller's id is not the unit's
    manager.setMidiOutputEnabled (portName, true, 2);
    MessageLoop::runPosted();
    EXPECT_EQ (protocol->getInputDeviceName(), "");
    EXPECT_EQ (protocol->getOutputDeviceName(), "");

    manager.setMidiInputEnabled (portName, false, 0);
    manager.setMidiOutputEnabled (portName, false, 0);
    manager.setMidiInputEnabled (portName, true, 1);
    manager.setMidiOutputEnabled (portName, true, 1);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return protocol->getInputDeviceName() == portName; }));

    // Clears what the query without a port may have left in the change list; otherwise the wait
    // below could end before the new answer is in.
    settle();
    protocol->getVersion (-1, -1);
    ASSERT_TRUE (waitForChange (queryVersion));
    QorFxMIDIProtocol::QFXVERSIONINFO info {};
    protocol->getVersionInfo (info);
    EXPECT_EQ (info.versionMajor, 2); // the reply came in through the port bound again
}

// A lost answer is announced like a real one, with a queryVersion change, and only the major
// version of -1 tells them apart. The response timeout of 20 ms from SetUp ends the wait.
TEST_F (Protocol1Fixture, VersionQueryWithoutAnswerTimesOut)
{
    unit.setNextReplyFault (VirtualUnit1::Fault::drop);
    protocol->getVersion (-1, -1);
    ASSERT_TRUE (waitForChange (queryVersion));
    QorFxMIDIProtocol::QFXVERSIONINFO info {};
    protocol->getVersionInfo (info);
    EXPECT_EQ (info.versionMajor, -1);
    EXPECT_TRUE (
        MessageLoop::runUntil ([this] { return protocol->getStatusMessage() == "Status : Hardware not detected."; }))
        << protocol->getStatusMessage();
}

TEST_F (Protocol1Fixture, ProgramChangesSelectTheBankAndNamesArePadded)
{
    // Presets count from 1 here and from 0 on the wire. 130 becomes 129, which is bank 1, program
    // 1; 257 becomes 256, bank 2, program 0. The bank select, controller 0, goes first, since the
    // program change is what makes the unit load.
    const std::tuple<int, std::vector<uint8_t>> cases[] = {
        { 130, { 0xB0, 0, 1, 0xC0, 1 } },
        { 257, { 0xB0, 0, 2, 0xC0, 0 } },
        { 1, { 0xB0, 0, 0, 0xC0, 0 } },
    };
    for (const auto& [preset, expected] : cases)
    {
        SCOPED_TRACE (preset);
        device.clearPackets();
        protocol->changeProgram (preset);
        backend.waitUntilDelivered();
        std::vector<uint8_t> bytes;
        for (const auto& packet : device.getPackets())
            bytes.insert (bytes.end(), packet.bytes.begin(), packet.bytes.end());
        EXPECT_EQ (bytes, expected);
    }

    protocol->setName ("Lead5", 3, true);
    ASSERT_TRUE (waitForRequests (1));
    backend.waitUntilDelivered();
    const auto request = lastRequest();
    // The name always fills 20 bytes from byte 6 on, padded with spaces. After the 6 bytes before
    // it, three bytes and the end byte follow, which makes 30.
    ASSERT_EQ (request.size(), 30u);
    EXPECT_EQ (juce::String::fromUTF8 (reinterpret_cast<const char*> (&request[6]), 20), "Lead5               ");
}

TEST_F (Protocol1Fixture, StatusLineNamesTheDetectedUnit)
{
    protocol->getVersion (-1, -1);
    ASSERT_TRUE (waitForChange (queryVersion));
    ASSERT_TRUE (
        MessageLoop::runUntil ([&] { return protocol->getStatusMessage().startsWith ("Status : Qor-Fx : "); }));
    EXPECT_TRUE (protocol->getStatusMessage().endsWith (" : 2.05 : ID = 7d 00 00"));
}

TEST_F (Protocol1Fixture, TheUnitNamesTheValuesOfTheFirstGenerationBlocks)
{
    unit.describeFirstGenerationBlocks();
    const std::tuple<int, int, int, int, const char*> cases[] = {
        { 106, 0, 2, 2, "BROWNFACE" }, { 107, 34, 99, 28, "BRIT JM45" }, { 108, 2, 21, 21, "4x12 RECTO1" },
        { 133, 10, 4, 4, "FW RECT" },  { 100, 10, 6, 6, "INPUT2" },      { 154, 15, 1, 1, "MUTE" },
        { 150, 11, 1, 1, "MUTE" },     { 104, 20, 2, 2, "BLOCKING" },    { 102, 11, 0, 0, "THRU" },
        { 106, 1, 200, 200, "200" },
    };
    for (const auto& [effect, parameter, sent, kept, text] : cases)
    {
        SCOPED_TRACE (testing::Message() << effect << "/" << parameter);
        settle();
        protocol->setParameter (effect, parameter, sent, true);
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return unit.getParameter (effect, parameter) == kept; }));
        // Ends the exchange of the change and empties the list, so that only the answer to the
        // query below can satisfy the wait for paramSet.
        settle();
        protocol->getParameter (effect, parameter, 0);
        ASSERT_TRUE (waitForChange (paramSet));
        iQorFxMidiProtocol::PARAMETERINFO info;
        protocol->getParamInfo (info);
        EXPECT_EQ (info.paramVal, kept);
        EXPECT_EQ (info.valueString, text);
    }
}

namespace
{
/** The protocol against the virtual unit answering from the first-generation model, built from a clean slate. */
struct Protocol1OnTheModel : Protocol1Fixture
{
    // The registry, the hooks and the patch are globals that outlive a test, so they are cleared
    // before the model is built. The unit is told to answer from the model last, when it stands
    // complete with nothing placed.
    void SetUp() override
    {
        Protocol1Fixture::SetUp();
        PROTOCOL1::resetBlockRegistry();
        PROTOCOL1::modelHooks = {};
        PROTOCOL1::patch = {};
        PROTOCOL1::setUpFirstGenerationModel();
        UnitModel::leaveNothingPlaced();
        unit.answerFromModel();
    }

    // The base class goes first: the protocol has to be gone, and its posted messages run off,
    // before the effects that its requests can reach through the unit are deleted.
    void TearDown() override
    {
        Protocol1Fixture::TearDown();
        UnitModel::leaveNothingPlaced();
        PROTOCOL1::deleteEffects();
        PROTOCOL1::resetBlockRegistry();
        PROTOCOL1::modelHooks = {};
    }

    // Settles first, so that the paramSet change of an earlier parameter change is not taken for
    // the answer. The wait uses EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    iQorFxMidiProtocol::PARAMETERINFO query (int effect, int parameter)
    {
        settle();
        protocol->getParameter (effect, parameter, 0);
        EXPECT_TRUE (waitForChange (paramSet));
        iQorFxMidiProtocol::PARAMETERINFO info;
        protocol->getParamInfo (info);
        return info;
    }

    // Returns the result from the unit's status: 1 when the placement was taken, 0 when the model
    // refused it.
    int place (int effect, int cell)
    {
        settle();
        protocol->placeEffect (effect, cell);
        EXPECT_TRUE (waitForChange (Protocol1Frame::placeEffect));
        iQorFxMidiProtocol::STATUSINFO info {};
        protocol->getStatusInfo (info);
        return info.result;
    }
};
} // namespace

TEST_F (Protocol1OnTheModel, ParametersAreTheModelsValuesAndTexts)
{
    const std::tuple<int, int, int, int, const char*> cases[] = {
        { 100, PROTOCOL1::COMP_KNEE, 2, 2, "SOFTER" },
        { 100, PROTOCOL1::COMP_KNEE, 9, 3, "SOFTEST" }, // limited by the model's codec
        { 100, PROTOCOL1::COMP_THRESH, 77, 77, "77" },
        { 106, 0, 2, 2, "BROWNFACE" },
    };
    for (const auto& [effect, parameter, sent, kept, text] : cases)
    {
        SCOPED_TRACE (testing::Message() << effect << "/" << parameter << " = " << sent);
        settle();
        protocol->setParameter (effect, parameter, sent, true);
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return unit.getParameter (effect, parameter) == kept; }));
        const auto info = query (effect, parameter);
        EXPECT_EQ (info.paramVal, kept);
        EXPECT_EQ (info.valueString, text);
        EXPECT_EQ (PROTOCOL1::findEffect (effect)->params[parameter], kept);
    }
}

TEST_F (Protocol1OnTheModel, PlacementIsAnsweredByTheModel)
{
    EXPECT_EQ (place (100, 4), 1);
    EXPECT_EQ (PROTOCOL1::effects_grid[4], PROTOCOL1::findEffect (100));
    EXPECT_EQ (place (140, 5), 0) << "the output block never takes a cell";
    EXPECT_EQ (PROTOCOL1::effects_grid[5]->type, 0);
    // Effect 0 empties the cell, and the block that stood there must be marked as no longer in
    // use.
    EXPECT_EQ (place (0, 4), 1);
    EXPECT_EQ (PROTOCOL1::findEffect (100)->inUse, 0);
}

TEST_F (Protocol1OnTheModel, NameAndGridReachTheModel)
{
    settle();
    protocol->setName ("ON THE MODEL", 0, false);
    ASSERT_TRUE (
        MessageLoop::runUntil ([] { return juce::String (PROTOCOL1::patch.name, 32).trimEnd() == "ON THE MODEL"; }));

    GRID grid[48] {};
    grid[4] = { 100, 0 };
    // The 1 in cell 9 connects it to the block in cell 4, which therefore has to appear as the
    // first input of effect 106 below.
    grid[9] = { 106, 1 };
    settle();
    protocol->setGrid (grid);
    ASSERT_TRUE (MessageLoop::runUntil ([] { return PROTOCOL1::effects_grid[9] == PROTOCOL1::findEffect (106); }));
    EXPECT_EQ (PROTOCOL1::effects_grid[4], PROTOCOL1::findEffect (100));
    EXPECT_EQ (PROTOCOL1::findEffect (106)->inputs[0], PROTOCOL1::findEffect (100));
}
