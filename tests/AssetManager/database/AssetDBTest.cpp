/*
 * Runs asset databases against real files in a test workspace and checks both what they list and
 * what ends up on disk. Tests generate preset or bank bytes, write them, then open them through
 * openBank and openFolder or by constructing an AssetDB on a path, where the path and the folder's
 * contents decide the edit mode. Folder and cache databases fill from a scan that finishes later,
 * so a test that constructs one directly runs the message loop until the item count or isLoaded
 * shows the end before it reads items. The process-wide settings gQOR_FX_MODEL_NUM and
 * gQOR_FX_GRID_LEVELS_OF_UNDO are set before the database that depends on them is opened.
 */
#include "AssetDBFixtures.h"
#include "PresetFixtures.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

using namespace AssetDBFixtures;

namespace
{
struct AssetDBTest : Workspace
{
    /** A cache of 128 slots is read, and its missing files written and read again, before it lists: on a busy
        machine that takes seconds. */
    static constexpr int cacheLoadMs = MessageLoop::unitCachesLimitMs;
};
} // namespace

// An undo index of -1 means that no state is recorded; it is distinct from 0, which a cache has
// once its first state is in.
TEST_F (AssetDBTest, NewDatabaseIsEmptyWithoutHistory)
{
    AssetDB db;
    EXPECT_EQ (db.getNumItems(), 0);
    EXPECT_EQ (db.getNumUndos(), 0);
    EXPECT_EQ (db.getUndoIndex(), -1);
    EXPECT_EQ (db.editMode, AssetDB::NO_SOURCE);
    // Suitability goes by the extension alone and ignores its case; the made-up path shows that no
    // file has to exist.
    EXPECT_TRUE (db.isFileSuitable (juce::File ("/x/a.SYX")));
    EXPECT_FALSE (db.isFileSuitable (juce::File ("/x/a.txt")));
    // The second call runs on a database that is already cleared and has to be accepted just the
    // same.
    db.ClearDBs();
    db.ClearDBs();
    EXPECT_FALSE (db.areHiddenFilesShown());
}

// The files are named a to g so that each index below picks out one case. The capital C listed
// between b and d shows that the order ignores case.
TEST_F (AssetDBTest, FolderItemsTakeTheirKindFromNameAndContent)
{
    const auto folder = workspace.place (4);
    const auto preset = preset1 (3, "Crunch");
    ASSERT_TRUE (SafeFileWriter::write (folder.getChildFile ("b crunch.syx"), preset.data(), preset.size()).wasOk());
    ASSERT_TRUE (SafeFileWriter::write (folder.getChildFile ("C caps.SYX"), preset.data(), preset.size()).wasOk());
    ASSERT_TRUE (folder.getChildFile ("d junk.syx").replaceWithText ("not sysex"));
    ASSERT_TRUE (folder.getChildFile ("a sub.syx").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("e view.sqory").replaceWithText ("<QMSKIN name=\"/some/where\"/>"));
    ASSERT_TRUE (folder.getChildFile ("f broken.sqory").replaceWithText ("<QMSKIN"));
    ASSERT_TRUE (folder.getChildFile ("g notes").replaceWithText ("x"));

    auto db = openFolder (folder);
    ASSERT_EQ (db->getNumItems(), 7);
    EXPECT_EQ (db->editMode, AssetDB::DIRECTORY);

    // One row per item in list order. The bytes of "b crunch.syx" and "C caps.SYX" are the same,
    // yet only the first is a PRESET: here the upper-case extension matters, unlike in
    // isFileSuitable. The junk file has the right extension but no sysex, so it stays a FILE; a
    // directory is a FOLDER whatever its name ends in; and a favorite keeps its kind even when its
    // XML is cut short.
    const std::tuple<int, int, const char*, bool> expected[] = {
        { AssetTypes::FOLDER, SysexTypes::UNKNOWN, "(Folder)", true },
        { AssetTypes::PRESET, SysexTypes::PRESET, ".syx File", false },
        { AssetTypes::FILE, SysexTypes::UNKNOWN, ".SYX File", false },
        { AssetTypes::FILE, SysexTypes::UNKNOWN, ".syx File", false },
        { AssetTypes::FAVORITE, SysexTypes::UNKNOWN, "Favorite", false },
        { AssetTypes::FAVORITE, SysexTypes::UNKNOWN, "Favorite", false },
        { AssetTypes::FILE, SysexTypes::UNKNOWN, " File", false },
    };
    for (int i = 0; i < 7; ++i)
    {
        const auto& [type, sysex, fileType, isFolder] = expected[i];
        const auto* info = db->getAssetInfo (i, AssetTypes::ANY);
        SCOPED_TRACE (info->fileName);
        EXPECT_EQ (info->assetType, type);
        EXPECT_EQ (info->sysexType, sysex);
        EXPECT_EQ (info->fileType, fileType);
        EXPECT_EQ (info->isFolder, isFolder);
        // In a folder the uid is simply the place in the list.
        EXPECT_EQ (info->uid, i);
        EXPECT_TRUE (info->isSyncd);
    }
    EXPECT_EQ (db->getAssetInfo (1, AssetTypes::ANY)->assetName.trimEnd(), "Crunch");
    // Only an item taken as a preset holds bytes: this one reports length 0 although the file on
    // disk contains a whole preset.
    EXPECT_EQ (db->getAsset (2, AssetTypes::ANY)->getSysexLength(), 0);
    // A favorite's user name comes from the name attribute of its root element; a document that
    // does not parse leaves it empty.
    EXPECT_EQ (db->getAssetInfo (4, AssetTypes::ANY)->userAssetName, "/some/where");
    EXPECT_EQ (db->getAssetInfo (5, AssetTypes::ANY)->userAssetName, juce::String());

    // Lookups by kind count among the items of that kind.
    EXPECT_EQ (db->getAssetInfo (0, AssetTypes::PRESET)->fileName, "b crunch.syx");
    EXPECT_EQ (db->getAssetInfo (1, AssetTypes::PRESET), nullptr);
    // Item 3 is itself a FILE, so the result is the position of the last preset up to that item:
    // item 1 is the first preset and gives 0. Up to item 0 there is none, which gives -1.
    EXPECT_EQ (db->getFileTypeIndexFromAssetIndex (3, AssetTypes::PRESET), 0);
    EXPECT_EQ (db->getFileTypeIndexFromAssetIndex (0, AssetTypes::PRESET), -1);
    // The FILE items are 2, 3 and 6, so position 1 among them is item 3. ANY is not a kind to
    // count by here and gives -1.
    EXPECT_EQ (db->getAssetIndexFromFileType (AssetTypes::FILE, 1), 3);
    EXPECT_EQ (db->getAssetIndexFromFileType (AssetTypes::ANY, 0), -1);
    // The same file has two positions: third among the FILE items, index 2, and seventh in the
    // whole list, index 6.
    EXPECT_EQ (db->getAssetIndexOfFile (folder.getChildFile ("g notes").getFullPathName(), AssetTypes::FILE), 2);
    EXPECT_EQ (db->getAssetIndexOfFile (folder.getChildFile ("g notes").getFullPathName(), AssetTypes::ANY), 6);
    EXPECT_EQ (db->getNodeFunction (0, AssetTypes::ANY), "UNKNOWN_FUNCTION");
}

