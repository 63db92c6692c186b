// The selection and clipboard commands: paste orders from the menu's words, copies whose dates follow their slots,
// deletes that close a bank up, a cut pasted elsewhere, and clears that keep what they replace.

#include "AssetManager/views/XMLFunctionMapper.h"

#include "AssetManager/database/AssetDBFixtures.h"
#include "AssetManager/database/ThreadHold.h"
#include "core/ProfileManager.h"
#include "support/MessageLoop.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace
{
// The tests here run copy, cut, paste, delete and clear through the shared command mapper, then
// read the result back from bank slots, folders and shown dialogs. Place 27 is the clipboard: a
// copy writes files there and a paste takes them from there, while deletes and clears put the
// presets they replace into the Limbo folder. The commands act on whatever the database has
// selected, so a test sets the selection before each call. The mapper and the asset manager are
// singletons, so their state outlives a single test.
struct AssetClipboard : AssetDBFixtures::Workspace
{
    // Members are initialised in declaration order, so the scope has to stand before the reference
    // taken from it.
    ScriptedDialogsScope scripted;
    ScriptedDialogs& dialogs = scripted.dialogs;
    XMLFunctionMapper& commands = *XMLFunctionMapper::getInstance();

    void SetUp() override
    {
        // Fetched first, so that the profile manager exists by the time the workspace is set up.
        ProfileManager::getInstance();
        AssetDBFixtures::Workspace::SetUp();
    }

    void TearDown() override
    {
        // The cut database is held by the singleton. A cut that a test never pasted would
        // otherwise still be pending in the next one.
        AssetManager::getInstance()->setCutDB (nullptr);
        AssetDBFixtures::Workspace::TearDown();
    }

    // Deselects everything first, so the selection is exactly the given indexes. An empty list
    // leaves nothing selected.
    static void selectOnly (AssetDB& db, std::initializer_list<int> indexes)
    {
        db.selectAll (false);
        for (auto index : indexes)
            db.setSelected (index, true);
    }

    // Reads the name out of the sysex bytes, not from the asset info, so a check sees what the
    // slot really holds. The index must be that of an existing item, as the result is used
    // directly.
    static juce::String nameAt (AssetDB& db, int index)
    {
        return AssetDBFixtures::nameOf (db.getAsset (index, AssetTypes::ANY)->getSysexData());
    }

    // The search is not recursive: a copied folder counts as one entry, however many files it
    // holds.
    juce::Array<juce::File> filesIn (const juce::File& folder) const
    {
        return folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*");
    }

    juce::File writeFile (const juce::File& file, const std::vector<uint8_t>& bytes)
    {
        // EXPECT and not ASSERT, because an ASSERT can only return from a function without a
        // result.
        EXPECT_TRUE (SafeFileWriter::write (file, bytes.data(), bytes.size()).wasOk());
        return file;
    }
};

} // namespace

TEST_F (AssetClipboard, CopiedSlotsBecomeFilesDatedTwoMinutesPerSlot)
{
    auto names = AssetDBFixtures::bankNames ("K");
    names.set (12, "   "); // a blank name: the copy takes the file's name
    auto bank = openBank ("My Bank.syx", names);
    selectOnly (*bank, { 3, 7, 12 });
    // The command reads the clock itself, so the moments before and after it bracket the time its
    // dates are counted from.
    const auto before = juce::Time::getCurrentTime();
    commands.copySelected (bank.get());
    const auto after = juce::Time::getCurrentTime();

    const auto clipboard = workspace.place (27);
    // Slot index times two gives the minutes: 3 becomes 6, 7 becomes 14 and 12 becomes 24. Dates
    // that rise with the slot let a paste sorted by modification time keep the bank's order.
    const std::pair<const char*, int> expected[] = { { "K 3.syx", 6 }, { "K 7.syx", 14 }, { "My Bank.syx", 24 } };
    EXPECT_EQ (filesIn (clipboard).size(), 3);
    for (const auto& [name, minutes] : expected)
    {
        const auto file = clipboard.getChildFile (name);
        ASSERT_TRUE (file.existsAsFile()) << name;
        const auto shift = juce::RelativeTime::minutes (minutes);
        // Two seconds of slack on both sides cannot hide a wrong slot, since the closest two dates
        // here are eight minutes apart.
        EXPECT_GE (file.getLastModificationTime(), before + shift - juce::RelativeTime::seconds (2)) << name;
        EXPECT_LE (file.getLastModificationTime(), after + shift + juce::RelativeTime::seconds (2)) << name;
    }
}

