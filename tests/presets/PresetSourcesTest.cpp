/*
 * Checks how the manager opens a source of presets, whether from a file dialog, a path, a database
 * or the settings kept from the last session, and which preset it then recalls. Answers to dialogs
 * are supplied before the call that opens them. A bank file is recalled within the call, while a
 * folder is recalled once its scan has finished, so getRequestedRecall stays -1 until the message
 * loop has run. Indices passed in with a path or database count from 0, requested recalls from 1.
 */
#include "PresetTestSupport.h"

#include "AssetManager/database/AssetDBThread.h"
#include "AssetManager/database/AssetUtilities.h"

#include "core/EngineConstants.h"
#include "presets/PresetSources.h"

using PresetSourceFixture = PresetFixture;

// A zero-length file is filled with an empty bank and then opened, whereas the next test shows a
// file with ten bytes of text being refused.
TEST_F (PresetSourceFixture, AnEmptyFileChosenAsBankBecomesAnEmptyBankAndOpens)
{
    const auto file = workspace.place (3).getChildFile ("new.syx");
    ASSERT_TRUE (file.create());
    // 300 lies beyond the 128 presets of a bank file, so opening the bank has to clamp the
    // requested recall to 128.
    manager->setCurrentPresetIndex (300);
    DialogService::FileResult chosen;
    chosen.file = file;
    dialogs.answerFile (chosen);

    EXPECT_TRUE (manager->setSourceMode (PresetManager::bankFileSource, true));
    // The expected length depends on the model in use, since each branch has its own bank image
    // size.
    EXPECT_EQ (file.getSize(),
               (juce::int64) (gQOR_FX_MODEL_NUM == 3 ? PresetManager::bankImageSize2 : PresetManager::bankImageSize));
    EXPECT_EQ (manager->getSourceMode(), PresetManager::bankFileSource);
    EXPECT_EQ (manager->bankFilePath, file.getFullPathName());
    EXPECT_EQ (juce::String::fromUTF8 (gQOR_FX_DEFAULT_BANK_FILE), file.getFullPathName());
    EXPECT_EQ (manager->getRequestedRecall(), 128) << "a bank file holds 128 presets";
    EXPECT_EQ (manager->getNumPresets(), 128);
    ASSERT_EQ (dialogs.getFileRequests().size(), 1u);
    EXPECT_EQ (dialogs.getFileRequests()[0].title, "Select Bank File To Open...");
}

TEST_F (PresetSourceFixture, ABankFileOfTheWrongSizeIsRefusedAndTheSourceStays)
{
    const auto file = workspace.place (3).getChildFile ("short.syx");
    ASSERT_TRUE (file.replaceWithText ("not a bank"));
    DialogService::FileResult chosen;
    chosen.file = file;
    dialogs.answerFile (chosen);
    // Supplied beforehand, because the refusal opens its message within setSourceMode. The
    // cancelled dialog below gets no second answer, as cancelling shows no message.
    dialogs.answer (1); // the refusal is shown

    EXPECT_FALSE (manager->setSourceMode (PresetManager::bankFileSource, true));
    EXPECT_EQ (manager->getSourceMode(), PresetManager::noSource);

    dialogs.answerFile ({}); // cancelled
    EXPECT_FALSE (manager->setSourceMode (PresetManager::bankFileSource, true));
    EXPECT_EQ (manager->getSourceMode(), PresetManager::noSource);
}