TEST_F (AssetDBTest, SelectionAndPropertiesWorkOnListIndexes)
{
    auto bank = openBank ("sel.syx", bankNames ("Sel"));
    // -1 and 128 lie just outside the bank's range of 0 to 127 and must be dropped without
    // entering the selection.
    for (int i : { 0, 2, 5, -1, 128 })
        bank->setSelected (i, true);
    const auto* selected = bank->getCurrentlySelectedIndexes();
    EXPECT_EQ (*selected, juce::Array<int> ({ 0, 2, 5 }));
    EXPECT_EQ (bank->getLastSelectedIndex(), 0);

    // Property 37 sets the song. The write to property 6 must leave the name that came from the
    // preset as it was.
    bank->setAssetProperty (3, 37, "My Song");
    bank->setAssetProperty (3, 6, "ignored");
    EXPECT_EQ (bank->getAssetInfo (3, AssetTypes::ANY)->song, "My Song");
    EXPECT_EQ (bank->getAssetInfo (3, AssetTypes::ANY)->assetName.trimEnd(), "Sel 3");

    bank->setAssetProperty (4, 5, 3); // two items now share uid 3
    // Setting by uid reaches each item that carries it, not just the first match, so items 3 and 4
    // both become keepers.
    bank->setAssetPropertyByUID (3, 1, 1);
    EXPECT_TRUE (bank->getAssetInfo (3, AssetTypes::ANY)->keeper);
    EXPECT_TRUE (bank->getAssetInfo (4, AssetTypes::ANY)->keeper);
    // A list property arrives as an array of var and is stored as plain integers.
    bank->setAssetProperty (6, 17, juce::Array<juce::var> { 101, 102 });
    EXPECT_EQ (bank->getAssetInfo (6, AssetTypes::ANY)->effectsUsed, (std::vector<int> { 101, 102 }));
}

TEST_F (AssetDBTest, FirstGenerationBankFileGivesAndSavesItsPresets)
{
    auto bank = openBank ("bank.syx", bankNames ("Lead"));
    EXPECT_EQ (bank->bankProduct, 1);
    EXPECT_EQ (bank->bankNumber, 0);

    for (int slot : { 0, 37, 127 })
    {
        const auto* asset = bank->getAsset (slot, AssetTypes::PRESET);
        ASSERT_EQ (asset->getSysexLength(), 2060);
        EXPECT_EQ (asset->getAssetInfo()->uid, slot);
        EXPECT_EQ (asset->getAssetInfo()->presetNumber, slot);
        EXPECT_EQ (asset->getSysexData()[6], 1);
        // The preset number is split over two bytes of four bits, low part first. Slot 37 is 0x25:
        // byte 7 holds 5, byte 8 holds 2, and 5 | (2 << 4) gives 37 again.
        EXPECT_EQ (asset->getSysexData()[7] | (asset->getSysexData()[8] << 4), slot);
        EXPECT_TRUE (asset->getAssetInfo()->isSyncd);
        EXPECT_EQ (nameOf (asset->getSysexData()), "Lead " + juce::String (slot));
    }

    // A preset name has room for 31 characters. The cut falls right after "than", which is what
    // the reread bank shows.
    ASSERT_TRUE (bank->renameAsset (5, "A name that is much longer than thirty-one").wasOk());
    const auto target = workspace.place (3).getChildFile ("saved.syx");
    // The bank was opened as number 0 and is saved as 2, so the rereading below can only pass if
    // the new number reached the file.
    ASSERT_TRUE (bank->saveDBToBankFile (target.getFullPathName(), 2).wasOk());

    AssetDB::Ptr reread = new AssetDB (target.getFullPathName());
    ASSERT_EQ (reread->getNumItems(), 128);
    EXPECT_EQ (reread->bankNumber, 2);
    EXPECT_EQ (nameOf (reread->getAsset (5, AssetTypes::ANY)->getSysexData()), "A name that is much longer than");
    // The neighbour of the renamed preset is checked too, so that a name written past its own slot
    // would show.
    EXPECT_EQ (nameOf (reread->getAsset (6, AssetTypes::ANY)->getSysexData()), "Lead 6");

    juce::MemoryBlock file;
    ASSERT_TRUE (target.loadFileAsData (file));
    const auto* bytes = static_cast<const uint8_t*> (file.getData());
    EXPECT_EQ (bytes[6], 4);
    // The checksum covers the 262144 bytes after a 9-byte header, which is 128 presets of 2048
    // bytes. It follows at 9 + 262144 = 262153, again as two four-bit halves with the low one
    // first.
    const auto sum = BankImages::nibbleChecksum ({ bytes + 9, 262144 });
    EXPECT_EQ (bytes[262153] | (bytes[262154] << 4), sum);
}

TEST_F (AssetDBTest, AFailedBankWriteIsReportedAndKeepsTheOldFile)
{
    auto bank = openBank ("keep.syx", bankNames ("Keep"));
    // A regular file stands where the target's parent folder would have to be, so neither that
    // folder nor the bank file can be created.
    const auto blocked = workspace.root.getChildFile ("blocked");
    ASSERT_TRUE (blocked.replaceWithText ("a file where a folder should be"));
    EXPECT_TRUE (bank->saveDBToBankFile (blocked.getChildFile ("bank.syx").getFullPathName(), 0).failed());

    const auto original = workspace.place (3).getChildFile ("keep.syx");
    const auto before = original.loadFileAsString();
    // A database without items cannot make a bank. The refusal has to come before the target is
    // opened for writing, or the good bank already there would be lost.
    AssetDB notABank;
    EXPECT_TRUE (notABank.saveDBToBankFile (original.getFullPathName(), 0).failed());
    EXPECT_EQ (original.loadFileAsString(), before);
}

TEST_F (AssetDBTest, SourceIsDecidedFromThePath)
{
    // A path that ends in a slash is taken as a folder and created when absent, here with both of
    // its missing levels.
    const auto fresh = workspace.root.getChildFile ("made/here");
    AssetDB::Ptr created = new AssetDB (fresh.getFullPathName() + "/");
    EXPECT_TRUE (fresh.isDirectory());
    EXPECT_EQ (created->editMode, AssetDB::DIRECTORY);

    const auto single = workspace.place (4).getChildFile ("single.syx");
    const auto preset = preset1 (0, "Single");
    ASSERT_TRUE (SafeFileWriter::write (single, preset.data(), preset.size()).wasOk());
    // A .syx path is opened as a bank file. One that holds a single preset is no bank, so the
    // database stays without a source and without items.
    AssetDB::Ptr presetFile = new AssetDB (single.getFullPathName());
    EXPECT_EQ (presetFile->editMode, AssetDB::NO_SOURCE);
    EXPECT_EQ (presetFile->getNumItems(), 0);

    // This place is a unit's bank cache only when its path ends in a slash; without it, the same
    // folder opens as a plain directory with a single level of undo.
    const auto bankB = workspace.place (23);
    AssetDB::Ptr notACache = new AssetDB (bankB.getFullPathName());
    EXPECT_EQ (notACache->editMode, AssetDB::DIRECTORY);
    EXPECT_EQ (notACache->maxUndos, 1);

    // The listing document takes precedence over the location: with the slash this path would
    // otherwise open as a bank cache.
    ASSERT_TRUE (bankB.getChildFile ("qorchange.qorml").replaceWithText ("<LIST/>"));
    AssetDB::Ptr listing = new AssetDB (bankB.getFullPathName() + "/");
    EXPECT_EQ (listing->editMode, AssetDB::EXCHANGE_LISTING);
    EXPECT_EQ (listing->getNumItems(), 0);

    AssetDB nothing;
    // With no source to read again, a refresh has to leave the database empty.
    nothing.refresh (true);
    EXPECT_EQ (nothing.getNumItems(), 0);
}

