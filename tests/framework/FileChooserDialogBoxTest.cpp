/*
 * Drives the file dialog's popup menu, its toggles and its OK button over a scratch folder. A test
 * queues the answers first, then sends a popup click through the fixture's menu helper, which has
 * carried out the chosen action by the time it returns, and compares the folder's contents and the
 * dialogs shown. The box keeps the cut or copied path between clicks, so the result of a paste
 * depends on the clicks before it. Answers left over at the end fail the test. The failure cases
 * need a system with /proc.
 */
#include "framework/FileChooserDialogBox.h"

#include "ChooserTestFolder.h"
#include "support/MouseEvents.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using Flags = juce::FileBrowserComponent::FileChooserFlags;
using Box = nyo::FileChooserDialogBox;

// The right button makes the event count as a popup click; with the left button it is an ordinary
// one.
juce::MouseEvent clickOn (juce::Component& target, bool popup)
{
    return mouseEventOn (target, {},
                         popup ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
}

/** A browser over the scratch folder with its dialog box, held inside a plain parent (never on the desktop). */
struct FileChooserMenuFixture : testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    ChooserTestFolder folder;
    juce::WildcardFileFilter filter { "*.syx", "", {} };
    juce::Component parent;
    // The box is given the browser by reference, so it is declared after it and has to be
    // destroyed before it.
    std::unique_ptr<nyo::FileBrowserComponent> browser;
    std::unique_ptr<Box> box;
    ScriptedDialogsScope scope;
    ScriptedDialogs& dialogs = scope.dialogs;

    // Builds a new browser and box, and may be called again within a test to change the mode or
    // pattern or to get a box that has not finished yet. The script of dialogs carries on across
    // calls.
    void open (int flags = Flags::saveMode | Flags::canSelectFiles, bool warn = false, const char* pattern = "*.syx",
               bool showStrip = false, bool showUnlink = false)
    {
        // The box goes before the browser it refers to.
        box.reset();
        browser.reset(); // its folder scan reads the filter on the scanning thread
        filter = juce::WildcardFileFilter (pattern, "", {});
        browser = std::make_unique<nyo::FileBrowserComponent> (flags, folder.root, &filter, nullptr,
                                                               folder.root.getFullPathName(), nullptr);
        box = std::make_unique<Box> ("Title", "", *browser, warn, juce::Colours::lightgrey, showStrip, showUnlink,
                                     &parent);
        // Dropping the first character turns "*.syx" into ".syx", "*.*" into ".*" and "?" into an
        // empty text, which means no extension.
        box->setResultExtension (juce::String (pattern).substring (1));
        box->setBounds (0, 0, 600, 500);
    }

    void TearDown() override
    {
        box.reset();
        browser.reset();
        // An answer left in the queue means that a dialog the test counted on was never opened.
        EXPECT_FALSE (dialogs.hasUnusedAnswers());
    }

    /** The message of the last dialog shown, or an empty text. */
    juce::String lastMessage() const
    {
        const auto& shown = dialogs.getShown();
        return shown.empty() ? juce::String() : shown.back().message;
    }

    /** Chooses entry id from the menu of a popup click on file, as the user would. */
    void menu (const juce::File& file, int id, std::initializer_list<int> laterAnswers = {})
    {
        // The menu opens first and takes id, where 0 closes it without a choice; the message boxes
        // that follow take laterAnswers in order. A typed name is queued by the caller before this
        // call, although its prompt opens after the menu, so text answers do not use up the menu's
        // turn.
        dialogs.answer (id);
        for (auto answer : laterAnswers)
            dialogs.answer (answer);
        // The file goes straight to the box, so it need not be a row of the list, nor be inside
        // the folder on show.
        box->fileClicked (file, clickOn (*browser->getDisplayComponent(), true));
    }

    // A path ending in the list's marker name stands for a click below the rows, which brings up
    // the folder's menu instead of an entry's.
    juce::File none() const { return folder.root.getChildFile (nyo::FileListComponent::noneFileName); }
};
} // namespace

