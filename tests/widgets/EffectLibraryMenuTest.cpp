// The effect library's menu on a scratch workspace with scripted dialogs: naming, the stored name words, each action
// and its cancel, and failed writes that keep the old file.

#include "widgets/EffectLibraryMenu.h"
#include "AssetManager/database/AssetDBFixtures.h"
#include "AssetManager/database/AssetUtilities.h"
#include "framework/Clock.h"
#include "grid/GridFilterGraph.h"
#include "presets/PasteEffectDialog.h"
#include "presets/PresetManager.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/ScriptedDialogs.h"
#include "unitmodel2/Protocol2Clipboard.h"

#include <gtest/gtest.h>

#include <limits>

#include <sys/stat.h>

namespace
{
// Shared by the host's block and the files that effectFile builds, so the entries in the library
// belong to the effect being saved.
constexpr int effectId = 100;

/** The block-library menu as the actions see it. */
struct TestHost final : EffectLibraryMenu::Host
{
    AssetDB* getLibrary() override { return library; }
    int getEffectID() const override { return effectId; }
    int getParameterID() const override { return uid; }
    void setParameterID (int newUid) override { uid = newUid; }
    void setSelectedId (int id) override { selected = id; }
    // The flag is sticky: a later call with false does not clear an earlier true. The counter
    // rises on both kinds of call, which lets tests tell a saved block from a rename or delete
    // that is merely announced.
    void libraryChanged (bool saved) override
    {
        libraryUpdated = libraryUpdated || saved;
        ++changeMessages;
    }

    // Borrowed from the asset manager, not owned. It is null in a fresh host and has to be set
    // before an action is performed.
    AssetDB* library = nullptr;
    // A uid of -1 means that the block has no library entry, while 0 is a valid one. The -1 in
    // selected shows that no action has called setSelectedId yet.
    int uid = -1, selected = -1, changeMessages = 0;
    bool libraryUpdated = false;
};

/** An effect file of effect 100 named name. */
std::vector<uint8_t> effectFile (const juce::String& name, int fill = 0)
{
    std::vector<int> words ((size_t) AssetUtilities::getEffectDataSize (effectId), fill);
    // The name takes words 0 to 31, so the effect ID in word 33 lies clear of it.
    words[33] = effectId;
    auto file = AssetUtilities::getInstance()->createSysexFromEffectData (words);
    // The name is written into the finished sysex bytes, which are changed in place.
    AssetUtilities::getInstance()->setAssetNameInSysex (name, file);
    return file;
}

// Reads the name from the bytes on disk and not from the library's memory, so it shows what a save
// really wrote. The name can come back padded with blanks, which is why callers trim its end.
juce::String storedName (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return AssetUtilities::getInstance()->getAssetNameFromSysex (
        std::span<const uint8_t> (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize()));
}

/** Answers the name dialog: types text (bypassing the editor's own limits when asked) and presses SAVE or CANCEL. */
std::function<int (juce::Component&)> nameDialog (const juce::String& text, bool save, bool bypassLimits = false)
{
    // Copies the arguments, because the function runs later, when the dialog is shown, and the
    // caller's text may be gone by then.
    return [=] (juce::Component& content)
    {
        // A cast to a reference throws when another component is shown, so a wrong dialog cannot
        // pass unnoticed.
        auto& dialog = dynamic_cast<PasteEffectDialog&> (content);
        // setText replaces the content without asking the editor's input filter, whereas
        // insertTextAtCaret passes through it as typing does.
        if (bypassLimits)
            dialog.getNameEditor().setText (text, false);
        else
        {
            // Removes the proposed name first, otherwise the new text would be inserted into it.
            dialog.getNameEditor().clear();
            dialog.getNameEditor().insertTextAtCaret (text);
        }
        return dialog.finish (save);
    };
}

// Gives each test an empty library folder with a loaded database, a host that points to it and a
// set of scripted dialogs. Tests queue their answers, perform an action by its ID, then look at
// the files, the host and the dialogs shown.
struct EffectLibraryMenuTest : AssetDBFixtures::Workspace
{
    void SetUp() override
    {
        AssetDBFixtures::Workspace::SetUp();
        // Selects the second generation, whose parameter buffer the save tests inspect.
        gQOR_FX_MODEL_NUM = 3;
        // The names proposed here come from the grid model's offered effects: none, whatever an editor built
        // earlier in this program loaded into it.
        GridFilterGraph::getInstance()->populateFilterList (juce::XmlElement ("CONFIG"));
        folder = workspace.place (5);
        folder.createDirectory();
        host.library = AssetManager::getInstance()->getDatabaseForPath (folder.getFullPathName()).get();
        ASSERT_NE (host.library, nullptr);
        // The database finishes loading while messages are being dispatched, so the loop has to
        // run here before a test relies on the listing.
        ASSERT_TRUE (MessageLoop::runUntil ([this] { return host.library->isLoaded; }));
    }

