/*
 * Drives drags and drops on the control panel and checks what becomes of the dropped preset: an
 * imported copy, a folder opened as the source, a preset played by the unit, or nothing. Most
 * tests write a small folder of assets, select some of them in its database and hand that database
 * to the shared DBHostComponent, which the panel then receives as the drag source. The global
 * model number decides which generation of asset is accepted, so each drop test sets it first.
 * Results are read from the preset manager, the panel's dropRejected flag and the current cursor.
 */
#include "PresetDisplayTestSupport.h"

#include "AssetManager/views/DBHostComponent.h"
#include "core/SettingsKeys.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiDeviceManager.h"
#include "midi/MidiManager.h"
#include "midi/QorFxMidiProtocol2Host.h"
#include "midi/QorFxMidiProtocolHost.h"
#include "support/NullProtocol.h"
#include "support/StubProtocolHost.h"
#include "windows/MDICursorManager.h"

using namespace PresetDisplayTestSupport;

namespace
{
/** A transfer host that records the names of the presets it was asked to let the unit play. */
struct AuditionHost final : StubProtocolHost
{
    using StubProtocolHost::StubProtocolHost;
    // Reads presetImageSize1 bytes from data, so the caller's buffer must be at least that long.
    // The name's trailing blanks are cut so that it compares equal to the plain text.
    void auditionPreset (const uint8_t* data) override
    {
        auditioned.add (AssetUtilities::getInstance()
                            ->getAssetNameFromSysex ({ data, (size_t) AssetUtilities::presetImageSize1 })
                            .trimEnd());
    }
    juce::StringArray auditioned;
};

/** An asset list as the drop sees it: a table inside the host of the list's database. */
struct AssetList final : juce::Component, iDBHost
{
    // The list keeps a bare pointer, so the database must outlive it. Null is accepted here, but
    // only getDataBase may then be called, because the two selection methods go straight through
    // the pointer.
    explicit AssetList (AssetDB* db)
      : database (db)
    {
        addAndMakeVisible (table);
    }
    AssetDB* getDataBase() override { return database; }
    juce::Array<int>* getCurrentlySelectedIndexes() override { return database->getCurrentlySelectedIndexes(); }
    int getLastSelectedIndex() override { return database->getLastSelectedIndex(); }

    AssetDB* database;
    juce::TableListBox table;
};

struct ControlComponentDropTest : PanelFixture
{
    juce::ModifierKeys ctrl { juce::ModifierKeys::commandModifier };
    juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };

    // The host is shared between tests, so it must let go of this test's database before the
    // fixture is taken down. Asking for the instance without creating it avoids building a host
    // just to clear it.
    void TearDown() override
    {
        if (auto* host = DBHostComponent::getInstanceWithoutCreating())
            host->setDatabase (nullptr);
        PanelFixture::TearDown();
    }

    /** A folder with a first-generation preset "Alpha", a second-generation preset "Beta" and another first-generation
        preset "Gamma", loaded, with files selected as a desktop drag of those file names selects them. */
    AssetDB::Ptr filesOf (const juce::StringArray& dragged)
    {
        auto* utilities = AssetUtilities::getInstance();
        // Each asset is created under a model of its own generation, 1 for PRESET and 3 for
        // PRESET2. The caller's model is then put back, because it decides what the following drop
        // accepts.
        const int model = gQOR_FX_MODEL_NUM;
        gQOR_FX_MODEL_NUM = 1;
        auto alpha = utilities->createEmptyAsset (SysexTypes::PRESET, 0, "Alpha");
        auto gamma = utilities->createEmptyAsset (SysexTypes::PRESET, 0, "Gamma");
        gQOR_FX_MODEL_NUM = 3;
        auto beta = utilities->createEmptyAsset (SysexTypes::PRESET2, 0, "Beta");
        gQOR_FX_MODEL_NUM = model;
        const auto folder = folderWith ("Dropped", { { "a.syx", alpha }, { "b.syx", beta }, { "c.syx", gamma } });

        // The registry's database of the folder, as a drop of its files finds it.
        auto db = AssetManager::getInstance()->getDatabaseForPath (folder.getFullPathName());
        // Loading finishes while messages are being dispatched, so the loop has to run before the
        // items can be selected.
        EXPECT_TRUE (MessageLoop::runUntil ([&db] { return db->isLoaded && db->getNumItems() == 3; }));
        // The selection goes by file name, so the order of the names in dragged is lost: c.syx and
        // a.syx select the indexes 0 and 2.
        for (int i = 0; i < db->getNumItems(); ++i)
            db->setSelected (i, dragged.contains (db->getAssetInfo (i, AssetTypes::ANY)->fileName));
        DBHostComponent::getInstance()->setDatabase (db.get());
        return db;
    }

