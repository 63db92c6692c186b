/*
 * Tests the preset manager's state: its image slots, change marks, preset states, names,
 * edited-item marks in databases and the start-up settings it writes when destroyed. Much of this
 * depends on process-wide variables, above all the model number, which selects the generation of
 * buffers the protocol proxy works on. Guards therefore save those globals and restore them after
 * a test. Tests mostly use a manager of their own, and anything shorter-lived that is attached to
 * it is detached before it goes.
 */
#include "presets/PresetManager.h"

#include "AssetManager/database/AssetDBFixtures.h"
#include "core/QorFxFilter.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStorage.h"
#include "support/NullProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
/** The smart start-up settings that a manager writes when it goes, put back afterwards. */
struct SmartStartupGuard
{
    int mode = gQOR_FX_SMART_STARTUP_MODE, index = gQOR_FX_SMART_STARTUP_INDEX;
    // Copied into a string because the global is a character array that gets overwritten in place.
    std::string path = gQOR_FX_SMART_STARTUP_PATH;
    ~SmartStartupGuard()
    {
        gQOR_FX_SMART_STARTUP_MODE = mode;
        gQOR_FX_SMART_STARTUP_INDEX = index;
        // Clearing the whole array first keeps the tail of a longer path from surviving behind a
        // shorter one, and leaves the copied text terminated.
        std::fill (std::begin (gQOR_FX_SMART_STARTUP_PATH), std::end (gQOR_FX_SMART_STARTUP_PATH), '\0');
        std::copy (path.begin(), path.end(), gQOR_FX_SMART_STARTUP_PATH);
    }
};

/** A fresh manager per test; the process-wide one stays untouched. */
struct Fresh : public ::testing::Test
{
    SmartStartupGuard guard; // outlives the manager
    // Members are destroyed in reverse order, so the manager writes its start-up settings first
    // and the guard then replaces them with the saved ones.
    PresetManager manager;
};

/** The model number and both edit buffers' names, put back afterwards. */
struct ModelGuard
{
    // The proxy reads the name of whichever model is current, so the global is switched to each
    // generation in turn. savedModel is already initialised when this body runs, although it is
    // declared further down.
    ModelGuard()
    {
        for (int model : { 1, 3 })
        {
            gQOR_FX_MODEL_NUM = model;
            names.add (ProtocolProxy::getInstance()->getPresetNameFromModel());
        }
        gQOR_FX_MODEL_NUM = savedModel;
    }
    // The model number has to be set before each update because it decides which buffer receives
    // the name. The indices follow the constructor's loop: 0 for model 1, 1 for model 3.
    ~ModelGuard()
    {
        gQOR_FX_MODEL_NUM = 1;
        ProtocolProxy::getInstance()->updateNameForModel (names[0]);
        gQOR_FX_MODEL_NUM = 3;
        ProtocolProxy::getInstance()->updateNameForModel (names[1]);
        gQOR_FX_MODEL_NUM = savedModel;
    }
    int savedModel = gQOR_FX_MODEL_NUM;
    juce::StringArray names;
};

/** A protocol that records the names sent to the unit. */
struct NameRecorder final : NullProtocol
{
    // Name and preset number are joined into one string, so a test can compare a whole call at
    // once, such as "Glass Pad/-1".
    void setName (const juce::String& name, int preset, bool) override
    {
        sent.add (name + "/" + juce::String (preset));
    }
    bool isUploading() override { return uploading; }
    juce::StringArray sent;
    bool uploading = false;
};

// Counts deliveries, which shows whether a broadcast has arrived yet and how often.
struct ChangeCounter final : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};
} // namespace

TEST (PresetManagerSingleton, GivesTheSameObjectEachTime)
{
    auto* first = PresetManager::getInstance();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (PresetManager::getInstance(), first);
    EXPECT_EQ (first->getName(), "PresetManager");
}

