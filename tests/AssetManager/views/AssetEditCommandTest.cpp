// The edit, save, rename and new-file commands: what reaches the disk and the user, with the dialogs scripted.

#include "AssetManager/views/XMLFunctionMapper.h"

#include "AssetManager/database/AssetDBFixtures.h"
#include "AssetManager/views/RenameAssetDialog.h"
#include "core/ProfileManager.h"
#include "framework/LinkLauncher.h"
#include "support/RecordingLinkLauncher.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// These tests run commands by their number, without a view, on a folder or bank database, and
// compare the files on disk and the dialogs shown with what was expected. The order is the same
// throughout: write the files, open the database, select an item, queue the dialog answers, run
// the command. Answers have to be queued beforehand because the command asks for them while it
// runs, and they are used in the order given. The list of shown dialogs keeps growing during a
// test, so later checks look at its last entry or at the difference in its size.
struct AssetEditCommand : AssetDBFixtures::Workspace
{
    ScriptedDialogsScope scripted;
    ScriptedDialogs& dialogs = scripted.dialogs;
    XMLFunctionMapper& commands = *XMLFunctionMapper::getInstance();

    void SetUp() override
    {
        ProfileManager::getInstance();
        AssetDBFixtures::Workspace::SetUp();
    }

    void run (int id, const juce::String& arguments, iDBHost* host)
    {
        juce::String result;
        bool silent = false;
        // True does not mean that the work was done: commands that are refused or fail to write
        // return it too. That is why the callers check the disk and the dialogs.
        EXPECT_TRUE (commands.runAssetCommand (id, arguments, host, nullptr, result, silent));
    }

    juce::File writeFile (const juce::File& file, const std::vector<uint8_t>& bytes)
    {
        EXPECT_TRUE (SafeFileWriter::write (file, bytes.data(), bytes.size()).wasOk());
        return file;
    }

    /** A folder database holding one preset file "Lead.syx", selected. */
    AssetDB::Ptr folderWithLead (const juce::File& folder)
    {
        // Lets callers pass a subfolder that does not exist yet.
        folder.createDirectory();
        writeFile (folder.getChildFile ("Lead.syx"), AssetDBFixtures::preset1 (0, "Lead"));
        auto db = openFolder (folder);
        EXPECT_EQ (db->getNumItems(), 1);
        db->setSelected (0, true);
        return db;
    }
};
} // namespace

TEST_F (AssetEditCommand, AFolderWhoseNameLooksLikeACommandIsShownAndNothingRuns)
{
    // Has to be alive while the command runs: it records the folder instead of opening a window.
    RecordingLinkLauncher launcher;
    // In a shell this name would be a command substitution that creates a file "x" in the working
    // directory, which is what the check on that directory looks for.
    const auto folder = workspace.place (4).getChildFile ("$(touch x)");
    auto db = folderWithLead (folder);
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    run (19, {}, db.get());
    ASSERT_EQ (launcher.folders.size(), 1u);
    EXPECT_EQ (launcher.folders[0], folder.getFullPathName());
    EXPECT_FALSE (cwd.getChildFile ("x").exists());
    // Only builds the command and does not start it. Program and path are separate elements, so
    // the path needs no quoting and cannot be split.
    const auto command = SystemLinkLauncher().folderCommand (folder);
    ASSERT_EQ (command.size(), 2) << "the name is one argument of its own";
    EXPECT_EQ (command[0], "xdg-open");
    EXPECT_EQ (command[1], folder.getFullPathName());

    folder.deleteRecursively();
    // The database still has the path of the deleted folder, and the launcher's count must stay at
    // one.
    run (19, {}, db.get());
    EXPECT_EQ (launcher.folders.size(), 1u) << "a path that is gone is not shown";
}

