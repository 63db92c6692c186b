/*
 * Exercises the ways presets leave and enter a database through files: saving a bank as single
 * presets, exporting one preset, importing into a slot and saving a bank file. The tests build a
 * folder or bank database in a temporary workspace, queue the answers the dialogs will give, run
 * the command, and then compare the bytes on disk or in the slot. Answers must be queued before
 * the command, in the order it asks for them, and the fixture fails a test that leaves one unused.
 * Failure cases check both that an alert was shown and that the old content survived.
 */
#include "AssetManager/database/AssetDB.h"

#include "AssetDBFixtures.h"
#include "AssetManager/database/PresetFixtures.h"
#include "presets/SaveBankAsDialog.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// A file that is missing or cannot be read gives an empty vector, so the comparison in the test
// fails instead of the helper.
std::vector<uint8_t> bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    const auto* data = static_cast<const uint8_t*> (block.getData());
    // Pointers do not convert to uint8_t, so these braces pick the vector's range constructor and
    // copy the whole block.
    return { data, data + block.getSize() };
}

// Makes a preset of the longer, second-generation kind. The generator is seeded from the number,
// so the same number gives the same content on every run.
std::vector<uint8_t> preset2 (int number, const juce::String& name)
{
    std::mt19937 random ((unsigned) number + 1);
    auto image = AssetUtilities::getInstance()->createSysex2FromPresetData (
        PresetFixtures::presetWords2 (random, 1, PresetFixtures::shortEffectList(), false), number, false);
    AssetUtilities::getInstance()->setAssetNameInSysex (name, image);
    return image;
}

struct AssetExport : AssetDBFixtures::Workspace
{
    ScriptedDialogsScope scripted;
    // Read when the fixture is constructed, which is before SetUp() sets the global to 0.
    // TearDown() puts it back, so tests elsewhere in the program do not see the change.
    int savedOffset = gQOR_FX_DISPLAY_OFFSET;
    juce::File out;

    void SetUp() override
    {
        Workspace::SetUp();
        gQOR_FX_DISPLAY_OFFSET = 0;
        out = workspace.root.getChildFile ("Out");
        out.createDirectory();
    }

    void TearDown() override
    {
        gQOR_FX_DISPLAY_OFFSET = savedOffset;
        // An answer left over means that a dialog the test expected was not shown, which the
        // checks in the test body may not notice.
        EXPECT_FALSE (scripted.dialogs.hasUnusedAnswers());
        Workspace::TearDown();
    }

    /** A folder database of the given presets, written as files named in list order. */
    AssetDB::Ptr folderOf (const std::vector<std::vector<uint8_t>>& presets)
    {
        const auto folder = workspace.root.getChildFile ("Presets");
        folder.createDirectory();
        // Names the files a.syx, b.syx and so on, so that sorting by name keeps the order of the
        // list and index 0 is the first preset given. The letters allow for 26 presets.
        for (size_t i = 0; i < presets.size(); ++i)
            EXPECT_TRUE (SafeFileWriter::write (
                             folder.getChildFile (juce::String::charToString ((juce::juce_wchar) ('a' + i)) + ".syx"),
                             presets[i].data(), presets[i].size())
                             .wasOk());
        auto db = openFolder (folder);
        EXPECT_EQ (db->getNumItems(), (int) presets.size());
        return db;
    }

    // Counts over the whole test so far, so a second failure of the same kind is expected to give
    // 2 and not 1.
    int messagesTitled (const juce::String& title) const
    {
        const auto& shown = scripted.dialogs.getShown();
        return (int) std::count_if (shown.begin(), shown.end(), [&title] (const auto& s) { return s.title == title; });
    }
};
} // namespace