// File names in a listing come from a document, so each must resolve to a file directly in the
// listing's own folder. A name that does not still produces an item, but one without bytes or a
// usable path.
TEST_F (AssetDBTest, ListingNamesNeverReachOutsideTheListingFolder)
{
    const auto folder = workspace.place (14);
    const auto preset = preset1 (1, "Shared");
    ASSERT_TRUE (SafeFileWriter::write (folder.getChildFile ("ok.syx"), preset.data(), preset.size()).wasOk());
    // This holds a valid preset, so the item would list with bytes if the relative name in the
    // listing were followed.
    const auto outside = workspace.root.getChildFile ("secret.syx");
    ASSERT_TRUE (SafeFileWriter::write (outside, preset.data(), preset.size()).wasOk());

    // 300 characters is longer than the 255 bytes that common Linux file systems allow for one
    // name.
    const auto longName = juce::String::repeatedString ("n", 300);
    ASSERT_TRUE (folder.getChildFile ("qorchange.qorml")
                     .replaceWithText ("<LIST>"
                                       "<A file_name='ok.syx' uid='7' user_cabs='12,,3,' date_uploaded='1262304000000x'"
                                       " asset_name='Mine' rating='4' keeper='1'/>"
                                       "<A file_name='../../secret.syx'/>"
                                       "<A file_name='/etc/passwd'/>"
                                       "<A file_name='"
                                       + longName + "'/><A/></LIST>"));

    AssetDB::Ptr db = new AssetDB (folder.getFullPathName() + "/");
    // One item for each record, including the four whose names are refused and the last, which has
    // no attributes at all.
    ASSERT_EQ (db->getNumItems(), 5);
    const auto* first = db->getAssetInfo (0, AssetTypes::ANY);
    // The record does not state a kind; it comes from the bytes of ok.syx.
    EXPECT_EQ (first->assetType, AssetTypes::PRESET);
    EXPECT_EQ (first->uid, 7);
    // An empty piece between commas counts as 0, and so does the one after the last comma:
    // "12,,3," gives four numbers.
    EXPECT_EQ (first->userCabsUsed, (std::vector<int> { 12, 0, 3, 0 }));
    // The date is in milliseconds, and reading stops at the first character that is not a digit,
    // so the trailing x does no harm.
    EXPECT_EQ (first->dateUploaded, juce::Time (1262304000000));
    EXPECT_TRUE (first->keeper);
    EXPECT_EQ (first->userAssetName, "Mine");

    for (int i = 1; i < 5; ++i)
    {
        const auto* info = db->getAssetInfo (i, AssetTypes::ANY);
        EXPECT_EQ (db->getAsset (i, AssetTypes::ANY)->getSysexLength(), 0) << i;
        EXPECT_FALSE (info->path.contains ("secret")) << i;
        EXPECT_FALSE (info->path.contains ("passwd")) << i;
        EXPECT_TRUE (info->userCabsUsed.empty());
    }
}

// This cache belongs to bank 1, whose presets are numbered 128 to 255, with one file per number.
// Loading creates the files that are absent and must neither list nor delete files whose names
// fall outside that pattern.
TEST_F (AssetDBTest, BankCacheFillsMissingSlotsAndKeepsStrayFiles)
{
    const auto cache = workspace.place (23);
    const auto preset = preset1 (130, "One thirty");
    // File 130 belongs in slot 130 - 128 = 2. Of the two files written next, one has a letter in
    // its name and the other a number below 128, so neither names a slot of this bank.
    ASSERT_TRUE (SafeFileWriter::write (cache.getChildFile ("130.syx"), preset.data(), preset.size()).wasOk());
    ASSERT_TRUE (SafeFileWriter::write (cache.getChildFile ("012a.syx"), preset.data(), preset.size()).wasOk());
    const auto wrongBank = preset1 (17, "Wrong");
    ASSERT_TRUE (SafeFileWriter::write (cache.getChildFile ("005.syx"), wrongBank.data(), wrongBank.size()).wasOk());

    AssetDB::Ptr db = new AssetDB (cache.getFullPathName() + "/");
    EXPECT_EQ (db->editMode, AssetDB::UNIT_BANK_CACHE);
    EXPECT_EQ (db->bankNumber, 1);
    // Loading finishes through the message loop; until then the items must not be read.
    ASSERT_TRUE (MessageLoop::runUntil ([&db] { return db->getNumItems() == 128; }, cacheLoadMs));

    EXPECT_EQ (db->getNumUnknown(), 128);
    // In a cache the uid is the preset number, not the list index as in a folder.
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (db->getAssetInfo (i, AssetTypes::ANY)->uid, 128 + i);
    EXPECT_EQ (nameOf (db->getAsset (2, AssetTypes::ANY)->getSysexData()), "One thirty");
    EXPECT_TRUE (cache.getChildFile ("012a.syx").existsAsFile());
    EXPECT_TRUE (cache.getChildFile ("005.syx").existsAsFile());
    // The last slot had no file before, so its presence shows that the gaps were filled to the end
    // of the bank.
    EXPECT_TRUE (cache.getChildFile ("255.syx").existsAsFile());
    EXPECT_EQ (db->getUndoIndex(), 0);

    // Storing into the cache writes the slot's file; syncing drops the history.
    db->savePresetToCacheByBankIndex (2, 10, true);
    juce::MemoryBlock written;
    // Slot 10 of this bank is stored under 128 + 10 = 138.
    ASSERT_TRUE (cache.getChildFile ("138.syx").loadFileAsData (written));
    EXPECT_EQ (written.getSize(), 2060u);
    EXPECT_TRUE (db->getAssetInfo (10, AssetTypes::ANY)->isChanged);
    db->setAssetIsSyncd (10, true, false);
    EXPECT_EQ (db->getNumUndos(), 0);
    EXPECT_EQ (db->getUndoIndex(), -1);
}

TEST_F (AssetDBTest, APresetFileThatCannotBeRewrittenKeepsItsBytes)
{
    const auto folder = workspace.place (4);
    const auto preset = preset1 (3, "Crunch");
    const auto file = folder.getChildFile ("crunch.syx");
    ASSERT_TRUE (SafeFileWriter::write (file, preset.data(), preset.size()).wasOk());
    auto db = openFolder (folder);
    ASSERT_EQ (db->getNumItems(), 1);

    // Declared outside the block so that the result outlives the size limit, which is lifted
    // before anything below runs.
    juce::Result renamed = juce::Result::ok();
    {
        // A preset takes 2060 bytes, so a limit of 1024 makes the write fail however much room the
        // disk has.
        ScopedFileSizeLimit limited (1024);
        ASSERT_TRUE (limited.isActive());
        renamed = db->renameAsset (0, "Renamed");
    }
    // This is the system's own text for the error, which shows that the cause is passed on and not
    // replaced by a general message.
    EXPECT_TRUE (renamed.getErrorMessage().contains ("File too large")) << renamed.getErrorMessage();
    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    // Writing straight over the file would have left it cut at the limit; the old bytes must be
    // complete.
    EXPECT_EQ (after, juce::MemoryBlock (preset.data(), preset.size()));
}