using FileChooserMenu = FileChooserMenuFixture;

TEST_F (FileChooserMenu, OffersEntryOrFolderItemsAndPasteOnlyAfterCutOrCopy)
{
    open();
    const auto x = folder.file ("x.syx");
    // Reads the ids and enabled states of the last menu shown, in menu order.
    const auto ids = [this]
    {
        std::vector<std::pair<int, bool>> result;
        for (const auto& item : dialogs.lastMenu)
            result.emplace_back (item.id, item.enabled);
        return result;
    };

    menu (x, 0);
    EXPECT_EQ (ids(), (std::vector<std::pair<int, bool>> {
                          { 1, true }, { 2, true }, { 3, true }, { 4, true }, { 6, true }, { 7, true } }));
    // Without an entry the items 1 to 4 are left out, and paste, id 5, comes last and is off
    // because nothing has been cut or copied yet.
    menu (none(), 0);
    EXPECT_EQ (ids(), (std::vector<std::pair<int, bool>> { { 6, true }, { 7, true }, { 5, false } }));
    menu (x, Box::copyItem);
    menu (none(), 0);
    EXPECT_EQ (ids().back(), std::make_pair (5, true));

    const auto shownBefore = dialogs.getShown().size(); // a plain left click opens no menu
    box->fileClicked (x, clickOn (*browser->getDisplayComponent(), false));
    EXPECT_EQ (dialogs.getShown().size(), shownBefore);

    // a popup click on the list below its rows reaches the box through the browser
    dialogs.answer (0);
    auto* list = browser->getDisplayComponent();
    list->mouseDown (clickOn (*list, true));
    EXPECT_EQ (dialogs.getShown().size(), shownBefore + 1);
    // A first id of 6 tells the folder's menu from an entry's menu, which starts with 1.
    EXPECT_EQ (ids().front(), std::make_pair (6, true));
}

TEST_F (FileChooserMenu, PasteNamesTheCopyAfterItsOriginal)
{
    open();
    struct Case
    {
        const char* name;
        const char* copied;
        const char* expectedNew;
    };
    // The cases share one folder and build on each other. After the first two, copies 1 and 2
    // exist, so copying "Copy (1) of x.syx" strips the prefix back to x.syx and moves on to 3.
    // "Copy (old).syx" has no ") of " after its bracket, so the whole name is taken as the
    // original.
    const Case cases[] = {
        { "first copy", "x.syx", "Copy (1) of x.syx" },
        { "second copy", "x.syx", "Copy (2) of x.syx" },
        { "a copy of a copy takes the next free number", "Copy (1) of x.syx", "Copy (3) of x.syx" },
        { "brackets without \") of \" stay", "Copy (old).syx", "Copy (1) of Copy (old).syx" },
    };
    folder.file ("x.syx");
    folder.file ("Copy (old).syx");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = folder.names();
        menu (folder.root.getChildFile (c.copied), Box::copyItem);
        menu (none(), Box::pasteItem);
        // Taking away the names that were there before leaves just what the paste has added.
        auto after = folder.names();
        for (const auto& name : before)
            after.removeString (name);
        EXPECT_EQ (after, juce::StringArray (c.expectedNew));
        EXPECT_TRUE (folder.root.getChildFile (c.copied).existsAsFile());
    }
    // A name that is free in the target folder is kept without a prefix.
    EXPECT_EQ (Box::pasteTargetFor (folder.root.getChildFile ("fresh.syx"), folder.root),
               folder.root.getChildFile ("fresh.syx"));
}

