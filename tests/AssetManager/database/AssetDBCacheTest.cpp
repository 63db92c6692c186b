/*
 * Checks how the preset bank and cabinet caches fill their folders with blank files, and what
 * becomes of those files when caches are reloaded, edited or replaced. Files are written on the
 * database thread while the lists are completed through messages, so a test either runs the
 * message loop until the item count is right or holds the database thread to look at a state in
 * between. The caches come from the AssetManager singleton and their folders from the fixture's
 * workspace. Further tests cover importing a bank and databases built from XML tree nodes.
 */
#include "AssetDBFixtures.h"
#include "ThreadHold.h"
#include "core/EngineConstants.h"
#include "framework/PlatformFiles.h"
#include "framework/XmlAttributeReader.h"
#include "support/MessageLoop.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace AssetDBFixtures;

namespace
{
struct AssetDBCache : Workspace
{
    AssetDB::Ptr loadedCabCache()
    {
        auto cabs = AssetManager::getInstance()->getQorFxCabDB();
        // An EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value; after a timeout the caller still gets the database, with too few items.
        EXPECT_TRUE (MessageLoop::runUntil ([&cabs] { return cabs->getNumItems() == 10; }));
        return cabs;
    }

    // Only its identity counts: one instance is named as the host through the unit services,
    // another plays a broadcaster the cache does not know.
    struct HostStub : juce::ChangeBroadcaster
    {
    };

    /** Empties the cache folders and makes new cache databases, then lets the database thread scan them while it holds
        the message thread's part back: on return every scan has ended and no blank file has been asked for. */
    void freshCachesScanned()
    {
        {
            // The hold must end with this block, before the wait below: while it lives the
            // database thread cannot scan, and the wait would run out.
            ThreadHold hold (*databaseThread);
            AssetManager::getInstance()->reloadCacheDbs (true);
        }
        for (int bank = 0; bank < 3; ++bank)
        {
            auto db = AssetManager::getInstance()->getQorFxBankDB (bank);
            // A failure here leaves only this helper; the test that called it goes on.
            ASSERT_TRUE (db->getScanner()->waitForScan (10000));
        }
    }

    static std::vector<uint8_t> contentOf (const juce::File& file)
    {
        // The result of the read is not checked: a missing file leaves the block empty and yields
        // an empty vector, so a comparison with a blank fails.
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return { static_cast<const uint8_t*> (block.getData()),
                 static_cast<const uint8_t*> (block.getData()) + block.getSize() };
    }

    /** The blank of a bank slot as a fresh cache holds it. */
    static std::vector<uint8_t> blankOf (int slot)
    {
        return AssetUtilities::getInstance()->createEmptyAsset (SysexTypes::PRESET, slot, "(unknown)");
    }

    // The thread that every ThreadHold in these tests stops.
    AssetDBThread::Ptr databaseThread;
};
} // namespace

TEST_F (AssetDBCache, AFreshBankCacheGetsItsBlankFilesFromTheDatabaseThread)
{
    freshCachesScanned();
    auto bankB = AssetManager::getInstance()->getQorFxBankDB (1);
    const auto folder = workspace.place (WorkspaceFolders::QORFX_BANKB);
    {
        // With the thread held, the request for blanks can be seen as pending: the cache says it
        // is filling, yet neither files nor items exist.
        ThreadHold hold (*databaseThread);
        bankB->loadDBFromCache (bankB->getScanner(), 1);
        EXPECT_TRUE (bankB->isFillingCache());
        // Messages get time to run here, so that a write made from a message callback would show
        // up in the next check.
        MessageLoop::runFor (50);
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 0) << "written on the message thread";
        EXPECT_EQ (bankB->getNumItems(), 0);
    }

    ASSERT_TRUE (
        MessageLoop::runUntil ([&bankB] { return bankB->getNumItems() == 128; }, MessageLoop::unitCachesLimitMs));
    EXPECT_FALSE (bankB->isFillingCache());
    // Directories are counted too, so anything left beside the 128 slot files makes this fail.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 128);
    // Bank index 1 covers slots 128 to 255 and its files carry the slot number, while items count
    // from 0: 130.syx is item 2.
    for (int slot = 128; slot < 256; ++slot)
    {
        const auto file = folder.getChildFile (juce::String (slot).paddedLeft ('0', 3) + ".syx");
        EXPECT_EQ (contentOf (file), blankOf (slot)) << file.getFileName();
        EXPECT_EQ (bankB->getAssetInfo (slot - 128, AssetTypes::ANY)->presetNumber, slot);
    }
}

