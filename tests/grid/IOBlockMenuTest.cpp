// The input and output blocks' menu on a scratch workspace with scripted dialogs: which items it enables, the names
// Save Block proposes and writes, which library entries Recall Block offers, and the entries it refuses.

#include "grid/IOBlockMenu.h"
#include "AssetManager/database/AssetDBFixtures.h"
#include "AssetManager/database/AssetUtilities.h"
#include "grid/GridFilterGraph.h"
#include "presets/PasteEffectDialog.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/ScriptedDialogs.h"
#include "unitmodel2/Protocol2Clipboard.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// These pool ids match the InputGate and Output instances in smallConfig. The tests use them as
// the menu's block, as the copied block and as the type of a library entry.
constexpr int input = 139, output = 140;

std::unique_ptr<juce::XmlElement> smallConfig()
{
    return juce::parseXML (R"(<CONFIG><EffectPool>
        <EffectPoolInstance id="100" type="Compressor" name="COMPRESSOR 1" blockid="100"/>
        <EffectPoolInstance id="118" type="Flanger" name="FLANGER 1" blockid="118"/>
        <EffectPoolInstance id="139" type="InputGate" name="NOISEGATE" blockid="139"/>
        <EffectPoolInstance id="140" type="Output" name="MAIN OUTPUT" blockid="140"/>
        </EffectPool></CONFIG>)");
}

/** An effect file of an effect, named name, holding count parameter words (the effect's own size by default). */
std::vector<uint8_t> effectFile (int effectId, const juce::String& name, int claimedCount = 10)
{
    // The vector keeps the effect's real size whatever claimedCount says, so a large claim gives a
    // file whose header disagrees with its data. Word 33 holds the effect id and word 34 the
    // claimed count. The name is set last, in the finished sysex.
    std::vector<int> words ((size_t) AssetUtilities::getEffectDataSize (effectId), 0);
    words[33] = effectId;
    words[34] = claimedCount;
    auto file = AssetUtilities::getInstance()->createSysexFromEffectData (words);
    AssetUtilities::getInstance()->setAssetNameInSysex (name, file);
    return file;
}

struct MenuEntry
{
    juce::String text;
    bool enabled;
};

/** Every item of the menu and its submenus by id. */
std::map<int, MenuEntry> itemsOf (const juce::PopupMenu& menu)
{
    std::map<int, MenuEntry> items;
    // The true makes the iterator descend into submenus. Items with id 0 cannot be chosen, so they
    // are left out, and a test can tell an item that is missing from one that is only disabled.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID != 0)
            items[it.getItem().itemID] = { it.getItem().text, it.getItem().isEnabled };
    return items;
}

struct IOBlockMenuTest : AssetDBFixtures::Workspace
{
    void SetUp() override
    {
        AssetDBFixtures::Workspace::SetUp();
        gQOR_FX_MODEL_NUM = 3;
        graph.populateFilterList (*smallConfig());
        graph.setSize (4, 12);
        graph.createEmptyGrid();
        folder = workspace.place (5);
        // The folder has to exist before a database is asked for at its path. Loading finishes on
        // the message loop, so SetUp waits for isLoaded before a test looks up entries.
        folder.createDirectory();
        library = AssetManager::getInstance()->getDatabaseForPath (folder.getFullPathName()).get();
        ASSERT_NE (library, nullptr);
        ASSERT_TRUE (MessageLoop::runUntil ([this] { return library->isLoaded; }));
    }

    void TearDown() override
    {
        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
        AssetDBFixtures::Workspace::TearDown();
    }

    // Hands out pointers to the fixture's own graph and clipboard, not copies: setting clipboard
    // steers the next menu, and what a copy action stores can be read back from the same field.
    IOBlockMenu::Context context (int effectId)
    {
        IOBlockMenu::Context c;
        c.effectId = effectId;
        c.graph = &graph;
        c.clipboardEffectId = &clipboard;
        c.library = library;
        return c;
    }

    // Writes one file per pair, named after the entry, then refreshes the library and waits for
    // it. The ASSERT lines return from this helper only, not from the calling test. Tests that
    // alter an entry's info do so after their last call here.
    void addEntries (const std::vector<std::pair<int, juce::String>>& entries, int claimedCount = 10)
    {
        for (const auto& [effect, name] : entries)
        {
            const auto bytes = effectFile (effect, name, claimedCount);
            ASSERT_TRUE (
                SafeFileWriter::write (folder.getChildFile (name + ".syx"), bytes.data(), bytes.size()).wasOk());
        }
        library->refresh (false);
        ASSERT_TRUE (MessageLoop::runUntil ([this] { return library->isLoaded; }));
    }

    // Goes from file name to uid to index. The index is what a recall item's menu id is built
    // from, so it is looked up again after entries were added.
    int indexOf (const juce::String& name)
    {
        return library->getAssetIndexFromUID (library->getAssetUIDFromFileName (name + ".syx"));
    }

    GridFilterGraph graph;
    // -1 stands for nothing copied; otherwise this is the id of the copied block.
    int clipboard = -1;
    juce::File folder;
    AssetDB* library = nullptr;
    ScriptedDialogsScope scope;
};
} // namespace