TEST_F (Fresh, StartsWithNoSourceAndEmptySlots)
{
    EXPECT_EQ (manager.getSourceMode(), PresetManager::noSource);
    EXPECT_EQ (manager.getCurrentPresetIndex(), 1);
    EXPECT_FALSE (manager.hasChanged());
    EXPECT_FALSE (manager.wasLoaded());
    EXPECT_FALSE (manager.isEmptyPreset()); // no source: never empty
    EXPECT_EQ (manager.getPresetState (0), 0);
    EXPECT_EQ (manager.getPresetNames().size(), 384);
    EXPECT_EQ (manager.getEffectLibraryUID (5), -1);
    for (int slot : { 0, 383 })
    {
        // The last byte of the first and last slot: images are 2060 and 6487 bytes long, so
        // reading there also shows that each slot has its full size.
        EXPECT_EQ (manager.getPresetImages()[slot][2059], 0);
        EXPECT_EQ (manager.getPresetImages2()[slot][6486], 0);
    }
    EXPECT_FALSE (manager.editorMode());
}

TEST_F (Fresh, ASlotReadsAsWrittenItsNeighboursStayEmptyAndAReloadEmptiesEverySlot)
{
    // Byte i is seed + 7 * i modulo 256. The seeds differ between the slots used below (0, 200 and
    // 383, which becomes 127), so an image found in the wrong slot would not match.
    const auto fill = [] (uint8_t* image, int size, uint8_t seed)
    {
        for (int i = 0; i < size; ++i)
            image[i] = static_cast<uint8_t> (seed + i * 7);
    };
    const auto holds = [] (const uint8_t* image, int size, uint8_t seed)
    {
        for (int i = 0; i < size; ++i)
            if (image[i] != static_cast<uint8_t> (seed + i * 7))
                return false;
        return true;
    };
    const auto isEmpty = [] (const uint8_t* image, int size)
    { return std::all_of (image, image + size, [] (uint8_t b) { return b == 0; }); };

    // Kept across the reload further down, to show that the slots are emptied in place and that
    // pointers held by others stay valid.
    auto* const* images = manager.getPresetImages();
    auto* const* images2 = manager.getPresetImages2();
    for (const int slot : { 0, 200, 383 })
    {
        fill (images[slot], PresetManager::presetImageSize, (uint8_t) slot);
        fill (images2[slot], PresetManager::presetImageSize2, (uint8_t) (slot + 1));
    }
    // Checked in a second pass, after every write, so that a later slot running over an earlier
    // one would be noticed.
    for (const int slot : { 0, 200, 383 })
    {
        SCOPED_TRACE (slot);
        EXPECT_TRUE (holds (images[slot], PresetManager::presetImageSize, (uint8_t) slot));
        EXPECT_TRUE (holds (images2[slot], PresetManager::presetImageSize2, (uint8_t) (slot + 1)));
    }
    // The direct neighbours of the written slots, where an image that is too long or a wrong
    // offset would show first.
    for (const int slot : { 1, 199, 201, 382 })
    {
        SCOPED_TRACE (slot);
        EXPECT_TRUE (isEmpty (images[slot], PresetManager::presetImageSize));
        EXPECT_TRUE (isEmpty (images2[slot], PresetManager::presetImageSize2));
    }

    // This manager has no source, so there is nothing to fill the slots with and the reload leaves
    // them all empty.
    manager.loadAllPresets();
    EXPECT_EQ (manager.getPresetImages(), images);
    EXPECT_EQ (manager.getPresetImages2()[200], images2[200]) << "the slots stay where they were";
    for (int slot = 0; slot < PresetManager::numSlots; ++slot)
    {
        ASSERT_TRUE (isEmpty (images[slot], PresetManager::presetImageSize)) << slot;
        ASSERT_TRUE (isEmpty (images2[slot], PresetManager::presetImageSize2)) << slot;
    }
    EXPECT_EQ (manager.getPresetNames()[200], "(empty)");

    fill (images2[5], PresetManager::presetImageSize2, 9);
    EXPECT_TRUE (holds (images2[5], PresetManager::presetImageSize2, 9)) << "a reloaded slot takes a new image";
}

