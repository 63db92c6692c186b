/*
 * Checks how bank backups are named and written, and what opening a library item or a tree node
 * does to the preset manager. The backup test passes a fixed time for the names, then saves real
 * files under the current time. The opening tests share a fixture that fills a folder on disk and
 * waits until it has loaded as a source. Each then selects an item, calls the mapper and reads the
 * outcome from the preset manager. That manager is process-wide, so its state has to be put back
 * after each test.
 */
#include "AssetManager/views/XMLFunctionMapper.h"

#include "AssetManager/database/AssetDBFixtures.h"
#include "core/ProfileManager.h"
#include "presets/PresetManager.h"

#include <gtest/gtest.h>

using XMLFunctionMapperBackups = AssetDBFixtures::Workspace;

TEST_F (XMLFunctionMapperBackups, NamesFollowTheBankAndTwoBackupsInOneSecondStayApart)
{
    // juce::Time counts months from 0, so 11 has to come out as 12 in the names.
    const juce::Time when (2026, 11, 16, 18, 5, 9); // 16 December 2026, 18:05:09 local time
    auto bankB = AssetManager::getInstance()->getQorFxBankDB (1);
    ASSERT_NE (bankB, nullptr);
    // For a bank of the unit the flag picks the prefix: true gives SYNC_AND_BACKUP, false gives
    // BACKUP_BANK.
    EXPECT_EQ (XMLFunctionMapper::backupBaseName (*bankB, true, when), "SYNC_AND_BACKUP_B_26-12-16_18-05-09");
    EXPECT_EQ (XMLFunctionMapper::backupBaseName (*bankB, false, when), "BACKUP_BANK_B_26-12-16_18-05-09");

    auto bankFile = openBank ("My Bank.syx", AssetDBFixtures::bankNames ("M"));
    // A bank file keeps its own name without the extension, and gets no prefix even though the
    // flag is true.
    EXPECT_EQ (XMLFunctionMapper::backupBaseName (*bankFile, true, when), "My Bank_26-12-16_18-05-09");

    auto& mapper = *XMLFunctionMapper::getInstance();
    // These saves use the real clock and follow each other directly, so they normally fall in the
    // same second. If the second does change in between, the names differ anyway and the count
    // below still holds.
    ASSERT_TRUE (mapper.saveBankToBackups (bankFile.get(), false).wasOk());
    ASSERT_TRUE (mapper.saveBankToBackups (bankFile.get(), false).wasOk());
    const auto files = workspace.place (9).findChildFiles (juce::File::findFiles, false, "My Bank_*.syx");
    ASSERT_GE (files.size(), 2) << "a second backup in the same second gets a name of its own";
    for (const auto& file : files)
        EXPECT_EQ (file.getSize(), 262156);
}

namespace
{
/** Runs the opening commands on the process-wide librarian and puts it back to "no source" afterwards. */
struct XMLFunctionMapperOpening : AssetDBFixtures::Workspace
{
    // Borrowed from the process-wide instance; the fixture does not own it.
    PresetManager* presets = nullptr;
    AssetDB::Ptr library;

    void SetUp() override
    {
        ProfileManager::getInstance(); // the caches' scans decode with it: not made anew while the process ends
        AssetDBFixtures::Workspace::SetUp();
        presets = PresetManager::getInstance();
        // Both entries are on disk before the database is asked for, so its first load can find
        // them.
        const auto folder = workspace.place (4).getChildFile ("Library");
        folder.getChildFile ("Live Set").createDirectory();
        const auto bank = AssetDBFixtures::bank1Image (AssetDBFixtures::bankNames ("K"));
        ASSERT_TRUE (SafeFileWriter::write (folder.getChildFile ("Gig.syx"), bank.data(), bank.size()).wasOk());
        library = AssetManager::getInstance()->getDatabaseForPath (folder.getFullPathName());
        ASSERT_NE (library, nullptr);
        // Loading completes while the message loop runs, so the wait has to drive it. The two
        // items are the "Live Set" folder and "Gig.syx".
        ASSERT_TRUE (MessageLoop::runUntil ([this] { return library->isLoaded && library->getNumItems() == 2; }));
    }

    void TearDown() override
    {
        // The reference is given up before the base class tears down the workspace the library
        // lies in.
        library = nullptr;
        presets->setSourceMode (PresetManager::noSource, false);
        presets->setCurrentPresetIndex (1);
        presets->presetChanged (false, -1, -1);
        presets->bankFilePath = presets->presetFolderPath = {};
        AssetDBFixtures::Workspace::TearDown();
    }

    /** Selects the library's item of that kind alone; -1 selects nothing. */
    void selectOnly (int assetType)
    {
        // Each item is set to true or false, so an earlier selection is cleared in the same pass.
        // All items of the kind would be selected; the fixture has just one folder and one bank.
        for (int i = 0; i < library->getNumItems(); ++i)
            library->setSelected (i, library->getAssetInfo (i, AssetTypes::ANY)->assetType == assetType);
    }
};
} // namespace

