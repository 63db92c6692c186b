// The control strip's firmware update against the virtual unit: refused files put no byte on the wire and say why, a
// good file reaches the unit whole and the unit's new version is reported, and the foot-controller merge and the
// unit polling come back on every path. The waits of the progress window run on a clock that the test moves forward
// while the protocol's threads keep real time.

#include "ControlTestSupport.h"
#include "framework/Clock.h"
#include "midi/MidiManager.h"
#include "midi/Protocol2Frame.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "support/FirmwareFiles.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace ControlTestSupport;

namespace
{
using Bytes = FirmwareFiles::Bytes;

/** The system's clock plus a jump that the test adds to: waits are real, the time read may leap ahead. */
struct JumpingClock final : Clock
{
    double getMillisecondsHiRes() const noexcept override { return system.getMillisecondsHiRes() + jump.load(); }
    void sleepMs (int milliseconds) noexcept override { system.sleepMs (milliseconds); }
    void sleepUntilMs (double deadlineMs) noexcept override { system.sleepUntilMs (deadlineMs - jump.load()); }
    bool waitForEventMs (juce::WaitableEvent& event, int milliseconds) noexcept override
    {
        return system.waitForEventMs (event, milliseconds);
    }
    void leap (double milliseconds) noexcept { jump = jump.load() + milliseconds; }

    SystemClock system;
    std::atomic<double> jump { 0.0 };
};

using FirmwareFiles::message;

Bytes firmware (int model = 3)
{
    return FirmwareFiles::join ({ message (model, 125, { 1, 2 }), message (model, 126, Bytes (300, 0x11)),
                                  message (model, 126, Bytes (120, 0x22)), message (model, 127, { 0 }) });
}

struct UpdateFirmwareDialog : VirtualUnitStripFixture
{
    void SetUp() override
    {
        VirtualUnitStripFixture::SetUp();
        Clock::install (&jumping);
        savedDelay = gQOR_FX_MIDI_BUFFER_DELAY;
        gQOR_FX_MIDI_BUFFER_DELAY = 2;
        virtualUnit.setVersion (10, 5, 3);
        makePanel();
        MidiManager::getInstance()->pollingEnabled = true;
    }

    void TearDown() override
    {
        gQOR_FX_MIDI_BUFFER_DELAY = savedDelay;
        VirtualUnitStripFixture::TearDown();
    }

    juce::File write (const juce::String& name, const Bytes& bytes)
    {
        const auto file = scratch.getFile().getChildFile (name);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        return file;
    }

    void choose (const juce::File& file)
    {
        DialogService::FileResult result;
        result.file = file;
        dialogs.answerFile (result);
    }

    /** The progress window: the test's clock leaps 250 ms at a time while the unit answers in real time. Before each
        leap, what runs in real time has caught up: the whole file has reached the unit and the protocol's exchange
        with it has ended (it holds a version query back while its exchange with the firmware's status replies runs
        out, 3.3 s, and a query waits for its answer or its timeout). */
    void answerProgress (const Bytes& file, bool abort = false)
    {
        const auto before = virtualUnit.getFirmwareBytes().size();
        dialogs.answerProgress (
            [this, abort, before, size = file.size()] (ProgressPanel& window)
            {
                EXPECT_FALSE (MidiManager::getInstance()->pollingEnabled) << "no polling while the firmware goes out";
                if (abort)
                {
                    window.getCancelButton().triggerClick();
                    EXPECT_TRUE (MessageLoop::runUntil ([&window] { return window.hasEnded(); }));
                    return false;
                }
                auto* protocol = dynamic_cast<QorFxMIDIProtocol2*> (unitProtocol());
                const auto caughtUp = [this, protocol, before, size]
                {
                    if (virtualUnit.getFirmwareBytes().size() < before + size)
                        return false;
                    return protocol == nullptr
                           || ! (protocol->isTimerRunning (QorFxMIDIProtocol2::requestTimeoutTimer)
                                 || protocol->isTimerRunning (QorFxMIDIProtocol2::replyTimeoutTimer)
                                 || protocol->isTimerRunning (QorFxMIDIProtocol2::exchangeEndTimer));
                };
                for (int i = 0; i < 2000 && ! window.hasEnded(); ++i)
                {
                    if (! MessageLoop::runUntil (caughtUp))
                        ADD_FAILURE() << "the unit did not catch up";
                    jumping.leap (250.0);
                    window.poll();
                }
                return window.getEndResult() == 1;
            });
    }

