/*
 * Drives the first-generation transfer host against a virtual unit on a loopback port and checks
 * its job state, progress counts, timeout interval and the requests it sends. Some tests write the
 * host's flags directly; others start a job and then look at the flags, the protocol's callback
 * lock or what reached the unit. Jobs pick their items from the asset databases, so those tests
 * reload the databases in a scratch workspace and wait for the entries before they launch
 * anything. The settings the host reads are process-wide globals, which a test sets before it
 * calls the host.
 */
#include "midi/QorFxMidiProtocolHost.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/TestWorkspace.h"
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiDeviceManager.h"
#include "midi/Protocol1Frame.h"
#include "support/MessageLoop.h"
#include "support/VirtualUnit1.h"

#include <gtest/gtest.h>

namespace
{
const juce::String portName = "Qor-Fx MIDI 1";

/** The first-generation host with its job state in reach of the tests. */
struct ExposedHost : QorFxMidiProtocolHost
{
    using QorFxMidiProtocolHost::currentDownloadPreset;
    using QorFxMidiProtocolHost::currentUploadPreset;
    using QorFxMidiProtocolHost::itemFlags;
    using QorFxMidiProtocolHost::QorFxMidiProtocolHost;
};

// The member order matters: the device lives in the backend, and the unit and the port manager
// refer to them. Members are destroyed in reverse order, so the host goes before the ports it was
// given.
struct HostFixture : testing::Test
{
    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& device = backend.addDevice (portName);
    VirtualUnit1 unit { device };
    MidiDeviceManager ports { backend };
    std::unique_ptr<ExposedHost> host;

    void SetUp() override
    {
        // The settings and both port directions are in place before the host is made. Running the
        // posted messages afterwards lets whatever the setup queued be handled before the test
        // body starts.
        gQOR_FX_MODEL_NUM = 1;
        gQOR_FX_MIDI_BUFFER_DELAY = 1;
        gQOR_FX_QOR_FX_DEVICE_UID = 1;
        ports.setMidiInputEnabled (portName, true, 1);
        ports.setMidiOutputEnabled (portName, true, 1);
        host = std::make_unique<ExposedHost> (1, ports, nullptr);
        MessageLoop::runPosted();
    }

    void TearDown() override
    {
        // The host is deleted while the ports still exist, and messages left in the queue are then
        // handled before the fixture's members go.
        host.reset();
        MessageLoop::runPosted();
    }
};
} // namespace

TEST_F (HostFixture, IsTheFirstGenerationHostOfItsProtocol)
{
    EXPECT_EQ (host->getProtocolVersion(), 1);
    EXPECT_EQ (host->getModelNum(), 1);
    ASSERT_NE (host->getMidi(), nullptr);
    EXPECT_EQ (host->getMidi()->getProtocol(), 1);
    EXPECT_EQ (host->getCachedCabName (0), juce::String());
    EXPECT_EQ (host->getCachedPresetName (0), juce::String());
    EXPECT_EQ (host->getCurrentPresetUploadIndex(), -1);

    host->shutDown(); // the protocol object stays until the host goes: clients may still hold it
    EXPECT_NE (host->getMidi(), nullptr);
}

TEST_F (HostFixture, ProgressCountsAreThePositionOfTheCurrentItem)
{
    EXPECT_EQ (host->getDownloadTotal(), 0);
    EXPECT_EQ (host->getDownloadPercent(), 0);

    // Three flagged slots make a total of 3. With neither a download nor an upload slot set, the
    // count equals the total.
    host->itemFlags[3] = host->itemFlags[7] = host->itemFlags[9] = 1;
    EXPECT_EQ (host->getDownloadTotal(), 3);
    EXPECT_EQ (host->getDownloadCount(), 3); // no current item
    EXPECT_GT (host->getDownloadPercent(), 0);

    // Slot 7 is the second of the flagged slots 3, 7 and 9, so the count is 2: a position among
    // the flags, not a slot number.
    host->currentDownloadPreset = 7;
    EXPECT_EQ (host->getDownloadCount(), 2);
    host->currentDownloadPreset = -1;
    // With the download slot back at -1 the upload slot decides the count: 9 is the third flagged
    // slot, and 3 below is the first.
    host->currentUploadPreset = 9;
    EXPECT_EQ (host->getDownloadCount(), 3);
    host->currentUploadPreset = 3;
    EXPECT_EQ (host->getDownloadCount(), 1);
    EXPECT_EQ (host->getDownloadPercent(), 3);

    host->stopAllMidiTransfers();
    EXPECT_EQ (host->getDownloadTotal(), 0);
    EXPECT_EQ (host->getDownloadPercent(), 0);
    EXPECT_EQ (host->getCurrentPresetUploadIndex(), -1);
}

