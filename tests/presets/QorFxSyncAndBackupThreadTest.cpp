/*
 * Plays whole sync-and-backup runs against virtual units of both hardware generations, with
 * scripted dialogs in the user's place. A test queues the dialogs' answers first and then calls
 * runThread, which comes back after the progress window and the closing message box have been
 * answered. What the run did is then read from its result and failed banks, the last message
 * shown, the backup files, the bank databases with their cache files, and the requests the unit
 * recorded. Settings such as the model, the firmware and the reply timeout are globals, so they
 * have to be set before the run starts.
 */
#include "presets/QorFxSyncAndBackupThread.h"

#include "AssetManager/database/AssetDBFixtures.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/PresetFixtures.h"
#include "framework/Clock.h"
#include "midi/Protocol1Frame.h"
#include "midi/QorFxMidiProtocolHost.h"
#include "midi/SecondGenerationHost.h"
#include "support/LabelText.h"
#include "support/MessageLoop.h"
#include "support/VirtualUnit1.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
constexpr int bypassFunction = 30;

/** A clock of its own for the run's pauses, so that the two-second and one-second waits pass at once. */
struct ClockScope
{
    ManualClock clock;
    ClockScope() { Clock::install (&clock); }
    // The installed clock is a member of this object, so it is taken out before the member is
    // destroyed; otherwise the global would point to a dead clock.
    ~ClockScope() { Clock::install (nullptr); }
};

/** The progress window runs until the run ends it; then the message box that tells the outcome. */
void answerTheRun (ScriptedDialogsScope& dialogs,
                   std::function<void (QorFxSyncAndBackupThread::ProgressWindow&)> meanwhile = {})
{
    // Answers are used in the order they are queued: first the progress window, then the message
    // box. Both must be queued before runThread is called, as the call itself asks for them.
    dialogs.dialogs.answerModal (
        [meanwhile] (juce::Component& content)
        {
            auto* window = dynamic_cast<QorFxSyncAndBackupThread::ProgressWindow*> (&content);
            if (window == nullptr)
            {
                ADD_FAILURE() << "not the progress window";
                return 0;
            }
            if (meanwhile)
                meanwhile (*window);
            // The wait keeps the message loop going while the run's thread works. A run that never
            // ends fails here after 60000 ms instead of hanging the test.
            EXPECT_TRUE (MessageLoop::runUntil ([window] { return window->hasEnded(); }, 60000));
            return window->getEndResult();
        });
    dialogs.dialogs.answer (0);
}

/** The second-generation host and virtual unit at firmware 5.04, which cycles through the presets while a bank is
    read; bank A of the unit holds 128 presets. */
struct SyncAndBackup : SecondGenerationHost::Fixture
{
    ClockScope clock;
    int result = -1;

    void SetUp() override
    {
        Fixture::SetUp();
        // The global and the unit's own version are set alike, to 5 and 4, so that the program and
        // the unit agree on the firmware.
        gQOR_FX_FIRMWARE_VERSION_MINOR = 4;
        unit.setVersion (5, 4);
        // The fixed seed gives the unit the same 128 presets every time, so a failure can be
        // repeated.
        std::mt19937 random (7);
        for (int slot = 0; slot < 128; ++slot)
        {
            const auto words = PresetFixtures::presetWords2 (random, 1, PresetFixtures::shortEffectList(), false);
            unit.setPresetImage (slot, AssetUtilities::getInstance()->createSysex2FromPresetData (words, slot, false));
        }
        // Drops what was recorded during the setup, so that a test can expect an empty list when
        // its run sends nothing.
        unit.clearRequests();
    }

    // The checks come before the base fixture is taken down. An unused answer means that a dialog
    // the test counted on never appeared, and a running count other than 0 means that a run did
    // not sign off.
    void TearDown() override
    {
        EXPECT_FALSE (dialogs.dialogs.hasUnusedAnswers());
        EXPECT_EQ (gQOR_FX_SYNC_AND_BACKUP_RUNNING.load(), 0);
        Fixture::TearDown();
    }

