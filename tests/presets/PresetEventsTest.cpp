#include "PresetTestSupport.h"

#include "core/QorFxFilter.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "midi/Protocol2Buffers.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "midi/QorFxMidiProtocolHost.h"
#include "presets/PresetStore.h"
#include "presets/QorFxSyncAndBackupThread.h"
#include "support/VirtualUnit.h"
#include "unitmodel2/Protocol2Effects.h"

namespace
{
std::vector<uint8_t> presetImage2 (int number, const juce::String& name)
{
    return AssetUtilities::getInstance()->createEmptyAsset (SysexTypes::PRESET2, number, name);
}

void putReceivedDump (const std::vector<uint8_t>& image)
{
    const juce::ScopedLock sl (getDumpBufferLock());
    std::copy (image.begin(), image.end(), gPatchBuff2);
}

/** The manager with a filter (the editor's mode) and the second-generation model, talking to a RecordingUnit. */
struct PresetEventsFixture : PresetFixture
{
    std::unique_ptr<QorFxFilter> filter;

    void SetUp() override
    {
        PresetFixture::SetUp();
        filter = std::make_unique<QorFxFilter>();
        gQOR_FX_MODEL_NUM = 3;
        PROTOCOL2::initEffects();
        manager->setFilter (filter.get());
        manager->setProtocol (&unit);
    }

    void TearDown() override
    {
        manager->setFilter (nullptr);
        PresetFixture::TearDown();
        filter.reset();
    }
};
} // namespace

TEST_F (PresetEventsFixture, AReceivedPresetIsLoadedWhenTheEditorWaitsForIt)
{
    putReceivedDump (presetImage2 (4, "From Unit"));
    manager->setCurrentPresetIndex (5);
    unit.announce (121);
    EXPECT_NE (manager->getPresetNames()[4].trimEnd(), "From Unit") << "a dump nobody asked for is not loaded";

    manager->awaitingUnit = true;
    unit.announce (121);
    EXPECT_EQ (manager->getPresetNames()[4].trimEnd(), "From Unit");
    EXPECT_FALSE (manager->awaitingUnit);
    EXPECT_EQ (std::vector<uint8_t> (manager->getEditBuff2(), manager->getEditBuff2() + 6487),
               presetImage2 (4, "From Unit"));
}

TEST_F (PresetEventsFixture, OnlyTheDumpOfThePresetAskedForIsLoaded)
{
    manager->setCurrentPresetIndex (5);
    const auto before = manager->getPresetNames()[4];

    // A sync reads bank A from its first preset on while the editor still waits for preset 5: no dump of it is the
    // recall, and the wait is over.
    putReceivedDump (presetImage2 (0, "Slot Zero"));
    manager->awaitingUnit = true;
    gQOR_FX_SYNC_AND_BACKUP_RUNNING = 1;
    unit.announce (121);
    gQOR_FX_SYNC_AND_BACKUP_RUNNING = 0;
    EXPECT_EQ (manager->getPresetNames()[4], before) << "a sync's dump is not the recall";
    EXPECT_FALSE (manager->awaitingUnit);

    // Without a sync, another preset's dump is not taken for preset 5 either; preset 5's own dump is.
    manager->awaitingUnit = true;
    unit.announce (121);
    EXPECT_EQ (manager->getPresetNames()[4], before) << "slot 0's dump is not preset 5";
    EXPECT_TRUE (manager->awaitingUnit) << "preset 5 is still to come";
    putReceivedDump (presetImage2 (4, "Preset Five"));
    unit.announce (121);
    EXPECT_EQ (manager->getPresetNames()[4].trimEnd(), "Preset Five");
    EXPECT_FALSE (manager->awaitingUnit);

    // The unit's edit buffer answers a recall of whatever it plays.
    putReceivedDump (AssetUtilities::getInstance()->createEmptyAsset (SysexTypes::PRESET2, -1, "Edit Buffer"));
    manager->awaitingUnit = true;
    unit.announce (121);
    EXPECT_EQ (manager->getPresetNames()[4].trimEnd(), "Edit Buffer");
}