TEST_F (AssetDBCache, CachesLetGoWhileTheirBlanksAreWrittenLeaveOnlyWholeFiles)
{
    freshCachesScanned();
    const auto folder = workspace.place (WorkspaceFolders::QORFX_BANKA);
    {
        auto bankA = AssetManager::getInstance()->getQorFxBankDB (0);
        bankA->loadDBFromCache (bankA->getScanner(), 0);
        ASSERT_TRUE (bankA->isFillingCache());
        // Waits without running messages until at least three files exist, so the block ends, and
        // the test's reference goes, while the filling is still under way.
        MessageLoop::waitWithoutMessages ([&folder]
                                          { return folder.getNumberOfChildFiles (juce::File::findFiles) >= 3; });
    }

    // The registry lets go of the old caches; new ones scan the folders without writing yet.
    ThreadHold hold (*databaseThread);
    AssetManager::getInstance()->reloadDefaultDBs (true);
    const auto files =
        folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no);
    // Fewer than 128 files proves that the writing was really cut short; with a full bank the
    // checks below would say nothing about an interruption.
    EXPECT_LT (files.size(), 128);
    for (const auto& file : files)
    {
        // The expected name is rebuilt from the number read out of it. A temporary or oddly named
        // file reads as some other number, or as 0, and does not match its own name.
        const auto slot = file.getFileNameWithoutExtension().getIntValue();
        ASSERT_EQ (file.getFileName(), juce::String (slot).paddedLeft ('0', 3) + ".syx");
        EXPECT_EQ (contentOf (file), blankOf (slot)) << file.getFileName();
    }
    // The hold lives to the end of the test, so it is released by hand; otherwise the new cache
    // could never write the blanks awaited below.
    hold.let();

    // The new cache completes the bank from where the old one stopped.
    auto bankA = AssetManager::getInstance()->getQorFxBankDB (0);
    ASSERT_TRUE (
        MessageLoop::runUntil ([&bankA] { return bankA->getNumItems() == 128; }, MessageLoop::unitCachesLimitMs));
    // The total is again exactly 128, so the files already there were completed and not doubled.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 128);
}

TEST_F (AssetDBCache, AChangeOfGenerationPutsTheOldCachesInTheTrashWhole)
{
    freshCachesScanned();
    auto bankA = AssetManager::getInstance()->getQorFxBankDB (0);
    ASSERT_TRUE (
        MessageLoop::runUntil ([&bankA] { return bankA->getNumItems() == 128; }, MessageLoop::unitCachesLimitMs));
    // Gives up the test's own reference, so that it does not keep the old cache alive through the
    // reload.
    bankA = nullptr;
    // The trash's info folder shares this parent and goes too. A folder of the same name left from
    // before could otherwise be mistaken for the one checked below.
    trash.getParentDirectory().deleteRecursively(); // what the first caches left there

    // A preset stored into the cache but not yet sent to the unit.
    const auto folder = workspace.place (WorkspaceFolders::QORFX_BANKA);
    const auto edited = AssetDBFixtures::preset1 (5, "Not Sent");
    ASSERT_TRUE (SafeFileWriter::write (folder.getChildFile ("005.syx"), edited.data(), edited.size()).wasOk());

    {
        // The held thread cannot write new blanks, so the folder is seen just after the change:
        // present again, but empty.
        ThreadHold hold (*databaseThread);
        ASSERT_TRUE (AssetManager::getInstance()->reloadCacheDbs (true).wasOk());
        EXPECT_TRUE (folder.isDirectory());
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }

    const auto kept = trash.getChildFile (folder.getFileName());
    EXPECT_EQ (contentOf (kept.getChildFile ("005.syx")), edited);
    // All 128 files moved together, the edited one among them, and not just the file that differed
    // from its blank.
    EXPECT_EQ (kept.getNumberOfChildFiles (juce::File::findFiles), 128);
    // The desktop trash convention pairs each trashed item with a .trashinfo record of the same
    // name, which file managers use to restore it.
    EXPECT_TRUE (trash.getSiblingFile ("info").getChildFile (folder.getFileName() + ".trashinfo").existsAsFile());

    // When the trash cannot take the folder whole (another device, nothing of it removable), it goes to Limbo.
    bankA = AssetManager::getInstance()->getQorFxBankDB (0);
    ASSERT_TRUE (
        MessageLoop::runUntil ([&bankA] { return bankA->getNumItems() == 128; }, MessageLoop::unitCachesLimitMs));
    bankA = nullptr;
    // The edited preset is written again because the reload above gave the folder new blanks.
    ASSERT_TRUE (SafeFileWriter::write (folder.getChildFile ("005.syx"), edited.data(), edited.size()).wasOk());
    {
        // Both replacement calls report failure without touching a file, for as long as this
        // object lives, so the reload must run inside the same block.
        const PlatformFiles::ScopedFileSystemCalls calls (
            { [] (const juce::File&, const juce::File&) { return false; }, [] (const juce::File&) { return false; } });
        ThreadHold hold (*databaseThread);
        ASSERT_TRUE (AssetManager::getInstance()->reloadCacheDbs (true).wasOk());
    }
    EXPECT_EQ (contentOf (limbo().getChildFile (folder.getFileName()).getChildFile ("005.syx")), edited);
}