TEST_F (AssetClipboard, DeletedSlotsCloseUpAndTheirPresetsWaitInLimbo)
{
    auto bank = openBank ("Live.syx", AssetDBFixtures::bankNames ("P"));
    selectOnly (*bank, { 2, 5 });
    commands.deleteSelected (bank.get());

    // The slot count is fixed: a delete moves presets up but does not shorten the bank. The reads
    // below depend on this.
    ASSERT_EQ (bank->getNumItems(), 128);
    // The 126 names left over, in order. Slot 2 now holds "P 3", slot 4 holds "P 6", and slot 125
    // holds "P 127".
    juce::StringArray expected;
    for (int i = 0; i < 128; ++i)
        if (i != 2 && i != 5)
            expected.add ("P " + juce::String (i));
    for (int i = 0; i < 126; ++i)
        EXPECT_EQ (nameAt (*bank, i), expected[i]) << i;
    // Two presets were removed, so the last two slots are filled with empty ones.
    EXPECT_EQ (nameAt (*bank, 126), "(EMPTY)");
    EXPECT_EQ (nameAt (*bank, 127), "(EMPTY)");
    EXPECT_TRUE (limbo().getChildFile ("P 2.syx").existsAsFile());
    EXPECT_TRUE (limbo().getChildFile ("P 5.syx").existsAsFile());
}

TEST_F (AssetClipboard, ACutPastedInAnotherBankMovesOnceAndEmptiesTheClipboard)
{
    auto from = openBank ("From.syx", AssetDBFixtures::bankNames ("F"));
    auto to = openBank ("To.syx", AssetDBFixtures::bankNames ("T"));
    selectOnly (*from, { 0, 1 });
    commands.cutSelected (from.get());
    // One selected slot is enough as the target: the two presets go to slot 10 and the one after
    // it.
    selectOnly (*to, { 10 });
    commands.pasteDefault (to.get(), AssetDB::BY_MODIFICATION_TIME);

    EXPECT_EQ (nameAt (*to, 10), "F 0");
    EXPECT_EQ (nameAt (*to, 11), "F 1");
    EXPECT_EQ (nameAt (*to, 12), "T 12") << "a bank is pasted over, not into";
    EXPECT_NE (nameAt (*from, 0), "F 0") << "moved, not copied";
    // Pasting a cut uses it up, both the pending cut database and the clipboard's files. A pasted
    // copy stays available instead.
    EXPECT_EQ (AssetManager::getInstance()->getCutDB(), nullptr);
    EXPECT_TRUE (filesIn (workspace.place (27)).isEmpty());

    // A different slot from the first paste, so that a repeated paste would show as a changed
    // name.
    selectOnly (*to, { 20 });
    commands.pasteDefault (to.get(), AssetDB::BY_MODIFICATION_TIME);
    EXPECT_EQ (nameAt (*to, 20), "T 20") << "a second paste has nothing to add";
}

TEST_F (AssetClipboard, ACopyPastedIntoItsOwnFolderIsANumberedCopy)
{
    const auto folder = workspace.place (4);
    writeFile (folder.getChildFile ("Lead.syx"), AssetDBFixtures::preset1 (0, "Lead"));
    folder.getChildFile ("Set").createDirectory();
    writeFile (folder.getChildFile ("Set/Solo.syx"), AssetDBFixtures::preset1 (0, "Solo"));
    auto db = openFolder (folder);
    ASSERT_EQ (db->getNumItems(), 2);
    db->selectAll (true);
    commands.copySelected (db.get());
    EXPECT_TRUE (workspace.place (27).getChildFile ("Set/Solo.syx").existsAsFile()) << "a folder is copied whole";

    // Drops the selection left from the copy, so the open folder itself is the paste's target.
    selectOnly (*db, {});
    commands.pasteDefault (db.get(), AssetDB::BY_MODIFICATION_TIME);
    // The number goes before the extension. A copied folder gets the number itself, and the files
    // inside keep their names.
    EXPECT_TRUE (folder.getChildFile ("Lead(2).syx").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("Set(2)/Solo.syx").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("Lead.syx").existsAsFile());
    EXPECT_TRUE (filesIn (workspace.place (27)).size() == 2) << "a copy can be pasted again";
}