    /** Waits until a version query made after the dialog ended has reached the unit: anything the dialog sent went
        out before it. */
    bool allSent()
    {
        const auto versionQueries = [this]
        {
            int count = 0;
            for (const auto& request : virtualUnit.getRequests())
                count += request.size() > 6 && request[5] == Protocol2Frame::queryVersion ? 1 : 0;
            return count;
        };
        const auto before = versionQueries();
        unitProtocol()->getVersion (-1, -1);
        return MessageLoop::runUntil ([&] { return versionQueries() > before; });
    }

    const ScriptedDialogs::Shown* shownTitled (const juce::String& title) const
    {
        for (const auto& shown : dialogs.getShown())
            if (shown.title == title)
                return &shown;
        return nullptr;
    }

    /** The firmware-update messages that reached the unit. */
    int firmwareRequests() const
    {
        int count = 0;
        for (const auto& request : virtualUnit.getRequests())
            if (request.size() > 6 && request[5] >= 125 && request[5] <= 127)
                ++count;
        return count;
    }

    JumpingClock jumping;
    int savedDelay = 90;
};
} // namespace

TEST_F (UpdateFirmwareDialog, RefusedFilesSayWhyAndPutNoByteOnTheWire)
{
    auto badChecksum = firmware();
    badChecksum[badChecksum.size() - 2] ^= 0x01;
    auto function124 = firmware();
    function124[5] = 124;
    const std::tuple<const char*, juce::File, const char*> cases[] = {
        { "empty", write ("empty.syx", {}), "empty" },
        { "5 bytes", write ("five.syx", { 0xF0, 0x7D, 0, 0, 0xF7 }), "too short" },
        { "another model", write ("brio.syx", firmware (1)), "Brio" },
        { "function 124", write ("f124.syx", function124), "function 124" },
        { "bad checksum", write ("checksum.syx", badChecksum), "checksum" },
        { "unreadable", scratch.getFile().getChildFile ("missing.syx"), "could not be read" },
    };
    for (const auto& [name, file, reason] : cases)
    {
        choose (file);
        dialogs.answer (0);
        strip().showUpdateFirmwareDialog();
        const auto& said = dialogs.getShown().back();
        EXPECT_EQ (said.title, "Updating Firmware...") << name;
        EXPECT_TRUE (said.message.contains (reason)) << name << ": " << said.message;
        EXPECT_TRUE (MidiManager::getInstance()->pollingEnabled) << name << ": polling back on";
        EXPECT_EQ (strip().firmwareImageSize, 0) << name;
    }
    ASSERT_TRUE (allSent());
    EXPECT_EQ (firmwareRequests(), 0);
    EXPECT_TRUE (virtualUnit.getFirmwareBytes().empty());
}

TEST_F (UpdateFirmwareDialog, AGoodFileArrivesWholeAndANewVersionIsASuccess)
{
    virtualUnit.setFirmwareAnswer (VirtualUnit::FirmwareAnswer::newVersion, 10, 6);
    const auto run = firmware();
    choose (write ("good.syx", run));
    dialogs.answer (1); // Send
    answerProgress (run);
    dialogs.answer (0);
    strip().showUpdateFirmwareDialog();

    const auto* ready = shownTitled ("Ready to send firmware...");
    ASSERT_NE (ready, nullptr);
    EXPECT_TRUE (ready->message.startsWith ("MIDI Output : QOR-FX TAVO MIDI 1\nModel : Tavo : Version = 10.05\n"
                                            "Firmware : good.syx : Model = Tavo : File Type = firmware\n\n"))
        << ready->message;
    EXPECT_EQ (shownTitled ("No hardware detected!"), nullptr);
    EXPECT_EQ (virtualUnit.getFirmwareBytes(), run) << "the whole file, as it was";
    const auto& said = dialogs.getShown().back();
    EXPECT_TRUE (said.message.startsWith ("Firmware Update Success!")) << said.message;
    EXPECT_TRUE (said.message.contains ("10.06")) << said.message;
    EXPECT_TRUE (MidiManager::getInstance()->pollingEnabled);
    EXPECT_EQ (strip().firmwareImageSize, 0);
}

