/*
 * Checks how a preset gets from a bank, the unit or an imported file into the manager, and what
 * that does to the changed flag, the loaded flag and the current number. The fixture's unit object
 * records the recalls, stores and edit buffers it is handed, so a test reads back what went out,
 * and its uploading flag plays a busy unit. Preset numbers count from 1, generated names and state
 * indices from 0. Recalls that are put off need the message loop to run before they can be
 * checked.
 */
#include "PresetTestSupport.h"

#include "core/QorFxFilter.h"
#include "presets/CSVManager.h"
#include "presets/PresetRecall.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/effects/BlockTable.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Records.h"

using PresetRecallFixture = PresetFixture;

TEST_F (PresetRecallFixture, TheCurrentPresetOfABankFileComesFromItsAssetAndIsAuditioned)
{
    openBankSource ("recall.syx", "R");
    ChangeCounter counter;
    manager->addChangeListener (&counter);
    manager->presetChanged (true, 12, -1);

    // Recalling -1 means the preset already selected. Preset 9 is named "R 8" because names count
    // from 0, and getPresetState takes the same 0-based 8.
    manager->setCurrentPresetIndex (9);
    manager->recallPreset (-1, PresetManager::currentSource, -1);
    EXPECT_EQ (manager->getPresetName(), "R 8");
    EXPECT_FALSE (manager->hasChanged());
    EXPECT_FALSE (manager->hasEffectChanged (12));
    EXPECT_EQ (manager->getPresetState (8), 2);
    EXPECT_TRUE (unit.stores.empty()) << "no audition without a known unit";
    // The loaded flag and the listener's count are checked after the queue has run, since change
    // messages are delivered asynchronously.
    manager->dispatchPendingMessages();
    EXPECT_TRUE (manager->wasLoaded());
    EXPECT_GE (counter.count, 1);

    gQOR_FX_AUTO_AUDITION_PRESETS = 1;
    manager->unitIdentified = true;
    manager->recallPreset (10, PresetManager::currentSource, -1);
    ASSERT_EQ (unit.stores.size(), 1u);
    EXPECT_EQ (unit.stores[0].preset, 10);
    EXPECT_FALSE (unit.stores[0].stored) << "an audition goes to the edit buffer only";
    EXPECT_EQ (AssetDBFixtures::nameOf (unit.stores[0].image), "R 9");
    // The counter lives on this test's stack while the manager belongs to the fixture, so it has
    // to be unregistered before it goes out of scope.
    manager->removeChangeListener (&counter);
}

// The rename is the edit here. It does not reach the source's asset by itself, so the asset's name
// tells afterwards whether leaving the preset saved it.
TEST_F (PresetRecallFixture, LeavingAChangedBankPresetWithAutoSaveStoresItIntoTheDatabaseFirst)
{
    const auto file = openBankSource ("leave.syx", "L");
    manager->recallPreset (3, PresetManager::currentSource, -1);
    manager->setPresetName ("Kept");
    // With auto-save on, going from 3 to 4 writes "Kept" into asset 3, and preset 4 then loads as
    // "L 3".
    gQOR_FX_AUTO_SAVE_TO_DB_ON_PRESET_CHANGE = 1;
    manager->recallPreset (4, PresetManager::currentSource, -1);
    EXPECT_EQ (manager->getAssetFromSourceMode (3)->getAssetInfo()->assetName.trimEnd(), "Kept");
    EXPECT_EQ (manager->getPresetName(), "L 3");

    gQOR_FX_AUTO_SAVE_TO_DB_ON_PRESET_CHANGE = 0;
    manager->setPresetName ("Dropped");
    manager->recallPreset (5, PresetManager::currentSource, -1);
    EXPECT_EQ (manager->getAssetFromSourceMode (4)->getAssetInfo()->assetName.trimEnd(), "L 3");
}

// The two unit kinds differ in the number sent: unit asks for the edit buffer with a negative
// number, unit2 for a stored preset with a positive one. The result is 1 when the request went out
// at once and 0 when it was refused or put off.
TEST_F (PresetRecallFixture, RecallsFromTheUnitAskItOrWaitForIt)
{
    openBankSource ("unit.syx", "U");
    EXPECT_EQ (manager->recallPreset (7, PresetManager::unit2, -1), 0) << "an unknown unit is not asked";
    EXPECT_TRUE (unit.recalls.empty());

    manager->unitIdentified = true;
    // A busy unit is not asked at once. The manager keeps the request and repeats it by itself,
    // which needs the message loop to run after uploading is cleared.
    unit.uploading = true;
    EXPECT_EQ (manager->recallPreset (7, PresetManager::unit, -1), 0);
    EXPECT_TRUE (unit.recalls.empty());
    unit.uploading = false;
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! unit.recalls.empty(); })) << "repeated 500 ms later";
    EXPECT_EQ (unit.recalls, std::vector<int> { -7 }) << "with the same kind: the edit buffer";
    EXPECT_TRUE (manager->hasChanged()) << "the unit's edit buffer may differ from the stored preset";
    EXPECT_TRUE (manager->awaitingUnit);

    // Clearing the log keeps the earlier -7 out of the next comparison. Preset 7 in bank 1 gives 7
    // + 1 * 128 = 135.
    unit.recalls.clear();
    EXPECT_EQ (manager->recallPreset (7, PresetManager::unit2, 1), 1);
    EXPECT_EQ (unit.recalls, std::vector<int> { 135 }) << "the bank adds 128 per bank";
    EXPECT_FALSE (manager->hasChanged());
}