TEST_F (AssetClipboard, AFirstGenerationSlotClearedUnderTheSecondBecomesAnEmptySecondGenerationPreset)
{
    auto bank = openBank ("Old.syx", AssetDBFixtures::bankNames ("O"));
    // Set after the bank was opened, so first generation slots meet a command running under the
    // second generation. With 3 an empty preset has 6487 bytes, with the first generation 2060.
    gQOR_FX_MODEL_NUM = 3;
    selectOnly (*bank, { 4 });
    commands.clearSelected (bank.get());
    // Fetched after the clear, so this is the item now in the slot and not the one it replaced.
    auto* item = bank->getAsset (4, AssetTypes::ANY);
    EXPECT_EQ (item->getSysexLength(), 6487);
    EXPECT_EQ (item->getAssetInfo()->sysexType, SysexTypes::PRESET2);
    EXPECT_EQ (AssetDBFixtures::nameOf (item->getSysexData()), "(EMPTY)");
    EXPECT_TRUE (limbo().getChildFile ("O 4.syx").existsAsFile()) << "the cleared preset is kept";
}

TEST_F (AssetClipboard, ClearingAFolderKeepsThePresetInLimboAndLeavesAnEffectAsItIs)
{
    const auto folder = workspace.place (4);
    const auto preset = writeFile (folder.getChildFile ("Lead.syx"), AssetDBFixtures::preset1 (0, "Lead"));
    const auto effectBytes = AssetUtilities::getInstance()->createEmptyAsset (SysexTypes::EFFECT, 0, "Drive");
    const auto effect = writeFile (folder.getChildFile ("Drive.syx"), effectBytes);
    auto db = openFolder (folder);
    ASSERT_EQ (db->getNumItems(), 2);
    db->selectAll (true);
    commands.clearSelected (db.get());

    // The checks read the files from disk, so a change made only in the database's memory would
    // not pass.
    juce::MemoryBlock cleared, kept, effectNow;
    ASSERT_TRUE (preset.loadFileAsData (cleared));
    EXPECT_EQ (cleared.getSize(), 2060u);
    EXPECT_EQ (AssetDBFixtures::nameOf (
                   { (const uint8_t*) cleared.getData(), (const uint8_t*) cleared.getData() + cleared.getSize() }),
               "(EMPTY)");
    ASSERT_TRUE (limbo().getChildFile ("Lead.syx").loadFileAsData (kept)) << "the old file waits in Limbo";
    EXPECT_EQ (
        AssetDBFixtures::nameOf ({ (const uint8_t*) kept.getData(), (const uint8_t*) kept.getData() + kept.getSize() }),
        "Lead");
    ASSERT_TRUE (effect.loadFileAsData (effectNow));
    EXPECT_EQ (effectNow, juce::MemoryBlock (effectBytes.data(), effectBytes.size())) << "an effect has no empty form";
    // The effect is passed over silently: no message tells the user it was not cleared.
    EXPECT_TRUE (dialogs.getShown().empty());
}

TEST_F (AssetClipboard, CopyingTheClipboardFolderIntoItselfIsRefusedAndSaid)
{
    const auto clipboard = workspace.place (27);
    writeFile (clipboard.getChildFile ("Old.syx"), AssetDBFixtures::preset1 (0, "Old"));
    auto root = openFolder (workspace.root);
    // The clipboard folder is found by its path, as its position in the root's listing is not
    // known beforehand. It stays -1 if the folder is not listed, which the check below catches.
    int index = -1;
    for (int i = 0; i < root->getNumItems(); ++i)
        if (juce::File (root->getAssetInfo (i, AssetTypes::ANY)->path) == clipboard)
            index = i;
    ASSERT_GE (index, 0);
    selectOnly (*root, { index });
    dialogs.answer (1);
    commands.copySelected (root.get());
    ASSERT_FALSE (dialogs.getShown().empty());
    EXPECT_EQ (dialogs.getShown().back().title, "Not everything was copied");
    // "Old.syx" was there before the command, so an empty folder also shows that the earlier
    // clipboard contents are gone although the copy was refused.
    EXPECT_TRUE (filesIn (clipboard).isEmpty()) << "nothing lands inside the folder being copied";
}