TEST_F (PresetEventsFixture, AFailedDumpIsAskedForOnceMore)
{
    manager->unitIdentified = true;
    manager->setCurrentPresetIndex (9);
    gQOR_FX_DUMP_RETRY_COUNT = 0;

    manager->awaitingUnit = true;
    unit.announce (121, 5);
    EXPECT_EQ (unit.recalls, std::vector<int> { 9 }) << "asked again for the stored preset";
    EXPECT_TRUE (manager->dumpRetryPending);

    manager->awaitingUnit = true;
    unit.announce (121, 5);
    EXPECT_EQ (unit.recalls, std::vector<int> { 9 }) << "a second failure is not repeated";

    putReceivedDump (presetImage2 (8, "Good"));
    manager->awaitingUnit = true;
    unit.announce (121, 0);
    EXPECT_FALSE (manager->dumpRetryPending) << "a good dump ends the retry";
}

TEST_F (PresetEventsFixture, AVersionReplyIdentifiesTheUnitOnlyWithOurIdentifier)
{
    struct Case
    {
        iQorFxMidiProtocol::QFXVERSIONINFO version;
        bool identified;
    };
    const Case cases[] = { { { gQOR_FX_SYSEX_ID, 3, 7, 4 }, true },
                           { { gQOR_FX_SYSEX_ID + 1, 3, 7, 4 }, false },
                           { { gQOR_FX_SYSEX_ID, -1, 7, 4 }, false },
                           { { gQOR_FX_SYSEX_ID, 3, 0, 4 }, false } };
    for (const auto& c : cases)
    {
        unit.version = c.version;
        unit.announce (8);
        EXPECT_EQ (manager->unitIdentified, c.identified) << c.version.sysexID << " " << c.version.modelNum;
    }
    EXPECT_EQ (manager->getModelNumber(), 3);
}

TEST_F (PresetEventsFixture, TheUnitsAcknowledgementOpensAPresetSavedToANewLocation)
{
    openBankSource ("ack.syx", "A");
    manager->setCurrentPresetIndex (2);
    manager->targetPresetNumber = 33;
    manager->newLocationConfirmed = true;
    manager->openAfterSave = true;
    manager->awaitingUnit = true;
    unit.status = { 121, 0 };
    unit.announce (100);
    EXPECT_EQ (unit.programs, std::vector<int> { 33 });
    EXPECT_EQ (manager->getCurrentPresetIndex(), 33);
    EXPECT_FALSE (manager->newLocationConfirmed);
    EXPECT_FALSE (manager->openAfterSave);
    EXPECT_FALSE (manager->awaitingUnit);
    EXPECT_FALSE (manager->hasChanged());
    EXPECT_TRUE (manager->wasLoaded());

    unit.programs.clear();
    manager->newLocationConfirmed = true;
    unit.status = { 121, 3 }; // refused: nothing happens
    unit.announce (100);
    EXPECT_TRUE (unit.programs.empty());
    EXPECT_TRUE (manager->newLocationConfirmed);
}

TEST_F (PresetEventsFixture, ADatabaseChangeReloadsTheEditedPresetOnlyWhenItsBytesChanged)
{
    gQOR_FX_MODEL_NUM = 1;
    openBankSource ("watched.syx", "W");
    manager->recallPreset (3, PresetManager::currentSource, -1);
    auto* db = manager->getCurrentlyLoadedDatabase();

    db->selectAll (false);
    db->setSelected (9, true); // another preset: nothing
    manager->changeListenerCallback (db);
    EXPECT_EQ (manager->getRequestedRecall(), 3);
    EXPECT_EQ (manager->getCurrentPresetIndex(), 3);

    db->selectAll (false);
    db->setSelected (2, true);
    auto renamed = AssetDBFixtures::preset1 (2, "Renamed Only");
    db->getAsset (2, AssetTypes::ANY)->setSysexData (renamed.data(), (int) renamed.size(), true, false);
    manager->changeListenerCallback (db);
    EXPECT_EQ (manager->getPresetName(), "W 2") << "a new name alone is no change of the settings";

    auto changed = renamed;
    changed[9 + 2 * 300] ^= 0x01; // one nibble of the data
    ASSERT_TRUE (AssetUtilities::getInstance()->updateAssetChecksumInSysex (changed));
    db->getAsset (2, AssetTypes::ANY)->setSysexData (changed.data(), (int) changed.size(), true, false);
    manager->changeListenerCallback (db);
    EXPECT_EQ (manager->getPresetName(), "Renamed Only") << "reloaded";
    EXPECT_TRUE (std::equal (changed.begin(), changed.end(), manager->getPresetBuffer()));
}

