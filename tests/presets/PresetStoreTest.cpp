/*
 * Stores an edited preset into a bank file, a folder, the unit's edit buffer or a location, a
 * preset file or a new location, and checks what arrives there. A recording unit logs the images
 * it receives, and its busy flags and status are set by the tests. Dialog answers are queued
 * before the store that opens the dialog, since the call runs through it. A store into the unit
 * ends later, when the unit announces its status or the stepped clock passes the wait. The result
 * is then read from the return value, the store log, the slot state, the changed flag and the file
 * on disk.
 */
#include "PresetTestSupport.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/BankImages.h"
#include "presets/PresetStore.h"
#include "support/ScopedFileSizeLimit.h"

namespace
{
/** The name of slot (0-based) of a first-generation bank file on disk. */
juce::String nameInBankFile (const juce::File& file, int slot)
{
    juce::MemoryBlock bytes;
    // Failures come back as bracketed text, so a failed comparison shows which step went wrong
    // instead of an empty name.
    if (! file.loadFileAsData (bytes))
        return "(unreadable)";
    std::vector<uint8_t> preset ((size_t) BankImages::presetSize1);
    if (! BankImages::presetFromBank1 (
            std::span<const uint8_t> (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize()), slot, preset))
        return "(no preset)";
    return AssetDBFixtures::nameOf (preset);
}

// Gives one word per store, joined by spaces, and an empty string for none. A single comparison
// thus checks the target, the kind, the size and that nothing was sent twice.
juce::String describeStores (const RecordingUnit& unit)
{
    juce::StringArray sent;
    for (const auto& store : unit.stores)
        sent.add (juce::String (store.preset) + (store.stored ? "s" : "e") + juce::String ((int) store.image.size()));
    return sent.joinIntoString (" ");
}

/** Lets the store's reply wait look at the test clock several times. */
void letTheWaitLook()
{
    // Advancing the test clock does not run anything by itself. The message loop must turn before
    // the wait notices the new time.
    MessageLoop::runFor (10 * Clock::steppedClockLookMs);
}

enum class Source
{
    none,
    bankFile,
    folder,
    unit
};
} // namespace

struct PresetStoreTable : PresetFixture
{
    void open (Source source)
    {
        switch (source)
        {
            case Source::bankFile:
                // The second argument is the prefix of the preset names: the slot with index 16 is
                // called "B 16".
                bankFile = openBankSource ("store.syx", "B");
                break;
            case Source::folder:
                openFolderSource ({ "One", "Two" });
                break;
            case Source::unit:
                openUnitSource();
                break;
            case Source::none:
                break;
        }
    }

    /** A fresh manager, talking to the unit as a fresh unit answers. */
    void restart()
    {
        // The old manager is removed as a listener while it still exists, because the next line
        // destroys it and the unit would be left with a dangling pointer.
        unit.removeChangeListener (manager.get());
        manager = std::make_unique<PresetManager>();
        manager->setProtocol (&unit);
        // Clears the store log and the busy flags that a preceding row set and did not take back.
        unit.reset();
        unit.addChangeListener (manager.get());
    }

    juce::File bankFile;
};