TEST_F (AssetDBCache, TheCabinetCacheAskedForAtOnceIsComplete)
{
    freshCachesScanned();
    auto cabs = AssetManager::getInstance()->getQorFxCabDB(); // waits for the scan and the blank files
    // No message loop runs between asking and counting, so the list must already be full when the
    // call returns.
    ASSERT_EQ (cabs->getNumItems(), 10);
    // Cabinet files are numbered from 1 and slots from 0: 001.syx holds the blank of slot 0 and
    // 010.syx that of slot 9.
    for (int slot = 1; slot <= 10; ++slot)
        EXPECT_EQ (contentOf (workspace.place (25).getChildFile (juce::String (slot).paddedLeft ('0', 3) + ".syx")),
                   AssetUtilities::getInstance()->createEmptyAsset (SysexTypes::CAB, slot - 1, "(unknown)"))
            << slot;
}

TEST_F (AssetDBCache, ASlotMarkedInSyncAfterTheCacheWasLoadedAtOnceStaysSo)
{
    // Completes the folder on disk first, so that after the reload no blanks are missing and the
    // list can come straight from the scan.
    loadedCabCache(); // every slot has its file now
    AssetManager::getInstance()->reloadDefaultDBs (true);
    // Loaded at once from the scan of a complete folder: that scan's change message is still on its way.
    auto cabs = AssetManager::getInstance()->getQorFxCabDB();
    ASSERT_EQ (cabs->getNumItems(), 10);
    cabs->setAssetIsSyncd (3, true, false); // as a received cabinet is marked

    // Delivers the change message still waiting. Loading the list again on its arrival would
    // replace the items and lose the mark just set.
    ASSERT_TRUE (MessageLoop::runPosted());
    EXPECT_TRUE (cabs->getAssetInfo (3, AssetTypes::ANY)->isSyncd) << "the same list is not loaded over it again";
    EXPECT_EQ (cabs->getNumItems(), 10);
}

TEST_F (AssetDBCache, StrayFilesOfTheCabinetCacheGoToTheTrash)
{
    auto cabs = loadedCabCache();
    const auto folder = workspace.place (25);
    for (int slot = 1; slot <= 10; ++slot)
        EXPECT_TRUE (folder.getChildFile (juce::String (slot).paddedLeft ('0', 3) + ".syx").existsAsFile()) << slot;

    ASSERT_TRUE (folder.getChildFile ("notes.txt").replaceWithText ("mine"));
    // The new scan shows the cache the stray file. The move follows later, so the test waits for
    // the file to turn up in the trash.
    cabs->getScanner()->refresh();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return trash.getChildFile ("notes.txt").existsAsFile(); }));
    EXPECT_FALSE (folder.getChildFile ("notes.txt").exists());
    EXPECT_EQ (trash.getChildFile ("notes.txt").loadFileAsString(), "mine");
}

TEST_F (AssetDBCache, InsertingIntoTheCabinetCacheNeverTouchesTheSourceFile)
{
    auto cabs = loadedCabCache();
    const auto source = workspace.place (6).getChildFile ("My Cab.syx");
    const auto image = AssetUtilities::getInstance()->createEmptyAsset (SysexTypes::CAB, 4, {});
    ASSERT_TRUE (SafeFileWriter::write (source, image.data(), image.size()).wasOk());
    auto folder = openFolder (workspace.place (6));
    // The file to insert is passed on as the folder database's selection, which here is everything
    // in it.
    folder->selectAll (true);

    // The place is given by the uid of the item now at index 3; the inserted cabinet is looked for
    // at that same index below.
    cabs->moveAssets (folder.get(), cabs.get(), cabs->getAssetInfo (3, AssetTypes::ANY)->uid, true,
                      AssetDB::SELECTION_ORDER);

    // The cache has a fixed number of slots, so inserting does not make the list longer.
    ASSERT_EQ (cabs->getNumItems(), 10);
    juce::MemoryBlock after;
    // The source may stay where it was or lie in the trash; either is accepted as long as its
    // bytes are unchanged. The trash is read only when the first read fails.
    ASSERT_TRUE (source.loadFileAsData (after) || trash.getChildFile ("My Cab.syx").loadFileAsData (after));
    EXPECT_EQ (after.getSize(), image.size());
    EXPECT_EQ (std::memcmp (after.getData(), image.data(), image.size()), 0);

    const auto* inserted = cabs->getAssetInfo (3, AssetTypes::ANY);
    // The item must point to a file in the cache's own folder, not to the source.
    EXPECT_EQ (juce::File (inserted->path).getParentDirectory(), workspace.place (25));
    EXPECT_TRUE (juce::File (inserted->path).existsAsFile());
}