TEST_F (Fresh, MarksAndClearsEffectsAndGlobalBlocks)
{
    // An effect and a global block of 0 mark the preset as a whole and neither of those two
    // entries.
    manager.presetChanged (true, 0, 0);
    EXPECT_TRUE (manager.hasChanged());
    EXPECT_FALSE (manager.hasEffectChanged (0));
    EXPECT_FALSE (manager.hasglobalChanged (0));

    manager.presetChanged (true, 12, 5);
    manager.presetChanged (true, 170, -1);
    manager.setEffectLibraryUID (12, 44);
    EXPECT_TRUE (manager.hasEffectChanged (12));
    EXPECT_TRUE (manager.hasEffectChanged (170));
    EXPECT_TRUE (manager.hasglobalChanged (5));

    // Sending with both flags set announces a load but keeps the effect marks; compare the call
    // with false in the broadcast test.
    manager.sendChange (true, true);
    EXPECT_TRUE (manager.hasEffectChanged (12));
    EXPECT_TRUE (manager.wasLoaded());

    // Clearing ignores the numbers passed with it: 5 is not marked, and the marks of 12, 170 and
    // global block 5 go, as does the library UID of effect 12.
    manager.presetChanged (false, 5, 5);
    EXPECT_FALSE (manager.hasChanged());
    EXPECT_FALSE (manager.hasEffectChanged (12));
    EXPECT_FALSE (manager.hasEffectChanged (170));
    EXPECT_FALSE (manager.hasglobalChanged (5));
    EXPECT_FALSE (manager.hasEffectChanged (5));
    EXPECT_EQ (manager.getEffectLibraryUID (12), -1);
}

TEST_F (Fresh, ClearEffectChangedClearsOneOrAll)
{
    manager.presetChanged (true, 7, -1);
    manager.presetChanged (true, 8, -1);
    manager.ClearEffectChanged (7);
    EXPECT_FALSE (manager.hasEffectChanged (7));
    EXPECT_TRUE (manager.hasEffectChanged (8));

    manager.presetChanged (true, 7, -1);
    // A negative number stands for all effects, so both 7 and 8 are cleared.
    manager.ClearEffectChanged (-3);
    EXPECT_FALSE (manager.hasEffectChanged (7));
    EXPECT_FALSE (manager.hasEffectChanged (8));

    manager.ClearEffectChanged (500); // out of range: nothing
    // An effect number outside the table marks no entry, but the preset still counts as changed.
    manager.presetChanged (true, 500, 500);
    EXPECT_TRUE (manager.hasChanged());
}

TEST_F (Fresh, SendChangeBroadcastsLaterAndClearsOnUnchanged)
{
    ChangeCounter counter;
    manager.addChangeListener (&counter);
    manager.presetChanged (true, 12, -1);
    // The marks are cleared within this call, while the listeners are told afterwards. Code that
    // runs in between already sees the new state.
    manager.sendChange (false, false);
    EXPECT_EQ (counter.count, 0); // listeners run later, from the message loop
    EXPECT_FALSE (manager.hasEffectChanged (12));
    manager.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 1);

    manager.presetChanged (true, 12, -1);
    // Updating the amp names must not take away an edit that is still unsaved, nor look like a
    // preset load.
    manager.updateAmpName (0);
    EXPECT_TRUE (manager.hasChanged());
    EXPECT_TRUE (manager.hasEffectChanged (12));
    EXPECT_FALSE (manager.wasLoaded());
    // The counter is a local and goes before the fixture's manager, which would otherwise keep a
    // dangling listener.
    manager.removeChangeListener (&counter);
}