TEST_F (PresetSourceFixture, AChosenFolderOpensAndRecallsOnceItHasLoaded)
{
    const auto folder = workspace.place (4).getChildFile ("Chosen");
    folder.createDirectory();
    for (const auto* name : { "A", "B", "C" })
    {
        const auto image = AssetDBFixtures::preset1 (0, name);
        SafeFileWriter::write (folder.getChildFile (juce::String (name) + ".syx"), image.data(), image.size());
    }
    // 9 exceeds the three presets in the folder, which forces the clamp.
    manager->setCurrentPresetIndex (9);
    DialogService::FileResult chosen;
    chosen.file = folder;
    dialogs.answerFile (chosen);

    EXPECT_TRUE (manager->setSourceMode (PresetManager::presetFolderSource, true));
    EXPECT_EQ (manager->presetFolderPath, folder.getFullPathName() + "/");
    // Clamped against what the scan had found when the folder was chosen (at least 1), recalled once it has loaded.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return manager->getRequestedRecall() != -1; }));
    EXPECT_FALSE (manager->isTimerOn (PresetManager::sourceLoadTimer));
    // How far the scan had got decides the index, so the test accepts 1 to 3 and derives the name
    // from it: 2 must be "B".
    const int n = manager->getCurrentPresetIndex();
    ASSERT_TRUE (n >= 1 && n <= 3) << n;
    const juce::String names[] = { "A", "B", "C" };
    EXPECT_EQ (manager->getPresetName(), names[n - 1]);
}

TEST_F (PresetSourceFixture, NamesOfPresets)
{
    EXPECT_EQ (manager->getPresetNameFromIndex (3, false), "(Select Source)");
    EXPECT_EQ (manager->getPresetNameFromCacheIndex (3), "(Select Source)");

    openBankSource ("names.syx", "N");
    manager->setCurrentPresetIndex (3);
    manager->setPresetName ("Being Edited");
    EXPECT_EQ (manager->getPresetNameFromIndex (0, false), "(EMPTY)");
    // With false the current preset answers with its edited name, with true the stored name is
    // read, here "N 2". For 130, (130 - 1) % 128 = 1 gives "N 1".
    EXPECT_EQ (manager->getPresetNameFromIndex (3, false), "Being Edited");
    EXPECT_EQ (manager->getPresetNameFromIndex (3, true).trimEnd(), "N 2");
    EXPECT_EQ (manager->getPresetNameFromIndex (130, true).trimEnd(), "N 1") << "130 is item 1 of a bank file";
    EXPECT_EQ (manager->getPresetNameFromCacheIndex (400), "(EMPTY)") << "no cached asset";
}

TEST_F (PresetSourceFixture, TheSameSourceRecallsAtOnceAnotherAsksFirst)
{
    const auto file = openBankSource ("same.syx", "S");
    const auto path = manager->getCurrentlyLoadedDatabase()->dbPath;
    gQOR_FX_EDIT_WARN_ON_SOURCE_CHANGE = 1;
    gQOR_FX_WARNING_FLAG_SET = 1;

    // The index counts from 0, so 6 is requested as preset 7.
    manager->setSourceFromPath (path, PresetManager::bankFileSource, 6);
    EXPECT_EQ (manager->getRequestedRecall(), 7) << "no question for the source already open";

    const auto other = writeBankFile ("other.syx", AssetDBFixtures::bankNames ("O"));
    dialogs.answer (2); // Cancel, with the toggle on
    manager->setSourceFromPath (other.getFullPathName(), PresetManager::bankFileSource, 9);
    EXPECT_EQ (manager->bankFilePath, file.getFullPathName());
    EXPECT_EQ (gQOR_FX_EDIT_WARN_ON_SOURCE_CHANGE, 0) << "the toggle silenced the question";

    // The call that was cancelled above now goes through without an answer being supplied, because
    // the warning is off.
    manager->setSourceFromPath (other.getFullPathName(), PresetManager::bankFileSource, 9);
    EXPECT_EQ (manager->bankFilePath, other.getFullPathName());
    EXPECT_EQ (manager->getRequestedRecall(), 10) << "the preset asked for, not the first";
    EXPECT_EQ (manager->getPresetName(), "O 9");
    gQOR_FX_WARNING_FLAG_SET = 0;

    manager->setSourceFromPath (workspace.root.getChildFile ("missing.syx").getFullPathName(), 1, 0);
    EXPECT_EQ (manager->bankFilePath, other.getFullPathName()) << "a missing path changes nothing";
}

