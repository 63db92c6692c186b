/*
 * Checks the file browser over a scratch folder: its list of places, the walk through visited
 * folders, which names count as a valid choice, the file it returns, and the filtering of its
 * list. The tests build a browser, mostly through the fixture's helper, act on its path box, name
 * box or methods, and read back the root, the texts or the current file. The list fills on another
 * thread, so a test that reads rows waits for it first. Prompts are answered from a script, which
 * has to be queued before the call that opens them.
 */
#include "framework/FileBrowserComponent.h"

#include "ChooserTestFolder.h"
#include "framework/PlatformFiles.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace
{
using Flags = juce::FileBrowserComponent::FileChooserFlags;
constexpr int openFiles = Flags::openMode | Flags::canSelectFiles;
constexpr int saveFiles = Flags::saveMode | Flags::canSelectFiles;
// The tests that put text in the name box while choosing folders combine their own flags, without
// the read-only one.
constexpr int chooseFolders = Flags::openMode | Flags::canSelectDirectories | Flags::filenameBoxIsReadOnly;

// Member order matters: the GUI initialiser is built first and destroyed last, and the workspace
// is made inside the scratch folder, so it also shows up as an entry of that folder. The filter is
// handed out by address; browsers are locals of the test bodies and so are gone before it is.
struct FileChooserBrowserFixture : testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    ChooserTestFolder folder;
    juce::File workspace = folder.folder ("workspace");
    juce::WildcardFileFilter syxFilter { "*.syx", "*", {} };

    // A null filter means the fixture's syx filter, and null extraRoots means no recent places.
    // The workspace is always passed, so a browser without one has to be built by hand.
    std::unique_ptr<nyo::FileBrowserComponent> makeBrowser (int flags, const juce::File& start,
                                                            const juce::StringArray* extraRoots = nullptr,
                                                            const juce::FileFilter* filter = nullptr)
    {
        auto browser = std::make_unique<nyo::FileBrowserComponent> (
            flags, start, filter != nullptr ? filter : &syxFilter, nullptr, workspace.getFullPathName(), extraRoots);
        // The positions expected by the layout test hold for this width.
        browser->setSize (616, 400);
        return browser;
    }

    // A ComboBox counts and indexes only real items, so separators or headings in the menu would
    // not appear in the result.
    static juce::StringArray itemTexts (juce::ComboBox& box)
    {
        juce::StringArray texts;
        for (int i = 0; i < box.getNumItems(); ++i)
            texts.add (box.getItemText (i));
        return texts;
    }
};
} // namespace

using FileChooserBrowser = FileChooserBrowserFixture;

TEST_F (FileChooserBrowser, PathBoxListsPlacesThenRecentPlacesThenTheStartFolder)
{
    const auto start = folder.folder ("start");
    const juce::StringArray recent { folder.file ("recent/a.syx").getFullPathName(), "" };
    auto browser = makeBrowser (openFiles, start, &recent);
    auto& box = browser->getPathBox();

    juce::StringArray expected { "Home folder", "Documents", "Desktop",
                                 "WorkSpace (" + workspace.getFullPathName() + ")" };
    // The volumes differ from machine to machine, so the expected names are read from the system
    // instead of being written down.
    for (const auto& volume : PlatformFiles::getMountedVolumes())
        expected.add (volume.name);
    const auto numRoots = expected.size();
    expected.add (recent[0]); // the empty recent entry is left out: a box item needs a text
    expected.add (start.getFullPathName());
    EXPECT_EQ (itemTexts (box), expected);

    // Ids are the index plus one, because a ComboBox uses id 0 for "nothing selected".
    EXPECT_EQ (box.getItemId (0), 1);
    EXPECT_EQ (box.getItemId (3), 4);
    EXPECT_EQ (box.getItemId (numRoots), numRoots + 1);
    // The visited folders follow the one recent place. With two volumes there are 6 roots at
    // indexes 0 to 5, the recent file is at 6, and the start folder, the first one visited, is at
    // 7.
    EXPECT_EQ (browser->getFirstVisitedIndex(), numRoots + 1);
    EXPECT_EQ (box.getText(), start.getFullPathName());
    EXPECT_EQ (browser->getRoot(), start);
}