TEST_F (HostFixture, TheWatchdogIntervalFollowsTheModelAndThePacketPause)
{
    const struct
    {
        // The expected values agree with 55 times the pause and at least 4000 for models 0 and 1
        // (55 * 90 = 4950, but 55 * 50 = 2750 gives 4000). For model 3 they agree with 70 times
        // the pause and at least 5000 (70 * 90 = 6300), and with a flat 5000 on direct USB,
        // whatever the pause.
        int model, delay, usb, expected;
    } cases[] = {
        { 1, 50, 0, 4000 }, { 1, 90, 0, 4950 }, { 0, 90, 1, 4950 },  { 3, 90, 0, 6300 },
        { 3, 90, 1, 5000 }, { 3, 50, 0, 5000 }, { 3, 200, 1, 5000 },
    };
    for (const auto& c : cases)
    {
        // One host serves all cases, so the interval has to be worked out from the settings at
        // each call and not kept from construction.
        gQOR_FX_MODEL_NUM = c.model;
        gQOR_FX_MIDI_BUFFER_DELAY = c.delay;
        gQOR_FX_MIDI_USB_DIRECT_CONNECT = c.usb;
        EXPECT_EQ (host->getTimeoutDelay(), c.expected) << c.model << " " << c.delay << " " << c.usb;
    }
}

TEST_F (HostFixture, TheFirstGenerationHasNoGlobalBlocksInUse)
{
    // Negative effect and slot numbers are among the pairs: they must give false like the rest.
    for (const auto& [effect, slot] :
         { std::pair { 0, 0 }, { 120, 3 }, { 170, 9 }, { 171, 0 }, { 0, 10 }, { -1, 0 }, { 0, -1 } })
        EXPECT_FALSE (host->isGlobalBlockinUse (effect, slot)) << effect << "/" << slot;
}

TEST_F (HostFixture, AJobWithNothingFlaggedEndsAtOnceAndFreesTheLock)
{
    TestWorkspace workspace;
    AssetManager::getInstance()->reloadDefaultDBs (true);
    auto bank = AssetManager::getInstance()->getQorFxBankDB (0);
    ASSERT_TRUE (
        MessageLoop::runUntil ([&bank] { return bank->getNumItems() == 128; }, MessageLoop::unitCachesLimitMs));
    // With no preset selected, the job launched below finds nothing to flag.
    bank->selectAll (false);

    auto* protocol = host->getMidi();
    // The lock is taken for the host before the launch, so that the test can see the job give it
    // back.
    ASSERT_TRUE (protocol->getCallbackLock (host.get()));
    host->itemFlags[4] = 1; // left over from an earlier job
    host->downloadSelectedPresetsFromHardware (0, nullptr);

    // Ending at once still has to undo everything: the lock has no owner, the old flag on slot 4
    // is gone and no watchdog is left running.
    EXPECT_EQ (protocol->getCallbackLockOwner(), nullptr);
    EXPECT_EQ (host->getDownloadTotal(), 0);
    EXPECT_FALSE (host->isDownloadingPreset());
    EXPECT_FALSE (host->isTimerRunning (QorFxMidiProtocolHost::watchdogTimer));
    // The loop runs for a while first, so that a request sent by mistake has time to reach the
    // unit and be counted.
    MessageLoop::runFor (50);
    EXPECT_EQ (unit.getNumRequests(), 0);
    AssetManager::getInstance()->reloadDefaultDBs (true);
}