TEST_F (PresetSourceFixture, AUnitBankChosenInTheAssetManagerRecallsItsPreset)
{
    auto bankC = AssetManager::getInstance()->getQorFxBankDB (2);
    // Waits until the bank's database has been filled, so that item 5 exists when it is chosen.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return bankC->getNumItems() == 128; }));
    manager->setSourceUsingDatabase (bankC.get(), 5);
    EXPECT_EQ (manager->getSourceMode(), PresetManager::unitSource);
    // Bank and item count from 0 and the recall from 1: 2 * 128 + 5 + 1 = 262.
    EXPECT_EQ (manager->getRequestedRecall(), 262);
}

TEST_F (PresetSourceFixture, TheSourceDescription)
{
    EXPECT_EQ (manager->getSourceDescription(), "Select Source :");
    const auto file = openBankSource ("described.syx", "D");
    EXPECT_EQ (manager->getSourceDescription(), file.getFullPathName());

    manager->setSourceMode (PresetManager::unitSource, false);
    std::strcpy (gStatusText, "Not Connected : <- Check MIDI I/O");
    // With the version numbers at -1, the unit source is described by the global status text and
    // not by a path.
    manager->versionInfo = { -1, -1, -1, -1 };
    EXPECT_EQ (manager->getSourceDescription(), "Not Connected : <- Check MIDI I/O");
}

TEST_F (PresetSourceFixture, TheNoSourceDatabaseHoldsOneFreeformPreset)
{
    auto* db = manager->getCurrentlyLoadedDatabase();
    ASSERT_NE (db, nullptr);
    EXPECT_EQ (manager->getPresetName(), "freeform");
    ASSERT_TRUE (MessageLoop::runUntil ([db] { return db->getNumItems() == 1; }));
    EXPECT_EQ (db->getAssetInfo (0, AssetTypes::ANY)->assetName.trimEnd(), "freeform");
}

TEST_F (PresetSourceFixture, TheFreeformPresetIsThereAtOnceWhileTheDatabasesThreadIsBusy)
{
    // One long turn on the databases' shared thread, as the scan of a large folder takes at start.
    struct BusyTurn final : juce::TimeSliceClient
    {
        // Signals that the turn has begun, then holds the thread until released. Returning -1
        // makes the time-slice thread drop this client.
        int useTimeSlice() override
        {
            entered.signal();
            release.wait (-1);
            return -1;
        }
        juce::WaitableEvent entered, release;
    };
    AssetDBThread::Ptr thread;
    BusyTurn busy;
    // The release has to come first: removeTimeSliceClient waits for a callback in progress, so
    // with the turn still blocked it would never return.
    const auto endTurn = [&]
    {
        busy.release.signal();
        thread->removeTimeSliceClient (&busy);
    };
    // Ends the turn from a destructor, so that a failing ASSERT, which returns early, also frees
    // the shared thread while busy still exists.
    struct Ending
    {
        std::function<void()> end;
        ~Ending() { end(); }
    } ending { endTurn };
    thread->addTimeSliceClient (&busy);
    // Without this wait the checks could run before the thread is actually held, and would then
    // prove nothing.
    ASSERT_TRUE (busy.entered.wait (-1));

    auto* db = manager->getCurrentlyLoadedDatabase();
    ASSERT_NE (db, nullptr);
    // Unlike the test above, this one runs no message loop first: the item must already be there.
    ASSERT_EQ (db->getNumItems(), 1) << "the source holds its preset before the thread is free";
    EXPECT_EQ (db->getAssetInfo (0, AssetTypes::ANY)->assetName.trimEnd(), "freeform");
    const auto file = juce::File (db->dbPath).getChildFile ("freeform.syx");
    ASSERT_TRUE (file.existsAsFile());
    const auto kind = gQOR_FX_MODEL_NUM == 3 ? SysexTypes::PRESET2 : SysexTypes::PRESET;
    EXPECT_EQ (file.getSize(),
               (juce::int64) AssetUtilities::getInstance()->createEmptyAsset (kind, 0, "freeform").size());
}

//======================================================================================================================
using PresetStartupFixture = PresetFixture;