TEST_F (FileChooserBrowser, BackWalksTheVisitedFoldersAndWrapsToTheLast)
{
    const auto a = folder.folder ("A"), b = folder.folder ("B"), c = folder.folder ("C");
    auto browser = makeBrowser (openFiles, a);
    auto* back = browser->getGoBackButton();
    ASSERT_NE (back, nullptr);
    EXPECT_FALSE (back->isEnabled()) << "one visited folder";

    browser->setRoot (b);
    browser->setRoot (c);
    EXPECT_TRUE (back->isEnabled());

    // The visited list is A, B, C and the walk begins at C, the newest. Two steps back reach A,
    // the third wraps round to C, and the fourth shows that the walk goes on from there.
    for (const auto& expected : { b, a, c, b })
    {
        browser->goBack();
        EXPECT_EQ (browser->getRoot(), expected);
    }
    // Three visited folders sit at the end of the box. If going back recorded its targets as new
    // visits, the count would have grown with the four steps.
    EXPECT_EQ (browser->getPathBox().getNumItems(), browser->getFirstVisitedIndex() + 3) << "nothing added by walking";
}

TEST_F (FileChooserBrowser, ChoosingPlacesOpensThem)
{
    const auto recentFile = folder.file ("presets/lead.syx");
    const juce::StringArray recent { recentFile.getFullPathName() };
    auto browser = makeBrowser (saveFiles, folder.folder ("start"), &recent);
    auto& box = browser->getPathBox();

    // Index 3 comes after the home folder, Documents and Desktop. The notification is synchronous
    // so that the root has changed by the next line, without running a message loop.
    box.setSelectedItemIndex (3, juce::sendNotificationSync); // the workspace root
    EXPECT_EQ (browser->getRoot(), workspace);

    // The only recent place lies directly before the first visited folder. It is a file, so
    // choosing it opens the parent folder and puts the file's own name in the name box.
    box.setSelectedItemIndex (browser->getFirstVisitedIndex() - 1, juce::sendNotificationSync); // the recent file
    EXPECT_EQ (browser->getRoot(), recentFile.getParentDirectory());
    EXPECT_EQ (browser->getFileName(), "lead.syx");

    browser->setRoot (folder.root);
    // Home is the workspace here, not the user's home folder. The workspace lies directly in the
    // scratch folder, so one step up from it gives the scratch root.
    browser->goHome();
    EXPECT_EQ (browser->getRoot(), workspace);

    browser->goUp();
    EXPECT_EQ (browser->getRoot(), folder.root);
}

TEST_F (FileChooserBrowser, OkIsOfferedOnlyForAFileTheModeCanReturn)
{
    folder.file ("x.syx");
    folder.folder ("sub");
    struct Case
    {
        const char* name;
        int flags;
        const char* typed;
        bool valid;
    };
    // An empty name stands for the current folder, which is why it is refused when saving a file
    // but accepted when choosing folders. A folder that does not exist yet may be chosen by name.
    // Names that hold a path or are dot dot are refused in both modes tried, even where the target
    // would lie below the current folder.
    const Case cases[] = {
        { "save: a new name", saveFiles, "new", true },
        { "save: an existing file", saveFiles, "x.syx", true },
        { "save: a folder", saveFiles, "sub", false },
        { "save: no name names the folder", saveFiles, "", false },
        { "open: an existing file", openFiles, "x.syx", true },
        { "open: a missing file", openFiles, "missing.syx", false },
        { "folders: no name is the current folder", Flags::openMode | Flags::canSelectDirectories, "", true },
        { "folders: a subfolder", Flags::openMode | Flags::canSelectDirectories, "sub", true },
        { "folders: a new name in this folder", Flags::openMode | Flags::canSelectDirectories, "new", true },
        { "save: a path up", saveFiles, "../escape", false },
        { "save: a path down", saveFiles, "sub/inner", false },
        { "save: dot dot", saveFiles, "..", false },
        { "folders: dot dot", Flags::openMode | Flags::canSelectDirectories, "..", false },
    };
    for (const auto& c : cases)
    {
        auto browser = makeBrowser (c.flags, folder.root);
        // Set without a change message, so the validity has to come from the text in the box at
        // the time of the call.
        browser->getNameBox().setText (c.typed, false);
        EXPECT_EQ (browser->currentFileIsValid(), c.valid) << c.name;
    }
}