TEST_F (PresetStoreTable, EachKindStoresWhereItSaysOrSaysWhyNot)
{
    struct Case
    {
        const char* name;
        Source source;
        // Passed to storePreset unchanged. The value -1 stands for a store back into the open
        // source.
        int kind;
        // Runs after the source is open and the preset edited, right before the store, so a lock
        // or an upload affects the store alone.
        std::function<void (PresetStoreTable&)> arrange;
        bool result;
        const char* sent;  // what reached the unit: "17s2060" a stored location, "17e2060" the edit buffer
        bool changedAfter; // the edited preset still counts as changed
        // Also the number of answers queued before the store, so a box too few leaves an unused
        // answer behind.
        int messages;      // messages shown to the user
        int slotState;     // state of slot 17 afterwards
    };
    const auto idle = [] (PresetStoreTable&) {};
    // The same lock is treated in two ways: a store back into the unit tells the user, while kind
    // 2 fails silently. Stores into the unit leave the preset changed until it confirms, except
    // kind 6 with auto-save on, which counts as unchanged at once.
    const Case cases[] = {
        { "back into a bank file", Source::bankFile, -1, idle, true, "", false, 0, 2 },
        { "back into the unit (until it confirms)", Source::unit, -1, idle, true, "17s2060", true, 0, 0 },
        { "back into a busy unit", Source::unit, -1, [] (PresetStoreTable& t) { t.unit.locked = true; }, false, "",
          true, 1, 0 },
        { "back into no source", Source::none, -1, idle, false, "", true, 1, 0 },
        { "into the unit's edit buffer", Source::bankFile, 1, idle, true, "17e2060", true, 0, 0 },
        { "into the unit's location", Source::bankFile, 2, idle, true, "17s2060", true, 0, 0 },
        { "into an uploading unit's edit buffer", Source::bankFile, 1,
          [] (PresetStoreTable& t) { t.unit.uploading = true; }, false, "", true, 0, 0 },
        { "into a locked unit's location", Source::bankFile, 2, [] (PresetStoreTable& t) { t.unit.locked = true; },
          false, "", true, 0, 0 },
        { "with global blocks unlinked, first generation", Source::bankFile, 8, idle, true, "17e2060", true, 0, 0 },
        { "into a bank file's database only", Source::bankFile, 6, idle, true, "", false, 0, 0 },
        { "into a folder's database only", Source::folder, 6, idle, false, "", false, 0, 0 },
        { "into the unit cache only", Source::unit, 6, idle, true, "", false, 0, 0 },
        { "into the unit cache and the unit", Source::unit, 6,
          [] (PresetStoreTable&) { gQOR_FX_AUTO_SAVE_TO_QFX_ON_PRESET_CHANGE = 1; }, true, "17s2060", false, 0, 0 },
        { "of an unknown kind", Source::bankFile, 9, idle, false, "", false, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        restart();
        // The auto-save row sets this to 1. Left on, it could make a later row send to the unit as
        // well.
        gQOR_FX_AUTO_SAVE_TO_QFX_ON_PRESET_CHANGE = 0;

        open (c.source);
        // Preset numbers start at 1, while images, states and bank file slots start at 0: preset
        // 17 is index 16 in the checks below.
        manager->setCurrentPresetIndex (17);
        // The new name is the edit. It makes the preset count as changed and later identifies the
        // image that was stored.
        manager->setPresetName ("Stored Name");
        ASSERT_TRUE (manager->hasChanged());
        c.arrange (*this);
        for (int i = 0; i < c.messages; ++i)
            dialogs.answer (1);

        // Copied by value, because the pointer leads to the manager's own bytes, which the store
        // may rewrite.
        const auto slotBefore = std::vector<uint8_t> (manager->getPresetImages()[16], manager->getPresetImages()[16] + 2060);
        EXPECT_EQ (manager->storePreset (-1, c.kind, -1), c.result);

        EXPECT_EQ (describeStores (unit), c.sent);
        EXPECT_EQ (manager->hasChanged(), c.changedAfter);
        EXPECT_FALSE (dialogs.hasUnusedAnswers());
        EXPECT_EQ (manager->getPresetState (16), c.slotState);
        EXPECT_EQ (manager->getCurrentPresetIndex(), 17);
        // Guards back(), which is undefined on an empty log.
        if (! unit.stores.empty())
        {
            EXPECT_EQ (AssetDBFixtures::nameOf (unit.stores.back().image), "Stored Name");
            // Only a store into a location updates the slot image.
            const auto slotAfter =
                std::vector<uint8_t> (manager->getPresetImages()[16], manager->getPresetImages()[16] + 2060);
            // For "17s2060" stored is true, so the right side is false and the slot must differ.
            // For "17e2060" of kind 1 stored is false and the kind is not -1, so the slot must be
            // unchanged.
            EXPECT_EQ (slotAfter == slotBefore, ! unit.stores.back().stored && c.kind != -1);
        }

        if (c.source == Source::bankFile)
        {
            // The bank file on disk changes only with a store back into it.
            EXPECT_EQ (nameInBankFile (bankFile, 16), c.kind == -1 ? "Stored Name" : "B 16");
            // The database in memory has the new name although the file was just seen to keep "B
            // 16".
            if (c.kind == 6)
            {
                EXPECT_EQ (manager->getAssetFromSourceMode (17)->getAssetInfo()->assetName.trimEnd(), "Stored Name");
            }
        }
    }
}

TEST_F (PresetStoreTable, ABankFileRewrittenByAStoreStaysAValidBank)
{
    const auto file = openBankSource ("valid.syx", "V");
    manager->setCurrentPresetIndex (130); // a bank file holds 128: number 130 is its item 1
    manager->setPresetName ("Second");
    // Location 2 and number 130 lead to the same item: (130 - 1) % 128 = 1, and 2 - 1 = 1.
    ASSERT_TRUE (manager->storePreset (2, PresetManager::currentSource, -1));
    EXPECT_EQ (file.getSize(), (juce::int64) BankImages::bankSize1);
    // A new database reads the file from disk, so the names below come from what was written and
    // not from the manager's memory.
    AssetDB::Ptr reopened = new AssetDB (file.getFullPathName());
    ASSERT_EQ (reopened->getNumItems(), 128);
    EXPECT_EQ (reopened->getAssetInfo (1, AssetTypes::ANY)->assetName.trimEnd(), "Second");
    // The neighbouring slot shows that the store replaced one preset without shifting the rest.
    EXPECT_EQ (reopened->getAssetInfo (2, AssetTypes::ANY)->assetName.trimEnd(), "V 2");
}

TEST_F (PresetStoreTable, AFailedBankWriteKeepsTheOldFileAndTheChanges)
{
    const auto file = openBankSource ("locked.syx", "L");
    const auto before = file.loadFileAsString();
    manager->setCurrentPresetIndex (3);
    manager->setPresetName ("Lost?");
    dialogs.answer (1);
    {
        // One image takes 2060 bytes, so 4096 has no room even for two. The limit ends with this
        // block, before the file is read again.
        ScopedFileSizeLimit nearlyFull (4096); // the bank cannot be written whole
        // Without an active limit the write would succeed, and the checks below would fail for the
        // wrong reason.
        ASSERT_TRUE (nearlyFull.isActive());
        EXPECT_FALSE (manager->storePreset (-1, PresetManager::currentSource, -1));
    }
    // The old contents must survive whole: a bank cut off at the limit would cost the user the
    // other presets too.
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_TRUE (manager->hasChanged());
    ASSERT_FALSE (dialogs.getShown().empty());
    EXPECT_TRUE (dialogs.getShown().back().message.startsWith ("Couldn't write to the specified file!"));
}

TEST_F (PresetStoreTable, APresetFileExportWritesTheImageAndACancelKeepsTheSetting)
{
    openBankSource ("export.syx", "E");
    manager->setCurrentPresetIndex (5);
    manager->setPresetName ("Exported");
    const auto target = workspace.place (4).getChildFile ("out.syx");

    DialogService::FileResult chosen;
    chosen.file = target;
    // The scripted result stands in for the file dialog that the export opens.
    dialogs.answerFile (chosen);
    EXPECT_TRUE (manager->storePreset (-1, PresetManager::presetFile, -1));
    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    ASSERT_EQ (written.getSize(), 2060u);
    EXPECT_EQ (AssetDBFixtures::nameOf (std::vector<uint8_t> ((const uint8_t*) written.getData(),
                                                              (const uint8_t*) written.getData() + 2060)),
               "Exported");
    EXPECT_EQ (juce::String::fromUTF8 (gQOR_FX_DEFAULT_PRESET_FILE), target.getFullPathName());
    EXPECT_TRUE (manager->hasChanged()) << "an export leaves the change state alone";
    const auto& tools = *AssetUtilities::getInstance();
    // Reads the file again at each call, because the second export overwrites the same target.
    const auto asWritten = [&]
    {
        juce::MemoryBlock bytes;
        target.loadFileAsData (bytes);
        return std::vector<uint8_t> ((const uint8_t*) bytes.getData(),
                                     (const uint8_t*) bytes.getData() + bytes.getSize());
    };
    // The number inside the image starts at 0, so preset 5 carries 4.
    EXPECT_EQ (tools.getAssetPresetNumberFromSysex (asWritten()), 4) << "the number kept with the toggle off";

    // The dialog offers the export's two options and proposes the preset's name, free beside the last export.
    ASSERT_EQ (dialogs.getFileRequests().size(), 1u);
    const auto& asked = dialogs.getFileRequests()[0];
    EXPECT_TRUE (asked.showStripPresetNumbers);
    EXPECT_TRUE (asked.showUnlinkGlobalBlocks);
    // The same target is chosen again with just this toggle changed, so the difference in the file
    // comes from the toggle.
    chosen.stripPresetNumbers = true;
    dialogs.answerFile (chosen);
    EXPECT_TRUE (manager->storePreset (-1, PresetManager::presetFile, -1));
    ASSERT_EQ (dialogs.getFileRequests().size(), 2u);
    // The folder comes from the last export and the name from the preset, hence "Exported.syx" and
    // not the "out.syx" chosen before.
    EXPECT_EQ (dialogs.getFileRequests()[1].initialLocation, workspace.place (4).getChildFile ("Exported.syx"));
    EXPECT_EQ (tools.getAssetPresetNumberFromSysex (asWritten()), 0) << "the number stripped as asked";

    // An empty result is a cancel. The remembered path must stay, or the next export would open
    // without the user's folder.
    dialogs.answerFile ({}); // cancelled
    EXPECT_FALSE (manager->storePreset (-1, PresetManager::presetFile, -1));
    EXPECT_EQ (juce::String::fromUTF8 (gQOR_FX_DEFAULT_PRESET_FILE), target.getFullPathName());
    EXPECT_EQ (manager->presetFilePath, target.getFullPathName());
}

TEST_F (PresetStoreTable, ACancelledNewLocationStoresNothingAndTheNextBusyStoreForgetsIt)
{
    openBankSource ("new.syx", "N");
    manager->setCurrentPresetIndex (4);
    manager->setPresetName ("Edited");
    // Returning 0 closes the dialog as cancelled, without touching its target or name.
    dialogs.answerModal ([] (juce::Component&) { return 0; });
    EXPECT_FALSE (manager->storePreset (-1, PresetManager::newLocation, -1));
    EXPECT_TRUE (manager->newLocationCancelled);
    EXPECT_TRUE (unit.stores.empty());

    // The next store fails as well, but for another reason. If the flag stayed set, a caller could
    // take the busy unit for a cancelled dialog.
    unit.uploading = true;
    EXPECT_FALSE (manager->storePreset (-1, PresetManager::unit, -1));
    EXPECT_FALSE (manager->newLocationCancelled);
    EXPECT_TRUE (manager->hasChanged());
}

TEST_F (PresetStoreTable, ABusyUnitGetsTheEditBufferAfterItsTransferAndTheUserIsToldOnlyOfTheirOwnStores)
{
    openBankSource ("busy.syx", "U");
    manager->setCurrentPresetIndex (17);
    manager->setPresetName ("Auditioned");

    // The editor's own send (an audition, the grid's store) while a transfer runs: no box, and it waits.
    unit.uploading = true;
    EXPECT_FALSE (manager->storePreset (-1, PresetManager::unit, -1));
    // A second send during the same transfer must not add a second waiting store; the single
    // "17e2060" below proves it.
    EXPECT_FALSE (manager->storePreset (-1, PresetManager::unit, -1));
    EXPECT_TRUE (dialogs.getShown().empty());
    // Three retry intervals let the retry timer fire while the unit is still busy.
    MessageLoop::runFor (3 * PresetStore::storeRetryMs);
    EXPECT_TRUE (unit.stores.empty()) << "nothing goes out while the transfer runs";
    unit.uploading = false;
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! unit.stores.empty(); }));
    // Keeps running after the first store, so a retry that was not stopped would show up as a
    // second word in the log.
    MessageLoop::runFor (3 * PresetStore::storeRetryMs);
    EXPECT_EQ (describeStores (unit), "17e2060") << "the edit buffer, once";
    EXPECT_TRUE (dialogs.getShown().empty());

    // A store of a location that nobody asked for is not kept for later.
    unit.stores.clear();
    unit.locked = true;
    // unit2 addresses a location. A late write there could overwrite a stored preset after the
    // user has moved on, so a failed one is dropped and not retried.
    EXPECT_FALSE (manager->storePreset (-1, PresetManager::unit2, -1));
    unit.locked = false;
    MessageLoop::runFor (3 * PresetStore::storeRetryMs);
    EXPECT_TRUE (unit.stores.empty());
    EXPECT_TRUE (dialogs.getShown().empty());

    // A wait that outlasts its bound sends nothing later.
    unit.uploading = true;
    EXPECT_FALSE (manager->storePreset (-1, PresetManager::unit, -1));
    // One millisecond past the bound. The stepped clock spares the test the real wait.
    clock.advanceMs ((int) PresetManager::storeWaitBoundMs + 1);
    // The unit must stay busy until the retry timer is off; freed earlier, it could still receive
    // the waiting store.
    ASSERT_TRUE (
        MessageLoop::runUntil ([this] { return ! manager->isTimerOn (PresetManager::storeRetryTimer); }));
    unit.uploading = false;
    MessageLoop::runFor (3 * PresetStore::storeRetryMs);
    EXPECT_TRUE (unit.stores.empty());

    // The user's own store into a busy unit is reported, once, and not kept for later.
    unit.uploading = true;
    dialogs.answer (1);
    // This call differs from the ones above in who asked: the user is waiting for a result, so the
    // refusal is shown in a box.
    EXPECT_FALSE (manager->storePresetAskedByUser (-1, PresetManager::unit2, -1));
    ASSERT_EQ (dialogs.getShown().size(), 1u);
    EXPECT_EQ (dialogs.getShown().back().message, juce::String (PresetStore::busyText));
    unit.uploading = false;
    MessageLoop::runFor (3 * PresetStore::storeRetryMs);
    EXPECT_TRUE (unit.stores.empty());
}