    void letTheRunEnd (std::function<void (QorFxSyncAndBackupThread::ProgressWindow&)> meanwhile = {})
    {
        answerTheRun (dialogs, std::move (meanwhile));
    }

    // Looks only in the backup folder itself, not in folders below it, and counts nothing but .syx
    // files.
    juce::Array<juce::File> backups() const
    {
        return workspace.place (9).findChildFiles (juce::File::findFiles, false, "*.syx");
    }

    /** The bypass modes sent to the unit, in order. */
    std::vector<int> bypassModesSent() const
    {
        // A request counts when its byte 5 is the bypass function, 30; byte 6 is then the mode.
        // The size is tested first because byte 6 must exist: a request of six bytes is passed
        // over.
        std::vector<int> modes;
        for (const auto& request : unit.getRequests())
            if (request.size() > 6 && request[5] == bypassFunction)
                modes.push_back (request[6]);
        return modes;
    }

    juce::String lastMessage() const
    {
        const auto& shown = dialogs.dialogs.getShown();
        return shown.empty() ? juce::String() : shown.back().message;
    }
};
} // namespace

TEST_F (SyncAndBackup, CancelledChoiceOrNothingChosenSendsNothing)
{
    // Two ways to choose nothing: closing the dialog with Cancel, and confirming it with every
    // toggle off. Both must end the same way.
    const std::function<int (juce::Component&)> choices[] = {
        [] (juce::Component& c) { return dynamic_cast<SyncBanksDialog&> (c).finish (false); },
        [] (juce::Component& c)
        {
            auto& dialog = dynamic_cast<SyncBanksDialog&> (c);
            dialog.setSelectionFlags (0);
            return dialog.finish (true);
        },
    };
    for (const auto& choose : choices)
    {
        dialogs.dialogs.answerModal (choose);
        QorFxSyncAndBackupThread sync (host.get());
        // With true as the fifth argument the run asks the choice dialog first. The runs further
        // down pass false and name their banks in the second argument, so they queue no answer for
        // that dialog.
        EXPECT_FALSE (sync.runThread (&result, -1, nullptr, 8, true, 0));
        EXPECT_EQ (result, 0);
        // A short turn of the message loop gives anything posted by the run the chance to send, so
        // that the empty request list means something.
        MessageLoop::runFor (50);
        EXPECT_TRUE (unit.getRequests().empty());
        EXPECT_TRUE (backups().isEmpty());
    }
}

TEST_F (SyncAndBackup, ChoiceDialogOffersTheSystemBackupOnlyForTheSecondGeneration)
{
    for (const auto model : { 3, 1 })
    {
        SyncBanksDialog dialog (model == 3);
        EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 360, 340));
        EXPECT_EQ (dialog.getSelection(), 1 | 2 | 4 | 8) << "every bank and the save on, the system backup off";
        EXPECT_TRUE (labelTextFits (dialog.getWarning())) << "the warning is read whole";
        EXPECT_GE (dialog.getWarning().getY(), dialog.getToggle (4).getBottom());
        EXPECT_LE (dialog.getWarning().getBottom(), dialog.getSyncButton().getY());
        // Toggle 4 stands for flag 16. Both models are given 2 | 16 = 18: the second generation
        // returns 18, while the first returns 2, because the flag of the hidden toggle is dropped.
        dialog.setSelectionFlags (2 | 16);
        EXPECT_EQ (dialog.getToggle (4).isVisible(), model == 3);
        EXPECT_EQ (dialog.finish (true), model == 3 ? 2 | 16 : 2);
    }
}