TEST_F (AssetExport, BankAsPresetsWritesEachWithItsOwnLengthAndNumberAndSkipsEmptySlots)
{
    // The short preset comes first, so a length taken from it and used for both files would cut
    // the long one.
    auto db = folderOf ({ AssetDBFixtures::preset1 (7, "Short"), preset2 (9, "Long") });
    ASSERT_TRUE (db->saveBankAsPresets (out.getFullPathName(), 1).wasOk());

    // The file names count on from the chosen bank: bank 1 starts at 1 * 128 + 0 = 128, and the
    // second preset gets 129.
    const auto shortFile = out.getChildFile ("128 - Short.syx"), longFile = out.getChildFile ("129 - Long.syx");
    ASSERT_TRUE (shortFile.existsAsFile());
    ASSERT_TRUE (longFile.existsAsFile());
    EXPECT_EQ (shortFile.getSize(), 2060);
    EXPECT_EQ (longFile.getSize(), 6487) << "not cut to the first preset's length";
    // The stored number is the position within the bank, 1 for the second preset, and replaces the
    // 9 it was made with.
    EXPECT_EQ (AssetUtilities::getInstance()->getAssetPresetNumberFromSysex (bytesOf (longFile)), 1);
    EXPECT_EQ (AssetDBFixtures::nameOf (bytesOf (longFile)), "Long");

    auto bank = openBank ("Bank.syx", AssetDBFixtures::bankNames ("P"));
    ASSERT_TRUE (bank->deleteFile (1).wasOk()); // emptied slots
    ASSERT_TRUE (bank->deleteFile (5).wasOk());
    const auto bankOut = out.getChildFile ("Bank");
    bankOut.createDirectory();
    ASSERT_TRUE (bank->saveBankAsPresets (bankOut.getFullPathName(), 0).wasOk());
    // 128 slots less the two emptied ones. The other files keep their slot's number, so a gap is
    // left at 001.
    EXPECT_EQ (bankOut.getNumberOfChildFiles (juce::File::findFiles), 126) << "the two empty slots make no file";
    EXPECT_TRUE (bankOut.getChildFile ("000 - P 0.syx").existsAsFile());
    EXPECT_FALSE (bankOut.getChildFile ("001 - P 1.syx").existsAsFile());
}

TEST_F (AssetExport, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    auto db = folderOf ({ AssetDBFixtures::preset1 (0, "Kept") });
    const auto taken = out.getChildFile ("000 - Kept.syx");
    ASSERT_TRUE (taken.replaceWithText ("old"));
    // Makes the write fail on a file that already has content, so the test can tell a refused
    // write from one that destroyed the old file first.
    ASSERT_TRUE (taken.setReadOnly (true));

    scripted.dialogs.answer (0);
    EXPECT_TRUE (db->saveBankAsPresets (out.getFullPathName(), 0).failed());
    EXPECT_EQ (taken.loadFileAsString(), "old");
    ASSERT_EQ (messagesTitled ("Error whilst saving"), 1);
    EXPECT_TRUE (scripted.dialogs.getShown().back().message.startsWith ("Couldn't write to the specified file!"));

    // An export through the dialog onto the same file: reported, old content kept, nothing returned.
    DialogService::FileResult chosen;
    chosen.file = taken;
    // Two answers for one call: the file chooser takes the first, and the alert about the failed
    // write takes the second.
    scripted.dialogs.answerFile (chosen);
    scripted.dialogs.answer (0);
    EXPECT_EQ (db->exportPreset (0, {}, false, false, false), juce::String());
    EXPECT_EQ (taken.loadFileAsString(), "old");
    EXPECT_EQ (messagesTitled ("Error whilst saving"), 2);
    taken.setReadOnly (false);
}

TEST_F (AssetExport, ExportsTakeAFreeNameAndTheChosenToggles)
{
    auto db = folderOf ({ AssetDBFixtures::preset1 (12, "Clean") });
    ASSERT_TRUE (out.getChildFile ("Clean.syx").replaceWithText ("taken"));

    // With a folder given, no file is asked for. "Clean.syx" is taken, so the export moves on to
    // "Clean(2).syx" and leaves the existing file alone.
    const auto written = db->exportPreset (0, out.getFullPathName(), false, true, false);
    EXPECT_EQ (juce::File (written), out.getChildFile ("Clean(2).syx"));
    EXPECT_EQ (AssetUtilities::getInstance()->getAssetPresetNumberFromSysex (bytesOf (juce::File (written))), 0)
        << "the number is reset";

    DialogService::FileResult chosen;
    chosen.file = out.getChildFile ("Numbered.syx");
    chosen.stripPresetNumbers = false;
    scripted.dialogs.answerFile (chosen);
    // Same flags as the export above but an empty folder, so the dialog is asked, and its answer
    // keeps the number 12 that the first export reset to 0.
    EXPECT_EQ (juce::File (db->exportPreset (0, {}, false, true, false)), chosen.file);
    // One request after two exports shows that the first did not ask.
    ASSERT_EQ (scripted.dialogs.getFileRequests().size(), 1u);
    EXPECT_EQ (scripted.dialogs.getFileRequests()[0].title, "Select File To Export Preset...");
    EXPECT_TRUE (scripted.dialogs.getFileRequests()[0].showUnlinkGlobalBlocks);
    EXPECT_EQ (AssetUtilities::getInstance()->getAssetPresetNumberFromSysex (bytesOf (chosen.file)), 12)
        << "the dialog's toggle decides";
}