TEST_F (PresetStoreTable, ANewLocationInTheBankFileAndTheUnit)
{
    const auto file = openBankSource ("target.syx", "T");
    gQOR_FX_SAVE_PRESET_LOCALLY = 1;
    gQOR_FX_SAVE_PRESET_REMOTELY = 1;
    // With this off, the editor must return to preset 4 after the store instead of opening the
    // copy.
    gQOR_FX_OPEN_AFTER_SAVE_TO_NEW_LOCATION = 0;
    manager->setCurrentPresetIndex (4);
    manager->setPresetName ("Moved");
    // Plays the user's part while storePreset waits in its dialog. The target and name must be set
    // before it returns, and 1 accepts them.
    dialogs.answerModal (
        [this] (juce::Component&)
        {
            gQOR_FX_SAVE_PRESET_REMOTELY = 1; // the dialog's toggles: the bank file and the unit
            gQOR_FX_SAVE_PRESET_LOCALLY = 1;
            manager->targetPresetNumber = 40;
            manager->setPresetSaveName ("Copy");
            return 1;
        });
    EXPECT_TRUE (manager->storePreset (-1, PresetManager::newLocation, -1));
    ASSERT_EQ (describeStores (unit), "40s2060");
    // The stored image carries the dialog's name, while the preset in the editor remains "Moved".
    EXPECT_EQ (AssetDBFixtures::nameOf (unit.stores.back().image), "Copy");
    // Target 40 is index 39 in the file, and the edited preset 4 is index 3.
    EXPECT_EQ (nameInBankFile (file, 39), "Copy");
    EXPECT_EQ (nameInBankFile (file, 3), "T 3") << "the edited preset's own slot keeps what it had";
    EXPECT_EQ (manager->targetPresetNumber, 4) << "without open-after-save the editor stays on its preset";
    EXPECT_EQ (manager->getPresetName(), "Moved");
    EXPECT_TRUE (manager->newLocationConfirmed); // consumed by the unit's acknowledgement
    // The bank file already has the copy, but the unit was a target too, so the slot waits for its
    // answer.
    EXPECT_EQ (manager->getPresetState (39), 0) << "stored once the unit confirms it";
    EXPECT_TRUE (manager->hasChanged());

    // The pair { 4, 1 } is the unit's confirmation of a stored patch. The announcement makes the
    // manager read it.
    unit.status = { 4, 1 };
    unit.announce (11);
    EXPECT_EQ (manager->getPresetState (39), 2);
    EXPECT_FALSE (manager->hasChanged());
}