TEST_F (SyncAndBackup, EveryChoicePresetLeavesTheSystemBackupOff)
{
    // The strip's menu presets every choice (-1); the system backup is a choice of its own and stays off.
    const auto saved = gQOR_FX_MODEL_NUM;
    // The system backup is offered only for this model, so with another one the test would pass
    // without showing anything.
    gQOR_FX_MODEL_NUM = 3;
    int offered = -1;
    dialogs.dialogs.answerModal (
        [&] (juce::Component& c)
        {
            auto& dialog = dynamic_cast<SyncBanksDialog&> (c);
            // The selection is read before the dialog is cancelled: the test is about what was
            // preset, and no run has to follow.
            offered = dialog.getSelection();
            return dialog.finish (false);
        });
    QorFxSyncAndBackupThread sync (host.get());
    EXPECT_FALSE (sync.runThread (&result, -1, nullptr, 8, true, -1));
    EXPECT_EQ (offered, 1 | 2 | 4 | 8);
    // Only EXPECT checks stand above, which do not leave the test on failure, so the saved model
    // is put back in either case.
    gQOR_FX_MODEL_NUM = saved;
}

TEST_F (SyncAndBackup, BankArrivesIsBackedUpAndTheUnitLeavesBypassLast)
{
    letTheRunEnd();
    QorFxSyncAndBackupThread sync (host.get());
    EXPECT_TRUE (sync.runThread (&result, QorFxSyncAndBackupThread::syncBankA | QorFxSyncAndBackupThread::saveBanks,
                                 nullptr, 8, false, 0));
    EXPECT_EQ (result, 1);
    EXPECT_EQ (lastMessage(), QorFxSyncAndBackupThread::finishedText);

    const auto files = backups();
    ASSERT_EQ (files.size(), 1);
    EXPECT_TRUE (files[0].getFileName().startsWith ("SYNC_AND_BACKUP_A_"));
    // The exact size shows that the file was written to its end, which the name alone would not.
    EXPECT_EQ (files[0].getSize(), 830336);

    const auto modes = bypassModesSent();
    // Stops the test on an empty list, since front() and back() below need at least one element.
    ASSERT_FALSE (modes.empty());
    EXPECT_EQ (modes.front(), 1);
    EXPECT_EQ (modes.back(), 0) << "the unit is not left in bypass mode";
    EXPECT_FALSE (sync.isThreadRunning());
}

TEST_F (SyncAndBackup, DeadUnitFailsTheRunAndNothingOfTheBankIsSaved)
{
    // The unit still records the requests whose replies it drops, which is why the bypass modes
    // can be checked at the end. The count of 100000 is meant to outlast the run.
    unit.setNextReplyFault (VirtualUnit::Fault::drop, 0, 100000);
    // A dropped reply is noticed only when this timeout has passed, so the value decides how long
    // the test takes.
    gQOR_FX_MIDI_RESPONSE_TIMEOUT = SecondGenerationHost::silentUnitReplyTimeoutMs;
    letTheRunEnd();
    QorFxSyncAndBackupThread sync (host.get());
    EXPECT_FALSE (sync.runThread (&result, QorFxSyncAndBackupThread::syncBankA | QorFxSyncAndBackupThread::saveBanks,
                                  nullptr, 8, false, 0));
    EXPECT_EQ (sync.getFailedBanks(), juce::Array<int> { 0 });
    EXPECT_EQ (lastMessage(), juce::String (QorFxSyncAndBackupThread::failedText)
                                  + "\nBank A did not arrive whole; nothing of it was saved.");
    EXPECT_TRUE (backups().isEmpty());
    ASSERT_FALSE (bypassModesSent().empty());
    EXPECT_EQ (bypassModesSent().back(), 0);
}

TEST (SyncAndBackupFailure, TheBoxNamesTheBanksLostInASentence)
{
    // Numbers 0 to 2 are banks A to C and 3 is the system bank. Only the first name gets a
    // capital, the last is joined with "and", and "it" becomes "them" for more than one: { 0, 3 }
    // gives "Bank A and the system bank ... nothing of them".
    const std::pair<juce::Array<int>, const char*> cases[] = {
        { { 1 }, "Bank B did not arrive whole; nothing of it was saved." },
        { { 3 }, "The system bank did not arrive whole; nothing of it was saved." },
        { { 0, 3 }, "Bank A and the system bank did not arrive whole; nothing of them was saved." },
        { { 0, 1, 2 }, "Bank A, bank B and bank C did not arrive whole; nothing of them was saved." },
    };
    for (const auto& [failed, sentence] : cases)
        EXPECT_EQ (QorFxSyncAndBackupThread::describeFailedBanks (failed), sentence);
}