TEST_F (AssetEditCommand, SaveSelectedAsWritesTheItemsBytesAndAFailedWriteIsShown)
{
    const auto folder = workspace.place (4);
    auto db = folderWithLead (folder);
    const auto target = workspace.root.getChildFile ("Copy.syx");
    // The answer to the file chooser that the save command opens.
    dialogs.answerFiles ({ target });
    run (7, {}, db.get());
    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    const auto& bytes = db->getAsset (0, AssetTypes::ANY)->getSysexData();
    EXPECT_EQ (written, juce::MemoryBlock (bytes.data(), bytes.size()));

    // A target that may not be written keeps what it holds, and the user is told.
    ASSERT_TRUE (SafeFileWriter::write (target, "old", 3).wasOk());
    ASSERT_TRUE (target.setReadOnly (true));
    dialogs.answerFiles ({ target });
    // The failed save shows a message that needs an answer of its own, queued after the chooser's.
    dialogs.answer (1);
    run (7, {}, db.get());
    // Lifted ahead of the checks, so a failing one does not leave a read-only file in the
    // workspace.
    target.setReadOnly (false);
    EXPECT_EQ (target.loadFileAsString(), "old");
    ASSERT_FALSE (dialogs.getShown().empty());
    EXPECT_EQ (dialogs.getShown().back().title, "Error whilst saving");
}

TEST_F (AssetEditCommand, SaveSelectedAsCopiesAnUnknownFileByteForByte)
{
    const auto folder = workspace.place (4);
    const auto notes = folder.getChildFile ("notes.txt");
    ASSERT_TRUE (SafeFileWriter::writeText (notes, "not an asset").wasOk());
    auto db = openFolder (folder);
    ASSERT_EQ (db->getNumItems(), 1);
    // Guards the point of the test: the item is listed as a plain file and not as a preset, so the
    // save has to reproduce the file's own contents.
    ASSERT_EQ (db->getAssetInfo (0, AssetTypes::ANY)->assetType, AssetTypes::FILE);
    db->setSelected (0, true);
    const auto target = workspace.root.getChildFile ("notes copy.txt");
    dialogs.answerFiles ({ target });
    run (7, {}, db.get());
    EXPECT_EQ (target.loadFileAsString(), "not an asset");
}

TEST_F (AssetEditCommand, ANewPresetWithASlashIsRefusedThenCreatedWithTheSizeOfTheGeneration)
{
    for (const auto model : { 3, 1 })
    {
        SCOPED_TRACE (model);
        gQOR_FX_MODEL_NUM = model;
        // A folder for each generation, so the "AB.syx" of the first round cannot satisfy the
        // check in the second.
        const auto folder = workspace.place (4).getChildFile ("gen" + juce::String (model));
        folder.createDirectory();
        auto db = openFolder (folder);
        // Three answers for one run: the name with the slash, the error it causes, and the
        // corrected name from the second prompt.
        dialogs.answerText (true, "A/B");
        dialogs.answer (1); // the error
        dialogs.answerText (true, "AB");
        run (78, "HERE", db.get());
        EXPECT_EQ (dialogs.getTextPromptInitialTexts()[dialogs.getTextPromptInitialTexts().size() - 1], "A/B")
            << "the prompt comes back with the rejected name";
        const auto file = folder.getChildFile ("AB.syx");
        ASSERT_TRUE (file.existsAsFile());
        // Model 3 creates the 6487 byte preset, model 1 the 2060 byte one.
        EXPECT_EQ (file.getSize(), model == 3 ? 6487 : 2060);
        // An answer left over would mean that the error or the second prompt never came.
        EXPECT_FALSE (dialogs.hasUnusedAnswers());
    }
    const auto& shown = dialogs.getShown();
    EXPECT_TRUE (std::any_of (shown.begin(), shown.end(), [] (const auto& s) { return s.title == "Error"; }));
}