TEST_F (IOBlockMenuTest, PasteIsEnabledOnlyForTheBlockItsClipboardFits)
{
    // Each row gives the copied id, the block whose menu opens, the expected label and whether it
    // is enabled. The label names the copied block even where it does not fit: with 139 copied and
    // the menu of 140 open, it reads "Paste (NOISEGATE)" but is disabled.
    const std::tuple<const char*, int, int, const char*, bool> cases[] = {
        { "nothing copied", -1, input, "Paste ()", false },
        { "input copied, input menu", input, input, "Paste (NOISEGATE)", true },
        { "input copied, output menu", input, output, "Paste (NOISEGATE)", false },
        { "output copied, output menu", output, output, "Paste (MAIN OUTPUT)", true },
        { "a cell's effect copied, input menu", 118, input, "Paste (FLANGER 1)", false },
        { "a cell's effect copied, output menu", 118, output, "Paste (FLANGER 1)", false },
    };
    for (const auto& [name, copied, block, text, enabled] : cases)
    {
        clipboard = copied;
        const auto items = itemsOf (IOBlockMenu::createMenu (context (block)));
        SCOPED_TRACE (name);
        // Checked with ASSERT because at() below throws when the id is missing.
        ASSERT_EQ (items.count (IOBlockMenu::pasteId), 1u);
        EXPECT_EQ (items.at (IOBlockMenu::pasteId).text, text);
        EXPECT_EQ (items.at (IOBlockMenu::pasteId).enabled, enabled);
        EXPECT_TRUE (items.at (IOBlockMenu::copyId).enabled);
        EXPECT_TRUE (items.at (IOBlockMenu::saveBlockId).enabled);
    }
}

TEST_F (IOBlockMenuTest, CopyPutsTheBlockOnTheClipboard)
{
    const auto outcome = IOBlockMenu::perform (context (output), IOBlockMenu::copyId);
    EXPECT_EQ (outcome.kind, IOBlockMenu::Outcome::copied);
    EXPECT_EQ (clipboard, output);
}

TEST_F (IOBlockMenuTest, RecallOffersOnlyEntriesOfTheBlocksTypeAndDisablesTheOtherGeneration)
{
    // Two entries are of type 140 and one each of 118 and 139, so either menu has entries to offer
    // and entries to leave out.
    addEntries ({ { 140, "Loud" }, { 118, "Swirl" }, { 139, "Quiet" }, { 140, "Old" } });
    // An entry made for a first-generation unit is offered, but not loaded into a second-generation block.
    library->getAssetInfo (indexOf ("Old"), AssetTypes::EFFECT)->product = 1;

    const auto outputItems = itemsOf (IOBlockMenu::createMenu (context (output)));
    const auto inputItems = itemsOf (IOBlockMenu::createMenu (context (input)));
    // A recall item's id is recallBaseId plus the entry's library index, so an entry at index 2
    // would have the id recallBaseId + 2.
    const auto recallId = [this] (const char* name) { return IOBlockMenu::recallBaseId + indexOf (name); };

    EXPECT_EQ (outputItems.count (recallId ("Loud")), 1u);
    EXPECT_TRUE (outputItems.at (recallId ("Loud")).enabled);
    // An entry of the other generation must be present and disabled, whereas entries of another
    // type must not appear at all.
    EXPECT_EQ (outputItems.count (recallId ("Old")), 1u);
    EXPECT_FALSE (outputItems.at (recallId ("Old")).enabled);
    EXPECT_EQ (outputItems.count (recallId ("Swirl")), 0u);
    EXPECT_EQ (outputItems.count (recallId ("Quiet")), 0u);

    // The input block's entries are of the configuration's input type.
    EXPECT_EQ (inputItems.count (recallId ("Quiet")), 1u);
    EXPECT_EQ (inputItems.count (recallId ("Loud")), 0u);
}

TEST_F (IOBlockMenuTest, RecallLoadsTheEntryAndNamesItsUid)
{
    addEntries ({ { 140, "Loud" } });
    const auto index = indexOf ("Loud");
    // The outcome reports the uid and not the index that was passed in, so the uid is read from
    // the library first for comparison.
    const auto uid = library->getAssetInfo (index, AssetTypes::EFFECT)->uid;

    const auto outcome = IOBlockMenu::perform (context (output), IOBlockMenu::recallBaseId + index);
    EXPECT_EQ (outcome.kind, IOBlockMenu::Outcome::recalled);
    EXPECT_EQ (outcome.libraryUid, uid);
    // The loaded words land in the copy buffer, where word 33 is the effect id, as in effectFile.
    EXPECT_EQ (PROTOCOL2::effectParamBuff2[33], 140);
    EXPECT_TRUE (scope.dialogs.getShown().empty());
}

