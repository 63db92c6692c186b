/*
 * Drives the moves, copies, swaps, deletes, undos and bank imports of asset databases, and checks
 * after each that presets and files are where they belong. A test builds bank files or folders in
 * the scratch workspace, opens them as databases, selects rows in the source and calls the
 * operation on the target with the uid of the item dropped onto, or -1 for none. It then looks at
 * the slots in memory, the files on the disk, Limbo, the trash and the dialogs shown. Failures are
 * forced by limiting the file size or replacing the file-system calls, with the dialog's answer
 * queued before the operation runs. A randomized test runs the bank operations in long mixed
 * sequences and looks for lost presets.
 */
#include "AssetDBFixtures.h"
#include "framework/PlatformFiles.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <random>

using namespace AssetDBFixtures;

namespace
{
// Takes the fresh workspace, the first-generation model and the ten undo levels from the fixture
// below it, and adds only helpers. No database is held here: a test keeps its own pointers for as
// long as it needs them.
struct AssetDBMoves : Workspace
{
    // Reads the names out of the stored images, so a slot whose image did not follow the move
    // shows up. The range has to lie within the database, since each asset is used without a null
    // check.
    static juce::StringArray namesOf (AssetDB& db, int from, int count)
    {
        juce::StringArray names;
        for (int i = from; i < from + count; ++i)
            names.add (nameOf (db.getAsset (i, AssetTypes::ANY)->getSysexData()));
        return names;
    }

    // Clears the old selection first, so the operation sees exactly the rows given. The indexes
    // hold only for the list as it is now: look them up again after a reload.
    static void select (AssetDB& db, std::initializer_list<int> indexes)
    {
        db.selectAll (false);
        for (auto i : indexes)
            db.setSelected (i, true);
    }

    // The operations take their key as a uid, not as a row number, so a row has to be translated
    // here before it is passed on.
    static int uidAt (AssetDB& db, int index) { return db.getAssetInfo (index, AssetTypes::ANY)->uid; }

    // Named after the test: the registry keeps the databases of the folders an earlier test opened.
    static juce::String testName() { return testing::UnitTest::GetInstance()->current_test_info()->name(); }
    juce::File folderA() const { return workspace.place (4).getChildFile ("A " + testName()); }
    juce::File folderB() const { return workspace.place (4).getChildFile ("B " + testName()); }

    /** Folders A and B below the workspace's presets holding the files given ("A/Lead.syx" with the text "lead"),
        open as folder databases. */
    std::pair<AssetDB::Ptr, AssetDB::Ptr> openTwoFolders (
        std::initializer_list<std::pair<const char*, const char*>> files)
    {
        // Both folders have to exist before either is opened, even when the list names files for
        // one of them only.
        EXPECT_TRUE (folderA().createDirectory() && folderB().createDirectory());
        for (const auto& [path, text] : files)
        {
            // The first two characters choose the folder and are then cut off: "A/Sub/inner.syx"
            // becomes "Sub/inner.syx" in folder A. A path that does not start with "A/" lands in
            // folder B.
            const juce::String place (path);
            const auto file = (place.startsWith ("A/") ? folderA() : folderB()).getChildFile (place.substring (2));
            // Creating the file first also makes missing parent folders such as "Sub"; writing the
            // text alone would not be enough for a nested path.
            EXPECT_TRUE (file.create() && file.replaceWithText (text));
        }
        // The registry's own databases, as the views use them: an undo scans the other folder's again.
        const auto open = [] (const juce::File& folder)
        {
            // Loading runs in the background, so the rows can be selected by index only after this
            // wait. The database pointer is tested first, as the wait reads through it.
            auto db = AssetManager::getInstance()->getDatabaseForPath (folder.getFullPathName() + "/");
            EXPECT_TRUE (db != nullptr && MessageLoop::runUntil ([&db] { return db->isLoaded; },
                                                                 MessageLoop::unitCachesLimitMs));
            return db;
        };
        return { open (folderA()), open (folderB()) };
    }

    // The trash folder may not have been made yet, which counts as empty. Folders count as well as
    // files, so a sub-folder left there is noticed too.
    bool trashIsEmpty() const
    {
        return ! trash.exists() || trash.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0;
    }

    /** A folder below the presets' place holding one preset file, "name.syx", of that name. */
    juce::File folderWithPreset (const juce::String& folderName, const juce::String& name)
    {
        // The preset is written as number 0 with its name both inside the image and as the file
        // name, so a test can follow it by either.
        const auto folder = workspace.place (4).getChildFile (folderName);
        EXPECT_TRUE (folder.createDirectory().wasOk());
        const auto bytes = preset1 (0, name);
        EXPECT_TRUE (SafeFileWriter::write (folder.getChildFile (name + ".syx"), bytes.data(), bytes.size()).wasOk());
        return folder;
    }

    // Finds a row by its path, so a test need not rely on how files and sub-folders are sorted.
    // Gives -1 when the list has no such file, which callers check before they select.
    static int indexOfFile (AssetDB& db, const juce::File& file)
    {
        for (int i = 0; i < db.getNumItems(); ++i)
            if (juce::File (db.getAssetInfo (i, AssetTypes::ANY)->path) == file)
                return i;
        return -1;
    }
};
} // namespace

TEST_F (AssetDBMoves, ReorderWithinABankPutsTheItemsBeforeTheKey)
{
    auto bank = openBank ("reorder.syx", bankNames ("R"));
    select (*bank, { 5, 6 });
    // Source and target are the same bank, and the two items go in before slot 2: slots 2, 3 and 4
    // then read "R 5", "R 6", "R 2". Nothing leaves the bank, so the count stays at 128.
    bank->moveAssets (bank.get(), bank.get(), uidAt (*bank, 2), true, AssetDB::SELECTION_ORDER);
    EXPECT_EQ (namesOf (*bank, 2, 3), juce::StringArray ({ "R 5", "R 6", "R 2" }));
    EXPECT_EQ (bank->getNumItems(), 128);
    // The preset now in slot 2 came from slot 5: it has to be marked as changed and carry the
    // number of its new slot, not the old one.
    EXPECT_TRUE (bank->getAssetInfo (2, AssetTypes::ANY)->isChanged);
    EXPECT_EQ (bank->getAssetInfo (2, AssetTypes::ANY)->presetNumber, 2);
}

TEST_F (AssetDBMoves, InsertingIntoAFullBankPushesTheLastSlotToLimbo)
{
    auto source = openBank ("insert-src.syx", bankNames ("S"));
    auto target = openBank ("insert-dst.syx", bankNames ("T"));
    select (*source, { 4 });
    // Inserting before slot 10 moves the rest up by one: "T 10" goes to slot 11 and "T 126" to
    // slot 127. "T 127" has no slot left and must be kept in Limbo.
    target->copyAssets (source.get(), target.get(), uidAt (*target, 10), true, AssetDB::SELECTION_ORDER);

    EXPECT_EQ (target->getNumItems(), 128);
    EXPECT_EQ (namesOf (*target, 9, 3), juce::StringArray ({ "T 9", "S 4", "T 10" }));
    EXPECT_EQ (nameOf (target->getAsset (127, AssetTypes::ANY)->getSysexData()), "T 126");
    EXPECT_TRUE (limbo().getChildFile ("T 127.syx").existsAsFile());
    EXPECT_EQ (nameOf (source->getAsset (4, AssetTypes::ANY)->getSysexData()), "S 4"); // a copy keeps the source
}