TEST_F (HostFixture, AWatchdogTickWithoutATransferOnlyStopsTheWatchdog)
{
    // The interval is far longer than the test, so the only tick is the one called by hand on the
    // next line.
    host->startTimer (QorFxMidiProtocolHost::watchdogTimer, 100000);
    host->timerCallback (QorFxMidiProtocolHost::watchdogTimer);
    EXPECT_FALSE (host->isTimerRunning (QorFxMidiProtocolHost::watchdogTimer));
    MessageLoop::runFor (50);
    EXPECT_EQ (unit.getNumRequests(), 0); // no version query
}

TEST_F (HostFixture, TheFirstUserCabinetIsSentAsCabinetOne)
{
    TestWorkspace workspace;
    AssetManager::getInstance()->reloadDefaultDBs (true);
    auto cabs = AssetManager::getInstance()->getQorFxCabDB();
    ASSERT_TRUE (MessageLoop::runUntil ([&cabs] { return cabs->getNumItems() == 10; }));
    cabs->selectAll (false);
    cabs->setSelected (0, true);

    host->uploadSelectedCabsToHardware();
    ASSERT_TRUE (MessageLoop::runUntil (
        [this]
        {
            // The size check comes first because byte 5, the command, and byte 6, the cabinet
            // number, are read.
            for (const auto& request : unit.getRequests())
                if (request.size() > 6 && request[5] == Protocol1Frame::cabReceive)
                    return true;
            return false;
        }));
    for (const auto& request : unit.getRequests())
    {
        if (request.size() > 6 && request[5] == Protocol1Frame::cabReceive)
        {
            // Entry 0 of the database goes out as number 1: the cabinet numbers in the frame count
            // from one.
            EXPECT_EQ (request[6], 1);
        }
    }
    // The wait ends at the first cabinet frame, so the upload may still be under way. The host
    // goes before the databases are reloaded.
    host.reset();
    AssetManager::getInstance()->reloadDefaultDBs (true);
}

TEST_F (HostFixture, PresetJobsTakeTheirSlotsFromTheDatabaseFlags)
{
    TestWorkspace workspace;
    AssetManager::getInstance()->reloadDefaultDBs (true);
    auto bank = AssetManager::getInstance()->getQorFxBankDB (1);
    ASSERT_TRUE (
        MessageLoop::runUntil ([&bank] { return bank->getNumItems() == 128; }, MessageLoop::unitCachesLimitMs));
    for (int slot = 0; slot < 128; ++slot)
    {
        // Slot 2 is neither synced nor changed, 5 is changed but not synced, 9 is synced, changed
        // and selected, and 40 is synced and selected. The overlaps show that each job looks at
        // its own flags: 5 is not unknown although it is unsynced, and 9 belongs to two jobs.
        auto* info = bank->getAssetInfo (slot, AssetTypes::ANY);
        info->isSyncd = slot != 2 && slot != 5;
        info->isChanged = slot == 5 || slot == 9;
        info->isSelected = slot == 9 || slot == 40;
    }

    const struct
    {
        const char* name;
        void (QorFxMidiProtocolHost::*launch) (int, AssetDB*);
        std::vector<int> slots;
    } cases[] = {
        { "unknown: neither synced nor changed", &QorFxMidiProtocolHost::downloadUknownPresetsFromHardware, { 2 } },
        { "changed", &QorFxMidiProtocolHost::downloadChangedPresetsFromHardware, { 5, 9 } },
        { "selected", &QorFxMidiProtocolHost::downloadSelectedPresetsFromHardware, { 9, 40 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Clears the slots flagged by the case before, which would otherwise show up in this one.
        host->stopAllMidiTransfers();
        (host.get()->*c.launch) (1, nullptr);
        std::vector<int> flagged;
        for (int slot = 0; slot < 128; ++slot)
            if (host->itemFlags[(size_t) slot] != 0)
                flagged.push_back (slot);
        EXPECT_EQ (flagged, c.slots);
        // The job starts at its lowest flagged slot, which is why the count below is 1.
        EXPECT_EQ (host->currentDownloadPreset, c.slots.front());
        EXPECT_EQ (host->getCurrentBank(), 1);
        EXPECT_EQ (host->getDownloadCount(), 1);
    }
    host->stopAllMidiTransfers();
    AssetManager::getInstance()->reloadDefaultDBs (true);
}