TEST_F (IOBlockMenuTest, RecallRefusesEntriesItCannotLoadAndSaysWhy)
{
    // The file has the size of a normal output block but claims 100000 parameter words, so the
    // claim cannot be met by its data.
    addEntries ({ { 140, "Claims too much" } }, 100000);
    addEntries ({ { 140, "Old" } });
    addEntries ({ { 140, "Foreign" } });
    library->getAssetInfo (indexOf ("Old"), AssetTypes::EFFECT)->product = 1;
    // Only the library's record changes; the file itself still says 140 in word 33.
    library->getAssetInfo (indexOf ("Foreign"), AssetTypes::EFFECT)->effectType = 150; // no such entry in the list

    const char* refused[] = { "Claims too much", "Old", "Foreign" };
    for (const auto* name : refused)
    {
        SCOPED_TRACE (name);
        // Filling the buffer with -7, which is neither an effect id used here nor zero, makes a
        // write to word 33 visible. It is refilled for each name so that one case cannot hide
        // behind another.
        std::fill (std::begin (PROTOCOL2::effectParamBuff2), std::end (PROTOCOL2::effectParamBuff2), -7);
        scope.dialogs.answer (0);
        // The action is called directly with the id, without going through the menu. The refusal
        // therefore has to come from perform itself, even for "Old", whose item the menu disables.
        const auto outcome = IOBlockMenu::perform (context (output), IOBlockMenu::recallBaseId + indexOf (name));
        EXPECT_EQ (outcome.kind, IOBlockMenu::Outcome::failed);
        ASSERT_FALSE (scope.dialogs.getShown().empty());
        EXPECT_EQ (scope.dialogs.getShown().back().title, IOBlockMenu::loadErrorTitle);
        EXPECT_EQ (PROTOCOL2::effectParamBuff2[33], -7) << "the copy buffer was written";
    }
}

TEST_F (IOBlockMenuTest, SaveBlockProposesTheNextFreeNameAndWritesTheTypedOne)
{
    // The plain name and the suffixes 1 and 2 are taken, so the first free proposal is
    // NoiseGate_3.
    addEntries ({ { 139, "NoiseGate" }, { 139, "NoiseGate_1" }, { 139, "NoiseGate_2" } });

    juce::String proposed;
    // The answer must be queued before perform, which opens the dialog and returns only after it
    // is finished. The lambda reads the proposal before overwriting it. The cast to a reference
    // throws if another kind of dialog appears.
    scope.dialogs.answerModal (
        [&proposed] (juce::Component& content)
        {
            auto& dialog = dynamic_cast<PasteEffectDialog&> (content);
            proposed = dialog.getNameEditor().getText();
            // The two trailing blanks are typed on purpose: the file is expected as "Quiet.syx",
            // without them.
            dialog.getNameEditor().setText ("Quiet  ", false);
            return dialog.finish (true);
        });
    const auto outcome = IOBlockMenu::perform (context (input), IOBlockMenu::saveBlockId);

    EXPECT_EQ (proposed, "NoiseGate_3");
    EXPECT_EQ (outcome.kind, IOBlockMenu::Outcome::saved);
    ASSERT_TRUE (folder.getChildFile ("Quiet.syx").existsAsFile());
    // The name field holds the typed letters, blanks up to 31 bytes and a zero.
    auto* entry = library->getAssetByUID (outcome.libraryUid);
    ASSERT_NE (entry, nullptr);
    std::vector<int> words;
    ASSERT_TRUE (entry->getAssetData (words));
    juce::String field;
    for (int i = 0; i < 31; ++i)
        field += juce::String::charToString ((juce::juce_wchar) words[(size_t) i]);
    // Five letters and 26 blanks make the 31 characters in words 0 to 30; word 31 is the closing
    // zero.
    EXPECT_EQ (field, "Quiet" + juce::String::repeatedString (" ", 26));
    EXPECT_EQ (words[31], 0);
    EXPECT_GE (outcome.libraryUid, 0);
}

TEST_F (IOBlockMenuTest, ACancelledOrFailedSaveWritesNothingAndAFailureIsShown)
{
    // Finishing with false cancels. No message box answer is queued, because a cancel is not an
    // error.
    scope.dialogs.answerModal ([] (juce::Component& content)
                               { return dynamic_cast<PasteEffectDialog&> (content).finish (false); });
    EXPECT_EQ (IOBlockMenu::perform (context (input), IOBlockMenu::saveBlockId).kind, IOBlockMenu::Outcome::nothing);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 0);

    // A full disk.
    scope.dialogs.answerModal ([] (juce::Component& content)
                               { return dynamic_cast<PasteEffectDialog&> (content).finish (true); });
    // The failing save needs two answers in this order: the name dialog is accepted, then the
    // error message is closed.
    scope.dialogs.answer (0);
    // An effect file is longer than 100 bytes, so writing it fails. The limit lasts until the end
    // of the test, and the assertion below stops the test if it could not be set.
    ScopedFileSizeLimit limit (100);
    ASSERT_TRUE (limit.isActive());
    EXPECT_EQ (IOBlockMenu::perform (context (input), IOBlockMenu::saveBlockId).kind, IOBlockMenu::Outcome::failed);
    ASSERT_FALSE (scope.dialogs.getShown().empty());
    EXPECT_EQ (scope.dialogs.getShown().back().title, IOBlockMenu::saveErrorTitle);
    // Only .syx files are counted here, while the cancelled save above must leave no file of any
    // kind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.syx"), 0);
}