    // Follows a real drag: a move over the panel, which updates dropRejected and the cursor, and
    // then the drop with the same keys.
    void drop (juce::Component* source, juce::ModifierKeys mods = {})
    {
        panel->itemDragMove ("files", source, 10, 10, eventAt (*panel, { 10, 10 }, mods));
        panel->itemDropped ("files", source, 10, 10, eventAt (*panel, { 10, 10 }, mods));
    }

    /** The name in the image that the last load into the editor handed the unit model. */
    juce::String loadedName() const
    {
        // The image is copied with the size that the model reports, so this works for presets of
        // either generation.
        auto* proxy = ProtocolProxy::getInstance();
        const std::vector<uint8_t> image (proxy->getPatchTempBuffFromModel(),
                                          proxy->getPatchTempBuffFromModel() + proxy->getPatchBufferSizeFromModel());
        return AssetUtilities::getInstance()->getAssetNameFromSysex (image).trimEnd();
    }

    const juce::MouseCursor* shownCursor() const { return MDICursorManager::getInstance()->getCurrentCursor(); }
    // The tests compare cursors by address, which relies on the manager handing out the same
    // object for the same type.
    const juce::MouseCursor* cursor (cursorTypes::cursorTypes type) const
    {
        return MDICursorManager::getInstance()->getCursor (type);
    }
};
} // namespace

TEST_F (ControlComponentDropTest, OnlyAssetListsAndDroppedFilesAreOfInterest)
{
    // A null database is enough, because interest depends on the kind of component being dragged
    // and not on what is selected in it.
    AssetList list (nullptr);
    juce::Component other;
    EXPECT_TRUE (panel->isInterestedInDragSource ({}, &list.table));
    EXPECT_TRUE (panel->isInterestedInDragSource ({}, DBHostComponent::getInstance()));
    EXPECT_FALSE (panel->isInterestedInDragSource ({}, nullptr));
    EXPECT_FALSE (panel->isInterestedInDragSource ({}, &other));
    EXPECT_FALSE (panel->isInterestedInDragSource ({}, display)) << "the display's own drag";
    EXPECT_FALSE (panel->isInterestedInDragSource ({}, &list)) << "the list itself is no table";
}

TEST_F (ControlComponentDropTest, TheModelInUseDecidesWhichKindsAreTaken)
{
    auto* utilities = AssetUtilities::getInstance();
    gQOR_FX_MODEL_NUM = 1;
    auto preset1 = utilities->createEmptyAsset (SysexTypes::PRESET, 0, "One");
    gQOR_FX_MODEL_NUM = 3;
    const auto folder =
        folderWith ("Kinds", { { "1 preset1.syx", preset1 },
                               { "2 preset2.syx", utilities->createEmptyAsset (SysexTypes::PRESET2, 0, "Two") },
                               { "3 bank2.syx", utilities->createEmptyAsset (SysexTypes::BANK2, 0, {}) },
                               { "4 cab2.syx", utilities->createEmptyAsset (SysexTypes::CAB2, 0, "Cab") },
                               { "5 text.syx", std::vector<uint8_t> { 'h', 'i' } } });
    auto db = openFolder (folder);
    ASSERT_EQ (db->getNumItems(), 5);
    DBHostComponent::getInstance()->setDatabase (db.get());

    // Each case gives a name, the model in use, the index of the selected file and whether the
    // drop is taken. The same file can change sides with the model: index 0 is refused under model
    // 3 and taken under model 1.
    const std::tuple<const char*, int, int, bool> cases[] = {
        { "second-generation preset, second generation", 3, 1, true },
        { "second-generation bank (kind 256)", 3, 2, true },
        { "second-generation cabinet", 3, 3, false },
        { "first-generation preset, second generation", 3, 0, false },
        { "not an asset", 3, 4, false },
        { "first-generation preset, first generation", 1, 0, true },
        { "second-generation preset, first generation", 1, 1, false },
        { "nothing selected", 3, -1, false },
    };
    for (const auto& [name, model, selected, taken] : cases)
    {
        SCOPED_TRACE (name);
        gQOR_FX_MODEL_NUM = model;
        // An index of -1 equals no i, so that case clears the whole selection.
        for (int i = 0; i < db->getNumItems(); ++i)
            db->setSelected (i, i == selected);
        panel->itemDragMove ("files", DBHostComponent::getInstance(), 5, 5, eventAt (*panel, { 5, 5 }));
        EXPECT_EQ (panel->dropRejected, ! taken);
        EXPECT_EQ (shownCursor(), cursor (taken ? cursorTypes::COPY : cursorTypes::NOOP));
    }

    panel->itemDragExit ("files", DBHostComponent::getInstance());
    EXPECT_EQ (shownCursor(), cursor (cursorTypes::NORM));
}