TEST_F (UpdateFirmwareDialog, TheSameVersionOrNoAnswerOnlySaysTheTransmissionIsComplete)
{
    for (auto answer : { VirtualUnit::FirmwareAnswer::sameVersion, VirtualUnit::FirmwareAnswer::silent })
    {
        virtualUnit.setFirmwareAnswer (answer);
        choose (write ("good.syx", firmware()));
        dialogs.answer (1);
        answerProgress (firmware());
        dialogs.answer (0);
        strip().showUpdateFirmwareDialog();
        const auto& said = dialogs.getShown().back();
        EXPECT_TRUE (said.message.startsWith ("Firmware transmission complete.")) << said.message;
    }
}

TEST_F (UpdateFirmwareDialog, AbortStopsTheRunAndSaysSo)
{
    choose (write ("good.syx", firmware()));
    dialogs.answer (1);
    answerProgress (firmware(), true);
    dialogs.answer (0);
    strip().showUpdateFirmwareDialog();
    EXPECT_EQ (dialogs.getShown().back().message, "Firmware Update Canceled!");
    EXPECT_TRUE (MidiManager::getInstance()->pollingEnabled);
}

TEST_F (UpdateFirmwareDialog, WithoutAnAnswerTheConfiguredModelIsCheckedAndTheUserStillDecides)
{
    // A file for another model than the configured one is refused before anything is asked.
    virtualUnit.setNextReplyFault (VirtualUnit::Fault::drop, 0, 20);
    choose (write ("brio.syx", firmware (1)));
    dialogs.answer (0);
    strip().showUpdateFirmwareDialog();
    EXPECT_EQ (dialogs.getShown().back().title, "Updating Firmware...");
    EXPECT_TRUE (dialogs.getShown().back().message.contains ("Brio")) << dialogs.getShown().back().message;
    EXPECT_EQ (shownTitled ("No hardware detected!"), nullptr);

    choose (write ("good.syx", firmware()));
    dialogs.answer (0); // "No" to sending without a detected unit
    strip().showUpdateFirmwareDialog();
    const auto* asked = shownTitled ("No hardware detected!");
    ASSERT_NE (asked, nullptr);
    EXPECT_EQ (dialogs.getShown().back().title, "No hardware detected!") << "nothing after No";
    ASSERT_TRUE (allSent());
    EXPECT_EQ (firmwareRequests(), 0);
    EXPECT_TRUE (MidiManager::getInstance()->pollingEnabled);
}

TEST_F (UpdateFirmwareDialog, AConnectionThatChangedSinceTheSummarySendsNothing)
{
    choose (write ("good.syx", firmware()));
    dialogs.onShow = [] (const ScriptedDialogs::Shown& shown)
    {
        if (shown.title == "Ready to send firmware...")
        {
            // The unit's port goes away while the user reads the summary.
            auto* midi = MidiManager::getInstance();
            midi->shutDown();
            midi->setDevices (nullptr);
        }
    };
    dialogs.answer (1); // Send
    dialogs.answer (0);
    strip().showUpdateFirmwareDialog();
    dialogs.onShow = nullptr;
    EXPECT_TRUE (dialogs.getShown().back().message.contains ("Nothing was sent")) << dialogs.getShown().back().message;
    EXPECT_EQ (firmwareRequests(), 0);
    EXPECT_TRUE (virtualUnit.getFirmwareBytes().empty());
}