TEST_F (Fresh, PresetStatesByBankAndByRange)
{
    // A bank covers 128 slots, so bank 1 is 128 to 255; the slots on both sides of that range must
    // keep state 0.
    manager.setPresetStates (1, 2);
    EXPECT_EQ (manager.getPresetState (127), 0);
    EXPECT_EQ (manager.getPresetState (128), 2);
    EXPECT_EQ (manager.getPresetState (255), 2);
    EXPECT_EQ (manager.getPresetState (256), 0);

    // Bank -1 addresses all 384 slots.
    manager.setPresetStates (-1, 3);
    EXPECT_EQ (manager.getPresetState (0), 3);
    EXPECT_EQ (manager.getPresetState (383), 3);

    manager.setPresetStates (3, 9); // no such bank
    EXPECT_EQ (manager.getPresetState (383), 3);

    EXPECT_EQ (manager.getPresetState (-1), -1);
    EXPECT_EQ (manager.getPresetState (384), -1);

    // The given index is not kept: there are 384 states, so the new one lands at index 384 and not
    // at 1000.
    manager.setPresetState (1000, 4); // appended at the end
    EXPECT_EQ (manager.getPresetState (384), 4);
}

TEST (PresetManagerEmptiness, IsDecidedByPositiveValues)
{
    // Negative values count as empty just like zeros. The count limits what is read: the 3 in
    // oneSet is seen with a count of 3 but not with 2.
    const int zerosAndNegatives[] = { 0, -4, 0, -1 };
    const int oneSet[] = { 0, 0, 3 };
    EXPECT_TRUE (PresetManager::isPresetEmpty (zerosAndNegatives, 0));
    EXPECT_TRUE (PresetManager::isPresetEmpty (zerosAndNegatives, 4));
    EXPECT_TRUE (PresetManager::isPresetEmpty (nullptr, 3));
    EXPECT_TRUE (PresetManager::isPresetEmpty (oneSet, 2));
    EXPECT_FALSE (PresetManager::isPresetEmpty (oneSet, 3));
}

TEST_F (Fresh, EmptinessCountsOnlyWithASource)
{
    // The flag is stored even without a source; it becomes visible once a source is set, without
    // being set again.
    manager.setEmptyPreset (true);
    EXPECT_FALSE (manager.isEmptyPreset());
    manager.setSourceMode (PresetManager::unitSource);
    EXPECT_TRUE (manager.isEmptyPreset());
}