TEST_F (AssetDBMoves, OverwriteMoveBetweenBanksKeepsEveryPreset)
{
    auto bankA = openBank ("a.syx", bankNames ("A"));
    auto bankB = openBank ("b.syx", bankNames ("B"));
    // Counted before the move, by name and bytes, so the comparison below notices a preset that
    // was damaged as well as one that is gone.
    const auto before = keptPresets ({ bankA.get(), bankB.get() });

    select (*bankA, { 0, 1, 2 });
    // Three presets are dropped on slot 126, where only two slots remain. "A 0" and "A 1" replace
    // "B 126" and "B 127", and "A 2" finds no slot, so three presets have to go to Limbo.
    bankB->moveAssets (bankA.get(), bankB.get(), uidAt (*bankB, 126), false, AssetDB::SELECTION_ORDER);

    EXPECT_EQ (namesOf (*bankB, 126, 2), juce::StringArray ({ "A 0", "A 1" }));
    EXPECT_EQ (namesOf (*bankA, 0, 3), juce::StringArray ({ "(EMPTY)", "(EMPTY)", "(EMPTY)" }));
    for (const auto* kept : { "A 2.syx", "B 126.syx", "B 127.syx" })
        EXPECT_TRUE (limbo().getChildFile (kept).existsAsFile()) << kept;

    const auto after = keptPresets ({ bankA.get(), bankB.get() });
    // More copies than before are allowed, fewer are not. A name that is missing altogether counts
    // as 0.
    for (const auto& [name, count] : before)
        EXPECT_GE (after.count (name) ? after.at (name) : 0, count) << name;
}