TEST_F (XMLFunctionMapperOpening, AtTheSourceAFolderOrBankBecomesTheSource)
{
    auto& mapper = *XMLFunctionMapper::getInstance();

    selectOnly (-1);
    mapper.editAssetAtSource (library.get(), false);
    EXPECT_EQ (presets->getSourceMode(), PresetManager::noSource) << "nothing selected, nothing opened";

    // The bank stays selected through the import, the audition and the opening, so the differences
    // come from the calls alone. The first two must leave the manager untouched for their checks
    // to hold.
    selectOnly (AssetTypes::BANK);
    mapper.editAssetAtImport (library.get(), false);
    EXPECT_EQ (presets->getSourceMode(), PresetManager::noSource) << "a bank is not imported";
    mapper.auditionAsset (library.get(), false);
    EXPECT_FALSE (presets->hasChanged()) << "a bank is not auditioned";

    mapper.editAssetAtSource (library.get(), false);
    EXPECT_EQ (presets->getSourceMode(), PresetManager::bankFileSource);
    EXPECT_TRUE (presets->bankFilePath.endsWith ("Gig.syx"));

    // Opened straight after the bank without a reset, so this also covers changing from one source
    // to another.
    selectOnly (AssetTypes::FOLDER);
    mapper.editAssetAtSource (library.get(), false);
    EXPECT_EQ (presets->getSourceMode(), PresetManager::presetFolderSource);
    EXPECT_TRUE (presets->presetFolderPath.contains ("Live Set"));
}

TEST_F (XMLFunctionMapperOpening, AtTheSourceEachKindOfTreeNodeOpensInItsOwnMode)
{
    // A node list as the source tree builds it: the unit's bank B, a workspace folder, and a folder named by path.
    const auto presetsFolder = workspace.place (4).getFullPathName();
    auto root = juce::parseXML ("<NODE name=\"Qor-Fx\" type=\"xmlNode\" function=\"QORFX_ROOT\">"
                                "<NODE name=\"Bank B\" type=\"xmlNode\" function=\"QORFX_BANKB\"/>"
                                "<NODE name=\"Presets\" type=\"xmlNode\" function=\"QOREDIT_PRESETS\"/>"
                                "<NODE name=\"Library\" type=\"fileNode\" function=\""
                                + presetsFolder + "/Library\"/></NODE>");
    ASSERT_NE (root, nullptr);
    auto nodes = AssetManager::getInstance()->getDatabaseForXML (root.get());
    ASSERT_NE (nodes, nullptr);
    ASSERT_EQ (nodes->getNumItems(), 3);

    const auto bankBCache = workspace.place (23).getFullPathName();
    const struct
    {
        int index;
        int mode;
        // A pointer to member, so that each row can name the path field its mode is expected to
        // fill.
        juce::String PresetManager::*path;
        juce::String expectedPath;
        int recalled; // the preset the opening asks for; -1: not asked at once
    } cases[] = {
        { 0, PresetManager::unitSource, &PresetManager::cacheFolderPath, bankBCache, 129 },
        { 1, PresetManager::presetFolderSource, &PresetManager::presetFolderPath, presetsFolder, -1 },
        { 2, PresetManager::presetFolderSource, &PresetManager::presetFolderPath, presetsFolder + "/Library", -1 },
    };
    auto& mapper = *XMLFunctionMapper::getInstance();
    for (const auto& row : cases)
    {
        SCOPED_TRACE (nodes->getAssetInfo (row.index, AssetTypes::ANY)->assetName);
        // Rows 1 and 2 end in the same mode. Without this reset, row 2 would pass the mode check
        // even if nothing had been opened.
        presets->setSourceMode (PresetManager::noSource, false);
        for (int i = 0; i < nodes->getNumItems(); ++i)
            nodes->setSelected (i, i == row.index);
        ASSERT_EQ (nodes->getLastSelectedIndex(), row.index);

        mapper.editAssetAtSource (nodes.get(), false);
        EXPECT_EQ (presets->getSourceMode(), row.mode);
        // Compared as files rather than strings, so a trailing separator makes no difference.
        EXPECT_EQ (juce::File (presets->*row.path), juce::File (row.expectedPath));
        if (row.recalled > 0)
        {
            EXPECT_EQ (presets->getRequestedRecall(), row.recalled) << "the bank's first preset";
        }
    }
    // Lets go of the node list while the XML it was built from is still alive.
    nodes = nullptr;
}

TEST_F (XMLFunctionMapperOpening, AtImportAPresetKeepsItsOwnNumberOnlyWithTheOptionKey)
{
    const auto preset = AssetDBFixtures::preset1 (0, "Lead");
    const auto folder = workspace.place (4).getChildFile ("Library");
    ASSERT_TRUE (SafeFileWriter::write (folder.getChildFile ("Lead.syx"), preset.data(), preset.size()).wasOk());
    library->refresh (true);
    // The preset was written after the library had loaded, so it has to be listed first: folder,
    // bank and preset make 3.
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return library->isLoaded && library->getNumItems() == 3; }));
    selectOnly (AssetTypes::PRESET);
    const auto index = library->getLastSelectedIndex();
    ASSERT_GE (index, 0);

    auto& mapper = *XMLFunctionMapper::getInstance();
    // 77 cannot be confused with the preset's own number, which is at most 3 in a list of three
    // items.
    presets->setCurrentPresetIndex (77);
    mapper.editAssetAtImport (library.get(), false);
    EXPECT_EQ (presets->getCurrentPresetIndex(), 77) << "an imported copy leaves the current number alone";
    EXPECT_EQ (presets->getSourceMode(), PresetManager::noSource);

    mapper.editAssetAtImport (library.get(), true);
    // List indexes start at 0 and preset numbers at 1, so the item at index 2 would become preset
    // 3.
    EXPECT_EQ (presets->getCurrentPresetIndex(), index + 1) << "held, the preset keeps its own number";
    EXPECT_EQ (presets->getSourceMode(), PresetManager::noSource);
}