// Storing into a cache slot changes the item and its file together. When the file cannot be
// written the item must return to its former bytes, lose its synced mark and be reported once, so
// that list and disk never disagree.
TEST_F (AssetDBTest, ACacheSlotThatCannotBeWrittenKeepsDiskAndDatabaseInAgreement)
{
    const auto cache = workspace.place (23);
    const auto preset = preset1 (130, "One thirty");
    ASSERT_TRUE (SafeFileWriter::write (cache.getChildFile ("130.syx"), preset.data(), preset.size()).wasOk());
    AssetDB::Ptr db = new AssetDB (cache.getFullPathName() + "/");
    ASSERT_TRUE (MessageLoop::runUntil ([&db] { return db->getNumItems() == 128; }, cacheLoadMs));
    const auto slotFile = cache.getChildFile ("138.syx");
    ASSERT_TRUE (slotFile.existsAsFile());

    ScriptedDialogsScope scope;
    // The first case fails while bytes are written, the second because of the file's mode; both
    // must end in the same state.
    const std::pair<const char*, bool> cases[] = { { "a full disk", true }, { "a write-protected file", false } };
    for (const auto& [name, diskFull] : cases)
    {
        SCOPED_TRACE (name);
        juce::MemoryBlock fileBefore;
        ASSERT_TRUE (slotFile.loadFileAsData (fileBefore));
        // The const auto makes a copy of the bytes, so the comparison below does not follow later
        // changes to the item.
        const auto itemBefore = db->getAsset (10, AssetTypes::ANY)->getSysexData();
        // Set by hand so that the failed save has a mark to clear; otherwise the check for false
        // could pass without it.
        db->getAssetInfo (10, AssetTypes::ANY)->isSyncd = true;
        if (! diskFull)
        {
            // The mode is put back to 0644 after the attempts, or saving the whole bank at the end
            // of the round would fail on this file as well.
            ASSERT_EQ (::chmod (slotFile.getFullPathName().toRawUTF8(), 0444), 0);
        }

        const auto shownBefore = scope.dialogs.getShown().size();
        scope.dialogs.answer (0); // one report, however many slots fail
        {
            // The pointer makes the limit optional: it stays empty in the write-protected case,
            // and in the other it is released with the block before files are read back.
            std::unique_ptr<ScopedFileSizeLimit> limited;
            if (diskFull)
                limited = std::make_unique<ScopedFileSizeLimit> (1024);
            // Slot 2 is stored into slot 10 twice. Both calls must return the failure, though only
            // the first may open a dialog.
            EXPECT_TRUE (db->savePresetToCacheByBankIndex (2, 10, false).failed());
            EXPECT_TRUE (db->savePresetToCacheByBankIndex (2, 10, false).failed());
        }
        ::chmod (slotFile.getFullPathName().toRawUTF8(), 0644);

        juce::MemoryBlock fileAfter;
        ASSERT_TRUE (slotFile.loadFileAsData (fileAfter));
        EXPECT_EQ (fileAfter, fileBefore);
        EXPECT_EQ (db->getAsset (10, AssetTypes::ANY)->getSysexData(), itemBefore) << "the copy was taken back";
        EXPECT_FALSE (db->getAssetInfo (10, AssetTypes::ANY)->isSyncd);
        // The count is compared with the one taken at the start of the round because the dialogs
        // of both cases gather in the same scope.
        ASSERT_EQ (scope.dialogs.getShown().size(), shownBefore + 1);
        EXPECT_EQ (scope.dialogs.getShown().back().title, AssetDB::cacheWriteFailedTitle);
        // The report names the file concerned, 138.syx for slot 10.
        EXPECT_TRUE (scope.dialogs.getShown().back().message.contains ("138.syx"));

        // The whole cache written again clears the report, so the next failure is shown again.
        EXPECT_TRUE (db->saveBankToCache().wasOk());
    }
}

TEST_F (AssetDBTest, ABankOfFewerThan128PresetsIsNotReportedAsSavedToTheCache)
{
    // An empty copy of a unit's bank (its cache still loading) writes nothing and must not say it wrote a bank.
    AssetDB empty;
    const auto result = empty.saveBankToCache();
    EXPECT_TRUE (result.failed());
    // The message gives the number of presets found, which tells an empty bank from a failed
    // write.
    EXPECT_TRUE (result.getErrorMessage().contains ("holds 0")) << result.getErrorMessage();
}

// The history is bounded by maxUndos. Once it is full, saving another state drops the oldest and
// leaves the index at the top, so recording goes on without growing.
TEST_F (AssetDBTest, FullHistoryDropsItsOldestStateAndKeepsRecording)
{
    AssetDB folderDb;
    // This database has one level of undo: the index climbs from 0 to 1 and then stays, because
    // the third save pushes out the first.
    EXPECT_EQ (folderDb.saveCurrentState(), 0);
    EXPECT_EQ (folderDb.saveCurrentState(), 1);
    EXPECT_EQ (folderDb.saveCurrentState(), 1);
    EXPECT_EQ (folderDb.getUndoIndex(), 1);

    // The setting has to be in place before the bank is opened, since the bank takes its maxUndos
    // from it.
    gQOR_FX_GRID_LEVELS_OF_UNDO = 3;
    auto bank = openBank ("undo.syx", bankNames ("U"));
    EXPECT_EQ (bank->maxUndos, 3);
    // Six renames against a depth of three: the later ones run on a full history, and each must
    // still be recorded as the newest state.
    for (int i = 0; i < 6; ++i)
    {
        bank->renameAsset (0, "Step " + juce::String (i));
        EXPECT_LE (bank->getNumUndos(), 3);
        EXPECT_EQ (bank->getUndoIndex(), bank->getNumUndos());
    }
    EXPECT_EQ (nameOf (bank->getAsset (0, AssetTypes::ANY)->getSysexData()), "Step 5");

    // The current items count as a state of their own, so one undo goes back exactly one rename,
    // from "Step 5" to "Step 4", and redo returns to it.
    bank->undo();
    EXPECT_EQ (nameOf (bank->getAsset (0, AssetTypes::ANY)->getSysexData()), "Step 4");
    bank->redo();
    EXPECT_EQ (nameOf (bank->getAsset (0, AssetTypes::ANY)->getSysexData()), "Step 5");
    bank->redo(); // nothing newer
    EXPECT_EQ (nameOf (bank->getAsset (0, AssetTypes::ANY)->getSysexData()), "Step 5");

    bank->undo();
    // An edit after an undo makes the newer states unreachable. The redo below then has nowhere to
    // go and must leave the index where it was.
    bank->renameAsset (1, "New branch"); // drops the redo state
    const auto index = bank->getUndoIndex();
    bank->redo();
    EXPECT_EQ (bank->getUndoIndex(), index);

    // Reverting empties the history, which leaves the same count and index as in a new database.
    bank->revertBank (2);
    EXPECT_EQ (bank->getNumUndos(), 0);
    EXPECT_EQ (bank->getUndoIndex(), -1);
}