TEST_F (AssetDBMoves, SwapBetweenBanksExchangesImages)
{
    auto bankA = openBank ("sa.syx", bankNames ("A"));
    auto bankB = openBank ("sb.syx", bankNames ("B"));
    select (*bankA, { 3 });
    // Both presets keep a slot, "A 3" in slot 9 of the one bank and "B 9" in slot 3 of the other.
    // Nothing is displaced, which is why Limbo has to stay empty.
    bankB->swapAssets (bankA.get(), bankB.get(), uidAt (*bankB, 9), false, AssetDB::SELECTION_ORDER);
    EXPECT_EQ (nameOf (bankB->getAsset (9, AssetTypes::ANY)->getSysexData()), "A 3");
    EXPECT_EQ (nameOf (bankA->getAsset (3, AssetTypes::ANY)->getSysexData()), "B 9");
    EXPECT_EQ (limbo().getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST_F (AssetDBMoves, IntoOwnSlotsUsesTheNumberAndSendsTheEditBufferToLimbo)
{
    auto bankA = openBank ("own-a.syx", bankNames ("A"));
    auto bankB = openBank ("own-b.syx", bankNames ("B"));
    select (*bankA, { 44 });
    // No key is given: with this paste method the preset's own number chooses the slot, so "A 44"
    // goes to slot 44 and the "B 44" it replaces is kept in Limbo.
    bankB->copyAssets (bankA.get(), bankB.get(), -1, false, AssetDB::INTO_OWN_SLOTS);
    EXPECT_EQ (nameOf (bankB->getAsset (44, AssetTypes::ANY)->getSysexData()), "A 44");
    EXPECT_TRUE (limbo().getChildFile ("B 44.syx").existsAsFile());
}

TEST_F (AssetDBMoves, DeletingABankSlotKeepsThePresetInLimbo)
{
    auto bank = openBank ("del.syx", bankNames ("D"));
    // Deleting in a bank blanks the slot instead of removing the row, so later slots keep their
    // numbers.
    ASSERT_TRUE (bank->deleteFile (8).wasOk());
    EXPECT_EQ (nameOf (bank->getAsset (8, AssetTypes::ANY)->getSysexData()), "(EMPTY)");
    EXPECT_TRUE (limbo().getChildFile ("D 8.syx").existsAsFile());

    ASSERT_TRUE (bank->deleteFile (8).wasOk()); // a blank slot has nothing to keep
    // The count is still 1 after the second deletion: a blank must not be stored as if it were a
    // preset.
    EXPECT_EQ (limbo().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (AssetDBMoves, ABlankSlotIsStillKnownAfterAModelChange)
{
    auto bank = openBank ("del-model.syx", bankNames ("D"));
    ASSERT_TRUE (bank->deleteFile (8).wasOk());
    ASSERT_TRUE (bank->deleteFile (8).wasOk()); // the blanks of model 1 are known now
    ASSERT_EQ (limbo().getNumberOfChildFiles (juce::File::findFiles), 1);

    gQOR_FX_MODEL_NUM = 0; // the fixture puts the model back; blanks now carry model byte 0
    // The first deletion sends "D 9" to Limbo and leaves a blank made for model 0. If only the
    // blanks of model 1 were recognised, the second deletion would store that blank and the count
    // below would be 3.
    ASSERT_TRUE (bank->deleteFile (9).wasOk());
    ASSERT_TRUE (bank->deleteFile (9).wasOk()); // a blank of the new model has nothing to keep either
    EXPECT_TRUE (limbo().getChildFile ("D 9.syx").existsAsFile());
    EXPECT_EQ (limbo().getNumberOfChildFiles (juce::File::findFiles), 2);
}

TEST_F (AssetDBMoves, BlankSlotsFollowTheFixedBlocksInUse)
{
    auto first = openBank ("first.syx", bankNames ("F"));
    ASSERT_TRUE (first->deleteFile (8).wasOk());
    ASSERT_TRUE (first->deleteFile (8).wasOk()); // the blank of the fixed blocks in use: nothing to keep

    // Other fixed blocks (another profile): presets and blanks are now made with them.
    struct SourceScope
    {
        // The utilities are one shared instance, so the source set here would reach later tests. A
        // scope object puts it back even when a failed ASSERT leaves the test early.
        SourceScope()
        {
            AssetUtilities::FixedBlockSource source;
            // Gives every block three parameters whose defaults differ from one another, parameter
            // 2 for example being 12, so that a blank made now has other bytes than the blank met
            // before.
            source.parameterCount = [] (int, int) { return 3; };
            source.parameterDefault = [] (int, const juce::String&, int parameter) { return 10 + parameter; };
            AssetUtilities::getInstance()->setFixedBlockSource (source);
        }
        ~SourceScope() { AssetUtilities::getInstance()->setFixedBlockSource ({}); }
    } otherBlocks;
    // Opened only after the source was changed, because the bank's image is built while it is
    // opened and must use the new blocks.
    auto second = openBank ("second.syx", bankNames ("G"));
    ASSERT_TRUE (second->deleteFile (9).wasOk());
    ASSERT_TRUE (second->deleteFile (9).wasOk());

    // Four deletions, but only two of them met a real preset. A blank judged by the earlier blocks
    // would add a third file.
    EXPECT_EQ (limbo().getNumberOfChildFiles (juce::File::findFiles), 2) << "F 8 and G 9, no blank";
}

TEST_F (AssetDBMoves, FolderMovesOnOneDeviceAreRenamesThatLeaveNothingInTheTrash)
{
    auto [a, b] = openTwoFolders ({ { "A/Lead.syx", "lead" }, { "A/Sub/inner.syx", "" }, { "B/Lead.syx", "other" } });
    // Taken before the move: a rename keeps the file's identifier while a copy gets a new one, so
    // the comparison below can tell the two apart.
    const auto leadInode = folderA().getChildFile ("Lead.syx").getFileIdentifier();
    select (*a, { 0, 1 }); // Lead.syx, Sub
    b->moveAssets (a.get(), b.get(), -1, false, AssetDB::SELECTION_ORDER);

    // Folder B already has a "Lead.syx", so the moved file gets the next free name and the file
    // that was there keeps its text.
    EXPECT_EQ (folderB().getChildFile ("Lead(2).syx").loadFileAsString(), "lead");
    EXPECT_EQ (folderB().getChildFile ("Lead(2).syx").getFileIdentifier(), leadInode) << "renamed, not copied";
    EXPECT_EQ (folderB().getChildFile ("Lead.syx").loadFileAsString(), "other");
    EXPECT_TRUE (folderB().getChildFile ("Sub/inner.syx").existsAsFile());
    EXPECT_FALSE (folderA().getChildFile ("Lead.syx").exists());
    EXPECT_FALSE (folderA().getChildFile ("Sub").exists());
    EXPECT_TRUE (trashIsEmpty()) << "the trash holds nothing the user did not delete";
}

TEST_F (AssetDBMoves, AMoveBetweenFoldersIsOneStepThatEitherFolderUndoesAndRedoes)
{
    auto [a, b] = openTwoFolders ({ { "A/Lead.syx", "lead" }, { "A/Pad.syx", "pad" }, { "B/Lead.syx", "other" } });
    // Three states are told apart in this test: -1 means no step at all, index 1 of 1 means the
    // step can be undone, and index 0 of 1 means it can only be redone.
    EXPECT_EQ (a->getUndoIndex(), -1) << "nothing to undo before";

    select (*a, { 0 }); // Lead.syx
    // The move is called on B alone, yet it has to be entered as one step in the histories of both
    // folders.
    b->moveAssets (a.get(), b.get(), -1, false, AssetDB::SELECTION_ORDER);
    ASSERT_EQ (folderB().getChildFile ("Lead(2).syx").loadFileAsString(), "lead");
    for (auto* db : { a.get(), b.get() })
    {
        EXPECT_EQ (db->getUndoIndex(), 1) << "undo is offered in both folders";
        EXPECT_EQ (db->getNumUndos(), 1) << "and redo is not";
    }

    // Undone from A although B carried out the move: the step is shared, so B's history has to go
    // back with it.
    a->undo(); // from the folder the file came from
    EXPECT_EQ (folderA().getChildFile ("Lead.syx").loadFileAsString(), "lead") << "back under its own name";
    EXPECT_FALSE (folderB().getChildFile ("Lead(2).syx").exists());
    EXPECT_EQ (folderB().getChildFile ("Lead.syx").loadFileAsString(), "other");
    EXPECT_EQ (folderA().getChildFile ("Pad.syx").loadFileAsString(), "pad");
    for (auto* db : { a.get(), b.get() })
    {
        EXPECT_EQ (db->getUndoIndex(), 0) << "one step: nothing more to undo";
        EXPECT_EQ (db->getNumUndos(), 1) << "redo is offered in both folders";
    }
    // The index is already 0 in both folders, so this call must do nothing. A history of B's own
    // would still hold the move and could take it back twice.
    b->undo(); // nothing more to take back
    EXPECT_TRUE (folderA().getChildFile ("Lead.syx").existsAsFile());

    // Redone from the other folder than the one that undid it. The file has to get the name
    // "Lead(2).syx" again, as "Lead.syx" is still taken in B.
    b->redo();
    EXPECT_EQ (folderB().getChildFile ("Lead(2).syx").loadFileAsString(), "lead");
    EXPECT_FALSE (folderA().getChildFile ("Lead.syx").exists());
    EXPECT_EQ (a->getUndoIndex(), 1);
    EXPECT_TRUE (trashIsEmpty());

    // The folders scan again after each step: their lists follow the disk.
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return a->isLoaded && b->isLoaded && b->getNumItems() == 2; },
                                        MessageLoop::unitCachesLimitMs));
    // Only "Pad.syx" is left in A, while B lists its own "Lead.syx" and the moved one. The wait
    // before this is needed because the lists are filled in the background.
    EXPECT_EQ (a->getNumItems(), 1);
}

TEST_F (AssetDBMoves, ACopyBetweenFoldersIsUndoneIntoTheTrashAndRedoneFromItsOriginal)
{
    auto [a, b] = openTwoFolders ({ { "A/Lead.syx", "lead" } });
    select (*a, { 0 });
    // Nothing in B has that name, so the copy keeps it. The two files then have the same text, and
    // only their folders tell them apart.
    b->copyAssets (a.get(), b.get(), -1, true, AssetDB::SELECTION_ORDER);
    ASSERT_EQ (folderB().getChildFile ("Lead.syx").loadFileAsString(), "lead");
    EXPECT_EQ (b->getUndoIndex(), 1);

    // A copy cannot simply go back, as its original never left. Undoing it therefore takes the
    // copy out of B and keeps it in the trash.
    b->undo();
    EXPECT_FALSE (folderB().getChildFile ("Lead.syx").exists());
    EXPECT_EQ (trash.getChildFile ("Lead.syx").loadFileAsString(), "lead") << "an undone copy waits in the trash";
    EXPECT_EQ (folderA().getChildFile ("Lead.syx").loadFileAsString(), "lead") << "the original stays";

    // Called on A, the folder copied from, to show that the copy too is a step both folders share.
    a->redo();
    EXPECT_EQ (folderB().getChildFile ("Lead.syx").loadFileAsString(), "lead");
    EXPECT_EQ (folderA().getChildFile ("Lead.syx").loadFileAsString(), "lead");
}

TEST_F (AssetDBMoves, UndoingAMoveWhoseNameWasTakenMeanwhilePutsTheFileBesideIt)
{
    auto [a, b] = openTwoFolders ({ { "A/Lead.syx", "lead" } });
    select (*a, { 0 });
    b->moveAssets (a.get(), b.get(), -1, false, AssetDB::SELECTION_ORDER);
    ASSERT_TRUE (folderA().getChildFile ("Lead.syx").replaceWithText ("new")); // made after the move

    // The old name is taken by a file the undo knows nothing of, so the file comes back as
    // "Lead(2).syx" and the newer one keeps its place.
    b->undo();
    EXPECT_EQ (folderA().getChildFile ("Lead.syx").loadFileAsString(), "new") << "nothing is replaced";
    EXPECT_EQ (folderA().getChildFile ("Lead(2).syx").loadFileAsString(), "lead");
    // The redo has to follow the file to the name the undo gave it. Taking "Lead.syx" by its old
    // path would carry "new" over to B.
    b->redo();
    EXPECT_EQ (folderB().getChildFile ("Lead.syx").loadFileAsString(), "lead");
    EXPECT_EQ (folderA().getChildFile ("Lead.syx").loadFileAsString(), "new");
}

TEST_F (AssetDBMoves, AFolderMovedIntoItsOwnSubFolderStaysWhereItWasAndIsSaid)
{
    ScriptedDialogsScope scripted;
    // Queued before the move, because the dialog is shown and answered while the move is still
    // running.
    scripted.dialogs.answer (0);
    const auto parent = workspace.place (4).getChildFile ("P");
    const auto folder = parent.getChildFile ("Folder");
    // Makes the whole chain of folders at once. "Folder" is then the only row of the outer
    // database, and "Inner", the target, lies inside it.
    ASSERT_TRUE (folder.getChildFile ("Inner/x.syx").create());

    auto outer = openFolder (parent);
    auto inner = openFolder (folder.getChildFile ("Inner"));
    select (*outer, { 0 });
    // The target lies in the very folder being moved, so the move would put that folder inside
    // itself. It has to be refused before anything is copied or trashed.
    inner->moveAssets (outer.get(), inner.get(), -1, false, AssetDB::SELECTION_ORDER);

    EXPECT_TRUE (folder.getChildFile ("Inner/x.syx").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("Inner/Folder").exists());
    EXPECT_FALSE (trash.exists() && trash.getNumberOfChildFiles (juce::File::findFilesAndDirectories) > 0);
    ASSERT_EQ (scripted.dialogs.getShown().size(), 1u);
    // The same dialog as for files that could not be written: the user learns that the folder did
    // not arrive.
    EXPECT_EQ (scripted.dialogs.getShown()[0].title, AssetDB::notArrivedTitle);
}

TEST_F (AssetDBMoves, BankPresetsMovedToAFolderBecomeFiles)
{
    auto bank = openBank ("tofolder.syx", bankNames ("F"));
    const auto folder = workspace.place (4).getChildFile ("Out");
    ASSERT_TRUE (folder.createDirectory());
    auto target = openFolder (folder);

    select (*bank, { 1, 2 });
    // Each preset becomes a file named after it and its slot turns blank. The files now keep the
    // presets, so Limbo gets no second copy.
    target->moveAssets (bank.get(), target.get(), -1, false, AssetDB::SELECTION_ORDER);
    EXPECT_TRUE (folder.getChildFile ("F 1.syx").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("F 2.syx").existsAsFile());
    EXPECT_EQ (namesOf (*bank, 1, 2), juce::StringArray ({ "(EMPTY)", "(EMPTY)" }));
    EXPECT_EQ (limbo().getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST_F (AssetDBMoves, FilesMovedIntoABankFileGoToTheTrashOnlyOnceTheBankFileIsWritten)
{
    ScriptedDialogsScope scripted;
    const auto folder = workspace.place (4).getChildFile ("Loose");
    ASSERT_TRUE (folder.createDirectory());
    for (const auto* name : { "L 1", "L 2" })
    {
        const auto bytes = preset1 (0, name);
        ASSERT_TRUE (
            SafeFileWriter::write (folder.getChildFile (juce::String (name) + ".syx"), bytes.data(), bytes.size())
                .wasOk());
    }
    auto loose = openFolder (folder);
    auto bank = openBank ("written.syx", bankNames ("W"));
    const juce::File bankFile (bank->bankFilePath);

    // The bank file cannot be written (as on a full disk): the files stay in their folder, and the failure is shown.
    {
        loose->selectAll (true);
        // The limit has to stop the bank file but let single presets through: "W 5" and "W 6" are
        // displaced first and must still fit into Limbo, or the move would end with Limbo's
        // refusal instead of the dialog checked below.
        ScopedFileSizeLimit full (100000);
        ASSERT_TRUE (full.isActive());
        scripted.dialogs.answer (0);
        bank->moveAssets (loose.get(), bank.get(), uidAt (*bank, 5), false, AssetDB::SELECTION_ORDER);
    }
    ASSERT_EQ (scripted.dialogs.getShown().size(), 1u);
    EXPECT_EQ (scripted.dialogs.getShown()[0].title, AssetDB::moveIncompleteTitle);
    // With the bank unwritten, these two files are the only copies on the disk, so neither may go
    // to the trash yet.
    EXPECT_TRUE (folder.getChildFile ("L 1.syx").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("L 2.syx").existsAsFile());
    EXPECT_FALSE (trash.exists() && trash.getNumberOfChildFiles (juce::File::findFiles) > 0);

    // Written: the bank file on the disk holds the moved presets before their files leave the folder.
    waitForReload (*loose);
    // Selected again because the list was scanned anew after the failed move.
    loose->selectAll (true);
    // Slots 20 and 21 this time, so the result can be told from the first move, which left its
    // presets in slots 5 and 6 of the bank in memory.
    bank->moveAssets (loose.get(), bank.get(), uidAt (*bank, 20), false, AssetDB::SELECTION_ORDER);
    // Still the one dialog of the failed attempt: the second move must succeed without a word.
    EXPECT_EQ (scripted.dialogs.getShown().size(), 1u);
    EXPECT_FALSE (folder.getChildFile ("L 1.syx").exists());
    EXPECT_TRUE (trash.getChildFile ("L 1.syx").existsAsFile());

    // A second database reads the bank from the disk. The first would show the moved presets even
    // if they had never been written.
    AssetDB::Ptr reread = new AssetDB (bankFile.getFullPathName());
    ASSERT_EQ (reread->getNumItems(), 128);
    EXPECT_EQ (namesOf (*reread, 20, 2), juce::StringArray ({ "L 1", "L 2" }));
    EXPECT_EQ (namesOf (*reread, 5, 2), juce::StringArray ({ "L 1", "L 2" })); // the first move, kept in the bank
}

TEST_F (AssetDBMoves, ASwapThatWouldPutAPresetOfTheOtherGenerationIntoABankIsRefused)
{
    ScriptedDialogsScope scripted;
    auto bank = openBank ("generations.syx", bankNames ("G"));
    const auto folder = workspace.place (4).getChildFile ("Mixed");
    ASSERT_TRUE (folder.createDirectory());
    const auto second = AssetUtilities::getInstance()->createEmptyAsset (SysexTypes::PRESET2, 0, "Second");
    const auto first = preset1 (0, "First");
    // The file names begin with "a" and "b" so that the list order is known: row 0 is "First" and
    // row 1 is "Second".
    ASSERT_TRUE (SafeFileWriter::write (folder.getChildFile ("a First.syx"), first.data(), first.size()).wasOk());
    ASSERT_TRUE (SafeFileWriter::write (folder.getChildFile ("b Second.syx"), second.data(), second.size()).wasOk());
    auto mixed = openFolder (folder);
    ASSERT_EQ (mixed->getNumItems(), 2);
    // Slot 3 would get a preset that fits the bank. Its bytes are kept to show later that this
    // half of the swap was not carried out either.
    const auto before = bank->getAsset (3, AssetTypes::ANY)->getSysexData();

    // Slots 3 and 4 would take "First" and "Second"; the second is another generation's, so nothing happens at all.
    select (*bank, { 3, 4 });
    scripted.dialogs.answer (0);
    // The bank is the source and the folder the target, so the refusal has to look at what comes
    // back to the source, not only at what the target receives.
    mixed->swapAssets (bank.get(), mixed.get(), uidAt (*mixed, 0), false, AssetDB::SELECTION_ORDER);

    ASSERT_EQ (scripted.dialogs.getShown().size(), 1u);
    EXPECT_EQ (scripted.dialogs.getShown()[0].title, AssetDB::swapRefusedTitle);
    // The message has to name the file that does not fit, so that the user can leave it out.
    EXPECT_TRUE (scripted.dialogs.getShown()[0].message.contains ("b Second.syx"));
    EXPECT_EQ (bank->getAsset (3, AssetTypes::ANY)->getSysexData(), before);
    EXPECT_EQ (namesOf (*bank, 3, 2), juce::StringArray ({ "G 3", "G 4" }));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2);
    EXPECT_FALSE (trash.exists() && trash.getNumberOfChildFiles (juce::File::findFiles) > 0);
}

TEST_F (AssetDBMoves, ASwapOutOfABankFileWritesTheBankBeforeThePartnerFileGoes)
{
    auto bank = openBank ("swapped.syx", bankNames ("S"));
    const auto folder = folderWithPreset ("Partners", "Partner");
    auto partners = openFolder (folder);

    select (*bank, { 3 });
    // "S 3" becomes a file in the folder, "Partner" takes slot 3, and the partner's own file goes
    // to the trash.
    partners->swapAssets (bank.get(), partners.get(), uidAt (*partners, 0), false, AssetDB::SELECTION_ORDER);

    EXPECT_TRUE (folder.getChildFile ("S 3.syx").existsAsFile());
    EXPECT_TRUE (trash.getChildFile ("Partner.syx").existsAsFile());
    // Read from the disk again: once the partner's file is in the trash, the bank file has to hold
    // the preset, not just the open bank.
    AssetDB::Ptr reread = new AssetDB (bank->bankFilePath);
    ASSERT_EQ (reread->getNumItems(), 128);
    EXPECT_EQ (namesOf (*reread, 3, 1), juce::StringArray ({ "Partner" }));
}

TEST_F (AssetDBMoves, AFolderMovedFromAnotherDeviceThatCannotBeRemovedWholeIsKeptAndShown)
{
    ScriptedDialogsScope scripted;
    const auto folderA = workspace.place (4).getChildFile ("Stick");
    const auto folderB = workspace.place (4).getChildFile ("Home");
    ASSERT_TRUE (folderA.getChildFile ("Set/one.syx").create() && folderB.createDirectory());
    // Two files in the folder, one of them with text, so that the checks cover the contents as
    // well as the names.
    ASSERT_TRUE (folderA.getChildFile ("Set/two.syx").replaceWithText ("two"));
    auto a = openFolder (folderA);
    auto b = openFolder (folderB);

    // The trash is on another device, and the folder's own entry cannot be removed once its files went.
    const auto set = folderA.getChildFile ("Set");
    // The first function refuses every rename, as between two devices, so both the move and the
    // trash have to copy. The second deletes files as usual but refuses the folder "Set" itself.
    // Both stay in force until the test ends.
    const PlatformFiles::ScopedFileSystemCalls calls ({ [] (const juce::File&, const juce::File&) { return false; },
                                                        [set] (const juce::File& f)
                                                        { return f != set && f.deleteFile(); } });
    select (*a, { 0 });
    scripted.dialogs.answer (0);
    b->moveAssets (a.get(), b.get(), -1, false, AssetDB::SELECTION_ORDER);

    EXPECT_EQ (folderB.getChildFile ("Set/two.syx").loadFileAsString(), "two");
    // The folder's files were copied to the trash before they were deleted, so they are whole in
    // two places although the move is reported as incomplete.
    EXPECT_EQ (trash.getChildFile ("Set/two.syx").loadFileAsString(), "two");
    EXPECT_TRUE (trash.getChildFile ("Set/one.syx").existsAsFile());
    ASSERT_EQ (scripted.dialogs.getShown().size(), 1u);
    const auto& shown = scripted.dialogs.getShown()[0];
    EXPECT_EQ (shown.title, AssetDB::moveIncompleteTitle);
    // The user has to be told both places: where the folder arrived and where the trash keeps its
    // files.
    EXPECT_TRUE (shown.message.contains (folderB.getChildFile ("Set").getFullPathName())) << shown.message;
    EXPECT_TRUE (shown.message.contains (trash.getChildFile ("Set").getFullPathName())) << shown.message;
}

namespace
{
// A fixture of its own, because parameterized tests need one. It keeps the helpers above, and the
// number it receives serves as the shard.
struct AssetDBProperty : AssetDBMoves, testing::WithParamInterface<int>
{
};
} // namespace

// Forty shards of 50 sequences each (QE_PROPERTY_SEQUENCES changes the count), so that they run side by side and
// each stays well within the test's time limit on a busy machine.
INSTANTIATE_TEST_SUITE_P (Shards, AssetDBProperty, testing::Range (1, 41));

TEST_P (AssetDBProperty, RandomMovesCopiesSwapsDeletesAndUndosNeverLoseAPreset)
{
    // Fewer levels than the six steps a sequence can have, so that old steps also drop out of the
    // history while presets still depend on them.
    gQOR_FX_GRID_LEVELS_OF_UNDO = 3;
    auto bankA = openBank ("pa.syx", bankNames ("A"));
    auto bankB = openBank ("pb.syx", bankNames ("B"));
    const auto fileA = bankA->bankFilePath, fileB = bankB->bankFilePath;
    std::vector<AssetDB*> banks { bankA.get(), bankB.get() };
    // Taken once, before any operation: every sequence goes back to the same two banks and is
    // measured against this list.
    const auto initial = keptPresets (banks);

    // A fixed seed for each shard makes a failure repeatable: shard 1 starts from 20261217. Adding
    // or reordering a draw below changes every sequence that follows it.
    std::mt19937 random (20261216u + (unsigned) GetParam());
    const auto sequences = juce::SystemStats::getEnvironmentVariable ("QE_PROPERTY_SEQUENCES", "50").getIntValue();
    for (int sequence = 0; sequence < sequences; ++sequence)
    {
        // Each sequence starts from the two bank files, with Limbo and the trash empty.
        limbo().deleteRecursively();
        // Limbo is made again at once so that displaced presets have a place to go, while the
        // trash may stay absent.
        limbo().createDirectory();
        trash.deleteRecursively();
        bankA->setSource (fileA);
        bankB->setSource (fileB);

        juce::String steps;
        // One to six steps, drawn once at the start of the loop and not again on each pass.
        for (int step = 0, count = 1 + (int) (random() % 6); step < count; ++step)
        {
            // Source and target are drawn separately, so about half of the steps work within one
            // bank.
            auto* source = banks[random() % 2];
            auto* target = banks[random() % 2];
            source->selectAll (false);
            // Up to three slots; the same slot may be drawn twice, which leaves a smaller
            // selection.
            for (int i = 0, selected = 1 + (int) (random() % 3); i < selected; ++i)
                source->setSelected ((int) (random() % 128), true);
            // One key in five is -1, no item at all, so that drops beside the list are tried as
            // well.
            const auto key = random() % 5 == 0 ? -1 : (int) (random() % 128);
            const auto insert = random() % 2 == 0;
            const auto method = (AssetDB::PasteMethod) (random() % 4);
            const auto operation = (int) (random() % 6);
            // A short record for the failure message: "2ix" is an inserting swap between the
            // banks, "0os" an overwriting move within one. The letters are also written for
            // deletes, undos and redos, which do not use them.
            steps << operation << (insert ? "i" : "o") << (source == target ? "s " : "x ");

            switch (operation)
            {
                case 0:
                    target->moveAssets (source, target, key, insert, method);
                    break;
                case 1:
                    target->copyAssets (source, target, key, insert, method);
                    break;
                case 2:
                    target->swapAssets (source, target, key, insert, method);
                    break;
                case 3:
                    source->deleteFile ((int) (random() % 128));
                    break;
                case 4:
                    source->undo();
                    break;
                default:
                    source->redo();
                    break;
            }
            // Whatever was done or refused, a bank keeps all of its 128 slots. Checked after each
            // step, so the failure shows up close to its cause.
            ASSERT_EQ (source->getNumItems(), 128);
            ASSERT_EQ (target->getNumItems(), 128);
        }

        // Looks through the banks, Limbo and the trash together. Copies and undos may change how
        // often a preset occurs, so it only has to exist somewhere, but with the same bytes, as
        // they are part of the key.
        const auto kept = keptPresets (banks);
        for (const auto& [name, number] : initial)
            ASSERT_TRUE (kept.count (name) > 0) << name << " lost in sequence " << sequence << ": " << steps;
    }
}

TEST_F (AssetDBMoves, FolderSwapExchangesFilesWithTheItemsFromTheKeyOn)
{
    const auto folderA = workspace.place (4).getChildFile ("SA");
    const auto folderB = workspace.place (4).getChildFile ("SB");
    ASSERT_TRUE (folderA.createDirectory() && folderB.createDirectory());
    // Each file holds its own name as its text, so after the swap the contents show which file
    // really arrived.
    for (const auto* name : { "a1.txt", "a2.txt", "a3.txt" })
        ASSERT_TRUE (folderA.getChildFile (name).replaceWithText (name));
    for (const auto* name : { "b1.txt", "b2.txt", "b3.txt" })
        ASSERT_TRUE (folderB.getChildFile (name).replaceWithText (name));

    auto a = openFolder (folderA);
    auto b = openFolder (folderB);
    a->selectAll (true);
    // The key is row 1, "b2.txt", and partners are taken from there on: a1 with b2, a2 with b3.
    // The list ends before a3 gets one.
    b->swapAssets (a.get(), b.get(), uidAt (*b, 1), false, AssetDB::SELECTION_ORDER);

    // a1 and a2 change places with b2 and b3; a3 has no partner and is only copied.
    for (const auto* name : { "b1.txt", "a1.txt", "a2.txt", "a3.txt" })
        EXPECT_EQ (folderB.getChildFile (name).loadFileAsString(), name) << name;
    for (const auto* name : { "b2.txt", "b3.txt", "a3.txt" })
        EXPECT_EQ (folderA.getChildFile (name).loadFileAsString(), name) << name;
    EXPECT_FALSE (folderA.getChildFile ("a1.txt").exists());
    EXPECT_FALSE (folderB.getChildFile ("b2.txt").exists());
    // Unlike a plain move, a swap leaves the replaced originals in the trash: all four files that
    // changed places are found there.
    for (const auto* name : { "a1.txt", "a2.txt", "b2.txt", "b3.txt" })
        EXPECT_TRUE (trash.getChildFile (name).existsAsFile()) << name;
}

TEST_F (AssetDBMoves, WithinOneFolderCopiesGetFreeNamesAndDropsOntoASubFolderGoInside)
{
    // One drop within a single folder: how it is made, which paths have to exist afterwards, and
    // which must not.
    struct Case
    {
        const char* name;
        bool copy, insert;
        const char* key; // the item dropped onto, nullptr for none
        std::vector<const char*> expected, gone;
    };
    const Case cases[] = {
        { "copy beside itself", true, false, nullptr, { "Lead.syx", "Lead(2).syx" }, {} },
        { "copy onto the sub-folder", true, false, "Sub", { "Lead.syx", "Sub/Lead.syx", "Sub/old.syx" }, {} },
        { "inserting copy onto the sub-folder", true, true, "Sub", { "Lead.syx", "Sub/Lead.syx" }, {} },
        { "copy onto a file", true, true, "Other.syx", { "Lead.syx", "Lead(2).syx", "Other.syx" }, {} },
        { "move onto the sub-folder", false, true, "Sub", { "Sub/Lead.syx", "Sub/old.syx" }, { "Lead.syx" } },
        { "move onto a file changes nothing", false, true, "Other.syx", { "Lead.syx" }, { "Lead(2).syx" } },
        { "move without inserting changes nothing", false, false, "Sub", { "Lead.syx" }, { "Sub/Lead.syx" } },
    };

    // Every case gets a folder of its own, "Same0", "Same1" and so on, so no case sees the files
    // of the one before.
    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto folder = workspace.place (4).getChildFile ("Same" + juce::String (round++));
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile ("Lead.syx").replaceWithText ("lead"));
        ASSERT_TRUE (folder.getChildFile ("Other.syx").replaceWithText ("other"));
        ASSERT_TRUE (folder.getChildFile ("Sub/old.syx").create());

        auto db = openFolder (folder);
        const auto indexOf = [&db, &folder] (const char* name)
        { return indexOfFile (*db, folder.getChildFile (name)); };
        ASSERT_GE (indexOf ("Lead.syx"), 0);
        // The row is looked up by path because the folder also lists "Other.syx" and "Sub", and
        // the case must not depend on their order.
        select (*db, { indexOf ("Lead.syx") });
        // Without a key the drop is beside the items and -1 is passed; otherwise the uid of the
        // file or sub-folder dropped onto.
        const auto key = c.key != nullptr ? uidAt (*db, indexOf (c.key)) : -1;
        if (c.copy)
            db->copyAssets (db.get(), db.get(), key, c.insert, AssetDB::SELECTION_ORDER);
        else
            db->moveAssets (db.get(), db.get(), key, c.insert, AssetDB::SELECTION_ORDER);

        for (const auto* name : c.expected)
            EXPECT_TRUE (folder.getChildFile (name).existsAsFile()) << name;
        for (const auto* name : c.gone)
            EXPECT_FALSE (folder.getChildFile (name).exists()) << name;
        if (c.copy)
        {
            // A free name was chosen for the copy, so the original must still have its text and
            // not have been written over.
            EXPECT_EQ (folder.getChildFile ("Lead.syx").loadFileAsString(), "lead");
        }
    }
}