TEST_F (FileChooserMenu, CutAndPasteMovesOnceThenPasteIsOff)
{
    open();
    const auto x = folder.file ("x.syx", "payload");
    const auto other = folder.folder ("other");
    menu (x, Box::cutItem);
    // Only one of the two paths is set after a cut; which one it is tells a move from a copy.
    EXPECT_EQ (box->cutPath, x.getFullPathName());
    EXPECT_TRUE (box->copiedPath.isEmpty());

    menu (none(), Box::pasteItem);
    EXPECT_FALSE (x.exists());
    // The target name is chosen while the original is still in the folder, so even a move within
    // one folder gets the copy prefix.
    EXPECT_EQ (folder.root.getChildFile ("Copy (1) of x.syx").loadFileAsString(), "payload");
    // A cut path is used up by its paste, since the file is no longer there to be moved again.
    EXPECT_TRUE (box->cutPath.isEmpty());

    menu (none(), 0);
    EXPECT_FALSE (dialogs.lastMenu.back().enabled) << "paste after a move";

    // a folder moves with its contents
    folder.file ("pack/inner.syx");
    menu (folder.root.getChildFile ("pack"), Box::cutItem);
    browser->setRoot (other);
    // The name is free in this folder, so the moved folder keeps it.
    menu (other.getChildFile (nyo::FileListComponent::noneFileName), Box::pasteItem);
    EXPECT_TRUE (other.getChildFile ("pack/inner.syx").existsAsFile());
    EXPECT_FALSE (folder.root.getChildFile ("pack").exists());
}

TEST_F (FileChooserMenu, AFolderIsNeverPastedIntoItselfOrItsOwnFolders)
{
    open();
    const auto pack = folder.folder ("pack");
    const auto inner = folder.folder ("pack/inner");
    // Four combinations: the folder itself and one nested in it as the target, each by copy and by
    // cut. A prefix check on the direct parent alone would miss the nested one. Copying a folder
    // into its own tree could keep meeting what it has just written.
    for (const auto& target : { pack, inner })
        for (const auto item : { Box::copyItem, Box::cutItem })
        {
            SCOPED_TRACE (target.getFullPathName() + (item == Box::cutItem ? " cut" : " copy"));
            menu (pack, item);
            browser->setRoot (target);
            const auto before = ChooserTestFolder::namesIn (target);
            // The queued 1 closes the message that explains the refusal.
            menu (target.getChildFile (nyo::FileListComponent::noneFileName), Box::pasteItem, { 1 });
            EXPECT_TRUE (lastMessage().contains ("into itself")) << lastMessage();
            EXPECT_EQ (ChooserTestFolder::namesIn (target), before);
            EXPECT_TRUE (pack.isDirectory());
        }
}

TEST_F (FileChooserMenu, TypedNamesNeverLeaveTheFolder)
{
    open();
    const auto sub = folder.folder ("sub");
    // Starting one level down means that "../escaped" would land in the scratch root, where the
    // check at the end can see it.
    browser->setRoot (sub);
    const auto entry = folder.file ("sub/entry.syx");
    // The last name is a, one backslash, b. It is refused as well, although a backslash is an
    // ordinary character in Linux file names.
    const char* hostile[] = { "../escaped", "../../escaped", "inner/escaped", "..", ".", "a\\b" };
    const std::pair<int, const char*> actions[] = { { Box::renameItem, "Rename..." },
                                                    { Box::newFileItem, "New File..." },
                                                    { Box::newFolderItem, "New Folder..." } };
    // Three actions with six names each; every one must end in the same message, under the title
    // of the action that asked.
    for (const auto& [id, title] : actions)
        for (const auto* name : hostile)
        {
            SCOPED_TRACE (juce::String (title) + " " + name);
            dialogs.answerText (true, name);
            menu (entry, id, { 1 });
            EXPECT_EQ (lastMessage(), nyo::unsafeNameMessage);
            EXPECT_EQ (dialogs.getShown().back().title, title);
        }
    // The scratch root would show a file that went one level up, and sub would show a new inner
    // folder or a renamed entry.
    EXPECT_EQ (folder.names(), juce::StringArray ("sub"));
    EXPECT_EQ (ChooserTestFolder::namesIn (sub), juce::StringArray ("entry.syx"));
}