TEST_F (AssetDBCache, TransferHostMessagesNameTheCabinets)
{
    gQOR_FX_MODEL_NUM = 1;
    auto cabs = loadedCabCache();
    HostStub host;
    AssetDB::setUnitServices ({ [&host]() -> juce::ChangeBroadcaster* { return &host; }, {}, {}, {} });

    // Called directly, as if the host had sent its change message, so no message loop is needed
    // before the names are checked.
    cabs->changeListenerCallback (&host);
    for (int i = 0; i < cabs->getNumItems(); ++i)
        EXPECT_EQ (cabs->getAssetInfo (i, AssetTypes::ANY)->userAssetName, "(empty)");

    HostStub stranger;
    // Sets a name other than "(empty)" first, so that a wrong reaction to the stranger's message
    // would be visible.
    cabs->setAssetProperty (0, 26, "kept");
    cabs->changeListenerCallback (&stranger);
    EXPECT_EQ (cabs->getAssetInfo (0, AssetTypes::ANY)->userAssetName, "kept");

    auto bankA = AssetManager::getInstance()->getQorFxBankDB (0);
    bankA->changeListenerCallback (&host); // a bank cache ignores the host
    // The service lambda refers to the local host, so it must be cleared before the host goes out
    // of scope.
    AssetDB::setUnitServices ({});
}

TEST_F (AssetDBCache, ImportBankOverwritesFromTheFirstSlotOrOnlyRefreshes)
{
    ScriptedDialogsScope scope;
    auto target = openBank ("target.syx", bankNames ("T"));
    const auto imported = writeBankFile ("import.syx", bankNames ("I"));

    // Answers are queued before each import, since the dialogs take them while importBank runs. An
    // empty file list plays the cancelled chooser and must leave slot 0 as it was.
    scope.dialogs.answerFiles ({}); // cancelled
    target->importBank();
    EXPECT_EQ (nameOf (target->getAsset (0, AssetTypes::ANY)->getSysexData()), "T 0");

    // A directory with a preset file's name exists but cannot be read as a file, which brings up
    // the warning.
    const auto unreadable = workspace.place (3).getChildFile ("dir.syx");
    ASSERT_TRUE (unreadable.createDirectory());
    scope.dialogs.answerFiles ({ unreadable });
    scope.dialogs.answer (0); // the warning
    target->importBank();
    ASSERT_FALSE (scope.dialogs.getShown().empty());
    EXPECT_EQ (scope.dialogs.getShown().back().message, "Couldn't read from the specified file!");

    scope.dialogs.answerFiles ({ imported });
    target->importBank();
    // Checking the first and the last slot shows that the import ran over the whole bank, from 0
    // to 127.
    EXPECT_EQ (nameOf (target->getAsset (0, AssetTypes::ANY)->getSysexData()), "I 0");
    EXPECT_EQ (nameOf (target->getAsset (127, AssetTypes::ANY)->getSysexData()), "I 127");
    EXPECT_TRUE (limbo().getChildFile ("T 0.syx").existsAsFile()); // overwritten presets are kept
    // No answer may be left over, which proves that every dialog prepared for was really shown.
    EXPECT_FALSE (scope.dialogs.hasUnusedAnswers());
}