TEST_F (AssetDBMoves, RepeatedCopiesWithinOneFolderCountUp)
{
    const auto folder = workspace.place (4).getChildFile ("Counting");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Lead.syx").replaceWithText ("lead"));
    auto db = openFolder (folder);

    for (const auto* expected : { "Lead(2).syx", "Lead(3).syx" })
    {
        // Looked up in every round: the copy made in the last round adds a row, which may shift
        // the others.
        const auto lead = indexOfFile (*db, folder.getChildFile ("Lead.syx"));
        ASSERT_GE (lead, 0);
        select (*db, { lead });
        db->copyAssets (db.get(), db.get(), -1, false, AssetDB::SELECTION_ORDER);
        // The first copy finds "Lead.syx" taken and becomes "Lead(2).syx"; the second finds both
        // taken and becomes "Lead(3).syx".
        EXPECT_EQ (folder.getChildFile (expected).loadFileAsString(), "lead") << expected;
        waitForReload (*db);
    }
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 3);
}

TEST_F (AssetDBMoves, AFolderPresetSwappedWithABankSlotLeavesTheSlotsPresetAsAFileInItsPlace)
{
    auto bank = openBank ("swap-in.syx", bankNames ("S"));
    const auto folder = folderWithPreset ("Loose", "Loose");
    auto looseDb = openFolder (folder);
    ASSERT_EQ (looseDb->getNumItems(), 1);
    // Counts the bank, Limbo and the trash, but not the folder: the file "Loose.syx" is not part
    // of it.
    const auto before = keptPresets ({ bank.get() });

    // Option-dragging the folder's row onto slot 3 of the bank.
    select (*looseDb, { 0 });
    // The folder is the source and the bank the target, the other way round from the swap out of a
    // bank above. The result has to be the same: the bank is written first, then the file goes.
    bank->swapAssets (looseDb.get(), bank.get(), uidAt (*bank, 3), false, AssetDB::SELECTION_ORDER);

    EXPECT_EQ (namesOf (*bank, 3, 1), juce::StringArray ({ "Loose" }));
    EXPECT_TRUE (folder.getChildFile ("S 3.syx").existsAsFile()) << "the slot's preset takes the file's place";
    EXPECT_FALSE (folder.getChildFile ("Loose.syx").exists());
    EXPECT_TRUE (trash.getChildFile ("Loose.syx").existsAsFile());
    AssetDB::Ptr reread = new AssetDB (bank->bankFilePath);
    EXPECT_EQ (namesOf (*reread, 3, 1), juce::StringArray ({ "Loose" })) << "the file goes once the bank holds it";

    // The folder's presets are added under keys of their own, ending in "(in the folder)", so they
    // cannot be mistaken for presets kept in the bank or in Limbo.
    auto after = keptPresets ({ bank.get() });
    waitForReload (*looseDb);
    for (int i = 0; i < looseDb->getNumItems(); ++i)
        if (auto* asset = looseDb->getAsset (i, AssetTypes::ANY))
            ++after[nameOf (asset->getSysexData()) + " (in the folder)"];
    EXPECT_EQ (after.count ("S 3 (in the folder)"), 1u);
    for (const auto& [name, count] : before)
    {
        // The space after the 3 matters: keys read "S 3 #" and the hash, so "S 30" and "S 31" are
        // not matched. The preset moved to the folder and must not be left in Limbo as well.
        if (name.startsWith ("S 3 "))
        {
            EXPECT_EQ (after.count (name), 0u) << "the slot now holds the folder's preset";
        }
    }
}