TEST_F (AssetEditCommand, NewFilesGoIntoASelectedFolderAndNeverIntoABank)
{
    const auto folder = workspace.place (4);
    folder.getChildFile ("Inner").createDirectory();
    auto db = openFolder (folder);
    ASSERT_EQ (db->getNumItems(), 1);
    // With a folder selected, the new folder is created inside it and not beside it.
    db->setSelected (0, true);
    dialogs.answerText (true, "Fresh");
    run (76, {}, db.get());
    EXPECT_TRUE (folder.getChildFile ("Inner/Fresh").isDirectory());

    auto bank = openBank ("Set.syx", AssetDBFixtures::bankNames ("S"));
    run (76, "HERE", bank.get()); // no prompt is scripted: none may come
    // The one entry is the prompt for "Fresh", so the run on the bank showed neither a prompt nor
    // a message.
    EXPECT_TRUE (dialogs.getShown().size() == 1);
}

TEST_F (AssetEditCommand, RenameUnifiedLeavesAnUnchangedFileNameAloneAndShowsAFailure)
{
    const auto folder = workspace.place (4);
    auto db = folderWithLead (folder);
    // Only the asset name is changed. The file name field keeps the text the dialog filled in,
    // which must not be treated as a clash with the file itself.
    dialogs.answerModal (
        [] (juce::Component& content)
        {
            auto& dialog = dynamic_cast<RenameAssetDialog&> (content);
            dialog.getAssetNameField().setText ("Lead 2", false);
            return dialog.finish (1);
        });
    run (36, {}, db.get());
    EXPECT_TRUE (folder.getChildFile ("Lead.syx").existsAsFile());
    EXPECT_EQ (dialogs.getShown().size(), 1u) << "no error for a file name left as it was";
    juce::MemoryBlock bytes;
    folder.getChildFile ("Lead.syx").loadFileAsData (bytes);
    EXPECT_EQ (AssetDBFixtures::nameOf (
                   { (const uint8_t*) bytes.getData(), (const uint8_t*) bytes.getData() + bytes.getSize() }),
               "Lead 2");

    // A rename the database refuses is shown.
    writeFile (folder.getChildFile ("Taken.syx"), AssetDBFixtures::preset1 (0, "Taken"));
    // The file was written behind the database's back. Until the reload is through, the list and
    // its indexes do not include it.
    waitForReload (*db);
    db->selectAll (false);
    // Selects by file name, because the new file may have shifted the indexes.
    for (int i = 0; i < db->getNumItems(); ++i)
        db->setSelected (i, db->getAssetInfo (i, AssetTypes::ANY)->fileName == "Lead.syx");
    // Typed without an extension, yet it still clashes with "Taken.syx".
    dialogs.answerText (true, "Taken");
    dialogs.answer (1);
    run (35, {}, db.get());
    EXPECT_EQ (dialogs.getShown().back().title, "Error");
    EXPECT_TRUE (folder.getChildFile ("Lead.syx").existsAsFile());
}

TEST_F (AssetEditCommand, BackingUpFromAFolderBacksUpTheSelectedBankFile)
{
    writeBankFile ("Gig.syx", AssetDBFixtures::bankNames ("G"));
    // The database is the folder holding the bank file, so the bank is one selected item here and
    // not the host of the command.
    auto db = openFolder (workspace.place (3));
    ASSERT_EQ (db->getNumItems(), 1);
    db->setSelected (0, true);
    run (6, {}, db.get());
    const auto backups = workspace.place (9).findChildFiles (juce::File::findFiles, false, "Gig_*.syx");
    ASSERT_EQ (backups.size(), 1) << "named after the bank file";
    // The size of a whole bank file. A single first generation preset would have 2060 bytes.
    EXPECT_EQ (backups[0].getSize(), 262156);
}

namespace
{
/** "Lead" as the unit pads it: the name's unused characters are zero bytes, not blanks. */
std::vector<uint8_t> leadPaddedWithZeros()
{
    auto bytes = AssetDBFixtures::preset1 (0, "Lead");
    // Each character takes two bytes, the low nibble first: "L" is 0x4C and becomes 0x0C, 0x04.
    const std::vector<uint8_t> lead { 0x0C, 0x04, 0x05, 0x06, 0x01, 0x06, 0x04, 0x06 }; // "Lead" in nibbles
    const auto at = std::search (bytes.begin(), bytes.end(), lead.begin(), lead.end());
    EXPECT_NE (at, bytes.end());
    // A blank, 0x20, is stored as the pair 0x00, 0x02. Starting behind the name, the loop turns
    // each such pair into two zeros and stops at the first pair that is something else.
    for (auto p = at + (std::ptrdiff_t) lead.size(); p + 1 < bytes.end() && *p == 0x00 && *(p + 1) == 0x02; p += 2)
        *(p + 1) = 0x00;
    return bytes;
}
} // namespace