    void TearDown() override
    {
        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
        // Comes after the folder is writable again: an assertion that ends the read-only case
        // early can leave it at 0555, and files in such a folder cannot be deleted.
        AssetDBFixtures::Workspace::TearDown();
    }

    /** Adds effect files under these names and reloads the library; returns the UID of the first. */
    int addEntries (const juce::StringArray& names)
    {
        for (const auto& name : names)
        {
            const auto bytes = effectFile (name);
            // EXPECT and not ASSERT, because GoogleTest's fatal assertions need a function that
            // returns void and this one returns the UID.
            EXPECT_TRUE (
                SafeFileWriter::write (folder.getChildFile (name + ".syx"), bytes.data(), bytes.size()).wasOk());
        }
        // The files were written without the library's knowledge, so it has to scan again, and the
        // UID can be looked up once that scan has ended.
        host.library->refresh (false);
        EXPECT_TRUE (MessageLoop::runUntil ([this] { return host.library->isLoaded; }));
        return host.library->getAssetUIDFromFileName (names[0] + ".syx");
    }

    juce::File folder;
    TestHost host;
    ScriptedDialogsScope scope;
};
} // namespace

TEST (EffectLibraryMenuNames, ProposedNamesFollowTheLastMatchingEntry)
{
    // Only entries that begin with the wanted name in the same letter case count, and the last of
    // them decides: its trailing number plus one is appended. With X_4 and then X_1 the result is
    // X_2, although 4 is the higher number. "X Hall" ends in no number, which counts as 0 and
    // gives X_1.
    const std::tuple<const char*, juce::StringArray, const char*> cases[] = {
        { "no entry of the type", { "Other" }, "X" },
        { "one entry named exactly X", { "X" }, "X_1" },
        { "X_1 then X_2", { "X_1", "X_2" }, "X_3" },
        { "X_4 then X_1: the last one counts", { "X_4", "X_1" }, "X_2" },
        { "a name beginning with X without a number", { "X Hall" }, "X_1" },
        { "other letter case does not match", { "x_1" }, "X" },
    };
    for (const auto& [name, library, expected] : cases)
        EXPECT_EQ (EffectLibraryMenu::proposeName ("X", library), expected) << name;
}