TEST_F (AssetDBCache, TreeNodeDatabaseListsChildNodesAndDrives)
{
    auto node = juce::parseXML ("<NODE name='Root' function='QORFX_ROOT'>"
                                "<NODE name='A' function='QORFX_BANKA' type='xmlNode'/>"
                                "<OTHER/>"
                                "<NODE name='Plain' function='/no/such/folder'/>"
                                "<NODE name='B' function='QORFX_BANKB'/></NODE>");
    auto db = AssetManager::getInstance()->getDatabaseForXML (node.get());
    // Only the NODE children become items: OTHER is skipped, so Plain is item 1 and B is item 2.
    ASSERT_EQ (db->getNumItems(), 3);
    EXPECT_EQ (db->dbPath, workspace.place (21).getFullPathName() + "/");
    EXPECT_EQ (db->getAssetInfo (2, AssetTypes::ANY)->uid, 2);
    EXPECT_EQ (db->getAssetInfo (1, AssetTypes::ANY)->fileSize, 0);
    EXPECT_EQ (db->getNodeFunction (0, AssetTypes::ANY), "QORFX_BANKA");
    EXPECT_EQ (db->getNodeType (0, AssetTypes::ANY), 0);
    EXPECT_EQ (db->getNodeType (1, AssetTypes::ANY), 3);
    // Asking again with the same node returns the same database object, not a second one.
    EXPECT_EQ (AssetManager::getInstance()->getDatabaseForXML (node.get()).get(), db.get());

    auto drives = juce::parseXML ("<NODE name='Drives' function='COMPUTER_ROOT_DRIVES' viewport='V'/>");
    // The counters are atomic because the table callback may run on a worker while the test runs
    // on the message thread.
    std::atomic<int> tableReadsOnTheMessageThread { 0 }, tableReads { 0 };
    const PlatformFiles::ScopedMountsTable table (
        [&]
        {
            ++tableReads;
            if (juce::MessageManager::getInstance()->isThisTheMessageThread())
                ++tableReadsOnTheMessageThread;
            // One line in the mounts table's format, with "/" as the mount point, so the first
            // drive listed is the root.
            return juce::String ("/dev/sda1 / ext4 rw 0 0\n");
        });
    auto driveDb = AssetManager::getInstance()->getDatabaseForXML (drives.get());
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return driveDb->getNumItems() >= 1; }));
    EXPECT_EQ (tableReads.load(), 1);
    EXPECT_EQ (tableReadsOnTheMessageThread.load(), 0) << "the mounts table is read on a worker";
    const auto* root = driveDb->getAssetInfo (0, AssetTypes::ANY);
    EXPECT_TRUE (root->isFolder);
    EXPECT_GT (root->volumeSize, 0);
    // The viewport attribute of the Drives node is handed down to the node of each drive, as seen
    // here on the root.
    EXPECT_EQ (XmlAttributeReader::getString (*root->nodeXml, "viewport"), "V");
    EXPECT_EQ (AssetManager::getInstance()->getDatabaseForXML (nullptr), nullptr);
}

TEST_F (AssetDBCache, SecondGenerationCabinetsKeepOneFileEachUnderTheirNames)
{
    const auto savedCabs = gQOR_FX_TAVO_NUM_CABS_USER;
    // Both globals must be set before the reload, which builds the caches from them: four
    // cabinets, with files numbered from 000 here and not from 001.
    gQOR_FX_MODEL_NUM = 3;
    gQOR_FX_TAVO_NUM_CABS_USER = 4;
    AssetManager::getInstance()->reloadCacheDbs (true);

    auto cabs = AssetManager::getInstance()->getQorFxCabDB();
    ASSERT_TRUE (MessageLoop::runUntil ([&cabs] { return cabs->getNumItems() == 4; }, MessageLoop::unitCachesLimitMs));
    const auto folder = workspace.place (25);
    EXPECT_TRUE (folder.getChildFile ("000.syx").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("003.syx").existsAsFile());

    // Renaming item 1 renames its file on disk, so the number disappears from the folder and the
    // item follows the new name.
    ASSERT_TRUE (cabs->renameFile (1, "Room").wasOk());
    EXPECT_TRUE (folder.getChildFile ("Room.syx").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("001.syx").exists());
    EXPECT_EQ (cabs->getAssetInfo (1, AssetTypes::ANY)->fileName, "Room.syx");

    cabs->deleteCab (2);
    cabs->updateBankStates (true, true);
    EXPECT_TRUE (folder.getChildFile ("(EMPTY).syx").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("002.syx").exists());
    // Still one file for each cabinet: 000.syx, Room.syx, (EMPTY).syx and 003.syx.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 4);

    // The globals outlive the test, so they are set back first and the caches then rebuilt from
    // them; otherwise later tests would meet a cache of four cabinets.
    gQOR_FX_TAVO_NUM_CABS_USER = savedCabs;
    gQOR_FX_MODEL_NUM = 1;
    AssetManager::getInstance()->reloadCacheDbs (true);
}