TEST_F (ControlComponentDropTest, APlainFileDropLoadsTheFirstDroppedPresetAsAnImportedCopy)
{
    gQOR_FX_MODEL_NUM = 1;
    // The names are given in reverse on purpose: the folder's order must win, so a.syx with Alpha
    // is loaded and not c.syx.
    filesOf ({ "c.syx", "a.syx" });
    drop (DBHostComponent::getInstance());
    EXPECT_FALSE (panel->dropRejected);
    EXPECT_EQ (loadedName(), "Alpha") << "the first in the folder's order";
    EXPECT_EQ (presets->getSourceMode(), PresetManager::noSource) << "the source stays";
    EXPECT_TRUE (presets->hasChanged());
}

TEST_F (ControlComponentDropTest, ACtrlFileDropMakesTheFolderTheSourceAndImportsNothing)
{
    gQOR_FX_MODEL_NUM = 1;
    auto db = filesOf ({ "c.syx" });
    drop (DBHostComponent::getInstance(), ctrl);
    EXPECT_EQ (presets->getSourceMode(), PresetManager::presetFolderSource);
    EXPECT_EQ (presets->getCurrentlyLoadedDatabase(), db.get());
    // Recall numbers count from 1, so c.syx at index 2 is recall 3.
    EXPECT_EQ (presets->getRequestedRecall(), 3) << "Gamma, the folder's third preset";
    EXPECT_FALSE (presets->hasChanged()) << "nothing imported";
}

TEST_F (ControlComponentDropTest, AShiftFileDropLetsTheUnitPlayThePreset)
{
    gQOR_FX_MODEL_NUM = 1;
    LoopbackMidiPortBackend backend;
    MidiDeviceManager devices { backend };
    NullProtocol unit;
    AuditionHost* host = nullptr;
    auto* midi = MidiManager::getInstance();
    midi->pollingEnabled = false;
    // The factory runs later, once the devices are set and messages are dispatched. It writes the
    // new host's address into the local variable, which is what the wait below looks for.
    // Ownership goes to the caller, so host is only a view of the object.
    midi->setHostFactory (
        [&host, &unit] (int, MidiDeviceManager&, MidiLogger*)
        {
            auto made = std::make_unique<AuditionHost> (&unit);
            host = made.get();
            return std::unique_ptr<iQorFxMidiProtocolHost> (std::move (made));
        });
    midi->setDevices (&devices);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return host != nullptr && presets->getTransferHost() == host; }));

    filesOf ({ "a.syx" });
    drop (DBHostComponent::getInstance(), shift);
    // Comparing the whole list also proves that the preset was played once and not twice.
    EXPECT_EQ (host->auditioned, juce::StringArray ("Alpha"));
    EXPECT_EQ (presets->getSourceMode(), PresetManager::noSource);
    EXPECT_FALSE (presets->hasChanged()) << "nothing loaded into the editor";

    // backend, devices, unit and host are locals that the manager and the factory refer to. The
    // manager is shut down, detached from the devices and given back its usual factory before they
    // go out of scope.
    midi->shutDown();
    midi->setDevices (nullptr);
    presets->changeMidiCallback();
    midi->setHostFactory ({}); // the hosts of the model's generation
}

TEST_F (ControlComponentDropTest, AnotherGenerationsPresetShowsNoDropAndDoesNothing)
{
    gQOR_FX_MODEL_NUM = 1;
    filesOf ({ "b.syx" });
    // The recall number before the drops is the baseline, so the test does not depend on what the
    // fixture starts with.
    const auto recalled = presets->getRequestedRecall();
    for (const auto mods : { juce::ModifierKeys(), ctrl, shift })
    {
        drop (DBHostComponent::getInstance(), mods);
        EXPECT_TRUE (panel->dropRejected);
        EXPECT_EQ (presets->getSourceMode(), PresetManager::noSource);
        EXPECT_FALSE (presets->hasChanged());
        EXPECT_EQ (presets->getRequestedRecall(), recalled);
    }
    EXPECT_EQ (shownCursor(), cursor (cursorTypes::NORM)) << "the drop puts the normal cursor back";
}