TEST_F (AssetClipboard, ALargeCopyIsWrittenBesideAProgressWindowWhileTheEditorAnswers)
{
    // Four times the limit for copying without a window, so the test stays above it if the limit
    // is changed.
    constexpr int count = XMLFunctionMapper::copyWithoutProgressWindow * 4;
    const auto folder = workspace.place (4).getChildFile ("Many");
    ASSERT_TRUE (folder.createDirectory());
    for (int i = 0; i < count; ++i)
        writeFile (folder.getChildFile ("P " + juce::String (i) + ".syx"),
                   AssetDBFixtures::preset1 (0, "P " + juce::String (i)));
    auto db = openFolder (folder);
    ASSERT_EQ (db->getNumItems(), count);
    db->selectAll (true);

    // A message posted before the copy is handled while it runs, not after: the message thread keeps answering.
    auto copyReturned = std::make_shared<bool> (false), answeredDuringCopy = std::make_shared<bool> (false);
    // The flags are shared pointers captured by value, because the message could still be
    // delivered after the test has returned. The second flag becomes true only if the lambda runs
    // before the copy returns.
    juce::MessageManager::callAsync ([copyReturned, answeredDuringCopy] { *answeredDuringCopy = ! *copyReturned; });
    dialogs.answerProgressUntilEnd (MessageLoop::unitCachesLimitMs);
    commands.copySelected (db.get());
    *copyReturned = true;

    EXPECT_TRUE (*answeredDuringCopy);
    ASSERT_FALSE (dialogs.getShown().empty());
    EXPECT_EQ (dialogs.getShown().back().kind, "progress");
    EXPECT_EQ (dialogs.getShown().back().title, "Copying...");
    EXPECT_EQ (filesIn (workspace.place (27)).size(), count);

    // What a paste takes is what was copied.
    const auto target = workspace.place (4).getChildFile ("Target");
    ASSERT_TRUE (target.createDirectory());
    auto into = openFolder (target);
    commands.pasteDefault (into.get(), AssetDB::BY_MODIFICATION_TIME);
    EXPECT_TRUE (
        MessageLoop::runUntil ([&] { return filesIn (target).size() == count; }, MessageLoop::unitCachesLimitMs));
}

// The databases' thread is busy past the clipboard's listing bound when a second copy is pasted: the paste takes
// nothing (and says so) rather than the first copy's presets, and once the listing is there it takes the second copy.
TEST_F (AssetClipboard, APasteWhileTheClipboardCannotBeListedPastesNothingRatherThanTheEarlierCopy)
{
    auto from = openBank ("Copied.syx", AssetDBFixtures::bankNames ("C"));
    auto to = openBank ("Pasted.syx", AssetDBFixtures::bankNames ("P"));
    selectOnly (*from, { 1 });
    commands.copySelected (from.get());
    auto clipboard = AssetManager::getInstance()->getCopyAndPasteDB (false);
    ASSERT_TRUE (clipboard != nullptr);
    // The copy lists the clipboard again on the databases' thread.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return clipboard->isLoaded; }, MessageLoop::unitCachesLimitMs));

    {
        AssetDBThread::Ptr databaseThread;
        // Has to be taken before the second copy, whose new listing then cannot run. It is
        // released at the end of this block.
        ThreadHold hold (*databaseThread);
        selectOnly (*from, { 2 });
        commands.copySelected (from.get());
        selectOnly (*to, { 10 });
        dialogs.answer (0);
        commands.pasteDefault (to.get(), AssetDB::BY_MODIFICATION_TIME);
        ASSERT_EQ (dialogs.getShown().size(), 1u);
        EXPECT_EQ (dialogs.getShown()[0].title, XMLFunctionMapper::pasteRefusedTitle);
        // "C 1" here would mean that the stale listing of the first copy was pasted.
        EXPECT_EQ (nameAt (*to, 10), "P 10");
    }

    // With the thread free again the pending listing completes, and the same paste now delivers
    // the second copy.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return clipboard->isLoaded; }, MessageLoop::unitCachesLimitMs));
    selectOnly (*to, { 10 });
    commands.pasteDefault (to.get(), AssetDB::BY_MODIFICATION_TIME);
    EXPECT_EQ (nameAt (*to, 10), "C 2");
}