TEST_F (FileChooserBrowser, TheResultTakesThePatternsExtension)
{
    const auto existing = folder.file ("song.syx");
    folder.file ("song.txt");
    struct Case
    {
        const char* name;
        int flags;
        juce::File start;
        const char* typed;
        const char* extension;
        juce::File expected;
    };
    // When saving, a plain extension is added or swapped in, while ".*" and an empty one leave the
    // name alone. When opening, the chosen name is kept: song.syx exists beside song.txt, so a
    // swapped extension would return a real but different file. When choosing folders, a file
    // given as the start yields its folder.
    const Case cases[] = {
        { "added", saveFiles, folder.root, "foo", ".syx", folder.root.getChildFile ("foo.syx") },
        { "replaced", saveFiles, folder.root, "foo.txt", ".syx", folder.root.getChildFile ("foo.syx") },
        { "kept", saveFiles, folder.root, "foo.syx", ".syx", folder.root.getChildFile ("foo.syx") },
        { "any extension", saveFiles, folder.root, "foo.txt", ".*", folder.root.getChildFile ("foo.txt") },
        { "no plain extension", saveFiles, folder.root, "foo.txt", "", folder.root.getChildFile ("foo.txt") },
        { "a file opened as chosen", openFiles, folder.root, "song.txt", ".syx",
          folder.root.getChildFile ("song.txt") },
        { "a file's folder", Flags::openMode | Flags::canSelectDirectories, existing, nullptr, "", folder.root },
        { "the current folder", Flags::openMode | Flags::canSelectDirectories, folder.root, "", "", folder.root },
    };
    for (const auto& c : cases)
    {
        auto browser = makeBrowser (c.flags, c.start);
        // A null name leaves the box as the browser filled it from the start file; an empty string
        // clears it.
        if (c.typed != nullptr)
            browser->getNameBox().setText (c.typed, false);
        else
            EXPECT_EQ (browser->getFileName(), existing.getFileName()) << c.name;
        EXPECT_EQ (browser->getResultFile (c.extension), c.expected) << c.name;
    }
}

TEST_F (FileChooserBrowser, TheListShowsWhatTheModeAndPatternAllow)
{
    folder.file ("a.syx");
    folder.file ("b.txt");
    folder.folder ("sub");
    // A single "?" matches only names of one character, so neither a.syx nor b.txt passes, while
    // "*" still lets folders through. It is declared before the browsers that point to it and so
    // outlives them.
    juce::WildcardFileFilter almostNothing ("?", "*", {});
    struct Case
    {
        const char* name;
        int flags;
        const juce::FileFilter* filter;
        int rows;
    };
    const Case cases[] = {
        // beside the fixture's workspace folder
        { "files by pattern, and folders", openFiles, &syxFilter, 3 },
        { "choosing folders still lists matching files", chooseFolders, &syxFilter, 3 },
        { "choosing folders with \"?\": folders only", chooseFolders, &almostNothing, 2 },
    };
    for (const auto& c : cases)
    {
        auto browser = makeBrowser (c.flags, folder.root, nullptr, c.filter);
        // The count means nothing until the scan has ended, so the test stops here if it does not.
        ASSERT_TRUE (ChooserTestFolder::waitForList (*browser)) << c.name;
        EXPECT_EQ (browser->getContentsList().getNumFiles(), c.rows) << c.name;
    }
}