// The start-up's recall of the unit's edit buffer shows the preset unchanged, also when a busy unit puts it off and
// the repeat asks the unit; a recall of the user's put off the same way marks the preset changed.
TEST_F (PresetRecallFixture, TheStartupsRecallShowsThePresetUnchangedAlsoWhenPutOff)
{
    openBankSource ("startup.syx", "S");
    manager->unitIdentified = true;
    // The flag must be off right after the call and again after the repeat, so the put-off request
    // has to remember that it came from the start-up.
    unit.uploading = true;
    EXPECT_EQ (manager->recallAtStartup (3), 0);
    EXPECT_FALSE (manager->hasChanged());
    unit.uploading = false;
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! unit.recalls.empty(); })) << "repeated 500 ms later";
    EXPECT_EQ (unit.recalls, std::vector<int> { -3 }) << "the edit buffer";
    EXPECT_FALSE (manager->hasChanged()) << "the EDIT light stays off";

    unit.recalls.clear();
    EXPECT_EQ (manager->recallAtStartup (3), 1);
    EXPECT_FALSE (manager->hasChanged());

    // Both requests are for preset 4 and would send -4, so the changed flag is what tells them
    // apart: on means the repeat ran as the user's recall.
    unit.recalls.clear();
    unit.uploading = true;
    manager->recallAtStartup (4);
    EXPECT_EQ (manager->recallPreset (4, PresetManager::unit, -1), 0) << "the user's recall replaces the put-off one";
    unit.uploading = false;
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! unit.recalls.empty(); }));
    EXPECT_EQ (unit.recalls, std::vector<int> { -4 });
    EXPECT_TRUE (manager->hasChanged()) << "the user's recall of the edit buffer";
}

// Auto recall turns a recall from the current source into a request to the unit. With bank -1 the
// number 200 is passed on whole, although it exceeds one bank of 128.
TEST_F (PresetRecallFixture, WithAutoRecallTheUnitSourceAsksTheUnitForTheStoredPreset)
{
    openUnitSource();
    manager->unitIdentified = true;
    gQOR_FX_AUTO_RECALL_PRESET = 1;
    EXPECT_EQ (manager->recallPreset (200, PresetManager::currentSource, -1), 1);
    EXPECT_EQ (unit.recalls, std::vector<int> { 200 });
}

TEST_F (PresetRecallFixture, ANumberNoLocationHasIsRefusedAndChangesNothing)
{
    // A foot controller's bank select 3 .. 127 makes numbers up to 16,384; 0 and negatives other than -1 come from
    // damaged state. None becomes the current preset, is left for, stored or asked of the unit.
    openBankSource ("refused.syx", "N");
    manager->recallPreset (10, PresetManager::currentSource, -1);
    manager->dispatchPendingMessages();
    manager->setPresetWasLoaded (false);
    manager->unitIdentified = true;
    // With auto-save on, merely starting to leave preset 10 would write "Edited" into its asset,
    // and the bytes captured below would then differ.
    gQOR_FX_AUTO_SAVE_TO_DB_ON_PRESET_CHANGE = 1;
    manager->setPresetName ("Edited");
    ASSERT_TRUE (manager->hasChanged());
    const auto requested = manager->getRequestedRecall();
    const auto before = manager->getAssetFromSourceMode (10)->getSysexData();

    const int kinds[] = { PresetManager::currentSource, PresetManager::unit, PresetManager::unit2 };
    // 385 is one past the last location, 3 * 128 = 384, and 16384 is 128 * 128. -1 is left out
    // because it is valid and means the current preset.
    for (const int n : { 385, 16384, 0, -2 })
        for (const int kind : kinds)
        {
            SCOPED_TRACE (juce::String (n) + " kind " + juce::String (kind));
            EXPECT_EQ (manager->recallPreset (n, kind, -1), 0);
            EXPECT_EQ (manager->getCurrentPresetIndex(), 10);
            EXPECT_EQ (manager->targetPresetNumber, 10);
            EXPECT_EQ (manager->getRequestedRecall(), requested);
            EXPECT_TRUE (manager->hasChanged()) << "the edit is neither saved nor dropped";
            EXPECT_EQ (manager->getPresetName(), "Edited");
            EXPECT_FALSE (manager->wasLoaded());
        }
    EXPECT_EQ (manager->getAssetFromSourceMode (10)->getSysexData(), before);
    EXPECT_TRUE (unit.recalls.empty());
    EXPECT_TRUE (unit.stores.empty());

    manager->recallPreset (384, PresetManager::unit2, -1);
    EXPECT_EQ (unit.recalls, std::vector<int> { 384 }) << "the last location is still recalled";
}