TEST (EffectLibraryMenuNames, TrailingIntegersAreReadFromTheVeryEnd)
{
    // The digits must reach the end of the text, so "Hall 7 x" gives 0. A minus directly before
    // them is read as a sign, not as a separator, and numbers too large for an int stop at its
    // limits instead of overflowing.
    const std::pair<const char*, int> cases[] = {
        { "Hall", 0 },
        { "Hall_12", 12 },
        { "Hall-3", -3 },
        { "Hall 7 x", 0 },
        { "99999999999999", std::numeric_limits<int>::max() },
        { "-99999999999999", std::numeric_limits<int>::min() },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (EffectLibraryMenu::trailingInteger (text), expected) << text;
}

TEST (EffectLibraryMenuNames, NameWordsHoldAtMost31BytesAndEndInZero)
{
    // 36 characters, of which indexes 0 to 30 are kept: the last stored one is '4', and word 31 is
    // left for the closing zero.
    const auto longName = juce::String ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    const auto words = EffectLibraryMenu::nameWords (longName);
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ (words[(size_t) i], (int) longName[i]) << i;
    EXPECT_EQ (words[31], 0);

    // The two escaped bytes are one character in UTF-8, so it takes the single word 5 and not two
    // words.
    const auto shortWords = EffectLibraryMenu::nameWords (juce::String::fromUTF8 ("Fuzz \xc3\xa9"));
    EXPECT_EQ (shortWords[4], ' ');
    EXPECT_EQ (shortWords[5], '?') << "a character beyond 7 bits is no multibyte sequence";
    EXPECT_EQ (shortWords[6], ' ') << "padded with blanks";
    EXPECT_EQ (shortWords[31], 0);
}

TEST (EffectLibraryMenuNames, RenameAndDeleteNeedALinkedEntry)
{
    // The menu is given a UID and no library, so 5 need not be the UID of a real entry; -1 stands
    // for a block without a link.
    for (const auto linked : { -1, 5 })
    {
        const auto menu = EffectLibraryMenu::createMenu (linked);
        juce::PopupMenu::MenuItemIterator items (menu);
        // The iterator also visits disabled items, so these are filtered out. The ID is checked
        // along with the text because perform chooses its action by ID.
        juce::StringArray enabled;
        while (items.next())
            if (items.getItem().isEnabled)
                enabled.add (juce::String (items.getItem().itemID) + " " + items.getItem().text);
        EXPECT_EQ (enabled.joinIntoString (", "), linked < 0 ? "2000 Save Block, 2001 Save Block As..."
                                                             : "2000 Save Block, 2001 Save Block As..., 2002 Rename, "
                                                               "2003 Delete");
    }
}

TEST_F (EffectLibraryMenuTest, SaveBlockAsAddsANamedEntryAndLinksTheBlockToIt)
{
    // The answer must be queued before perform, since the dialog is opened and closed inside that
    // call.
    scope.dialogs.answerModal (nameDialog ("My Fuzz", true));
    ASSERT_TRUE (EffectLibraryMenu::perform (host, EffectLibraryMenu::saveBlockAsId).wasOk());

    const auto file = folder.getChildFile ("My Fuzz.syx");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (storedName (file).trimEnd(), "My Fuzz");
    // Host, library listing and preset manager each know the link, and the checks that follow
    // require all three to agree on the UID.
    ASSERT_GE (host.uid, 0);
    EXPECT_EQ (host.library->getAssetUIDFromFileName ("My Fuzz.syx"), host.uid);
    EXPECT_EQ (PresetManager::getInstance()->getEffectLibraryUID (effectId), host.uid);
    EXPECT_TRUE (host.libraryUpdated);
    EXPECT_EQ (host.changeMessages, 1);
    ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
    EXPECT_EQ (scope.dialogs.getShown()[0].title, "Add Custom Effect...");
    EXPECT_EQ (PROTOCOL2::effectParamBuff2[31], 0);
}

TEST_F (EffectLibraryMenuTest, SaveBlockAsCutsTheStoredNameTo31BytesAndKeepsTheWholeFileName)
{
    // This text has 34 characters, so the stored name loses the final "e!!" and ends in 'm'. The
    // dialog helper bypasses the editor's limits, which leaves the cut to the save itself.
    const juce::String longName ("Thirty Five Characters Long Name!!");
    scope.dialogs.answerModal (nameDialog (longName, true, true));
    ASSERT_TRUE (EffectLibraryMenu::perform (host, EffectLibraryMenu::saveBlockAsId).wasOk());

    for (int i = 0; i < 31; ++i)
        EXPECT_EQ (PROTOCOL2::effectParamBuff2[i], (int) longName[i]) << i;
    EXPECT_EQ (PROTOCOL2::effectParamBuff2[31], 0);
    // The limit belongs to the name words in the data; the file name keeps the full text.
    EXPECT_TRUE (folder.getChildFile (longName + ".syx").existsAsFile());
}

TEST_F (EffectLibraryMenuTest, SaveBlockAsProposesTheNextNumberAndCancelChangesNothing)
{
    addEntries ({ "Effect_1" });
    juce::String proposed;
    scope.dialogs.answerModal (
        [&proposed] (juce::Component& content)
        {
            auto& dialog = dynamic_cast<PasteEffectDialog&> (content);
            proposed = dialog.getNameEditor().getText();
            return dialog.finish (false);
        });
    // Cancelling is no error: perform reports ok, and the checks below show that it wrote, linked
    // and announced nothing.
    ASSERT_TRUE (EffectLibraryMenu::perform (host, EffectLibraryMenu::saveBlockAsId).wasOk());

    // SetUp emptied the grid model's list, which leaves "Effect" as the base name, and the 1 in
    // the existing entry makes the next number 2.
    EXPECT_EQ (proposed, "Effect_2");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_EQ (host.uid, -1);
    EXPECT_EQ (host.changeMessages, 0);
}

TEST_F (EffectLibraryMenuTest, ANameWithAPathStaysInsideTheLibrary)
{
    scope.dialogs.answerModal (nameDialog ("../x", true));
    ASSERT_TRUE (EffectLibraryMenu::perform (host, EffectLibraryMenu::saveBlockAsId).wasOk());

    EXPECT_FALSE (folder.getParentDirectory().getChildFile ("x.syx").exists());
    // The name of the resulting file is left open. What matters is that exactly one file exists
    // and that it lies inside the library folder.
    const auto files = folder.findChildFiles (juce::File::findFiles, false);
    ASSERT_EQ (files.size(), 1);
    EXPECT_TRUE (files[0].isAChildOf (folder));
    EXPECT_GE (host.uid, 0);
}

TEST_F (EffectLibraryMenuTest, SaveBlockWithoutALinkIsSaveBlockAs)
{
    scope.dialogs.answerModal (nameDialog ("Fresh", true));
    // The host starts with uid -1, so the plain save has no entry to rewrite and asks for a name
    // first.
    ASSERT_TRUE (EffectLibraryMenu::perform (host, EffectLibraryMenu::saveBlockId).wasOk());
    EXPECT_TRUE (folder.getChildFile ("Fresh.syx").existsAsFile());
    EXPECT_GE (host.uid, 0);
}

TEST_F (EffectLibraryMenuTest, SaveBlockRewritesTheLinkedEntryUnderItsOwnName)
{
    host.uid = addEntries ({ "Keep Me" });
    ASSERT_GE (host.uid, 0);
    const auto file = folder.getChildFile ("Keep Me.syx");
    const auto before = file.loadFileAsString();
    // Puts a foreign name into all 32 name words of the buffer, so "Keep Me" can only be stored if
    // the save takes the name from the linked entry.
    std::fill (PROTOCOL2::effectParamBuff2, PROTOCOL2::effectParamBuff2 + 32, 'Z');

    ASSERT_TRUE (EffectLibraryMenu::perform (host, EffectLibraryMenu::saveBlockId).wasOk());
    EXPECT_EQ (storedName (file).trimEnd(), "Keep Me");
    EXPECT_TRUE (host.libraryUpdated);
    EXPECT_EQ (host.changeMessages, 1);
    // Rewriting a linked entry asks nothing and reports nothing; an unexpected dialog would show
    // up here.
    EXPECT_TRUE (scope.dialogs.getShown().empty());
}

TEST_F (EffectLibraryMenuTest, AFailedSaveBlockKeepsTheOldFileAndSaysSo)
{
    const std::pair<const char*, bool> cases[] = { { "a full disk", true }, { "a read-only folder", false } };
    for (const auto& [name, fullDisk] : cases)
    {
        SCOPED_TRACE (name);
        folder.deleteRecursively();
        folder.createDirectory();
        // Each case starts with a fresh host, which also clears the library pointer and the UID,
        // so both are set again below.
        host = TestHost();
        host.library = AssetManager::getInstance()->getDatabaseForPath (folder.getFullPathName()).get();
        host.uid = addEntries ({ "Old" });
        const auto file = folder.getChildFile ("Old.syx");
        juce::MemoryBlock before;
        file.loadFileAsData (before);
        // Closes the error message that the failing save is expected to show.
        scope.dialogs.answer (0);

        juce::Result result = juce::Result::ok();
        if (fullDisk)
        {
            // A limit of 100 bytes per file makes the write break off as it would on a full disk.
            // It ends with this block, so the later reads and the next case run without it.
            ScopedFileSizeLimit limit (100);
            ASSERT_TRUE (limit.isActive());
            result = EffectLibraryMenu::perform (host, EffectLibraryMenu::saveBlockId);
        }
        else
        {
            // Both modes are needed: the file's own mode stops a write in place, while the
            // folder's stops a new file from being created beside it and renamed over it.
            ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);
            ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);
            result = EffectLibraryMenu::perform (host, EffectLibraryMenu::saveBlockId);
            ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
            ::chmod (file.getFullPathName().toRawUTF8(), 0644);
        }

        EXPECT_TRUE (result.failed());
        juce::MemoryBlock after;
        file.loadFileAsData (after);
        // Compares every byte, so a file that was truncated or half written would be noticed as
        // well as a replaced one.
        EXPECT_TRUE (after == before);
        EXPECT_EQ (host.changeMessages, 0);
        EXPECT_FALSE (host.libraryUpdated);
        ASSERT_FALSE (scope.dialogs.getShown().empty());
        EXPECT_EQ (scope.dialogs.getShown().back().title, "Error whilst saving");
    }
}