TEST_F (SyncAndBackup, ABankThatStopsHalfwayLeavesItsDatabaseAndCacheAsTheyWere)
{
    auto bankA = AssetManager::getInstance()->getQorFxBankDB (0);
    ASSERT_NE (bankA, nullptr);
    // The bank is read from its cache in the background. A snapshot taken before all 128 items are
    // there would differ from the later one even if the run changed nothing.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return bankA->getNumItems() == 128; }));
    // Pairs each item's bytes in memory with those of its cache file. A missing item or file
    // counts as empty, so one that appears or vanishes during the run shows up as a difference
    // too.
    const auto snapshot = [&]
    {
        std::vector<std::pair<std::vector<uint8_t>, juce::MemoryBlock>> slots;
        for (int slot = 0; slot < 128; ++slot)
        {
            juce::MemoryBlock file;
            bankA->nameCacheFileByBankIndex (slot).loadFileAsData (file);
            auto* item = bankA->getAsset (slot, AssetTypes::ANY);
            slots.emplace_back (item != nullptr ? item->getSysexData() : std::vector<uint8_t> {}, file);
        }
        return slots;
    };
    const auto before = snapshot();

    // The limit counts all the unit's requests, not just those to come, so the number so far is
    // added to leave 12 more.
    unit.setStepLimit (unit.getNumRequests() + 12); // a few presets arrive, then the unit answers no more
    gQOR_FX_MIDI_RESPONSE_TIMEOUT = SecondGenerationHost::silentUnitReplyTimeoutMs;
    letTheRunEnd();
    QorFxSyncAndBackupThread sync (host.get());
    EXPECT_FALSE (sync.runThread (&result, QorFxSyncAndBackupThread::syncBankA | QorFxSyncAndBackupThread::saveBanks,
                                  nullptr, 8, false, 0));
    EXPECT_EQ (sync.getFailedBanks(), juce::Array<int> { 0 });
    // Delivers what the run's thread may have posted, so that a late change to the database would
    // still be caught by the second snapshot.
    MessageLoop::runPosted();

    const auto after = snapshot();
    for (int slot = 0; slot < 128; ++slot)
    {
        EXPECT_EQ (after[(size_t) slot].first, before[(size_t) slot].first) << "database item " << slot;
        EXPECT_EQ (after[(size_t) slot].second, before[(size_t) slot].second) << "cache file " << slot;
    }
    EXPECT_TRUE (backups().isEmpty());
}

TEST_F (SyncAndBackup, AbortEndsTheRunWaitsForTheThreadAndPutsBypassBack)
{
    unit.setNextReplyFault (VirtualUnit::Fault::hold, 0, 100000); // the bank never completes
    // This runs while the progress window is open. It waits for the download's status text so that
    // Abort falls in the middle of a bank; the click is delivered asynchronously, and answerTheRun
    // then waits for the window to end.
    letTheRunEnd (
        [] (QorFxSyncAndBackupThread::ProgressWindow& window)
        {
            EXPECT_TRUE (MessageLoop::runUntil (
                [&window] { return window.getStatusLabel().getText().startsWith ("Downloading Bank A"); }));
            window.getAbortButton().triggerClick();
        });
    QorFxSyncAndBackupThread sync (host.get());
    EXPECT_FALSE (sync.runThread (&result, QorFxSyncAndBackupThread::syncBankA | QorFxSyncAndBackupThread::saveBanks,
                                  nullptr, 8, false, 0));
    EXPECT_EQ (result, 0);
    EXPECT_EQ (lastMessage(), QorFxSyncAndBackupThread::canceledText);
    EXPECT_FALSE (sync.isThreadRunning()) << "Abort waits for the thread";
    EXPECT_TRUE (backups().isEmpty());
    ASSERT_FALSE (bypassModesSent().empty());
    EXPECT_EQ (bypassModesSent().back(), 0);
    // The replies are let go only after the checks, as they could otherwise complete the bank that
    // was to be aborted.
    unit.releaseHeldReplies();
}