TEST_F (AssetEditCommand, ARefusedOrEmptyRenameLeavesTheFileByteForByte)
{
    struct Case
    {
        const char* what;
        int command;
        juce::String assetName, fileName;
    };
    // In the second case the asset name could be written but the file name is taken. Neither may
    // change, so the clash has to be noticed before the first write.
    const Case cases[] = {
        { "unified, the file name taken, the asset name kept", 36, "Lead", "Taken.syx" },
        { "unified, the file name taken, a new asset name", 36, "Lead 2", "Taken.syx" },
        { "unified, nothing changed", 36, "Lead", "Lead.syx" },
        { "asset name, the same name", 34, "Lead", {} },
    };
    const auto folder = workspace.place (4);
    folder.createDirectory();
    // Zero padding reads as the same name as blanks do. A rename that wrote "Lead" again with
    // blanks would look harmless by name but change the bytes.
    const auto lead = writeFile (folder.getChildFile ("Lead.syx"), leadPaddedWithZeros());
    writeFile (folder.getChildFile ("Taken.syx"), AssetDBFixtures::preset1 (0, "Taken"));
    juce::MemoryBlock original;
    ASSERT_TRUE (lead.loadFileAsData (original));
    // Catches a rewrite with identical contents, which comparing bytes alone would miss.
    const auto written = lead.getLastModificationTime();
    auto db = openFolder (folder);
    ASSERT_EQ (db->getNumItems(), 2);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        db->selectAll (false);
        for (int i = 0; i < db->getNumItems(); ++i)
            db->setSelected (i, db->getAssetInfo (i, AssetTypes::ANY)->fileName == "Lead.syx");
        const auto shownBefore = dialogs.getShown().size();
        // The unified rename opens a dialog with two fields, the asset rename a plain text prompt,
        // so each needs its own kind of answer.
        if (c.command == 36)
            dialogs.answerModal (
                [c] (juce::Component& content)
                {
                    auto& dialog = dynamic_cast<RenameAssetDialog&> (content);
                    dialog.getAssetNameField().setText (c.assetName, false);
                    dialog.getFileNameField().setText (c.fileName, false);
                    return dialog.finish (1);
                });
        else
            dialogs.answerText (true, c.assetName);
        if (c.fileName == "Taken.syx")
            dialogs.answer (1); // the refusal's message
        run (c.command, {}, db.get());

        juce::MemoryBlock after;
        ASSERT_TRUE (lead.loadFileAsData (after));
        EXPECT_EQ (after, original);
        EXPECT_EQ (lead.getLastModificationTime(), written);
        // The item in memory is checked too: a refused rename must not leave the new name in the
        // database while the file keeps the old one.
        EXPECT_EQ (AssetDBFixtures::nameOf (
                       db->getAsset (db->getAssetIndexOfFile (lead.getFullPathName(), AssetTypes::ANY), AssetTypes::ANY)
                           ->getSysexData()),
                   "Lead");
        if (c.fileName == "Taken.syx")
        {
            ASSERT_EQ (dialogs.getShown().size(), shownBefore + 2) << "the dialog and the refusal";
            EXPECT_EQ (dialogs.getShown().back().title, "Error");
            EXPECT_TRUE (dialogs.getShown().back().message.contains ("Nothing was renamed"))
                << dialogs.getShown().back().message;
        }
        // Lets a reload finish, so the next case selects from a settled list.
        waitForReload (*db);
    }
    EXPECT_TRUE (folder.getChildFile ("Taken.syx").existsAsFile());
}