TEST_F (EffectLibraryMenuTest, RenameChangesTheNameOnOkAndTellsEitherWay)
{
    host.uid = addEntries ({ "Before" });
    scope.dialogs.answerText (false);
    ASSERT_TRUE (EffectLibraryMenu::perform (host, EffectLibraryMenu::renameId).wasOk());
    EXPECT_EQ (scope.dialogs.lastTextShown, "Before");
    EXPECT_EQ (host.library->getAssetByUID (host.uid)->getAssetInfo()->assetName.trimEnd(), "Before");
    // A cancelled rename still calls libraryChanged once, unlike a cancelled save or delete.
    EXPECT_EQ (host.changeMessages, 1);

    scope.dialogs.answerText (true, "After");
    ASSERT_TRUE (EffectLibraryMenu::perform (host, EffectLibraryMenu::renameId).wasOk());
    EXPECT_EQ (host.library->getAssetByUID (host.uid)->getAssetInfo()->assetName.trimEnd(), "After");
    EXPECT_EQ (host.changeMessages, 2);
    // Rename passes false for saved, so two messages have arrived without setting the flag.
    EXPECT_FALSE (host.libraryUpdated);
}

TEST_F (EffectLibraryMenuTest, DeleteRemovesAndUnlinksOnOkWhileCancelKeepsBoth)
{
    const auto uid = addEntries ({ "Doomed" });
    host.uid = uid;
    // The link lives in the host and in the preset manager. Setting both lets the test see that
    // Cancel leaves both alone and that OK clears both.
    PresetManager::getInstance()->setEffectLibraryUID (effectId, uid);

    scope.dialogs.answer (0);
    ASSERT_TRUE (EffectLibraryMenu::perform (host, EffectLibraryMenu::deleteId).wasOk());
    EXPECT_TRUE (folder.getChildFile ("Doomed.syx").existsAsFile());
    EXPECT_EQ (host.uid, uid) << "Cancel keeps the link";
    EXPECT_EQ (PresetManager::getInstance()->getEffectLibraryUID (effectId), uid);
    EXPECT_EQ (host.changeMessages, 0);

    // Here 1 confirms, while the 0 above cancelled the same question.
    scope.dialogs.answer (1);
    ASSERT_TRUE (EffectLibraryMenu::perform (host, EffectLibraryMenu::deleteId).wasOk());
    EXPECT_FALSE (folder.getChildFile ("Doomed.syx").existsAsFile());
    EXPECT_EQ (host.uid, -1);
    // The field started at -1, so 0 shows that the action has reset the selection.
    EXPECT_EQ (host.selected, 0);
    EXPECT_EQ (PresetManager::getInstance()->getEffectLibraryUID (effectId), -1);
    EXPECT_EQ (host.changeMessages, 1);
    EXPECT_FALSE (host.libraryUpdated);
    EXPECT_EQ (scope.dialogs.getShown().back().title, "Delete Effect From Library?");
}