TEST_F (FileChooserBrowser, CommandHShowsHiddenEntriesAndHidesThemAgain)
{
    const auto start = folder.folder ("start");
    folder.file ("start/preset 10.syx");
    folder.file ("start/preset 9.syx");
    folder.file ("start/.hidden.syx");
    auto browser = makeBrowser (openFiles, start);
    const auto shown = [&browser]
    {
        juce::StringArray names;
        for (int i = 0; i < browser->getContentsList().getNumFiles(); ++i)
            names.add (browser->getContentsList().getFile (i).getFileName());
        return names.joinIntoString (" | ");
    };
    ASSERT_TRUE (ChooserTestFolder::waitForList (*browser));
    // Numbers inside names are compared as numbers: plain text order would put 10 before 9.
    EXPECT_EQ (shown(), "preset 9.syx | preset 10.syx");

    // The command modifier is the Ctrl key on platforms other than macOS.
    const juce::KeyPress commandH ('h', juce::ModifierKeys::commandModifier, 0);
    EXPECT_TRUE (browser->keyPressed (commandH));
    // Switching hidden entries changes what the list holds, so it has to be waited for again
    // before reading rows.
    ASSERT_TRUE (ChooserTestFolder::waitForList (*browser));
    EXPECT_EQ (shown(), ".hidden.syx | preset 9.syx | preset 10.syx");

    EXPECT_TRUE (browser->keyPressed (commandH));
    ASSERT_TRUE (ChooserTestFolder::waitForList (*browser));
    EXPECT_EQ (shown(), "preset 9.syx | preset 10.syx");
}

TEST_F (FileChooserBrowser, TheNewFolderButtonCreatesRefusesOrExplains)
{
    folder.folder ("taken");
    struct Case
    {
        const char* name;
        const char* typed;
        const char* message; // nullptr: created without a message
    };
    const Case cases[] = {
        { "created", "fresh", nullptr },
        { "taken", "taken", "Could not create new folder... folder already exists!" },
        { "no name names the folder itself", "", "Could not create new folder... folder already exists!" },
        { "a path up", "../outside", nyo::unsafeNameMessage },
        { "a path down", "taken/inner", nyo::unsafeNameMessage },
    };
    auto browser = makeBrowser (saveFiles, folder.root);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new scope for each case starts with no dialogs shown, which the counts of one or two
        // below depend on.
        ScriptedDialogsScope scope;
        // The name prompt comes first. The button answer for the message is queued only where a
        // message is expected.
        scope.dialogs.answerText (true, c.typed);
        if (c.message != nullptr)
            scope.dialogs.answer (1);
        browser->createNewFolder();
        const auto& shown = scope.dialogs.getShown();
        ASSERT_EQ (shown.size(), c.message != nullptr ? 2u : 1u);
        EXPECT_EQ (shown[0].title, "New Folder...");
        if (c.message != nullptr)
        {
            EXPECT_EQ (shown[1].message, c.message);
        }
    }
    EXPECT_TRUE (folder.root.getChildFile ("fresh").isDirectory());

    // the process file system takes no new folders, not even from root: the failure is told
    browser->setRoot (juce::File ("/proc"));
    ScriptedDialogsScope scope;
    scope.dialogs.answerText (true, "qe-folder");
    scope.dialogs.answer (1);
    browser->createNewFolder();
    ASSERT_EQ (scope.dialogs.getShown().size(), 2u);
    EXPECT_TRUE (scope.dialogs.getShown()[1].message.startsWith ("Could not create new folder... "));
    // These are the places the two refused paths would have led to, one beside the scratch folder
    // and one below "taken".
    EXPECT_FALSE (folder.root.getSiblingFile ("outside").exists());
    EXPECT_FALSE (folder.root.getChildFile ("taken/inner").exists());
}