TEST_F (SyncAndBackup, SystemBackupsAreSavedWholeEachUnderItsOwnName)
{
    for (int run = 0; run < 2; ++run) // both within the same second
    {
        // Each run uses up two answers, so they are queued again for the second.
        letTheRunEnd();
        QorFxSyncAndBackupThread sync (host.get());
        EXPECT_TRUE (sync.runThread (&result, QorFxSyncAndBackupThread::systemBackup, nullptr, 8, false, 0));
        EXPECT_EQ (lastMessage(), QorFxSyncAndBackupThread::finishedText);
    }

    const auto files = backups();
    ASSERT_EQ (files.size(), 2);
    // The second backup must neither take the first one's name nor write over it.
    EXPECT_NE (files[0].getFileName(), files[1].getFileName());
    for (const auto& file : files)
    {
        EXPECT_TRUE (file.getFileName().startsWith ("SYSTEM_BACKUP_")) << file.getFileName();
        EXPECT_EQ (file.getSize(), 830336);
    }
    ASSERT_FALSE (bypassModesSent().empty());
    EXPECT_EQ (bypassModesSent().back(), 0);
}

// A first-generation unit of either model: its bank arrives whole in the bank's database and cache files; the save
// adds no backup to the one the first-generation host makes of every bank it reads. The second model's run writes over
// the first's.
struct FirstGenerationSync : AssetDBFixtures::Workspace
{
    /** A first-generation unit of the model on loopback ports, bank B named "BANK B <n>", with its host. */
    struct Unit
    {
        explicit Unit (int model)
          : device (backend.addDevice (port)),
            unit (device, gQOR_FX_SYSEX_ID, model)
        {
            // Bank B starts at preset 128, so slot 0 is the unit's preset 128 and is named "BANK B
            // 1". The unit is given only the data part of each image, without the frame around it.
            for (int slot = 0; slot < 128; ++slot)
            {
                const auto image = AssetUtilities::getInstance()->createEmptyAsset (
                    SysexTypes::PRESET, 128 + slot, "BANK B " + juce::String (slot + 1));
                unit.setPatch (128 + slot,
                               { image.begin() + Protocol1Frame::patchDataStart,
                                 image.begin() + Protocol1Frame::patchDataStart + Protocol1Frame::patchNibbles });
            }
            gQOR_FX_QOR_FX_DEVICE_UID = 1;
            devices.setMidiInputEnabled (port, true, 1);
            devices.setMidiOutputEnabled (port, true, 1);
            host = std::make_unique<QorFxMidiProtocolHost> (1, devices, nullptr);
        }

        // The host is shut down and deleted while the ports and the virtual unit still exist, and
        // messages it left behind are delivered before those members go.
        ~Unit()
        {
            host->shutDown();
            host.reset();
            MessageLoop::runPosted();
        }

        /** Runs a sync of the banks selected, saved to the caches, to its end; the message shown at the end. */
        juce::String sync (int banks, juce::Array<int>* failed = nullptr)
        {
            answerTheRun (dialogs);
            QorFxSyncAndBackupThread run (host.get());
            int result = -1;
            run.runThread (&result, banks | QorFxSyncAndBackupThread::saveBanks, nullptr, 8, false, 0);
            // The result is 1 even when a bank did not arrive, as it tells only that the run was
            // not cancelled or cut off. A lost bank shows in getFailedBanks and in the message.
            EXPECT_EQ (result, 1) << "the run went through its steps";
            if (failed != nullptr)
                *failed = run.getFailedBanks();
            const auto& shown = dialogs.dialogs.getShown();
            return shown.empty() ? juce::String() : shown.back().message;
        }