// Undoing can discard a preset that exists nowhere else. Such a preset is written to the limbo
// folder under its own name, so the user can still get it back.
TEST_F (AssetDBTest, UndoKeepsPresetsThatOnlyTheUndoneStateHeldInLimbo)
{
    auto bank = openBank ("limbo-undo.syx", bankNames ("Keep"));
    bank->renameAsset (7, "Only here");
    bank->undo();
    // The bank itself is back to the name from its file; only limbo still has the renamed version.
    EXPECT_EQ (nameOf (bank->getAsset (7, AssetTypes::ANY)->getSysexData()), "Keep 7");
    EXPECT_TRUE (limbo().getChildFile ("Only here.syx").existsAsFile());
}

// Adding and renaming treat unusable names differently: adding turns the name into one that fits
// the folder and succeeds, while renaming refuses and leaves the file alone.
TEST_F (AssetDBTest, TypedNamesStayInTheirFolder)
{
    const auto folder = workspace.place (4);
    auto db = openFolder (folder);

    // With true as the last argument .syx is appended and blanks at the end of the name go. A name
    // already in use gets a number, so "My Preset" becomes "My Preset(2).syx" and nothing is
    // overwritten. With false the given extension is kept.
    const auto file = db->addFile ("abc", 3, "My Preset  ", true);
    EXPECT_EQ (file.getFileName(), "My Preset.syx");
    EXPECT_EQ (db->addFile ("abc", 3, "My Preset", true).getFileName(), "My Preset(2).syx");
    EXPECT_EQ (db->addFile ("abc", 3, "x.csv", false).getFileName(), "x.csv");
    for (const auto* hostile : { "../../escape", "..", "/tmp/abs", "a/b" })
    {
        const auto made = db->addFile ("abc", 3, hostile, true);
        // Only the parent folder is checked, because what matters is where the file lands and not
        // how the name was altered.
        EXPECT_EQ (made.getParentDirectory(), folder) << hostile;
    }

    // The new files are on disk but not yet in the list, so an index can be looked up only after
    // the reload.
    waitForReload (*db);
    const auto index = db->getAssetIndexOfFile (file.getFullPathName(), AssetTypes::ANY);
    ASSERT_GE (index, 0);
    // Names that climb out, enter a sub-folder or are absolute are refused, and so is an empty
    // one.
    for (const auto* hostile : { "../outside.syx", "..", "sub/inner.syx", "/etc/x", "" })
        EXPECT_TRUE (db->renameFile (index, hostile).failed()) << hostile;
    EXPECT_TRUE (file.existsAsFile());
    // A name typed without an extension keeps the file's .syx.
    EXPECT_TRUE (db->renameFile (index, "Clean").wasOk());
    EXPECT_TRUE (folder.getChildFile ("Clean.syx").existsAsFile());

    EXPECT_TRUE (db->addDirectory ("New Folder").wasOk());
    // Repeating a folder name is not an error: it gets a number in the same way as a file.
    EXPECT_TRUE (db->addDirectory ("New Folder").wasOk());
    EXPECT_TRUE (folder.getChildFile ("New Folder(2)").isDirectory());
    // The call succeeds, but the folder must not appear at the workspace root, which is where
    // these two steps up are aimed.
    EXPECT_TRUE (db->addDirectory ("../../Up").wasOk());
    EXPECT_FALSE (workspace.root.getChildFile ("Up").exists());

    auto favorites = openFolder (workspace.place (12));
    juce::XmlElement view ("QMSKIN");
    view.setAttribute ("name", "/a/b");
    EXPECT_TRUE (favorites->addFavorite (&view, "FAVORITES_MyBank").wasOk());
    EXPECT_TRUE (favorites->addFavorite (&view, "../../../evil").wasOk());
    EXPECT_TRUE (workspace.place (12).getChildFile ("FAVORITES_MyBank.sqory").existsAsFile());
    // Exactly two files: the odd name was also saved here, under some usable name, and did not
    // replace the first favorite.
    EXPECT_EQ (workspace.place (12).getNumberOfChildFiles (juce::File::findFiles), 2);
    EXPECT_TRUE (workspace.place (12).getChildFile ("FAVORITES_MyBank.sqory").loadFileAsString().contains ("UTF-8"));
}