TEST_F (PresetRecallFixture, AFailedImportLoadsNothingAndKeepsTheNumber)
{
    openBankSource ("import.syx", "I");
    manager->recallPreset (12, PresetManager::currentSource, -1);
    manager->dispatchPendingMessages();
    manager->setPresetWasLoaded (false);
    const auto before = manager->getAssetFromSourceMode (12)->getSysexData();
    for (const int kind : { PresetManager::presetFile, PresetManager::csvFile })
    {
        SCOPED_TRACE (kind);
        // Supplied in each pass, because each import opens its own dialog.
        dialogs.answerFile ({}); // the user cancels the file dialog
        EXPECT_EQ (manager->recallPreset (12, kind, -1), 0);
        EXPECT_EQ (manager->getCurrentPresetIndex(), 12);
        EXPECT_FALSE (manager->wasLoaded());
        EXPECT_EQ (manager->getAssetFromSourceMode (12)->getSysexData(), before);
    }
    EXPECT_EQ (dialogs.getFileRequests().size(), 2u) << "each import asked for its file";
}

TEST_F (PresetRecallFixture, AnImportedPresetOrCsvFileReplacesTheSlotAndLoadsAsAnUnsavedEdit)
{
    openBankSource ("imports.syx", "B");
    const auto folder = workspace.place (4);
    // A preset of the current first-generation format, so that the CSV writer knows its blocks.
    PROTOCOL1::registerBuiltBlockTypes();
    PROTOCOL1::initEffects();
    auto& utilities = *AssetUtilities::getInstance();
    auto words = utilities.getAssetDataFromSysex (utilities.createEmptyAsset (SysexTypes::PRESET, 3, "Imported"));
    words[0] = PROTOCOL1::currentFormatCode();
    auto image = utilities.createSysexFromPresetData (words, 3);
    utilities.setAssetNameInSysex ("Imported", image);
    const auto syx = folder.getChildFile ("Imported.syx"), csv = folder.getChildFile ("Imported.csv");
    ASSERT_TRUE (SafeFileWriter::write (syx, image.data(), image.size()).wasOk());
    ASSERT_TRUE (CSVManager::getInstance()->exportPresetToCSV (image, csv.getFullPathName(), 1, false).wasOk());

    struct Case
    {
        int kind;
        juce::File file;
        int slot; // 1-based
    };
    // Different slots keep the cases apart: the first import renames slot 12 to "Imported", so
    // reusing it would break the check below that the slot still has its bank name.
    const Case cases[] = { { PresetManager::presetFile, syx, 12 }, { PresetManager::csvFile, csv, 40 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        manager->recallPreset (c.slot, PresetManager::currentSource, -1);
        manager->dispatchPendingMessages();
        ASSERT_EQ (manager->getPresetName(), "B " + juce::String (c.slot - 1));
        manager->setPresetWasLoaded (false);

        DialogService::FileResult chosen;
        chosen.file = c.file;
        dialogs.answerFile (chosen);
        EXPECT_EQ (manager->recallPreset (c.slot, c.kind, -1), 1);
        EXPECT_EQ (AssetDBFixtures::nameOf (manager->getAssetFromSourceMode (c.slot)->getSysexData()), "Imported")
            << "the file went into the source's slot";
        EXPECT_EQ (manager->getPresetName(), "Imported");
        EXPECT_EQ (manager->getCurrentPresetIndex(), c.slot);
        EXPECT_TRUE (manager->hasChanged()) << "an import is an unsaved edit of the slot";
        EXPECT_TRUE (manager->wasLoaded());
        // State 3 sets an imported slot apart from the 2 that a plain recall leaves in the first
        // test.
        EXPECT_EQ (manager->getPresetState (c.slot - 1), 3);
    }
}

TEST_F (PresetRecallFixture, AnImageWithoutDataLoadsAsAnEmptyPreset)
{
    openBankSource ("empty.syx", "E");
    // Index 4 is the image of slot 5. Loading must turn the zeros into an empty preset and report
    // success, not fail.
    std::fill_n (manager->getPresetImages()[4], PresetManager::presetImageSize, (uint8_t) 0);
    EXPECT_EQ (manager->loadPresetBufferIntoSoftwareEditBuffer (5, PresetManager::fromSlot), 1);
    EXPECT_TRUE (manager->isEmptyPreset());
    EXPECT_EQ (AssetDBFixtures::nameOf (std::vector<uint8_t> (manager->getPresetImages()[4],
                                                              manager->getPresetImages()[4] + 2060)),
               "empty")
        << "the slot holds the empty preset";
    EXPECT_FALSE (manager->loadingPreset);

    // Slot 6 was not wiped and is read from the source's asset, so the empty flag has to go off
    // again.
    EXPECT_EQ (manager->loadPresetBufferIntoSoftwareEditBuffer (6, PresetManager::fromSourceAsset), 1);
    EXPECT_FALSE (manager->isEmptyPreset());
    EXPECT_EQ (manager->loadPresetBufferIntoSoftwareEditBuffer (0, PresetManager::fromSlot), 0) << "no slot 0";
}

// The database index counts from 0 and the recall from 1: item 20 is requested as preset 21 and
// named "D 20".
TEST_F (PresetRecallFixture, EditingAnAssetOfTheCurrentDatabaseRecallsIt)
{
    openBankSource ("edit.syx", "D");
    manager->editPresetUsingDatabase (manager->getCurrentlyLoadedDatabase(), 20, false);
    EXPECT_EQ (manager->getRequestedRecall(), 21);
    EXPECT_EQ (manager->getPresetName(), "D 20");
}

TEST_F (PresetRecallFixture, EditingAnAssetOfAnotherDatabaseLoadsItAsAChange)
{
    openBankSource ("first.syx", "F");
    auto other = openBank ("other.syx", AssetDBFixtures::bankNames ("O"));
    // Index 30 in the other bank must not become the current number: 2 stays selected, and the
    // loaded content counts as a change to it.
    manager->setCurrentPresetIndex (2);
    manager->editPresetUsingDatabase (other.get(), 30, false);
    EXPECT_EQ (manager->getCurrentPresetIndex(), 2);
    EXPECT_TRUE (manager->hasChanged());
    EXPECT_TRUE (manager->wasLoaded());
}

// The translation must work from the old image alone. Marking effect 110 as in use plants
// something that would show up in the result if blocks were taken from the live model.
TEST_F (PresetRecallFixture, AFirstGenerationImageIsTranslatedWithItsOwnBlocks)
{
    const auto old = AssetDBFixtures::preset1 (0, "Old Times");
    gQOR_FX_MODEL_NUM = 3;
    PROTOCOL2::initEffects();
    // A block the model has in use that the translated preset does not hold.
    auto* stranger = PROTOCOL2::findEffect (110);
    ASSERT_NE (stranger, nullptr);
    const int wasInUse = stranger->inUse;
    stranger->inUse = 1;

    manager->setFilter (nullptr);
    const auto translated = PresetRecall::translateToSecondGeneration (old.data(), 3);
    // Put back before the assertions, because a failing ASSERT returns from the test and would
    // leave the effect marked as in use.
    stranger->inUse = wasInUse;
    ASSERT_EQ (translated.size(), 6487u);
    EXPECT_EQ (translated[6], 127) << "an edit-buffer image";

    auto* utilities = AssetUtilities::getInstance();
    const auto words = utilities->getPresetDataFromSysex2 (translated);
    ASSERT_FALSE (words.empty());
    auto record = std::make_unique<PROTOCOL2::PATCH>();
    utilities->getPatchInfo2 (words, *record);
    EXPECT_EQ (record->words[PROTOCOL2::patchLinkWordBase + 110], 0) << "only the preset's own blocks";
}

TEST_F (PresetRecallFixture, EditPresetSendsTheTranslatedImageToTheUnitsEditBuffer)
{
    const auto old = AssetDBFixtures::preset1 (0, "Old Times"); // made while the first generation is in use
    gQOR_FX_MODEL_NUM = 3;
    PROTOCOL2::initEffects();
    QorFxFilter filter;
    // Set again after the filter is constructed, so that the model is 3 whatever the constructor
    // did with it.
    gQOR_FX_MODEL_NUM = 3;
    manager->setFilter (&filter);
    manager->setProtocol (&unit);
    manager->editPreset (old.data(), -1);
    ASSERT_EQ (unit.buffers.size(), 1u);
    EXPECT_EQ (unit.buffers[0].size(), 6487u);
    EXPECT_EQ (unit.buffers[0][6], 127);
    EXPECT_TRUE (manager->hasChanged());
    EXPECT_FALSE (filter.isSuspended());
    // The filter is a local and the manager outlives it, so the pointer is withdrawn first.
    manager->setFilter (nullptr);
}