        // The order of these members matters: device is made from backend and port, unit from
        // device, and devices from backend. They are destroyed in reverse.
        const juce::String port = "QOR-FX MIDI 1";
        ClockScope clock;
        ScriptedDialogsScope dialogs;
        LoopbackMidiPortBackend backend;
        LoopbackMidiPortBackend::Device& device;
        VirtualUnit1 unit;
        MidiDeviceManager devices { backend };
        std::unique_ptr<QorFxMidiProtocolHost> host;
    };

    int backups() const { return workspace.place (9).findChildFiles (juce::File::findFiles, false, "*.syx").size(); }

    // Reads the files from the disk, not through the database's items. Numbers run on across the
    // banks: bank 1, slot 0 is 128.syx and bank 2, slot 127 is 383.syx. Without a database the
    // list is empty, and a missing file gives an empty entry.
    static std::vector<std::vector<uint8_t>> cacheFiles (int bank)
    {
        std::vector<std::vector<uint8_t>> files;
        const auto db = AssetManager::getInstance()->getQorFxBankDB (bank);
        for (int slot = 0; db != nullptr && slot < 128; ++slot)
        {
            juce::MemoryBlock data;
            // Named by the preset's number.
            juce::File (db->dbPath)
                .getChildFile (juce::String (bank * 128 + slot).paddedLeft ('0', 3) + ".syx")
                .loadFileAsData (data);
            files.emplace_back ((const uint8_t*) data.getData(), (const uint8_t*) data.getData() + data.getSize());
        }
        return files;
    }
};

TEST_F (FirstGenerationSync, TheBankArrivesInItsCacheWithTheHostsBackupOnly)
{
    for (const auto model : { 0, 1 })
    {
        SCOPED_TRACE ("model " + juce::String (model));
        gQOR_FX_MODEL_NUM = model;
        Unit unit (model);
        // Counted anew for each model, because the backup of the first model's run is still in the
        // folder during the second.
        const auto backupsBefore = backups();
        EXPECT_EQ (unit.sync (QorFxSyncAndBackupThread::syncBankB), QorFxSyncAndBackupThread::finishedText);

        const auto bank = AssetManager::getInstance()->getQorFxBankDB (1);
        ASSERT_NE (bank, nullptr);
        const auto cached = cacheFiles (1);
        for (const auto slot : { 0, 1, 64, 127 })
        {
            SCOPED_TRACE ("slot " + juce::String (slot));
            const auto held = bank->getAsset (slot, AssetTypes::ANY)->getSysexData();
            EXPECT_EQ (AssetDBFixtures::nameOf (held), "BANK B " + juce::String (slot + 1));
            ASSERT_EQ (held.size(), (size_t) Protocol1Frame::patchImageBytes);
            // Both models' units hold the same names, so this byte is what shows that the second
            // run really replaced the first one's presets.
            EXPECT_EQ (held[4], model) << "the unit's own model byte";
            EXPECT_EQ (cached[(size_t) slot], held) << "the cache file holds what the database holds";
        }
        EXPECT_EQ (backups(), backupsBefore + 1) << "the host's backup of the bank it read, and no other";
    }
}

// The bank read before leaves its transfer's progress whole: a bank the unit then never sends is not taken for one.
TEST_F (FirstGenerationSync, ABankFromASilentUnitFailsAfterOneThatArrived)
{
    gQOR_FX_MODEL_NUM = 1;
    Unit unit (1);
    ASSERT_EQ (unit.sync (QorFxSyncAndBackupThread::syncBankB), QorFxSyncAndBackupThread::finishedText);
    const auto before = cacheFiles (2);
    const auto backupsBefore = backups();

    // With the limit at the number of requests already made, the unit answers nothing from here
    // on.
    unit.unit.setStepLimit (unit.unit.getNumRequests());
    juce::Array<int> failed;
    EXPECT_TRUE (
        unit.sync (QorFxSyncAndBackupThread::syncBankC, &failed).startsWith (QorFxSyncAndBackupThread::failedText));
    EXPECT_EQ (failed, juce::Array<int> { 2 });
    EXPECT_EQ (cacheFiles (2), before) << "bank C's cache changed";
    EXPECT_EQ (backups(), backupsBefore);
}