TEST_F (PresetEventsFixture, TimersGiveUpWhenWhatTheyWaitForNeverComes)
{
    // A folder source whose database never reports loaded: the preset is recalled from what there is.
    manager->presetFolderPath = workspace.root.getChildFile ("gone").getFullPathName() + "/";
    manager->setSourceMode (PresetManager::presetFolderSource, false);
    manager->setCurrentPresetIndex (4);
    manager->startBoundedTimer (PresetManager::sourceLoadTimer, 5, PresetManager::databaseWaitBoundMs);
    MessageLoop::runPosted();
    EXPECT_TRUE (manager->isTimerOn (PresetManager::sourceLoadTimer)) << "still waiting";
    clock.advanceMs (PresetManager::databaseWaitBoundMs + 1);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! manager->isTimerOn (PresetManager::sourceLoadTimer); }));

    manager->startBoundedTimer (PresetManager::openSavedTimer, 5, PresetManager::databaseWaitBoundMs);
    clock.advanceMs (PresetManager::databaseWaitBoundMs + 1);
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! manager->isTimerOn (PresetManager::openSavedTimer); }));
}

//======================================================================================================================
// With the second-generation protocol on a loopback port and the virtual unit at its far end.

namespace
{
const juce::String portName = "QOR-FX TAVO MIDI 1";

struct UnitOnLoopback : PresetEventsFixture
{
    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& device = backend.addDevice (portName);
    VirtualUnit virtualUnit { device };
    MidiDeviceManager devices { backend };
    std::unique_ptr<QorFxMIDIProtocol2> protocol;

    void SetUp() override
    {
        PresetEventsFixture::SetUp();
        gQOR_FX_MIDI_BUFFER_DELAY = 1;
        gQOR_FX_MIDI_POLLING_ENABLED_CPU = 0;
        gQOR_FX_QOR_FX_DEVICE_UID = 1;
        devices.setMidiInputEnabled (portName, true, 1);
        devices.setMidiOutputEnabled (portName, true, 1);
        protocol = std::make_unique<QorFxMIDIProtocol2> (devices, nullptr);
        protocol->setOwner (nullptr);
        manager->setProtocol (protocol.get());
        protocol->addChangeListener (manager.get());
        for (int preset = 0; preset < 8; ++preset)
            virtualUnit.setPresetImage (preset, presetImage2 (preset, "Unit " + juce::String (preset)));
    }

    void TearDown() override
    {
        protocol->removeChangeListener (manager.get());
        manager->setProtocol (&unit);
        protocol->shutDown();
        protocol.reset();
        MessageLoop::runPosted();
        PresetEventsFixture::TearDown();
    }
};
} // namespace

TEST_F (UnitOnLoopback, APresetChangeMadeOnTheUnitIsFollowed)
{
    openUnitSource();
    manager->unitIdentified = true;
    gQOR_FX_FOLLOW_QORFXTAVO_PRESET_CHANGES = 1;
    gQOR_FX_FIRMWARE_VERSION_MAJOR = 7;
    manager->setCurrentPresetIndex (1);
    putReceivedDump (presetImage2 (0, "Before"));

    virtualUnit.changePresetOnUnit (5);
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        {
            return manager->getCurrentPresetIndex() == 6 && ! manager->awaitingUnit
                   && ! manager->isTimerOn (PresetManager::followTimer);
        }));
    EXPECT_EQ (manager->getPresetNames()[5].trimEnd(), "Unit 5");
    EXPECT_EQ (manager->unitPresetNumber, 6);
    EXPECT_FALSE (manager->presetChangeFromUnit);
    EXPECT_FALSE (filter->isSuspended());
}

// The start-up opens the unit as source and loads the preset it holds: nothing is edited yet, so the preset shows
// unchanged (the EDIT light off), where a later recall of the unit's edit buffer marks it changed.
TEST_F (UnitOnLoopback, TheSmartStartupLoadsTheUnitsPresetUnchanged)
{
    auto* assets = AssetManager::getInstance();
    for (int bank = 0; bank < 3; ++bank)
    {
        auto db = assets->getQorFxBankDB (bank);
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return db->getNumItems() == 128; }));
    }
    manager->unitIdentified = true;
    manager->smartStartupPending = true;
    protocol->getProgramNumber();
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        {
            return ! manager->smartStartupPending && manager->getSourceMode() == PresetManager::unitSource
                   && manager->lastRecallType == PresetManager::unit;
        }));
    EXPECT_TRUE (manager->awaitingUnit) << "the unit's preset is asked for";
    EXPECT_FALSE (manager->hasChanged());

    manager->awaitingUnit = false;
    manager->recallPreset (manager->getCurrentPresetIndex(), PresetManager::unit, -1);
    EXPECT_TRUE (manager->hasChanged()) << "the user's recall of the edit buffer";
}