// Limbo cannot take a file (as on a full disk; the banks live in memory meanwhile): every operation that would
// displace a preset stops before it does and says so.
TEST_F (AssetDBMoves, WhenLimboCannotTakeADisplacedPresetTheOperationStopsAndSaysSo)
{
    // Each case displaces a preset in another way, and each has to check that Limbo can take it
    // before it changes a slot.
    struct Case
    {
        const char* name;
        std::function<void (AssetDB& a, AssetDB& b)> run;
    };
    const Case cases[] = {
        { "move over filled slots",
          [] (AssetDB& a, AssetDB& b)
          {
              select (a, { 0, 1, 2 });
              // "B 10", "B 11" and "B 12" would be replaced and would have to go to Limbo.
              b.moveAssets (&a, &b, uidAt (b, 10), false, AssetDB::SELECTION_ORDER);
          } },
        { "move past the last slot",
          [] (AssetDB& a, AssetDB& b)
          {
              select (a, { 0, 1, 2 });
              // Only slot 127 is there to be filled. "B 127" would be replaced, and "A 1" and "A
              // 2" would find no slot, so presets of both banks need Limbo.
              b.moveAssets (&a, &b, uidAt (b, 127), false, AssetDB::SELECTION_ORDER);
          } },
        { "copy over a filled slot",
          [] (AssetDB& a, AssetDB& b)
          {
              select (a, { 5 });
              b.copyAssets (&a, &b, uidAt (b, 7), false, AssetDB::SELECTION_ORDER);
          } },
        { "insert pushing slot 127 off",
          [] (AssetDB& a, AssetDB& b)
          {
              select (a, { 5 });
              // No slot is replaced here, but the insertion pushes "B 127" off the end.
              b.copyAssets (&a, &b, uidAt (b, 10), true, AssetDB::SELECTION_ORDER);
          } },
        { "insert after the last slot",
          [] (AssetDB& a, AssetDB& b)
          {
              select (a, { 5 });
              // Without a key the preset would go after slot 127, where a full bank has no room,
              // so the moved preset itself needs Limbo.
              b.moveAssets (&a, &b, -1, true, AssetDB::SELECTION_ORDER);
          } },
        { "move within one bank",
          [] (AssetDB&, AssetDB& b)
          {
              select (b, { 4 });
              // Even within one bank an overwriting move displaces a preset, "B 9" here.
              b.moveAssets (&b, &b, uidAt (b, 9), false, AssetDB::SELECTION_ORDER);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Made anew for each case, so the count of one dialog below belongs to this case alone.
        ScriptedDialogsScope scripted;
        auto bankA = openBank ("full-a.syx", bankNames ("A"));
        auto bankB = openBank ("full-b.syx", bankNames ("B"));
        // All 128 names of both banks are kept, as a case that stops halfway could leave a change
        // in any slot.
        const auto namesA = namesOf (*bankA, 0, 128), namesB = namesOf (*bankB, 0, 128);
        {
            // Set only after the bank files were written, and small enough that a single preset
            // does not fit. The block ends before the checks, so the limit covers nothing but the
            // operation.
            ScopedFileSizeLimit full (1000);
            ASSERT_TRUE (full.isActive());
            scripted.dialogs.answer (0);
            c.run (*bankA, *bankB);
        }
        ASSERT_EQ (scripted.dialogs.getShown().size(), 1u);
        EXPECT_EQ (scripted.dialogs.getShown()[0].title, AssetDB::limboRefusedTitle);
        EXPECT_EQ (namesOf (*bankA, 0, 128), namesA) << "nothing was displaced";
        EXPECT_EQ (namesOf (*bankB, 0, 128), namesB) << "nothing was displaced";
    }
}

TEST_F (AssetDBMoves, AnUndoThatWouldDropAPresetLimboCannotTakeLeavesTheBankAsItIs)
{
    ScriptedDialogsScope scripted;
    auto bankA = openBank ("undo-a.syx", bankNames ("A"));
    auto bankB = openBank ("undo-b.syx", bankNames ("B"));
    select (*bankA, { 3 });
    // "A 3" replaces "B 6", which goes to Limbo while there is still room, and slot 3 of the
    // source turns blank.
    bankB->moveAssets (bankA.get(), bankB.get(), uidAt (*bankB, 6), false, AssetDB::SELECTION_ORDER);
    ASSERT_EQ (namesOf (*bankB, 6, 1), juce::StringArray ({ "A 3" }));

    // Undoing would take "A 3", which only this bank holds now, out of the bank again.
    {
        ScopedFileSizeLimit full (1000);
        ASSERT_TRUE (full.isActive());
        scripted.dialogs.answer (0);
        // Putting "B 6" back would push "A 3" out, and Limbo cannot take it. The undo has to give
        // up before it touches the slot.
        bankB->undo();
    }
    ASSERT_EQ (scripted.dialogs.getShown().size(), 1u);
    EXPECT_EQ (scripted.dialogs.getShown()[0].title, AssetDB::limboRefusedTitle);
    EXPECT_EQ (namesOf (*bankB, 6, 1), juce::StringArray ({ "A 3" }));
}

TEST_F (AssetDBMoves, ImportingABankWhenLimboCannotTakeTheOldPresetsChangesNothing)
{
    ScriptedDialogsScope scripted;
    auto bank = openBank ("import-into.syx", bankNames ("I"));
    // Only written, not opened: the import reads it from the disk. It has to exist before the size
    // limit is set.
    const auto file = writeBankFile ("import-from.syx", bankNames ("F"));
    const auto names = namesOf (*bank, 0, 128);
    {
        ScopedFileSizeLimit full (1000);
        ASSERT_TRUE (full.isActive());
        // Answers are used in order: the file for the chooser first, then the button of the
        // refusal.
        scripted.dialogs.answerFiles ({ file });
        scripted.dialogs.answer (0);
        bank->importBank();
    }
    ASSERT_EQ (scripted.dialogs.getShown().size(), 2u); // the chooser, then the refusal
    EXPECT_EQ (scripted.dialogs.getShown()[1].title, AssetDB::limboRefusedTitle);
    // All the old presets would be displaced at once. If even one cannot be kept, none of the
    // slots may take a preset from the file.
    EXPECT_EQ (namesOf (*bank, 0, 128), names);
}

TEST_F (AssetDBMoves, FilesThatDidNotArriveAreNamedAndTheCutStaysPending)
{
    ScriptedDialogsScope scripted;
    const auto folderA = workspace.place (4).getChildFile ("FromA");
    const auto folderB = workspace.place (4).getChildFile ("ToB");
    ASSERT_TRUE (folderA.createDirectory() && folderB.createDirectory());
    // The text is 36 bytes long, well over the limit of 8 set below, so the copy cannot be
    // completed.
    ASSERT_TRUE (folderA.getChildFile ("Lead.syx").replaceWithText ("a lead that is too long for the disk"));
    auto a = openFolder (folderA);
    auto b = openFolder (folderB);
    auto* manager = AssetManager::getInstance();

    select (*a, { 0 });
    manager->setCutDB (a.get()); // as a cut and a paste do
    {
        // The folders lie on two devices, so the move is a copy (a rename on one device writes nothing).
        const PlatformFiles::ScopedFileSystemCalls calls ({ [] (const juce::File&, const juce::File&) { return false; },
                                                            {} });
        // Needed together with the refused rename: the limit stops only what is written, and a
        // rename would get past it.
        ScopedFileSizeLimit full (8);
        ASSERT_TRUE (full.isActive());
        scripted.dialogs.answer (0);
        b->moveAssets (a.get(), b.get(), -1, false, AssetDB::SELECTION_ORDER);
    }
    ASSERT_EQ (scripted.dialogs.getShown().size(), 1u);
    EXPECT_EQ (scripted.dialogs.getShown()[0].title, AssetDB::notArrivedTitle);
    // The full path is expected, so the user can find the file that stayed behind.
    EXPECT_TRUE (scripted.dialogs.getShown()[0].message.contains (folderA.getChildFile ("Lead.syx").getFullPathName()))
        << scripted.dialogs.getShown()[0].message;
    EXPECT_TRUE (folderA.getChildFile ("Lead.syx").existsAsFile());
    // No half-written copy may be left in the target folder either.
    EXPECT_EQ (folderB.getNumberOfChildFiles (juce::File::findFiles), 0);
    // The cut must outlast the failed paste, or the user would have to cut again. An ASSERT,
    // because the next line reads through the pointer.
    ASSERT_NE (manager->getCutDB(), nullptr) << "the cut can be pasted again";
    EXPECT_EQ (manager->getCutDB()->getDataBase(), a.get());

    // Pasted again with room: the cut ends as after any move that placed everything.
    waitForReload (*a);
    // The source now comes from the pending cut, as in a second paste. The limit and the refused
    // renames ended with their block, so this move can succeed.
    b->moveAssets (manager->getCutDB(), b.get(), -1, false, AssetDB::SELECTION_ORDER);
    EXPECT_TRUE (folderB.getChildFile ("Lead.syx").existsAsFile());
    // The cut is cleared only now that the file has arrived, so a further paste has nothing left
    // to move.
    EXPECT_EQ (manager->getCutDB(), nullptr);
}