TEST_F (AssetExport, ImportReplacesOnlyFromAReadableFileThatSuitsTheSlot)
{
    auto db = folderOf ({ AssetDBFixtures::preset1 (0, "Before") });
    const auto before = db->getAsset (0, AssetTypes::ANY)->getSysexData();
    const auto good = out.getChildFile ("Good.syx"), wrong = out.getChildFile ("Wrong.syx");
    // The wrong file is a complete preset of the other kind, so what rules it out is that it does
    // not fit the slot.
    const auto goodBytes = AssetDBFixtures::preset1 (3, "After"), wrongBytes = preset2 (3, "Other");
    ASSERT_TRUE (SafeFileWriter::write (good, goodBytes.data(), goodBytes.size()).wasOk());
    ASSERT_TRUE (SafeFileWriter::write (wrong, wrongBytes.data(), wrongBytes.size()).wasOk());

    struct Case
    {
        const char* what;
        juce::File file;
        int messages; // alerts the import shows
        bool replaced;
    };
    const Case cases[] = {
        { "cancelled", {}, 0, false },
        { "missing file", out.getChildFile ("Missing.syx"), 1, false },
        { "another generation's length", wrong, 1, false },
        { "a preset of this slot's kind", good, 0, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DialogService::FileResult chosen;
        chosen.file = c.file;
        scripted.dialogs.answerFile (chosen);
        for (int m = 0; m < c.messages; ++m)
            scripted.dialogs.answer (0);
        EXPECT_EQ (db->importAsset (0, false), c.replaced);
        EXPECT_EQ (db->getAsset (0, AssetTypes::ANY)->getSysexData(), c.replaced ? goodBytes : before);
    }
    // Two rows show an alert, but only one of the two alerts has this title.
    EXPECT_EQ (messagesTitled ("Error whilst loading"), 1);
}

TEST_F (AssetExport, ImportReadsOnlyARegularFileWithinTheLimit)
{
    auto db = folderOf ({ AssetDBFixtures::preset1 (0, "Before") });
    const auto before = db->getAsset (0, AssetTypes::ANY)->getSysexData();

    // A SysEx frame longer than any asset, and a named pipe that no one writes to (reading it would never end).
    const auto huge = out.getChildFile ("Huge.syx");
    // Two bytes over the limit, with a proper start and end byte, so the length alone is left as
    // the reason to refuse it.
    std::vector<uint8_t> frame ((size_t) AssetFolderScanner::maxReadBytes + 2, 0);
    frame.front() = 0xF0;
    frame.back() = 0xF7;
    ASSERT_TRUE (SafeFileWriter::write (huge, frame.data(), frame.size()).wasOk());
    const auto pipe = out.getChildFile ("Pipe.syx");
    // The owner may read and write the pipe, so opening it is not refused for lack of permission.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    for (const auto& file : { huge, pipe })
    {
        SCOPED_TRACE (file.getFileName());
        DialogService::FileResult chosen;
        chosen.file = file;
        scripted.dialogs.answerFile (chosen);
        scripted.dialogs.answer (0);
        EXPECT_FALSE (db->importAsset (0, false));
        ASSERT_EQ (scripted.dialogs.getShown().back().title, "Error whilst loading");
        EXPECT_EQ (db->getAsset (0, AssetTypes::ANY)->getSysexData(), before);
    }
}

TEST_F (AssetExport, BankFileTakesTheChosenBankOrKeepsItsOwn)
{
    auto bank = openBank ("Source.syx", AssetDBFixtures::bankNames ("S"));
    // Ids in the box start at 1, because JUCE uses 0 for no selection. Id 2 is therefore bank 1.
    for (const auto pick : { 2, 0 })
    {
        SCOPED_TRACE (pick);
        DialogService::FileResult chosen;
        chosen.file = out.getChildFile ("Saved" + juce::String (pick) + ".syx");
        scripted.dialogs.answerFile (chosen);
        scripted.dialogs.answerModal (
            [pick] (juce::Component& content)
            {
                // The cast is to a reference, so a dialog of another type throws and does not pass
                // unnoticed.
                auto& dialog = dynamic_cast<SaveBankAsDialog&> (content);
                if (pick == 0)
                    return 0; // closed without a choice
                // Notifies synchronously, so the dialog has handled the choice before finish() is
                // called.
                dialog.getBankBox().setSelectedId (pick, juce::sendNotificationSync);
                return dialog.finish (true);
            });
        EXPECT_EQ (juce::File (bank->saveBankAsBankFile (nullptr, {})), chosen.file);
        const auto bytes = bytesOf (chosen.file);
        ASSERT_EQ (bytes.size(), 262156u);
        // Pick 2 gives 2 + 2 - 1 = 3. Pick 0 closes the dialog, and the file keeps the bank's own
        // value, 2.
        EXPECT_EQ (bytes[6], pick == 0 ? 2 : 2 + pick - 1) << "a first-generation bank file stores its bank + 2";
    }
    const auto& shown = scripted.dialogs.getShown();
    EXPECT_TRUE (std::any_of (shown.begin(), shown.end(),
                              [] (const auto& s)
                              { return s.kind == "modal" && s.title == SaveBankAsDialog::bankFileTitle; }));
}