TEST_F (UnitOnLoopback, AVersionQueryFallingDueWhileARecallWaitsForItsPresetWaitsForThePreset)
{
    openUnitSource();
    manager->unitIdentified = true;
    ASSERT_EQ (manager->recallPreset (3, PresetManager::unit2, -1), 1);
    ASSERT_TRUE (manager->awaitingUnit);

    // The version query that follows the unit's cabinet names falls due once the preset has arrived but before the
    // editor took it: asked now, its reply would come in the same turn of the message loop and take the preset's place.
    ASSERT_TRUE (backend.waitUntilDelivered());
    const auto requestsBefore = virtualUnit.getNumRequests();
    manager->startTimerWithId (PresetManager::versionTimer, 2000);
    manager->timerCallback (PresetManager::versionTimer);
    ASSERT_TRUE (backend.waitUntilDelivered());
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! manager->awaitingUnit; }));
    EXPECT_EQ (manager->getCurrentPresetIndex(), 3);
    EXPECT_EQ (manager->getPresetName().trimEnd(), "Unit 2");

    // Once the preset is in, the query goes out.
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        {
            for (const auto& request : virtualUnit.getRequests())
                if (request.size() > 5 && request[5] == Protocol2Frame::queryVersion)
                    return true;
            return false;
        }));
    EXPECT_GT (virtualUnit.getNumRequests(), requestsBefore);
}

TEST_F (UnitOnLoopback, AUnitOfTheOtherGenerationIsNotIdentifiedByThisGenerationsProtocol)
{
    openUnitSource();
    const auto heard = [this] (int model)
    {
        protocol->getVersion (-1, -1);
        return MessageLoop::runUntil ([this, model] { return manager->versionInfo.modelNum == model; });
    };

    // A first-generation unit answers the second generation's version query: no recall may go to it in the second
    // generation's frames before the connection manager put the first generation's protocol in place.
    virtualUnit.setVersion (2, 5, 1);
    ASSERT_TRUE (heard (1));
    EXPECT_FALSE (manager->unitIdentified);
    const auto requests = virtualUnit.getNumRequests();
    EXPECT_EQ (manager->recallPreset (2, PresetManager::unit2, -1), 0);
    EXPECT_EQ (virtualUnit.getNumRequests(), requests);

    virtualUnit.setVersion (3, 4, 3);
    ASSERT_TRUE (heard (3));
    EXPECT_TRUE (manager->unitIdentified);

    // The protocol is replaced (another unit, another generation): what the old one heard identifies nothing. A smart
    // start-up's recall at the replacement went to whatever unit answers next, in the old unit's frames.
    manager->changeMidiCallback();
    EXPECT_FALSE (manager->unitIdentified);
}

TEST_F (UnitOnLoopback, ProgramNumbersOutsideTheUnitsPresetsAreIgnored)
{
    openUnitSource();
    gQOR_FX_FOLLOW_QORFXTAVO_PRESET_CHANGES = 1;
    const int before = manager->unitPresetNumber;
    virtualUnit.changePresetOnUnit (500);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return protocol->programNumber.load() == 500; }));
    MessageLoop::runFor (50);
    EXPECT_EQ (manager->unitPresetNumber, before);
    EXPECT_FALSE (manager->presetChangeFromUnit);
    EXPECT_FALSE (manager->isTimerOn (PresetManager::followTimer));
}

TEST_F (UnitOnLoopback, AFollowThatNeverGetsItsPresetEndsAfterItsBound)
{
    openUnitSource();
    manager->unitIdentified = true;
    gQOR_FX_FOLLOW_QORFXTAVO_PRESET_CHANGES = 1;
    putReceivedDump (presetImage2 (0, "Before"));
    virtualUnit.setNextReplyFault (VirtualUnit::Fault::drop, 0, 1000); // the unit sends no preset
    virtualUnit.changePresetOnUnit (3);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return manager->presetChangeFromUnit; }));
    MessageLoop::runFor (700);
    EXPECT_TRUE (manager->isTimerOn (PresetManager::followTimer));
    clock.advanceMs (PresetManager::followBoundMs + 1);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! manager->isTimerOn (PresetManager::followTimer); }));
    EXPECT_FALSE (manager->presetChangeFromUnit);
}