TEST_F (PresetStoreTable, AStoreIntoTheUnitIsDoneOnlyWhenTheUnitConfirmsIt)
{
    // The unit confirms a stored patch with status 1. Until it answers the preset stays edited; a refusal or no answer
    // at all is reported once and leaves it edited.
    struct Case
    {
        const char* name;
        // Plays the unit's part once the store has gone out: it sets a status, moves the clock or
        // edits the preset again.
        std::function<void (PresetStoreTable&)> answer;
        bool stored;
        // A non-null text also makes the loop queue an answer and expect exactly one more box.
        const char* message; // null: none
    };
    const auto confirm = [] (PresetStoreTable& t)
    {
        t.unit.status = { 4, 1 };
        t.unit.announce (11);
    };
    const Case cases[] = {
        { "confirmed", confirm, true, nullptr },
        { "refused",
          [] (PresetStoreTable& t)
          {
              t.unit.status = { 4, 2 };
              t.unit.announce (11);
          },
          false, PresetStore::refusedText },
        { "never answered", [] (PresetStoreTable& t) { t.clock.advanceMs (PresetStore::confirmationWaitMs() + 1); },
          false, PresetStore::unconfirmedText },
        { "confirmed after a slow image and another status",
          [confirm] (PresetStoreTable& t)
          {
              // Three full waits pass during the upload. If the wait ran from the call, the row
              // would end as unconfirmed.
              t.unit.uploading = true; // the image is still going out: the wait has not started
              t.clock.advanceMs (3 * PresetStore::confirmationWaitMs());
              letTheWaitLook();
              t.unit.uploading = false;
              // The second number is that of a success, but the first is not 4, so it must not
              // complete the store. The real confirmation follows.
              t.unit.status = { 7, 1 }; // a status of something else
              t.unit.announce (11);
              confirm (t);
          },
          true, nullptr },
        { "never answered once a slow image went out",
          [] (PresetStoreTable& t)
          {
              // Earlier rows have shown boxes too, so the row compares with the count at its own
              // start.
              const auto shown = t.dialogs.getShown().size();
              t.unit.uploading = true;
              t.clock.advanceMs (3 * PresetStore::confirmationWaitMs());
              letTheWaitLook();
              t.unit.uploading = false;
              t.unit.announce (0); // the protocol's notice that the upload has gone out
              // Tests the boundary from both sides: at the wait minus 1 ms no box may show, and 2
              // ms more bring it to the wait plus 1 ms, which is too late for the unit.
              t.clock.advanceMs (PresetStore::confirmationWaitMs() - 1);
              letTheWaitLook();
              EXPECT_EQ (t.dialogs.getShown().size(), shown) << "the unit's time runs from the image's end";
              t.clock.advanceMs (2);
          },
          false, PresetStore::unconfirmedText },
        { "confirmed after another edit",
          [confirm] (PresetStoreTable& t)
          {
              // This edit comes after the image was sent, so the confirmation covers an older
              // state. The slot counts as stored, but the preset must stay changed or the edit
              // could be lost unnoticed.
              t.manager->presetChanged (true, 5, -1);
              confirm (t);
          },
          false, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        restart();
        openUnitSource();
        manager->setCurrentPresetIndex (17);
        manager->setPresetName ("Stored Name");
        if (c.message != nullptr)
            dialogs.answer (1);
        // The list of boxes grows from row to row, so the checks below count from here.
        const auto shownBefore = dialogs.getShown().size();

        ASSERT_TRUE (manager->storePreset (-1, PresetManager::currentSource, -1));
        EXPECT_EQ (describeStores (unit), "17s2060");
        EXPECT_TRUE (manager->hasChanged());
        EXPECT_EQ (manager->getPresetState (16), 0);

        c.answer (*this);
        if (c.message != nullptr)
        {
            // The box appears from the message loop and not from within the answer, so it has to
            // be awaited.
            ASSERT_TRUE (MessageLoop::runUntil ([&] { return dialogs.getShown().size() > shownBefore; }));
        }
        // Twice the wait on top brings out a timeout still running after a confirmation, or a
        // second report after a failure.
        clock.advanceMs (2 * PresetStore::confirmationWaitMs());
        letTheWaitLook();

        // The unit's cached preset shows whether the confirmed image became the slot's content.
        // Index 16 is preset 17 here too.
        const auto* cached = AssetManager::getInstance()->getQorFxPreset (16);
        ASSERT_NE (cached, nullptr);
        if (c.stored)
        {
            EXPECT_FALSE (manager->hasChanged());
            EXPECT_EQ (cached->getAssetInfo()->assetName.trimEnd(), "Stored Name");
        }
        else
        {
            EXPECT_TRUE (manager->hasChanged()) << "the EDIT light stays on";
        }
        // The state follows the unit's confirmation and not the changed flag: the row with another
        // edit expects 2 while the preset is still changed.
        EXPECT_EQ (manager->getPresetState (16), c.message == nullptr ? 2 : 0);
        ASSERT_EQ (dialogs.getShown().size(), shownBefore + (c.message != nullptr ? 1 : 0)) << "said once";
        if (c.message != nullptr)
        {
            EXPECT_TRUE (dialogs.getShown().back().message.startsWith (c.message)) << dialogs.getShown().back().message;
            EXPECT_TRUE (dialogs.getShown().back().message.contains (PresetStore::stillEditedText));
            // After a failure no wait may remain, or a late status could complete a store already
            // reported as failed.
            EXPECT_FALSE (manager->awaitingUnit);
        }
    }
}

TEST_F (PresetStoreTable, GlobalBlocksAreUnlinkedOnlyInSecondGenerationImages)
{
    std::vector<uint8_t> firstGeneration = AssetDBFixtures::preset1 (3, "Old");
    const auto before = firstGeneration;
    // A first-generation image is turned down with false and left as it was; the copy taken before
    // the call proves that no byte changed.
    EXPECT_FALSE (PresetStore::unlinkGlobalBlocks (firstGeneration.data(), (int) firstGeneration.size(), 2));
    EXPECT_EQ (firstGeneration, before);
    // Null data is refused even with a length above zero, so the pointer is checked before
    // anything is read through it.
    EXPECT_FALSE (PresetStore::unlinkGlobalBlocks (nullptr, 6487, 2));
}