TEST_F (FileChooserMenu, NewFileAddsThePatternsExtensionWhenItIsNotAtTheEnd)
{
    struct Case
    {
        const char* pattern;
        const char* typed;
        const char* created;
    };
    // What counts is the end of the name: my.syx.old contains the extension but does not end in
    // it, so it gets another. The patterns "*.*" and "?" give no plain extension, so the name
    // stays as typed.
    const Case cases[] = { { "*.syx", "bank", "bank.syx" },
                           { "*.syx", "bank.syx", "bank.syx" },
                           { "*.syx", "my.syx.old", "my.syx.old.syx" },
                           { "*.*", "plain", "plain" },
                           { "?", "plain", "plain" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pattern) + " " + c.typed);
        // The extension is handed to the box when it is built, so a new pattern needs a new box.
        open (Flags::saveMode | Flags::canSelectFiles, false, c.pattern);
        dialogs.answerText (true, c.typed);
        menu (none(), Box::newFileItem);
        EXPECT_TRUE (folder.root.getChildFile (c.created).existsAsFile());
        // Some cases create the same name, bank.syx or plain, and would be told that it already
        // exists if the file were left behind.
        folder.root.getChildFile (c.created).deleteFile();
    }
}

TEST_F (FileChooserMenu, NewFileSuggestsAFreeNameFromTheNameBox)
{
    open();
    folder.file ("lead.syx");
    browser->getNameBox().setText ("lead.syx", false);
    // The prompt is cancelled, because only the name it starts with is of interest.
    dialogs.answerText (false);
    menu (none(), Box::newFileItem);
    ASSERT_EQ (dialogs.getTextPromptInitialTexts().size(), 1);
    EXPECT_EQ (dialogs.getTextPromptInitialTexts()[0], "lead(2).syx"); // the framework's free-name rule
}

TEST_F (FileChooserMenu, ExistingTargetsAreToldAndLeftAsTheyWere)
{
    open();
    const auto x = folder.file ("x.syx", "x");
    folder.file ("y.syx", "y");
    folder.folder ("dir");
    struct Case
    {
        int id;
        juce::File on;
        const char* typed;
        const char* title;
        const char* message;
    };
    // An empty name resolves to the folder itself, which exists, so it gets the same message as a
    // name already taken. The new file "y" collides only because the extension is added before the
    // check, which makes it y.syx.
    const Case cases[] = {
        { Box::renameItem, x, "y.syx", "Could not Rename File/Folder...", "File/Folder Already Exists!" },
        { Box::renameItem, x, "", "Could not Rename File/Folder...", "File/Folder Already Exists!" },
        { Box::newFileItem, none(), "y", "Could not Create File...", "File Already Exists!" },
        { Box::newFileItem, none(), "", "Could not Create File...", "File Already Exists!" },
        { Box::newFolderItem, none(), "dir", "Could not Create Folder...", "Folder Already Exists!" },
        { Box::newFolderItem, none(), "", "Could not Create Folder...", "Folder Already Exists!" },
    };
    const auto before = folder.names();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message + juce::String (" ") + c.typed);
        dialogs.answerText (true, c.typed);
        menu (c.on, c.id, { 1 });
        EXPECT_EQ (dialogs.getShown().back().title, c.title);
        EXPECT_EQ (lastMessage(), c.message);
    }
    EXPECT_EQ (folder.names(), before);
    // The names alone would not show that a file had been overwritten or swapped, so the content
    // is compared as well.
    EXPECT_EQ (x.loadFileAsString(), "x");
}

TEST_F (FileChooserMenu, RenameAndNewFolderDoTheirWork)
{
    open();
    const auto x = folder.file ("x.syx", "payload");
    folder.file ("pack/inner.syx");
    dialogs.answerText (true, "renamed.syx");
    menu (x, Box::renameItem);
    dialogs.answerText (true, "pack2");
    menu (folder.root.getChildFile ("pack"), Box::renameItem);
    dialogs.answerText (true, "made");
    menu (none(), Box::newFolderItem);
    EXPECT_EQ (folder.names(), juce::StringArray ("made", "pack2", "renamed.syx"));
    EXPECT_EQ (folder.root.getChildFile ("renamed.syx").loadFileAsString(), "payload");
    EXPECT_TRUE (folder.root.getChildFile ("pack2/inner.syx").existsAsFile());
    // The prompt for renaming starts with the entry's current name.
    EXPECT_EQ (dialogs.getTextPromptInitialTexts()[0], "x.syx");
}