TEST_F (PresetStartupFixture, DefaultPathsThatAreNotTheWorkspacePlacesAreReplaced)
{
    const auto elsewhere = workspace.root.getChildFile ("Elsewhere");
    elsewhere.createDirectory();
    // Cleared first, so that nothing of a longer earlier path stays behind the copied one.
    std::fill (std::begin (gQOR_FX_DEFAULT_PRESET_FOLDER), std::end (gQOR_FX_DEFAULT_PRESET_FOLDER), '\0');
    elsewhere.getFullPathName().copyToUTF8 (gQOR_FX_DEFAULT_PRESET_FOLDER, 1023);

    manager->initialize();
    const auto presets = workspace.place (4).getFullPathName();
    // Compared as juce::File, because a trailing slash in one of the strings would make equal
    // folders differ.
    EXPECT_EQ (juce::File (manager->presetFolderPath), juce::File (presets));
    EXPECT_EQ (juce::File (juce::String::fromUTF8 (gQOR_FX_DEFAULT_PRESET_FOLDER)), juce::File (presets));
    EXPECT_EQ (juce::File (manager->bankFilePath), workspace.place (3));
    EXPECT_EQ (juce::File (manager->cacheFolderPath), workspace.place (8));
}

TEST_F (PresetStartupFixture, TheLastSourceReopensWithThePresetEditedAtShutdown)
{
    const auto file = writeBankFile ("last.syx", AssetDBFixtures::bankNames ("Z"));
    const auto folder = workspace.place (4).getChildFile ("Kept");
    folder.createDirectory();
    const auto image = AssetDBFixtures::preset1 (0, "Only");
    SafeFileWriter::write (folder.getChildFile ("Only.syx"), image.data(), image.size());

    struct Case
    {
        int mode;
        juce::String path;
        int index;
        int sourceAfter;
        bool pending;
        // Requested recall right after initialize, -1 while nothing has been recalled yet.
        int recalled;
    };
    // The bank is recalled inside initialize, the folder opens but waits for its scan, and the
    // unit source stays unopened with the start-up pending.
    const Case cases[] = {
        { PresetManager::bankFileSource, file.getFullPathName(), 42, PresetManager::bankFileSource, false, 42 },
        // a folder is recalled once its database has read it (below)
        { PresetManager::presetFolderSource, folder.getFullPathName() + "/", 1, PresetManager::presetFolderSource,
          false, -1 },
        { PresetManager::unitSource, workspace.place (22).getFullPathName(), 5, PresetManager::noSource, true, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        // The old manager listens to the unit and is destroyed by the assignment below, so it is
        // unregistered first. A new manager for each case keeps the source opened by the previous
        // one from carrying over.
        unit.removeChangeListener (manager.get());
        manager = std::make_unique<PresetManager>();
        manager->setProtocol (&unit);
        gQOR_FX_SMART_STARTUP = 1;
        gQOR_FX_SMART_STARTUP_MODE = c.mode;
        gQOR_FX_SMART_STARTUP_INDEX = c.index;
        std::fill (std::begin (gQOR_FX_SMART_STARTUP_PATH), std::end (gQOR_FX_SMART_STARTUP_PATH), '\0');
        c.path.copyToUTF8 (gQOR_FX_SMART_STARTUP_PATH, 1023);

        manager->initialize();
        EXPECT_EQ (manager->getSourceMode(), c.sourceAfter);
        EXPECT_EQ (manager->smartStartupPending, c.pending);
        EXPECT_EQ (manager->getRequestedRecall(), c.recalled);
        if (c.mode == PresetManager::bankFileSource)
        {
            EXPECT_EQ (manager->getPresetName(), "Z 41");
        }
        if (c.mode == PresetManager::presetFolderSource)
        {
            ASSERT_TRUE (MessageLoop::runUntil ([&] { return manager->getRequestedRecall() != -1; }));
            EXPECT_EQ (manager->getRequestedRecall(), 1) << "the only preset, the index clamped to the folder";
            EXPECT_EQ (manager->getPresetName().trimEnd(), "Only");
            EXPECT_EQ (manager->getSourceDescription(), folder.getChildFile ("Only.syx").getFullPathName());
        }
    }
}