TEST_F (UnitOnLoopback, StoringBackIntoTheUnitWithTheSaveButtonLetsItSaveItsOwnEditBuffer)
{
    openUnitSource();
    virtualUnit.setPresetImage (-1, presetImage2 (-1, "Edit Buffer"));
    manager->setCurrentPresetIndex (12);
    EXPECT_TRUE (manager->storePreset (-1, PresetManager::currentSource, 0));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return virtualUnit.getPresetImage (11).size() == 6487u; }));
    EXPECT_EQ (AssetDBFixtures::nameOf (virtualUnit.getPresetImage (11)), "Edit Buffer")
        << "no image was sent: the unit stored what it holds";
}

TEST_F (UnitOnLoopback, AStoreTheUnitRefusesOrNeverAnswersIsReportedOnceAndThePresetStaysEdited)
{
    openUnitSource();
    struct Case
    {
        const char* name;
        int remote; // 0: the Save button (the unit saves its edit buffer), -1: Ctrl+S (the image is sent)
        bool silent;
        const char* message;
    };
    const Case cases[] = {
        { "image refused by a busy unit", -1, false, PresetStore::refusedText },
        { "image never answered", -1, true, PresetStore::unconfirmedText },
        { "save of its edit buffer refused by a busy unit", 0, false, PresetStore::refusedText },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        virtualUnit.setPresetImage (-1, presetImage2 (-1, "Edit Buffer"));
        manager->setCurrentPresetIndex (12);
        manager->setPresetName ("Edited Here");
        ASSERT_TRUE (manager->hasChanged());
        if (c.silent)
        {
            virtualUnit.setStepLimit (virtualUnit.getNumRequests());
        }
        else
        {
            gQOR_FX_MIDI_RESPONSE_TIMEOUT = 1000000000; // only the unit's answer ends the wait
            virtualUnit.setNextReplyFault (VirtualUnit::Fault::refuse, 0, 1000);
        }
        dialogs.answer (1);
        const auto shownBefore = dialogs.getShown().size();

        EXPECT_TRUE (manager->storePreset (-1, PresetManager::currentSource, c.remote));
        ASSERT_TRUE (MessageLoop::runUntil (
            [&]
            {
                if (c.silent)
                    clock.advanceMs (100); // the reply wait passes
                return dialogs.getShown().size() > shownBefore;
            }));
        EXPECT_TRUE (dialogs.getShown().back().message.startsWith (c.message)) << dialogs.getShown().back().message;
        EXPECT_TRUE (manager->hasChanged()) << "the EDIT light stays on";
        EXPECT_NE (manager->getPresetState (11), 2);
        if (c.remote < 0)
        {
            EXPECT_TRUE (virtualUnit.getPresetImage (11).empty()) << "the unit holds nothing new";
        }

        clock.advanceMs (2 * PresetStore::confirmationWaitMs());
        MessageLoop::runFor (10 * Clock::steppedClockLookMs);
        EXPECT_EQ (dialogs.getShown().size(), shownBefore + 1) << "said once";

        virtualUnit.setNextReplyFault (VirtualUnit::Fault::none, 0, 0);
        virtualUnit.setStepLimit (1 << 30);
        gQOR_FX_MIDI_RESPONSE_TIMEOUT = 0;
    }

    // The unit answering again takes the next store, and the preset is stored.
    manager->setCurrentPresetIndex (14);
    manager->setPresetName ("Stored At Last");
    EXPECT_TRUE (manager->storePreset (-1, PresetManager::currentSource, -1));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! manager->hasChanged(); }));
    EXPECT_EQ (AssetDBFixtures::nameOf (virtualUnit.getPresetImage (13)), "Stored At Last");
    EXPECT_EQ (manager->getPresetState (13), 2);
}

TEST_F (UnitOnLoopback, APresetTheUnitChangesToByItselfCountsAsAPresetLoad)
{
    // Work queued for the edited preset (the X/Y steps of a linked block) learns from the count that the unit moved
    // on, from its front panel or a foot controller, even when the editor does not follow it.
    openUnitSource();
    gQOR_FX_FOLLOW_QORFXTAVO_PRESET_CHANGES = 0;
    virtualUnit.changePresetOnUnit (2);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return manager->unitPresetNumber == 3; }));
    const auto loads = manager->getPresetLoadCount();
    virtualUnit.changePresetOnUnit (4);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return manager->unitPresetNumber == 5; }));
    EXPECT_NE (manager->getPresetLoadCount(), loads);
}