TEST_F (EffectLibraryMenuTest, SaveBlockAsOnAFullDiskAddsAndLinksNothingAndSaysSo)
{
    // Two dialogs follow each other in this test: the name dialog first, then the error message,
    // which the answer 0 closes.
    scope.dialogs.answerModal (nameDialog ("Too Big", true));
    scope.dialogs.answer (0);
    {
        ScopedFileSizeLimit limit (100);
        ASSERT_TRUE (limit.isActive());
        EXPECT_TRUE (EffectLibraryMenu::perform (host, EffectLibraryMenu::saveBlockAsId).failed());
    }
    // Neither a partial nor a temporary file may be left in the folder after the failed write.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_EQ (host.uid, -1);
    EXPECT_EQ (host.changeMessages, 0);
    EXPECT_EQ (scope.dialogs.getShown().back().title, "Error whilst saving");
}

TEST_F (EffectLibraryMenuTest, WaitingForAFileThatNeverShowsUpEndsAfterTwoSeconds)
{
    addEntries ({ "Present" });
    ManualClock clock;
    Clock::install (&clock);
    // The current number of files is passed as the starting count. No further file arrives, so the
    // wait can only end by its time limit.
    const auto files = host.library->getScanner()->getNumFiles();
    EXPECT_FALSE (EffectLibraryMenu::waitForListing (*host.library, files));
    EXPECT_GE (clock.getMillisecondsHiRes(), EffectLibraryMenu::newFileWaitMs);
    // The time is looked at between polls, so the wait may overshoot its limit by up to one poll
    // interval.
    EXPECT_LE (clock.getMillisecondsHiRes(), EffectLibraryMenu::newFileWaitMs + EffectLibraryMenu::newFilePollMs);
}