TEST_F (ControlComponentDropTest, ADropWithoutAMoveIsStillChecked)
{
    gQOR_FX_MODEL_NUM = 1;
    filesOf ({ "a.syx" });
    panel->itemDragMove ("files", DBHostComponent::getInstance(), 5, 5, eventAt (*panel, { 5, 5 }));
    ASSERT_FALSE (panel->dropRejected);
    filesOf ({ "b.syx" }); // the selection changed after the last move
    // Calls itemDropped directly, since the drop helper would send a move first and refresh the
    // check. dropRejected is still false from the move over a.syx, so the drop has to look at the
    // new selection itself to refuse b.syx.
    panel->itemDropped ("files", DBHostComponent::getInstance(), 5, 5, eventAt (*panel, { 5, 5 }));
    EXPECT_FALSE (presets->hasChanged());
}

// The keys work the other way round than for files from the desktop: here a plain drop opens the
// preset at its source and the command key imports a copy.
TEST_F (ControlComponentDropTest, AnAssetListDropUsesTheListsEditOptions)
{
    gQOR_FX_MODEL_NUM = 1;
    auto db = filesOf ({});
    AssetList list (db.get());

    // Nothing selected: the list's first asset. Without keys the list's default opens it at its source.
    drop (&list.table);
    EXPECT_EQ (presets->getSourceMode(), PresetManager::presetFolderSource);
    EXPECT_EQ (presets->getRequestedRecall(), 1);

    // Command: an imported copy of the selected asset.
    presets->setSourceMode (PresetManager::noSource, false);
    db->setSelected (2, true);
    drop (&list.table, ctrl);
    EXPECT_EQ (presets->getSourceMode(), PresetManager::noSource);
    EXPECT_EQ (loadedName(), "Gamma");
}

TEST_F (ControlComponentDropTest, FilesDroppedOnTheDisplayTravelToThePanelAsTheirFoldersSelection)
{
    gQOR_FX_MODEL_NUM = 1;
    auto db = filesOf ({});
    const auto folder = juce::File (db->dbPath);
    const juce::StringArray files { folder.getChildFile ("c.syx").getFullPathName(),
                                    folder.getChildFile ("a.syx").getFullPathName() };

    // The question has a side effect that the drag depends on: it gives the host the folder's
    // database and selects the dragged files. The checks below see this before the drag has
    // entered.
    EXPECT_TRUE (display->isInterestedInFileDrag (files));
    EXPECT_EQ (DBHostComponent::getInstance()->getDataBase(), db.get());
    EXPECT_EQ (*DBHostComponent::getInstance()->getCurrentlySelectedIndexes(), juce::Array<int> ({ 0, 2 }));
    EXPECT_FALSE (display->isInterestedInFileDrag ({}));

    display->fileDragEnter (files, 5, 5);
    display->fileDragMove (files, 5, 5);
    EXPECT_FALSE (panel->dropRejected);
    display->fileDragExit (files);
    EXPECT_EQ (DBHostComponent::getInstance()->getDataBase(), nullptr);
    EXPECT_EQ (shownCursor(), cursor (cursorTypes::NORM));

    // The exit above cleared the host's database, so the drop must find the folder and the
    // selection again from the file names. Alpha is loaded although c.syx comes first in files.
    display->filesDropped (files, 5, 5);
    EXPECT_EQ (loadedName(), "Alpha");
}

TEST_F (ControlComponentDropTest, FilesOfAFolderNotSeenBeforeAreFoundAtTheDrop)
{
    gQOR_FX_MODEL_NUM = 1;
    const auto folder = folderWith ("Fresh", { { "x.syx", AssetDBFixtures::preset1 (0, "Fresh One") } });
    const juce::StringArray files { folder.getChildFile ("x.syx").getFullPathName() };
    // The folder has not been opened before and the test runs no message loop afterwards, so the
    // database must be loaded and the preset taken by the time filesDropped returns.
    display->filesDropped (files, 5, 5);
    EXPECT_EQ (loadedName(), "Fresh One");
}

TEST (DBHostComponent, AnswersTheSelectionOfItsDatabase)
{
    auto* host = DBHostComponent::getInstance();
    host->setDatabase (nullptr);
    EXPECT_EQ (host->getDataBase(), nullptr);
    // With no database the host still returns a list, an empty one, so callers can dereference the
    // result without checking it.
    EXPECT_TRUE (host->getCurrentlySelectedIndexes()->isEmpty());
    EXPECT_EQ (host->getLastSelectedIndex(), -1);
}