TEST_F (FileChooserBrowser, ButtonsSitInOneRowAtTheTop)
{
    auto browser = makeBrowser (saveFiles, folder.root);
    // In a browser 616 wide the path box spans 8 to 458, and the back button starts 6 further on
    // at 464. The new folder button ends at 584 + 24 = 608, which leaves 8 on the right as on the
    // left.
    EXPECT_EQ (browser->getPathBox().getBounds(), juce::Rectangle<int> (8, 4, 450, 22));
    EXPECT_EQ (browser->getGoBackButton()->getX(), 464);
    EXPECT_EQ (browser->getNewFolderButton()->getBounds(), juce::Rectangle<int> (584, 4, 24, 22));
    EXPECT_STREQ (nyo::FileBrowserComponent::threadName, "Nyo  FileBrowser");
}

TEST_F (FileChooserBrowser, ANameTypedOverAHighlightedEntryIsTheOneOpened)
{
    const auto highlighted = folder.file ("first.syx");
    const auto typed = folder.file ("zero.syx");
    auto browser = makeBrowser (openFiles, folder.root);
    ASSERT_TRUE (ChooserTestFolder::waitForList (*browser));
    // Counts selection changes, so the test can tell when the browser has taken in the typed text.
    struct Changes final : juce::FileBrowserListener
    {
        void selectionChanged() override { ++count; }
        void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
        void fileDoubleClicked (const juce::File&) override {}
        void browserRootChanged (const juce::File&) override {}
        int count = 0;
    } changes;
    browser->addListener (&changes);

    browser->getDisplayComponent()->setSelectedFile (highlighted);
    auto& nameBox = browser->getNameBox();
    ASSERT_EQ (nameBox.getText(), "first.syx");

    // Typed over the highlighted name, as the keyboard does, then the box loses the focus to the Open button.
    const auto before = changes.count;
    // With the whole name highlighted, the insertion replaces it instead of adding to it.
    nameBox.setHighlightedRegion ({ 0, nameBox.getTotalNumChars() });
    nameBox.insertTextAtCaret ("zero.syx");
    // A text editor reports its changes through the message loop, so the loop has to run before
    // the browser knows of the new name. The count is compared with an earlier reading because
    // highlighting the entry may already have raised it.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return changes.count > before; }));
    // Called directly in place of a real focus change. The name in the box must win here, although
    // first.syx is still the entry highlighted in the list.
    nameBox.onFocusLost();

    EXPECT_EQ (nameBox.getText(), "zero.syx");
    EXPECT_EQ (browser->getCurrentFile(), typed);
    EXPECT_EQ (browser->getResultFile (".syx"), typed);

    // Highlighting an entry afterwards still names it.
    browser->getDisplayComponent()->setSelectedFile (highlighted);
    nameBox.onFocusLost();
    EXPECT_EQ (browser->getCurrentFile(), highlighted);
    // The listener was declared after the browser and is destroyed before it, so it has to be
    // taken off while it still exists.
    browser->removeListener (&changes);
}

TEST_F (FileChooserBrowser, WithoutAWorkspaceThePlacesListHasNoEmptyWorkspaceEntry)
{
    // Built without the fixture's helper, which always passes a workspace. The other places and
    // the start folder at the end must still be there.
    nyo::FileBrowserComponent browser (openFiles, folder.root, &syxFilter, nullptr, {}, nullptr);
    const auto texts = itemTexts (browser.getPathBox());
    for (const auto& text : texts)
        EXPECT_FALSE (text.startsWith ("WorkSpace")) << text;
    EXPECT_TRUE (texts.contains ("Desktop"));
    EXPECT_EQ (texts[texts.size() - 1], folder.root.getFullPathName());
}