TEST_F (Fresh, TheNameReachesTheEditBufferOfTheModelInUseAndTheUnitUnlessItIsUploading)
{
    ModelGuard models;
    QorFxFilter filter;
    NameRecorder unit;
    manager.setProtocol (&unit);

    struct Case
    {
        int model;
        bool withFilter, uploading;
        const char* name;
        bool sent;
    };
    // The unit gets the name when a filter is attached and no upload is running; the edit buffer
    // gets it in every case.
    const Case cases[] = { { 1, false, false, "Crunch Lead", false }, // no editor: the model only
                           { 3, true, false, "Glass Pad", true },
                           { 1, true, true, "Busy Unit", false },
                           { 3, true, false, "A name that is far too long for a preset", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        gQOR_FX_MODEL_NUM = c.model;
        manager.setFilter (c.withFilter ? &filter : nullptr);
        unit.uploading = c.uploading;
        unit.sent.clear();
        // Clears the changed flag left by the previous case, so the check below proves that this
        // renaming set it.
        manager.sendChange (false, false);

        manager.setPresetName (c.name);

        // The edit buffer keeps 31 characters, so the last case reads back as "A name that is far
        // too long for". The manager's own name and the one sent to the unit stay whole.
        const juce::String expected = juce::String (c.name).substring (0, 31);
        EXPECT_EQ (manager.getPresetName(), c.name);
        EXPECT_EQ (PresetManager::getProxy()->getPresetNameFromModel().trimEnd(), expected);
        gQOR_FX_MODEL_NUM = c.model == 3 ? 1 : 3; // the other generation's buffer keeps its name
        EXPECT_NE (PresetManager::getProxy()->getPresetNameFromModel().trimEnd(), expected);
        EXPECT_TRUE (manager.hasChanged());
        EXPECT_EQ (unit.sent, c.sent ? juce::StringArray (juce::String (c.name) + "/-1") : juce::StringArray());
    }
    // The filter and the recorder are locals that go before the fixture's manager, so it must let
    // go of both here.
    manager.setFilter (nullptr);
    manager.setProtocol (nullptr);
}

TEST_F (Fresh, AmpNamesAreRecomputedThroughTheProxy)
{
    ModelGuard models;
    gQOR_FX_MODEL_NUM = 1;
    ASSERT_TRUE (manager.getAmpName (1).isEmpty());
    manager.presetChanged (true, 3, -1);
    // One call refreshes both amp names, whose values must match what the proxy computes from the
    // current edit buffer.
    manager.updateAmpName (77);
    EXPECT_EQ (manager.getAmpName (1), PresetManager::getProxy()->getAmpNameFromModel (1));
    EXPECT_EQ (manager.getAmpName (2), PresetManager::getProxy()->getAmpNameFromModel (2));
    EXPECT_FALSE (manager.getAmpName (1).isEmpty());
    EXPECT_TRUE (manager.hasChanged());
    EXPECT_FALSE (manager.wasLoaded());
}

TEST_F (Fresh, TheProxyBorrowsTheBuffersOfTheModelInUseUntilTheManagerGoes)
{
    ModelGuard models;
    auto* proxy = PresetManager::getProxy();
    auto owned = std::make_unique<PresetManager>();
    // The proxy is shared by the whole process, so from here on it works on this manager's buffers
    // until the manager goes or another side is set.
    proxy->setPresetSide (owned->makePresetSide());

    // The proxy looks at the model number on each call, so changing the global is enough to switch
    // between the two sets of buffers.
    gQOR_FX_MODEL_NUM = 3;
    EXPECT_EQ (proxy->getEditBuffFromModel(), owned->getEditBuff2());
    EXPECT_EQ (proxy->getPatchBufferFromModel()[383], owned->getPresetImages2()[383]);
    EXPECT_EQ (proxy->getPatchTempBuffFromModel(), owned->getTempImage2());
    gQOR_FX_MODEL_NUM = 1;
    EXPECT_EQ (proxy->getEditBuffFromModel(), owned->getEditBuff());
    EXPECT_EQ (proxy->getPatchBufferFromModel()[0], owned->getPresetImages()[0]);
    EXPECT_EQ (proxy->getPatchTempBuffFromModel(), owned->getTempImage());
    // The disk buffer does not follow the model: with model 1 it is still getDiskBuff2().
    EXPECT_EQ (proxy->getDiskTempBuffFromModel(), owned->getDiskBuff2());

    // A paste into the block counts as an edit and is announced as a load, so the pages rebuild.
    proxy->pasteXYParamsFromBuffForModel (110, 0, 0, 0);
    EXPECT_TRUE (owned->hasChanged());
    EXPECT_TRUE (owned->wasLoaded());
    // Asking for one amp's name through the proxy also has to leave the manager's stored names up
    // to date, here that of amp 2.
    proxy->getAmpNameFromModel (1);
    EXPECT_EQ (owned->getAmpName (2), proxy->getAmpNameFromModel (2));

    // The manager has to withdraw its buffers as it goes; otherwise the proxy would hand out
    // pointers to freed memory.
    owned.reset();
    EXPECT_EQ (proxy->getEditBuffFromModel(), nullptr);
    EXPECT_EQ (proxy->getDiskTempBuffFromModel(), nullptr);
    // Gives the proxy back to the process-wide manager for later tests, but only if one exists, so
    // that this test doesn't create it.
    if (auto* shared = PresetManager::getInstanceWithoutCreating())
        proxy->setPresetSide (shared->makePresetSide());
}

namespace
{
// The tests below create their managers as locals. Those go before this fixture, so the guard
// restores the start-up settings after the managers have written them.
struct EditMarks : AssetDBFixtures::Workspace
{
    SmartStartupGuard guard;

    /** The assets of db marked as held by the editor, as "index" or "index*" with unsaved changes. */
    static juce::StringArray marks (AssetDB& db)
    {
        juce::StringArray found;
        for (int i = 0; i < db.getNumItems(); ++i)
            if (auto* info = db.getAssetInfo (i, AssetTypes::ANY); info != nullptr && info->isBeingEdited)
                found.add (juce::String (i) + (info->isEdited ? "*" : ""));
        return found;
    }
};
} // namespace

TEST_F (EditMarks, TheMarkOfABankFileFollowsTheEditedPresetAndItsChanges)
{
    PresetManager manager;
    // Path and mode come before the load, which uses them to find the database to open.
    manager.bankFilePath = writeBankFile ("edit.syx", AssetDBFixtures::bankNames ("E")).getFullPathName();
    manager.setSourceMode (PresetManager::bankFileSource);
    manager.loadPresetsFromDB ({});
    auto* bank = manager.getCurrentlyLoadedDatabase();
    ASSERT_NE (bank, nullptr);
    ASSERT_EQ (bank->getNumItems(), 128);

    manager.setCurrentPresetIndex (3);
    // The two -1 values mark an edit of the preset without naming an effect or a global block.
    // Preset 3 is item 2 of the bank.
    manager.presetChanged (true, -1, -1);
    EXPECT_EQ (marks (*bank), juce::StringArray ("2*"));
    // Once the preset is unchanged the star goes, but the item stays marked as the one the editor
    // holds.
    manager.sendChange (false, false);
    EXPECT_EQ (marks (*bank), juce::StringArray ("2"));

    manager.setCurrentPresetIndex (130); // a bank file holds 128: preset 130 is its item 1
    // Renaming is an edit too, so it moves the mark from item 2 to item 1 and adds the star
    // without a separate presetChanged call.
    manager.setPresetName ("Renamed");
    EXPECT_EQ (marks (*bank), juce::StringArray ("1*"));
    manager.presetChanged (true, 5, -1); // already changed: the mark stays as it is
    EXPECT_EQ (marks (*bank), juce::StringArray ("1*"));
}

TEST_F (EditMarks, TheUnitSourceMarksTheBankCacheThatHoldsThePresetAndClearsTheOthers)
{
    auto* assets = AssetManager::getInstance();
    auto bankA = assets->getQorFxBankDB (0), bankB = assets->getQorFxBankDB (1);
    // The bank caches fill while the message loop runs; marks can't be checked before their 128
    // items exist.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return bankA->getNumItems() == 128 && bankB->getNumItems() == 128; }));
    PresetManager manager;
    manager.setSourceMode (PresetManager::unitSource);

    manager.setCurrentPresetIndex (5);
    manager.presetChanged (true, -1, -1);
    EXPECT_EQ (manager.getCurrentlyLoadedDatabase(), bankA.get());
    EXPECT_EQ (marks (*bankA), juce::StringArray ("4*"));

    // Resets the changed state, so the edit of preset 200 is a new change that sets the marks
    // again and not one that finds them already set.
    manager.sendChange (false, false);
    // Preset 200 is index 199, which is item 71 of the second bank (199 - 128).
    manager.setCurrentPresetIndex (200);
    manager.presetChanged (true, -1, -1);
    EXPECT_EQ (manager.getCurrentlyLoadedDatabase(), bankB.get());
    EXPECT_EQ (marks (*bankB), juce::StringArray ("71*"));
    EXPECT_TRUE (marks (*bankA).isEmpty());
}

TEST_F (EditMarks, AFolderCountsOnlyItsPresets)
{
    const auto folder = workspace.place (6).getChildFile ("Mine");
    ASSERT_TRUE (folder.createDirectory());
    // By name this file comes before the presets, so counting files instead of presets would make
    // preset 2 "B one.syx".
    const auto cab = AssetUtilities::getInstance()->createEmptyAsset (SysexTypes::CAB, 0, "Cab");
    ASSERT_TRUE (SafeFileWriter::write (folder.getChildFile ("A cab first.syx"), cab.data(), cab.size()).wasOk());
    for (const auto* name : { "B one", "C two", "D three" })
    {
        const auto image = AssetDBFixtures::preset1 (0, name);
        ASSERT_TRUE (
            SafeFileWriter::write (folder.getChildFile (juce::String (name) + ".syx"), image.data(), image.size())
                .wasOk());
    }
    PresetManager manager;
    manager.presetFolderPath = folder.getFullPathName() + "/";
    manager.setSourceMode (PresetManager::presetFolderSource);
    manager.loadPresetsFromDB ({});
    auto* db = manager.getCurrentlyLoadedDatabase();
    ASSERT_NE (db, nullptr);
    // The folder is read while the message loop runs. The database lists all four files, the cab
    // included, so leaving it out is up to the manager's counting.
    ASSERT_TRUE (MessageLoop::runUntil ([db] { return db->isLoaded && db->getNumItems() == 4; }));

    manager.setCurrentPresetIndex (2);
    manager.presetChanged (true, -1, -1);
    const auto held = marks (*db);
    // The entry is needed below, where getIntValue reads the item number and stops at the star, as
    // in "2*".
    ASSERT_EQ (held.size(), 1);
    EXPECT_EQ (db->getAssetInfo (held[0].getIntValue(), AssetTypes::ANY)->fileName, "C two.syx");
}

TEST_F (EditMarks, TheDestructorWritesTheSmartStartupKeysForEverySource)
{
    auto* storage = SettingsStorage::getInstance();
    juce::TemporaryFile configFolder;
    // The settings storage is shared by the process. It is bound to a temporary folder only if
    // nobody has bound it yet, and only then removed again at the end.
    const bool bound = storage->isBound();
    if (! bound)
        storage->bind (configFolder.getFile(), "Qor-Edit");
    auto* settings = storage->getUserSettings();
    const auto bankFile = writeBankFile ("start.syx", AssetDBFixtures::bankNames ("S")).getFullPathName();
    // The expected path is taken from the database itself, since that is the form the manager
    // saves, which need not be spelled like the file's path.
    const auto bankPath = AssetManager::getInstance()->getDatabaseForPath (bankFile)->dbPath;
    const auto tempPath = AssetManager::getInstance()->getTempDB (false)->dbPath;

    struct Case
    {
        int mode, preset;
        juce::String path;
    };
    const Case cases[] = { { PresetManager::noSource, 1, tempPath }, { PresetManager::bankFileSource, 77, bankPath } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        // Without this, a path left by the previous case could pass for one written by this
        // manager.
        settings->removeValue (PresetManager::smartStartupPathKey);
        {
            // The inner scope ends the manager's life before the checks, because it is the
            // destructor that writes the keys.
            PresetManager manager;
            manager.bankFilePath = bankFile;
            manager.setSourceMode (c.mode);
            if (c.mode != PresetManager::noSource)
                manager.loadPresetsFromDB ({});
            manager.setCurrentPresetIndex (c.preset);
        }
        // The default of -9 matches none of the expected values, so a key that was never written
        // fails the check.
        EXPECT_EQ (settings->getIntValue (PresetManager::smartStartupKey, -9), gQOR_FX_SMART_STARTUP);
        EXPECT_EQ (settings->getIntValue (PresetManager::smartStartupModeKey, -9), c.mode);
        EXPECT_EQ (settings->getIntValue (PresetManager::smartStartupIndexKey, -9), c.preset);
        EXPECT_EQ (settings->getValue (PresetManager::smartStartupPathKey), c.path);
        // The settings manager writes the variables again at its own end: they agree.
        EXPECT_EQ (gQOR_FX_SMART_STARTUP_MODE, c.mode);
        EXPECT_EQ (gQOR_FX_SMART_STARTUP_INDEX, c.preset);
        EXPECT_EQ (juce::String (juce::CharPointer_UTF8 (gQOR_FX_SMART_STARTUP_PATH)), c.path);
    }
    if (! bound)
        SettingsStorage::deleteInstance();
}