// Clearing deletes from disk, so it is limited to folders inside the workspace. The workspace root
// is refused as well, since clearing it would take all the other places with it.
TEST_F (AssetDBTest, ClearingIsRefusedOutsideTheWorkspace)
{
    // createTempFile only picks an unused path; creating the file below it also makes the folder.
    const auto outside = juce::File::createTempFile ("qe-outside");
    ASSERT_TRUE (outside.getChildFile ("precious.syx").create());

    AssetDB::Ptr db = new AssetDB (outside.getFullPathName() + "/");
    EXPECT_TRUE (db->clearDirectory().failed());
    EXPECT_TRUE (outside.getChildFile ("precious.syx").existsAsFile());

    AssetDB::Ptr root = new AssetDB (workspace.root.getFullPathName());
    EXPECT_TRUE (root->clearDirectory().failed());
    EXPECT_TRUE (workspace.place (3).isDirectory());

    AssetDB::Ptr clip = new AssetDB (workspace.place (27).getFullPathName() + "/");
    // Created after the database was opened, so the file need not be in its list; clearing has to
    // go by what is on disk.
    ASSERT_TRUE (workspace.place (27).getChildFile ("x.syx").create());
    EXPECT_TRUE (clip->clearDirectory().wasOk());
    EXPECT_EQ (workspace.place (27).getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // This folder lies outside the workspace, so the test has to remove it itself.
    outside.deleteRecursively();
}

// A bank of this generation has no wrapper of its own: it is 128 complete preset images one after
// another, and each item must keep its image byte for byte.
TEST_F (AssetDBTest, SecondGenerationBankKeepsItsImagesAndSavesTheBankNumbers)
{
    // Set before the empty bank is made and before it is loaded, as both happen under the current
    // model.
    gQOR_FX_MODEL_NUM = 3;
    auto* utilities = AssetUtilities::getInstance();
    const auto image = utilities->createEmptyAsset (SysexTypes::BANK2, 0, {});
    // 128 images of 6487 bytes each make 830336.
    ASSERT_EQ (image.size(), 830336u);
    const auto file = workspace.place (3).getChildFile ("tavo.syx");
    ASSERT_TRUE (SafeFileWriter::write (file, image.data(), image.size()).wasOk());

    AssetDB::Ptr bank = new AssetDB (file.getFullPathName());
    ASSERT_EQ (bank->getNumItems(), 128);
    EXPECT_EQ (bank->bankProduct, 3);
    const auto& first = bank->getAsset (0, AssetTypes::ANY)->getSysexData();
    ASSERT_EQ (first.size(), 6487u);
    EXPECT_TRUE (std::equal (first.begin(), first.end(), image.begin()));

    const auto saved = workspace.place (3).getChildFile ("tavo-b.syx");
    ASSERT_TRUE (bank->saveDBToBankFile (saved.getFullPathName(), 1).wasOk());
    EXPECT_EQ (saved.getSize(), 830336);
    // Saving as bank 1 also renumbers the presets held in memory, not just those in the file: slot
    // 5 becomes 128 + 5 = 133. The last slot of the reread file is 128 + 127 = 255.
    EXPECT_EQ (utilities->getAssetPresetNumberFromSysex (bank->getAsset (5, AssetTypes::ANY)->getSysexData()), 133);

    AssetDB::Ptr reread = new AssetDB (saved.getFullPathName());
    ASSERT_EQ (reread->getNumItems(), 128);
    EXPECT_EQ (reread->bankNumber, 1);
    EXPECT_EQ (utilities->getAssetPresetNumberFromSysex (reread->getAsset (127, AssetTypes::ANY)->getSysexData()), 255);
}

TEST_F (AssetDBTest, FolderWatchRescansWhenTheFileCountChanges)
{
    const auto folder = workspace.place (4).getChildFile ("watched");
    ASSERT_TRUE (folder.createDirectory());
    // Other databases may already be subscribed to the same interval, so the check below looks for
    // one more and not for a fixed number.
    const auto subscribersBefore = SharedTick::getNumSubscribers (AssetDB::folderWatchMs);
    auto db = openFolder (folder);
    EXPECT_EQ (db->getNumItems(), 0);
    // Every folder's watch runs on one shared timer: the database adds a subscriber, not a timer of its own.
    EXPECT_TRUE (db->isWatchingFolder());
    EXPECT_FALSE (db->isTimerRunning (1));
    EXPECT_EQ (SharedTick::getNumSubscribers (AssetDB::folderWatchMs), subscribersBefore + 1);

    // Written behind the database's back: only the watch can notice it. A text file is listed too,
    // since a folder shows all its ordinary files.
    ASSERT_TRUE (folder.getChildFile ("new.txt").replaceWithText ("x"));
    EXPECT_TRUE (MessageLoop::runUntil ([&db] { return db->getNumItems() == 1; }));

    // Moving an item onto itself and moving from index 3, which does not exist, must both leave
    // the list alone.
    db->moveAsset (0, 0);
    db->moveAsset (3, 0);
    EXPECT_EQ (db->getNumItems(), 1);
}

// The registry remembers which database was looked up last and refreshes one only when the lookup
// changes to it. A refresh shows as isLoaded turning false until its scan ends, which is why the
// flag is read right after the call, before the message loop runs again.
TEST_F (AssetDBTest, RegistryRefreshesADatabaseWhenComingBackToIt)
{
    auto& registry = *AssetManager::getInstance();
    const auto a = workspace.place (14), b = workspace.place (15);
    auto dbA = registry.getDatabaseForPath (a.getFullPathName());
    ASSERT_TRUE (MessageLoop::runUntil ([&dbA] { return dbA->isLoaded; }));

    registry.getDatabaseForPath (a.getFullPathName()); // built, not yet the last one: refreshed
    EXPECT_FALSE (dbA->isLoaded);
    ASSERT_TRUE (MessageLoop::runUntil ([&dbA] { return dbA->isLoaded; }));

    registry.getDatabaseForPath (a.getFullPathName()); // asked again in a row: not refreshed
    EXPECT_TRUE (dbA->isLoaded);

    registry.getDatabaseForPath (b.getFullPathName()); // built
    registry.getDatabaseForPath (b.getFullPathName()); // now the last one looked up
    registry.getDatabaseForPath (a.getFullPathName()); // back from another: refreshed
    EXPECT_FALSE (dbA->isLoaded);
}

// With the depth at the largest int, adding one to it would overflow, and a loop or allocation
// sized by it would not end in reasonable time. The history must grow only with the states
// actually saved.
TEST_F (AssetDBTest, AnUndoDepthAtTheTopOfTheRangeNeitherOverflowsNorLoops)
{
    gQOR_FX_GRID_LEVELS_OF_UNDO = std::numeric_limits<int>::max();
    auto bank = openBank ("deep.syx", bankNames ("D"));
    for (int i = 0; i < 3; ++i)
        bank->renameAsset (0, "Step " + juce::String (i));
    EXPECT_EQ (bank->getNumUndos(), 3);
    // The newest name is "Step 2", so one undo gives "Step 1".
    bank->undo();
    EXPECT_EQ (nameOf (bank->getAsset (0, AssetTypes::ANY)->getSysexData()), "Step 1");
}

// Some directory entries must not be opened as ordinary files: reading a pipe with no writer waits
// forever, and /dev/zero never ends. The scan has to leave out both and still list the rest.
TEST_F (AssetDBTest, FolderScansSkipSpecialFilesAndHostileDocumentsWithoutBlocking)
{
    const auto folder = workspace.place (4).getChildFile ("Special");
    ASSERT_TRUE (folder.createDirectory());
    const auto image = preset1 (3, "Real");
    ASSERT_TRUE (SafeFileWriter::write (folder.getChildFile ("real.syx"), image.data(), image.size()).wasOk());
    ASSERT_EQ (::mkfifo (folder.getChildFile ("pipe.syx").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (::symlink ("/dev/zero", folder.getChildFile ("zero.syx").getFullPathName().toRawUTF8()), 0);
    // A link back to the containing folder would never come to an end if the scan went down into
    // it; it is listed as a single entry.
    ASSERT_EQ (
        ::symlink (folder.getFullPathName().toRawUTF8(), folder.getChildFile ("looped").getFullPathName().toRawUTF8()),
        0);
    // The XML is well formed, but it has a processing instruction inside its root element, which
    // makes the reader turn it down.
    ASSERT_TRUE (folder.getChildFile ("hostile.sqory").replaceWithText ("<FAVORITE name=\"x\"><?x?>b</FAVORITE>"));

    auto db = openFolder (folder);
    juce::StringArray names;
    for (int i = 0; i < db->getNumItems(); ++i)
        names.add (db->getAsset (i, AssetTypes::ANY)->getAssetInfo()->fileName);
    EXPECT_EQ (names.joinIntoString (" "), "hostile.sqory looped real.syx");

    const auto* favorite = db->getAsset (0, AssetTypes::ANY)->getAssetInfo();
    EXPECT_EQ (favorite->assetType, (int) AssetTypes::FAVORITE);
    EXPECT_EQ (favorite->userAssetName, juce::String()); // refused, not parsed
    // The ordinary preset beside these entries must come through with its bytes unchanged.
    EXPECT_EQ (db->getAsset (2, AssetTypes::ANY)->getSysexData(), image);
}

TEST_F (AssetDBTest, AHostileExchangeListingListsNothing)
{
    const auto folder = workspace.place (14).getChildFile ("Listing");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("qorchange.qorml").replaceWithText ("<LISTING><?x?>b</LISTING>"));
    // No slash is given at the end: the listing document in the folder is enough to select the
    // mode, even though its content is then refused.
    AssetDB::Ptr db = new AssetDB (folder.getFullPathName());
    EXPECT_EQ (db->editMode, AssetDB::EXCHANGE_LISTING);
    EXPECT_EQ (db->getNumItems(), 0);
}

TEST_F (AssetDBTest, ALargeFolderListsEveryFileOnceInNameOrderWithItsOwnSummary)
{
    // Enough files that the scan shares them among threads; presets of both generations, a sub-folder and a named
    // pipe between them.
    const auto folder = workspace.place (4).getChildFile ("Large");
    ASSERT_TRUE (folder.createDirectory());
    auto* utilities = AssetUtilities::getInstance();
    // A fixed seed gives the same preset words on each run, so a failure can be repeated.
    std::mt19937 random (5);
    const auto words2 = PresetFixtures::presetWords2 (random, 520, PresetFixtures::longEffectList(), true);
    static constexpr int count = 300;
    for (int i = 0; i < count; ++i)
    {
        const auto name = "Preset " + juce::String (i);
        auto image = i % 2 == 0 ? utilities->createSysex2FromPresetData (words2, 0, false) : preset1 (i % 384, name);
        // All even files are built from the same words and would share one name; each needs its
        // own, so that a summary attached to the wrong file shows up.
        if (i % 2 == 0)
            utilities->setAssetNameInSysex (name, image);
        // Padding to three digits makes name order equal to number order, so the list can be
        // compared with a simple count.
        ASSERT_TRUE (SafeFileWriter::write (folder.getChildFile (juce::String (i).paddedLeft ('0', 3) + ".syx"),
                                            image.data(), image.size())
                         .wasOk());
    }
    ASSERT_TRUE (folder.getChildFile ("150a").createDirectory());
    ASSERT_EQ (::mkfifo (folder.getChildFile ("150b.syx").getFullPathName().toRawUTF8(), 0600), 0);

    auto db = openFolder (folder);
    // The sub-folder adds one item, and the pipe adds none.
    ASSERT_EQ (db->getNumItems(), count + 1);
    std::vector<int> words;
    int index = 0;
    for (int i = 0; i < count; ++i, ++index)
    {
        // "150a" sorts between 150.syx and 151.syx, so it is checked and stepped over here. From
        // then on index runs one ahead of i: 151.syx is item 152.
        if (i == 151)
        {
            const auto* sub = db->getAsset (index++, AssetTypes::ANY)->getAssetInfo();
            EXPECT_EQ (sub->fileName, "150a");
            EXPECT_TRUE (sub->isFolder);
        }
        auto* item = db->getAsset (index, AssetTypes::ANY);
        const auto* info = item->getAssetInfo();
        SCOPED_TRACE (info->fileName);
        EXPECT_EQ (info->fileName, juce::String (i).paddedLeft ('0', 3) + ".syx");
        EXPECT_EQ (info->uid, index);
        EXPECT_EQ (info->assetName.trimEnd(), "Preset " + juce::String (i));
        EXPECT_EQ (info->product, i % 2 == 0 ? 3 : 1);
        if (i % 2 == 0)
        {
            ASSERT_TRUE (item->getAssetData (words));
            ASSERT_EQ (words.size(), words2.size());
            // The name was changed after the words were made, so the words at the front may
            // differ. The name ends at word 32, and the comparison starts at 34, beyond it.
            EXPECT_TRUE (std::equal (words2.begin() + 34, words2.end(), words.begin() + 34)) << "grid and blocks";
        }
    }
}

TEST_F (AssetDBTest, ASecondGenerationBankFileListsAndDecodesEachOfItsPresets)
{
    gQOR_FX_MODEL_NUM = 3;
    auto* utilities = AssetUtilities::getInstance();
    std::mt19937 random (9);
    std::vector<std::vector<int>> slotWords;
    std::vector<uint8_t> image;
    for (int slot = 0; slot < 128; ++slot)
    {
        // The two remainders combine both effect lists with both values of the flag, so
        // neighbouring slots differ in content and a wrong offset into the file would be noticed.
        slotWords.push_back (PresetFixtures::presetWords2 (
            random, 520, slot % 3 == 0 ? PresetFixtures::longEffectList() : PresetFixtures::shortEffectList(),
            slot % 2 == 0));
        // Numbers 128 to 255 make this bank 1, which the bank number below must reflect.
        const auto preset = utilities->createSysex2FromPresetData (slotWords.back(), 128 + slot, false);
        image.insert (image.end(), preset.begin(), preset.end());
    }
    const auto file = workspace.place (3).getChildFile ("slots.syx");
    ASSERT_TRUE (SafeFileWriter::write (file, image.data(), image.size()).wasOk());

    AssetDB::Ptr bank = new AssetDB (file.getFullPathName());
    ASSERT_EQ (bank->getNumItems(), 128);
    EXPECT_EQ (bank->bankNumber, 1);
    std::vector<int> words;
    for (int slot = 0; slot < 128; ++slot)
    {
        SCOPED_TRACE (slot);
        const auto* item = bank->getAsset (slot, AssetTypes::ANY);
        juce::String name;
        // The name takes words 2 to 32, one character per word, which are the same 31 characters a
        // name can have.
        for (size_t c = 2; c < 33; ++c)
            name << juce::String::charToString ((juce::juce_wchar) slotWords[(size_t) slot][c]);
        EXPECT_EQ (item->getAssetInfo()->assetName.trimEnd(), name);
        // The images carry numbers from 128 up, but the item reports 0 to 127.
        EXPECT_EQ (item->getAssetInfo()->presetNumber, slot); // listed by its place in the bank
        ASSERT_TRUE (item->getAssetData (words));
        // Here the whole of the words is compared, name included, because nothing was altered
        // after they were generated.
        EXPECT_EQ (words, slotWords[(size_t) slot]);
    }
}

namespace
{
/** Where each item's bytes live, in list order. */
std::vector<const uint8_t*> bufferOfEachItem (AssetDB& db)
{
    // The addresses serve only to identify buffers and are not read through; an edit may give an
    // item a new buffer, so a list taken earlier describes only that moment.
    std::vector<const uint8_t*> buffers;
    for (int i = 0; i < db.getNumItems(); ++i)
        buffers.push_back (db.getAsset (i, AssetTypes::ANY)->getSysexData().data());
    return buffers;
}

/** A cache folder of bank B holding one preset file per slot, each with a name of its own. */
juce::File fillBankBCache (const TestWorkspace& workspace)
{
    const auto cache = workspace.place (23);
    for (int slot = 0; slot < 128; ++slot)
    {
        const auto image = preset1 (128 + slot, "Slot " + juce::String (slot));
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns a folder.
        EXPECT_TRUE (
            SafeFileWriter::write (cache.getChildFile (juce::String (128 + slot) + ".syx"), image.data(), image.size())
                .wasOk());
    }
    return cache;
}
} // namespace

// Presets are large compared with their summaries, so scanner, items and undo states are meant to
// share one buffer per file. Equal content would not prove that, so the test compares addresses.
TEST_F (AssetDBTest, ListedItemsAndTheirFirstUndoStateHoldEachFilesBytesOnce)
{
    const auto folder = workspace.place (4).getChildFile ("Many");
    ASSERT_TRUE (folder.createDirectory());
    static constexpr int folderCount = 300;
    for (int i = 0; i < folderCount; ++i)
    {
        const auto image = preset1 (i % 384, "Preset " + juce::String (i));
        ASSERT_TRUE (SafeFileWriter::write (folder.getChildFile (juce::String (i).paddedLeft ('0', 3) + ".syx"),
                                            image.data(), image.size())
                         .wasOk());
    }
    AssetDB::Ptr cache = new AssetDB (fillBankBCache (workspace).getFullPathName() + "/");
    ASSERT_TRUE (MessageLoop::runUntil ([&cache] { return cache->getNumItems() == 128; }, cacheLoadMs));
    EXPECT_EQ (cache->getUndoIndex(), 0) << "the cache records its first state as it loads";
    auto folderDb = openFolder (folder);
    ASSERT_EQ (folderDb->getNumItems(), folderCount);
    // The cache has recorded its first state by itself; the folder is given one here so that the
    // undo below can bring both back to index 0.
    folderDb->saveCurrentState();

    for (auto* db : { cache.get(), folderDb.get() })
    {
        SCOPED_TRACE (db->dbPath);
        const auto loaded = bufferOfEachItem (*db);
        // A set drops repeated addresses, so it is as large as the list only if no two items share
        // a buffer.
        const std::set<const uint8_t*> distinct (loaded.begin(), loaded.end());
        EXPECT_EQ (distinct.size(), loaded.size()) << "one buffer per file";
        EXPECT_EQ (distinct.count (nullptr), 0u);

        // What the scan read is what the items hold, not a copy of it.
        for (const auto& entry : db->getScanner()->getEntries())
        {
            // An entry may have no bytes, and then there is no buffer to look for.
            if (entry.bytes != nullptr)
            {
                EXPECT_EQ (distinct.count (entry.bytes->data()), 1u) << entry.fileName;
            }
        }

        // Undo brings back the first state's records, which share the buffers the loaded items had.
        db->saveCurrentState();
        db->undo();
        ASSERT_EQ (db->getUndoIndex(), 0);
        // The same addresses in the same order mean that neither saving nor undoing copied the
        // bytes.
        EXPECT_EQ (bufferOfEachItem (*db), loaded);
    }
}

// Sharing buffers works only if an edit gives the item a new buffer. Writing into the shared one
// would also change the undo states and any other item that uses it.
TEST_F (AssetDBTest, AnUndoStateKeepsItsBytesWhileTheItemsAreEdited)
{
    AssetDB::Ptr db = new AssetDB (fillBankBCache (workspace).getFullPathName() + "/");
    ASSERT_TRUE (MessageLoop::runUntil ([&db] { return db->getNumItems() == 128; }, cacheLoadMs));
    ASSERT_EQ (db->getUndoIndex(), 0);
    // Full copies of the bytes, independent of any buffer, since the point is to find out whether
    // those buffers are altered.
    std::vector<std::vector<uint8_t>> before;
    for (int i = 0; i < db->getNumItems(); ++i)
        before.push_back (db->getAsset (i, AssetTypes::ANY)->getSysexData());
    // The lambda returns by value, so a result is not tied to the item it was read from.
    const auto bytesOf = [&db] (int index) { return db->getAsset (index, AssetTypes::ANY)->getSysexData(); };

    ASSERT_TRUE (db->renameAsset (3, "Renamed").wasOk());
    EXPECT_EQ (nameOf (bytesOf (3)), "Renamed");

    // Slot 6 takes slot 5's bytes (one buffer for both), then is renamed: slot 5 stays as it was.
    ASSERT_TRUE (db->savePresetToCacheByBankIndex (5, 6, true).wasOk());
    ASSERT_TRUE (db->renameAsset (6, "Changed copy").wasOk());
    EXPECT_EQ (bytesOf (5), before[5]);
    EXPECT_EQ (nameOf (bytesOf (6)), "Changed copy");

    // A moved preset is renumbered for its new slot.
    db->moveAsset (0, 9);
    db->refresh (true);
    // "Slot 0" was numbered 128; in slot 9 its bytes must say 128 + 9 = 137.
    EXPECT_EQ (AssetUtilities::getInstance()->getAssetPresetNumberFromSysex (bytesOf (9)), 128 + 9);
    EXPECT_EQ (nameOf (bytesOf (9)), "Slot 0");

    // Going back through each step in turn ends at the state recorded on loading, before the
    // rename, the copy and the move.
    while (db->getUndoIndex() > 0)
        db->undo();
    ASSERT_EQ (db->getNumItems(), 128);
    // All slots are compared and not just the edited ones, because the move may have shifted those
    // between 0 and 9.
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (bytesOf (i), before[(size_t) i]) << "slot " << i;
}

namespace
{
/** Threads of this process whose name is name. */
int countThreadsNamed (const juce::String& name)
{
    int count = 0;
    // Linux keeps one folder per thread here, with the name in its comm file followed by a line
    // break, hence the trim. A thread that ends during the walk leaves nothing to read and is not
    // counted. Names are cut at 15 characters, so only shorter ones can be matched whole.
    for (const auto& task :
         juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
        if (task.getFile().getChildFile ("comm").loadFileAsString().trim() == name)
            ++count;
    return count;
}
} // namespace

TEST_F (AssetDBTest, FoldersScannedAtOnceEachFinishWithTheirOwnItemsOnOneSharedThread)
{
    // Folders of different sizes opened together, and a large one let go while its scan may still run: every other
    // database still finishes with exactly its own files. The unit's caches fill first, so that their scans are done.
    ASSERT_TRUE (MessageLoop::runUntil ([] { return AssetManager::getInstance()->areCacheDBsLoaded(); }, cacheLoadMs));
    // These match the first four folders made below, so one index serves both. The fifth folder,
    // with 200 files, is for the database that is dropped.
    const int sizes[] = { 0, 1, 70, 130 };
    std::vector<juce::File> folders;
    for (const int size : { 0, 1, 70, 130, 200 })
    {
        const auto folder = workspace.place (4).getChildFile ("Scan " + juce::String (size));
        EXPECT_TRUE (folder.createDirectory());
        for (int i = 0; i < size; ++i)
        {
            // The folder's name is part of each preset name, so an item delivered to the wrong
            // database would be recognised.
            const auto image = preset1 (i % 384, folder.getFileName() + " " + juce::String (i));
            EXPECT_TRUE (SafeFileWriter::write (folder.getChildFile (juce::String (i).paddedLeft ('0', 3) + ".syx"),
                                                image.data(), image.size())
                             .wasOk());
        }
        folders.push_back (folder);
    }

    std::vector<AssetDB::Ptr> databases;
    // All are constructed before the message loop runs again, so none has delivered its items when
    // the next one starts.
    for (size_t i = 0; i < std::size (sizes); ++i)
        databases.push_back (new AssetDB (folders[i].getFullPathName() + "/"));
    {
        AssetDB::Ptr dropped = new AssetDB (folders.back().getFullPathName() + "/");
        // A thread let go of before these databases were made may still be ending: the system lists it until it has.
        EXPECT_TRUE (MessageLoop::runUntil ([] { return countThreadsNamed ("Nyo Database") == 1; }))
            << countThreadsNamed ("Nyo Database");
    } // gone at once, its scan given up

    // This waits on isLoaded because an item count of 0 would look finished at once for the empty
    // folder.
    ASSERT_TRUE (MessageLoop::runUntil (
        [&databases]
        { return std::all_of (databases.begin(), databases.end(), [] (const auto& db) { return db->isLoaded; }); }));
    for (size_t i = 0; i < std::size (sizes); ++i)
    {
        SCOPED_TRACE (folders[i].getFileName());
        auto& db = *databases[i];
        ASSERT_EQ (db.getNumItems(), sizes[i]);
        for (int item = 0; item < sizes[i]; ++item)
            ASSERT_EQ (db.getAssetInfo (item, AssetTypes::ANY)->assetName.trimEnd(),
                       folders[i].getFileName() + " " + juce::String (item))
                << item;
    }
    // The four databases are still held here, and one thread must still serve them all now that
    // the fifth is gone.
    EXPECT_TRUE (MessageLoop::runUntil ([] { return countThreadsNamed ("Nyo Database") == 1; }))
        << countThreadsNamed ("Nyo Database");
}