TEST_F (FileChooserMenu, DeleteMovesTheClickedEntryToTheTrashOnYes)
{
    const auto savedDataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    const auto dataHome = folder.folder ("data");
    // The trash on Linux lies below this variable's folder, so the deleted file ends up in the
    // scratch folder and the user's own trash is not touched.
    setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);
    open();
    const auto x = folder.file ("x.syx");
    const auto y = folder.file ("y.syx");

    menu (x, Box::deleteItem, { 0 }); // Cancel
    EXPECT_TRUE (x.exists());

    menu (x, Box::deleteItem, { 1 }); // Yes
    EXPECT_FALSE (x.exists());
    EXPECT_TRUE (y.exists()) << "only the clicked entry";
    EXPECT_TRUE (dataHome.getChildFile ("Trash/files/x.syx").existsAsFile());
    EXPECT_EQ (dialogs.getShown().back().title, "Delete File...");

    // The environment belongs to the whole process, so it is restored for later tests. An empty
    // reading is treated as not set. The checks above are EXPECTs, which do not leave the test
    // early and skip this.
    if (savedDataHome.isEmpty())
        unsetenv ("XDG_DATA_HOME");
    else
        setenv ("XDG_DATA_HOME", savedDataHome.toRawUTF8(), 1);
}

TEST_F (FileChooserMenu, FailedOperationsSaySo)
{
    const auto savedDataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // a file where the trash folder would be: nothing can be moved there
    setenv ("XDG_DATA_HOME", folder.file ("not-a-folder").getFullPathName().toRawUTF8(), 1);
    open();
    const auto x = folder.file ("x.syx");
    menu (x, Box::deleteItem, { 1, 1 }); // Yes, then the failure's message
    EXPECT_TRUE (lastMessage().startsWith ("Could not move \"x.syx\" to the trash")) << lastMessage();
    EXPECT_TRUE (x.exists());
    // Restored before the remaining cases, none of which deletes through the menu.
    if (savedDataHome.isEmpty())
        unsetenv ("XDG_DATA_HOME");
    else
        setenv ("XDG_DATA_HOME", savedDataHome.toRawUTF8(), 1);

    // the process file system takes no new entries, not even from root
    const juce::File readOnly ("/proc");
    const auto readOnlyNone = readOnly.getChildFile (nyo::FileListComponent::noneFileName);
    // The action is a function because a case may need several clicks, a change of folder or a
    // queued name. An empty messageStart fits any message.
    struct Case
    {
        const char* name;
        std::function<void()> act;
        const char* messageStart;
    };
    // The order matters: the first case leaves the browser in /proc, where the next three act, and
    // the last one goes back to the scratch folder.
    const Case cases[] = {
        { "paste",
          [&]
          {
              // The failed delete above has left x in place, so there is still a file to copy.
              menu (x, Box::copyItem);
              browser->setRoot (readOnly);
              menu (readOnlyNone, Box::pasteItem, { 1 });
          },
          "Could not copy \"x.syx\"" },
        { "rename",
          [&]
          {
              dialogs.answerText (true, "qe-renamed");
              // /proc/version exists, so the rename gets as far as the file system and is turned
              // down there.
              menu (readOnly.getChildFile ("version"), Box::renameItem, { 1 });
          },
          "Could not rename \"version\"" },
        { "new folder",
          [&]
          {
              dialogs.answerText (true, "qe-folder");
              menu (readOnlyNone, Box::newFolderItem, { 1 });
          },
          "" },
        { "new file",
          [&]
          {
              dialogs.answerText (true, "qe-file");
              menu (readOnlyNone, Box::newFileItem, { 1 });
          },
          "" },
        { "paste of a vanished file",
          [&]
          {
              browser->setRoot (folder.root);
              menu (x, Box::copyItem);
              // Removed after the copy was chosen, so the remembered path leads nowhere when the
              // paste comes. The message says "paste" here and not "copy" as in the first case.
              x.deleteFile();
              menu (none(), Box::pasteItem, { 1 });
          },
          "Could not paste \"x.syx\"" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The script's record spans the whole test, so without this count a message from an
        // earlier case could pass for a new one.
        const auto shownBefore = dialogs.getShown().size();
        c.act();
        ASSERT_GT (dialogs.getShown().size(), shownBefore);
        EXPECT_EQ (dialogs.getShown().back().kind, "message");
        EXPECT_TRUE (lastMessage().startsWith (c.messageStart)) << lastMessage();
        // This is what checks the two cases whose expected start is empty: some text must be
        // shown.
        EXPECT_TRUE (lastMessage().isNotEmpty());
    }
}

TEST_F (FileChooserMenu, TogglesStartStripOnUnlinkOffAndFollowClicks)
{
    // Shows the strip toggle and hides the unlink toggle; the two start values differ in the same
    // way.
    open (Flags::saveMode | Flags::canSelectFiles, false, "*.syx", true, false);
    EXPECT_TRUE (box->getStripPresetNumbersToggle().isVisible());
    EXPECT_FALSE (box->getUnlinkGlobalBlocksToggle().isVisible());
    EXPECT_TRUE (box->stripPresetNumbers);
    EXPECT_FALSE (box->unlinkGlobalBlocks);

    // triggerClick only posts the click, so the message loop has to run before the flags change.
    // The unlink toggle follows its click even while hidden.
    box->getStripPresetNumbersToggle().triggerClick();
    box->getUnlinkGlobalBlocksToggle().triggerClick();
    // If the flags do not change in time, the two checks below report which one is wrong.
    MessageLoop::runUntil ([this] { return ! box->stripPresetNumbers && box->unlinkGlobalBlocks; });
    EXPECT_FALSE (box->stripPresetNumbers);
    EXPECT_TRUE (box->unlinkGlobalBlocks);

    EXPECT_EQ (box->getOkButton().getButtonText(), "Save");
    const auto okBounds = box->getOkButton().getBounds();
    const auto width = box->getOkButton().getParentWidth();
    // The buttons are placed by fractions of their parent's width: in a parent 600 wide, OK would
    // start at 150 and Cancel at 330.
    EXPECT_EQ (okBounds.getX(), juce::roundToInt (width * 0.25));
    EXPECT_EQ (box->getCancelButton().getX(), juce::roundToInt (width * 0.55));
}

TEST_F (FileChooserMenu, OkAsksBeforeOverwritingTheFileWithItsExtension)
{
    open (Flags::saveMode | Flags::canSelectFiles, true);
    const auto existing = folder.file ("taken.syx");
    // Typed without the extension: no file is called "taken", so the question appears only if the
    // check uses the resulting name taken.syx.
    browser->getNameBox().setText ("taken", false);

    dialogs.answer (0); // cancel
    box->okButtonPressed();
    // The exit result is still -1 after the refusal, so the same box can be asked again.
    EXPECT_EQ (box->getExitResult(), -1) << "the dialog stays open";
    EXPECT_EQ (dialogs.getShown().back().title, "File already exists");
    EXPECT_EQ (lastMessage(), "There's already a file called:\n\n" + existing.getFullPathName()
                                  + "\n\nAre you sure you want to overwrite it?");

    dialogs.answer (1); // overwrite
    box->okButtonPressed();
    EXPECT_EQ (box->getExitResult(), 1);

    // A new box is needed, because the last one has already finished with 1 and would pass the
    // check below without doing anything.
    open (Flags::saveMode | Flags::canSelectFiles, true);
    browser->getNameBox().setText ("fresh", false);
    // No answer is queued, since nothing should be asked for a name that is free.
    box->okButtonPressed();
    EXPECT_EQ (box->getExitResult(), 1) << "no question for a new file";
}
