// The workspace chooser in both forms on scratch folders: what it shows, the workspace "Save Changes" makes and
// copies, and the choices it refuses or reports without touching the setting or any file.

#include "preferences/WorkspaceTabComponent.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "core/SettingsKeys.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The setting is a global character array of fixed size. It is cleared first so that nothing of a
// longer earlier path stays behind, and copyToUTF8 cuts the text if needed to leave room for the
// terminating null. An empty path therefore means that no workspace is set.
void setWorkspaceSetting (const juce::String& path)
{
    std::memset (gQOR_FX_DEFAULT_WORKSPACE_FOLDER, 0, sizeof (gQOR_FX_DEFAULT_WORKSPACE_FOLDER));
    path.copyToUTF8 (gQOR_FX_DEFAULT_WORKSPACE_FOLDER, sizeof (gQOR_FX_DEFAULT_WORKSPACE_FOLDER));
}

juce::String workspaceSetting()
{
    return juce::String::fromUTF8 (gQOR_FX_DEFAULT_WORKSPACE_FOLDER);
}

// Makes the parent folders as needed and replaces existing content. A failed ASSERT leaves this
// helper but does not stop the calling test.
void writeFile (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (text));
}

struct WorkspaceTab : testing::Test
{
    void SetUp() override
    {
        scratch = makeScratchFolder ("qe-workspace-tab");
        ASSERT_TRUE (scratch.isDirectory());
        banks = scratch.getChildFile ("install/Banks");
        writeFile (banks.getChildFile ("Factory Bank A.syx"), "bank A");
        writeFile (banks.getChildFile ("Artists/Bank B.syx"), "bank B");
        writeFile (banks.getChildFile (".gitkeep"), "");
        environment.shippedBanks = banks;
    }

    void TearDown() override
    {
        // Write permission is given back through the whole tree first, because entries in a
        // read-only folder cannot be deleted.
        scratch.setReadOnly (false, true);
        scratch.deleteRecursively();
    }

    /** A workspace made and set as the current one, with a file in its presets folder. */
    juce::File makeCurrentWorkspace (const juce::String& name)
    {
        const auto root = scratch.getChildFile (name);
        WorkspaceBuilder::Report report;
        WorkspaceBuilder().makeWorkspace (root, report);
        writeFile (
            QMXMLParserHelper::getWorkspaceFolder (root, WorkspaceFolders::QOREDIT_PRESETS).getChildFile ("Lead.syx"),
            "lead preset");
        // The form shows the setting as it was when the form was constructed, so tests call this
        // before they create the tab.
        setWorkspaceSetting (root.getFullPathName());
        return root;
    }

    /** Browses to target in tab, ticks the copy and presses "Save Changes", with any message answered. */
    void saveWithCopyTo (WorkspaceTabComponent& tab, const juce::File& target)
    {
        // The scripted answers are queued before the clicks that use them. triggerClick posts a
        // message instead of calling the handler, so the message loop has to run before the effect
        // can be seen. Browsing comes before the tick because the copy toggle is disabled while
        // the new path is the current workspace.
        DialogService::FileResult chosen;
        chosen.file = target;
        dialogs.answerFile (chosen);
        tab.browseButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        // Sets the state without notifying listeners, so just the value that the save reads is
        // changed.
        tab.copyToggle.setToggleState (true, juce::dontSendNotification);
        dialogs.answer (0);
        tab.saveButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    // Asks for the folder of each place number from 1 to 27. A regular file in the way does not
    // count, so 27 means that all the places are real folders.
    static int countPlaces (const juce::File& root)
    {
        int made = 0;
        for (int place = 1; place <= 27; ++place)
            made += QMXMLParserHelper::getWorkspaceFolder (root, place).isDirectory() ? 1 : 0;
        return made;
    }

    // The order matters: members are initialised as declared, and dialogs refers to an object
    // inside scope.
    ScriptedDialogsScope scope;
    ScriptedDialogs& dialogs = scope.dialogs;
    juce::File scratch, banks;
    WorkspaceTabComponent::Environment environment;
};
} // namespace

TEST_F (WorkspaceTab, FirstRunOnAFreshInstallationMakesTheWorkspaceAndCopiesTheShippedBanks)
{
    // With no workspace set, a stored model of 1 selects the Brio button, while both -1 and 3 end
    // up at the Tavo. The globals are set before each form is constructed, since it takes its
    // initial state from them.
    for (const int storedModel : { -1, 3, 1 })
    {
        SCOPED_TRACE (storedModel);
        setWorkspaceSetting ({});
        gQOR_FX_MODEL_NUM = storedModel;
        WorkspaceTabComponent tab (true, environment);

        EXPECT_EQ (tab.currentPathField.getText(), "(NOT SET)");
        EXPECT_EQ (tab.newPathField.getText(), juce::File ("~/Documents/Corvane Audio/Workspace").getFullPathName());
        // There is no workspace to go back to, so the form cannot be cancelled; with nothing to
        // copy from, the copy toggle is off too.
        EXPECT_FALSE (tab.cancelButton.isEnabled());
        EXPECT_FALSE (tab.copyToggle.isEnabled());
        EXPECT_FALSE (tab.resetToggle.isEnabled());
        EXPECT_TRUE (tab.warningLabel.isVisible());
        EXPECT_TRUE (tab.tavoButton.isEnabled());
        EXPECT_EQ (tab.brioButton.getToggleState(), storedModel == 1);
        EXPECT_EQ (tab.tavoButton.getToggleState(), storedModel != 1);
    }

    // The user picks the Orla and a root of their own, typed.
    setWorkspaceSetting ({});
    gQOR_FX_MODEL_NUM = 3;
    WorkspaceTabComponent tab (true, environment);
    // This click and the later one on Save are both posted messages. They are handled in order by
    // the single run of the loop below, so the model is chosen before the save.
    tab.orlaButton.triggerClick();
    const auto root = scratch.getChildFile ("My Workspace");
    writeFile (root.getChildFile ("QorEdit/Banks/Artists/Bank B.syx"), "my own bank B"); // chosen once before
    tab.newPathField.setText (root.getFullPathName());
    tab.saveButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // The close results seen in these tests are 1 after a successful save, 0 after Cancel and -1
    // while the form is still open.
    EXPECT_EQ (tab.getCloseResult(), 1);
    EXPECT_EQ (workspaceSetting(), root.getFullPathName());
    // The stored model was 3; choosing the Orla and saving replaces it with 0.
    EXPECT_EQ (gQOR_FX_MODEL_NUM, 0);
    EXPECT_EQ (countPlaces (root), 27);
    const auto workspaceBanks = root.getChildFile ("QorEdit/Banks");
    EXPECT_EQ (workspaceBanks.getChildFile ("Factory Bank A.syx").loadFileAsString(), "bank A");
    // The shipped file of the same name holds "bank B", so this text shows that the copy kept the
    // user's file.
    EXPECT_EQ (workspaceBanks.getChildFile ("Artists/Bank B.syx").loadFileAsString(), "my own bank B");
    EXPECT_FALSE (workspaceBanks.getChildFile (".gitkeep").exists());
    EXPECT_TRUE (dialogs.getShown().empty()) << "the user's own banks are kept without a word";
}

TEST_F (WorkspaceTab, TheTabFormShowsTheWorkspaceInUseAndSavingItOnlyRepairsIt)
{
    const auto root = makeCurrentWorkspace ("Current");
    gQOR_FX_MODEL_NUM = 1;
    // One place is taken away, so the count of 27 after the save proves that saving the unchanged
    // path put it back.
    QMXMLParserHelper::getWorkspaceFolder (root, WorkspaceFolders::CNP).deleteRecursively();

    WorkspaceTabComponent tab (false, environment);
    EXPECT_EQ (tab.currentPathField.getText(), root.getFullPathName());
    EXPECT_EQ (tab.newPathField.getText(), root.getFullPathName());
    // The new path equals the current one, so there is nothing to copy to and both toggles stay
    // disabled.
    EXPECT_FALSE (tab.copyToggle.isEnabled());
    EXPECT_FALSE (tab.resetToggle.isEnabled());
    EXPECT_FALSE (tab.warningLabel.isVisible());
    EXPECT_FALSE (tab.cancelButton.isVisible());
    // In the tab form the model can be seen but not changed: the Brio button is on for model 1
    // although all three are disabled.
    for (auto* radio : { &tab.orlaButton, &tab.brioButton, &tab.tavoButton })
        EXPECT_FALSE (radio->isEnabled());
    EXPECT_TRUE (tab.brioButton.getToggleState());

    tab.saveButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (tab.getCloseResult(), 1);
    EXPECT_EQ (workspaceSetting(), root.getFullPathName());
    EXPECT_EQ (countPlaces (root), 27);
    EXPECT_FALSE (root.getChildFile ("QorEdit/Banks/Factory Bank A.syx").exists()) << "banks only at the first run";
}

TEST_F (WorkspaceTab, TheSmartStartupToggleWritesAtOnceAndCancelTouchesNothing)
{
    const auto root = makeCurrentWorkspace ("Current");
    gQOR_FX_SMART_STARTUP = 1;
    WorkspaceTabComponent tab (true, environment);
    // The first-run form can be cancelled here because a workspace is already set, unlike on a
    // fresh installation.
    ASSERT_TRUE (tab.cancelButton.isEnabled());

    tab.smartStartupToggle.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // Checked before any Save or Cancel, so the value can have come from the toggle's click alone,
    // and Cancel does not take it back.
    EXPECT_EQ (gQOR_FX_SMART_STARTUP, 0);

    // The typed path is given up by Cancel: neither the setting changes nor is the folder made.
    tab.newPathField.setText (scratch.getChildFile ("Elsewhere").getFullPathName());
    tab.cancelButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (tab.getCloseResult(), 0);
    EXPECT_EQ (workspaceSetting(), root.getFullPathName());
    EXPECT_FALSE (scratch.getChildFile ("Elsewhere").exists());
}

TEST_F (WorkspaceTab, ATypedPathWinsOverTheBrowsedOneAndTheCurrentAssetsAreCopiedThere)
{
    const auto current = makeCurrentWorkspace ("Current");
    const auto browsed = scratch.getChildFile ("Browsed");
    const auto typed = scratch.getChildFile ("Typed");
    WorkspaceTabComponent tab (false, environment);

    DialogService::FileResult chosen;
    chosen.file = browsed;
    dialogs.answerFile (chosen);
    tab.browseButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_EQ (dialogs.getFileRequests().size(), 1u);
    EXPECT_EQ (dialogs.getFileRequests()[0].title, "Select A Default Workspace Directory...");
    EXPECT_EQ (tab.newPathField.getText(), browsed.getFullPathName());
    // Picking a folder other than the current workspace is what enables both toggles.
    ASSERT_TRUE (tab.copyToggle.isEnabled());
    ASSERT_TRUE (tab.resetToggle.isEnabled());
    tab.copyToggle.setToggleState (true, juce::dontSendNotification);
    tab.resetToggle.setToggleState (false, juce::dontSendNotification);

    // The trailing separator is dropped before the path is stored, as the comparison with the
    // setting below shows. The folder browsed to earlier is left behind, because Save reads the
    // text in the field.
    tab.newPathField.setText (typed.getFullPathName() + "/");
    tab.saveButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (tab.getCloseResult(), 1);
    EXPECT_EQ (workspaceSetting(), typed.getFullPathName());
    EXPECT_EQ (countPlaces (typed), 27);
    EXPECT_EQ (typed.getChildFile ("QorEdit/Presets/Lead.syx").loadFileAsString(), "lead preset");
    // The preset is still in the old workspace too: the assets are copied, not moved.
    EXPECT_EQ (current.getChildFile ("QorEdit/Presets/Lead.syx").loadFileAsString(), "lead preset");
}

TEST_F (WorkspaceTab, HostileChoicesAreRefusedOrReportedAndNothingIsOverwritten)
{
    const auto current = makeCurrentWorkspace ("Current");
    const auto outside = scratch.getChildFile ("Outside");
    writeFile (outside.getChildFile ("secret.syx"), "outside");
    const auto aFile = scratch.getChildFile ("plain.txt");
    writeFile (aFile, "a file");
    juce::String longPath = scratch.getFullPathName();
    // Each round adds 201 bytes, a separator and 200 letters, until the path has at least 1100
    // bytes, which is above the limit of 1023.
    while (longPath.getNumBytesAsUTF8() < 1100)
        longPath << "/" << juce::String::repeatedString ("d", 200);
    const auto readOnly = scratch.getChildFile ("ReadOnly");
    readOnly.createDirectory();

    // The system would let the superuser write into a read-only folder: the failure is made where it would show.
    WorkspaceBuilder::Operations failingUnderReadOnly;
    // Just the making of folders is replaced. Anything below ReadOnly fails with a fixed reason,
    // and other folders go to the real operation. The lambda keeps its own copy of the path, so it
    // works in each copy of the operations.
    failingUnderReadOnly.makeFolder = [readOnly] (const juce::File& folder)
    {
        if (folder.isAChildOf (readOnly))
            return juce::Result::fail ("Permission denied");
        return WorkspaceBuilder::systemOperations().makeFolder (folder);
    };

    struct Case
    {
        const char* name;
        juce::String typed;
        bool copy;
        const char* said; // in the warning
        bool failsToMake = false;
    };
    // Each row pairs a typed path with a piece of the warning it must cause. The two overlap rows
    // tick the copy, since it is copying that makes a workspace inside or around the current one a
    // problem there. The last row passes the checks on the path itself and fails when its folder
    // is to be made.
    const Case refused[] = {
        { "inside the current workspace, with copy", current.getChildFile ("QorEdit/Nested").getFullPathName(), true,
          "one workspace lies inside the other" },
        { "around the current workspace, with copy", scratch.getFullPathName(), true,
          "one workspace lies inside the other" },
        { "relative", "relative/Workspace", false, "not a full path" },
        { "through ..", scratch.getFullPathName() + "/x/../Up", false, "\"..\"" },
        { "1,100 bytes", longPath, false, "longer than 1023 bytes" },
        { "a file", aFile.getFullPathName(), false, "it is a file" },
        { "the root", "/", false, "root of the file system" },
        { "under a read-only folder", readOnly.getChildFile ("Workspace").getFullPathName(), false, "Permission denied",
          true },
    };

    for (const auto& row : refused)
    {
        SCOPED_TRACE (row.name);
        auto env = environment;
        env.operations = failingUnderReadOnly;
        WorkspaceTabComponent tab (false, env);
        if (row.copy)
        {
            // Browsed elsewhere first, so the copy toggle could be ticked.
            DialogService::FileResult chosen;
            chosen.file = outside;
            dialogs.answerFile (chosen);
            tab.browseButton.triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            ASSERT_TRUE (tab.copyToggle.isEnabled());
            tab.copyToggle.setToggleState (true, juce::dontSendNotification);
        }
        // The list of shown dialogs grows over all rows, so the count is taken first and each row
        // must add exactly one.
        const auto shownBefore = dialogs.getShown().size();
        dialogs.answer (0);
        // Typed after browsing, so this path and not Outside is the one that is judged.
        tab.newPathField.setText (row.typed);
        tab.saveButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        ASSERT_EQ (dialogs.getShown().size(), shownBefore + 1);
        const auto& said = dialogs.getShown().back();
        EXPECT_EQ (said.kind, "message");
        EXPECT_TRUE (said.message.contains (row.said)) << said.message;
        EXPECT_EQ (tab.getCloseResult(), -1) << "the window stays open for another choice";
        EXPECT_EQ (workspaceSetting(), current.getFullPathName()) << "the setting stays";
        // These are the folders that the nested, the ".." and the relative rows would have left
        // behind if their paths had been resolved and made.
        EXPECT_FALSE (current.getChildFile ("QorEdit/Nested").exists());
        EXPECT_FALSE (scratch.getChildFile ("Up").exists());
        EXPECT_FALSE (juce::File (scratch.getChildFile ("relative")).exists());
    }
    EXPECT_EQ (current.getChildFile ("QorEdit/Presets/Lead.syx").loadFileAsString(), "lead preset");
    EXPECT_EQ (aFile.loadFileAsString(), "a file");
}

TEST_F (WorkspaceTab, ACopyFollowsNoLinkAndKeepsEveryFileAlreadyThere)
{
    const auto current = makeCurrentWorkspace ("Current");
    const auto outside = scratch.getChildFile ("Outside");
    writeFile (outside.getChildFile ("secret.syx"), "outside");
    const auto presets = current.getChildFile ("QorEdit/Presets");
    // The source holds a link to a file and a link to a folder, both leading to Outside. Neither
    // may be followed or made again in the new workspace.
    ASSERT_TRUE (outside.getChildFile ("secret.syx").createSymbolicLink (presets.getChildFile ("linked.syx"), true));
    ASSERT_TRUE (outside.createSymbolicLink (presets.getChildFile ("LinkedFolder"), true));

    // The new workspace has a preset of the same name already, and a link where the copy would write another.
    const auto target = scratch.getChildFile ("Target");
    writeFile (target.getChildFile ("QorEdit/Presets/Lead.syx"), "kept preset");
    writeFile (current.getChildFile ("QorEdit/Presets/Rhythm.syx"), "rhythm");
    // The name is taken by a link to secret.syx, so writing Rhythm.syx through it would turn
    // "outside" into "rhythm".
    ASSERT_TRUE (outside.getChildFile ("secret.syx")
                     .createSymbolicLink (target.getChildFile ("QorEdit/Presets/Rhythm.syx"), true));

    WorkspaceTabComponent tab (false, environment);
    DialogService::FileResult chosen;
    chosen.file = target;
    dialogs.answerFile (chosen);
    tab.browseButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    tab.copyToggle.setToggleState (true, juce::dontSendNotification);
    tab.resetToggle.setToggleState (false, juce::dontSendNotification);
    dialogs.answer (0);
    tab.saveButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // Kept files and skipped links do not stop the save: the new workspace is taken into use and
    // the message lists what was not copied.
    EXPECT_EQ (tab.getCloseResult(), 1);
    EXPECT_EQ (workspaceSetting(), target.getFullPathName());
    const auto copied = target.getChildFile ("QorEdit/Presets");
    EXPECT_EQ (copied.getChildFile ("Lead.syx").loadFileAsString(), "kept preset");
    EXPECT_EQ (outside.getChildFile ("secret.syx").loadFileAsString(), "outside") << "written through a link";
    EXPECT_FALSE (copied.getChildFile ("linked.syx").exists());
    EXPECT_FALSE (copied.getChildFile ("LinkedFolder").exists());

    ASSERT_FALSE (dialogs.getShown().empty());
    const auto& report = dialogs.getShown().back().message;
    // What stayed as it was in the destination is listed by its target path, while the links left
    // out are listed by their path in the source.
    EXPECT_TRUE (report.contains (copied.getChildFile ("Lead.syx").getFullPathName())) << report;
    EXPECT_TRUE (report.contains (copied.getChildFile ("Rhythm.syx").getFullPathName())) << report;
    EXPECT_TRUE (report.contains (presets.getChildFile ("linked.syx").getFullPathName())) << report;
    EXPECT_TRUE (report.contains (presets.getChildFile ("LinkedFolder").getFullPathName())) << report;
}

TEST_F (WorkspaceTab, AFileThatCannotBeCopiedKeepsTheWorkspaceInUse)
{
    const auto current = makeCurrentWorkspace ("Current");
    const auto target = scratch.getChildFile ("Target");
    auto env = environment;
    // Folders are still made for real; each file copy fails. So the save gets as far as the first
    // file and then has to give the new workspace up.
    env.operations.copyNewFile = [] (const juce::File&, const juce::File&)
    { return juce::Result::fail ("No space left on device"); };

    WorkspaceTabComponent tab (false, env);
    saveWithCopyTo (tab, target);

    EXPECT_EQ (tab.getCloseResult(), -1);
    EXPECT_EQ (workspaceSetting(), current.getFullPathName());
    ASSERT_FALSE (dialogs.getShown().empty());
    // The message has to carry both the reason given by the operation and the name of the file
    // concerned.
    EXPECT_TRUE (dialogs.getShown().back().message.contains ("No space left on device"));
    EXPECT_TRUE (dialogs.getShown().back().message.contains ("Lead.syx"));
}

TEST (WorkspaceTabPaths, ATypedPathBecomesTheFullPathToStoreOrTheReasonItCannot)
{
    // Each row holds a name, the typed text, whether it is accepted and the full path expected.
    // The longest accepted path has 5 separators and 4 * 200 + 218 letters, 1023 bytes in all; one
    // more letter makes 1024. The last row has 1023 characters but 1024 bytes, as its final letter
    // takes two, so the limit must be counted in bytes.
    const std::tuple<const char*, juce::String, bool, juce::String> cases[] = {
        { "empty: no workspace", "", true, "" },
        { "home", "~/Work Space", true, juce::File ("~/Work Space").getFullPathName() },
        { "trailing separator", "/tmp/qe-ws/", true, "/tmp/qe-ws" },
        { "relative", "Work", false, "" },
        { "dot dot", "/tmp/a/../b", false, "" },
        { "1023 bytes fit",
          "/" + juce::String::repeatedString ("e", 200) + "/" + juce::String::repeatedString ("e", 200) + "/"
              + juce::String::repeatedString ("e", 200) + "/" + juce::String::repeatedString ("e", 200) + "/"
              + juce::String::repeatedString ("e", 218),
          true, "" },
        { "1024 bytes do not",
          "/" + juce::String::repeatedString ("e", 200) + "/" + juce::String::repeatedString ("e", 200) + "/"
              + juce::String::repeatedString ("e", 200) + "/" + juce::String::repeatedString ("e", 200) + "/"
              + juce::String::repeatedString ("e", 219),
          false, "" },
        { "a character of two bytes past the end",
          "/" + juce::String::repeatedString ("e", 1021) + juce::String::fromUTF8 ("\xc3\xa9"), false, "" },
    };
    for (const auto& [name, typed, ok, expected] : cases)
    {
        juce::String full;
        const auto result = WorkspaceTabComponent::checkNewPath (typed, full);
        EXPECT_EQ (result.wasOk(), ok) << name << ": " << result.getErrorMessage();
        // An empty expected path means that the result is not compared. This holds for the empty
        // input and for the 1023-byte row, which are checked by their outcome and length.
        if (ok && expected.isNotEmpty())
        {
            EXPECT_EQ (full, expected) << name;
        }
        if (ok)
        {
            EXPECT_LE (full.getNumBytesAsUTF8(), 1023u) << name;
        }
    }
}

TEST_F (WorkspaceTab, AtTheFirstStartItsMessagesShowAtOnceThoughTheStartHoldsOthersBack)
{
    setWorkspaceSetting ({});
    // The hold exists before the form does and lasts to the end of the test, so the warning is
    // raised while messages are being held.
    DialogService::MessageHold hold; // the editor's start keeps its messages back until its window shows
    ASSERT_TRUE (hold.isHolding());
    WorkspaceTabComponent tab (true, environment);
    // Puts the form on screen as a window of its own, the state in which its messages have to get
    // past the hold.
    tab.addToDesktop (0);
    tab.setVisible (true);

    dialogs.answer (0);
    tab.newPathField.setText ("relative/Workspace");
    tab.saveButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_EQ (dialogs.getShown().size(), 1u) << "held back behind the window that waits for the answer";
    EXPECT_TRUE (dialogs.getShown()[0].message.contains ("not a full path"));
    EXPECT_EQ (tab.getCloseResult(), -1);
    // The warning was shown directly and not also queued, so it will not appear a second time when
    // the hold ends.
    EXPECT_TRUE (hold.getHeldMessages().isEmpty());
}

// What can be seen to stop a new workspace stops it before its first folder is made; what fails only on the way is
// taken back, so that a workspace that is not used leaves nothing in the destination.
TEST_F (WorkspaceTab, ARefusedWorkspaceLeavesNothingInTheDestination)
{
    const auto current = makeCurrentWorkspace ("Current");
    // Together with Lead.syx and Set/inner.syx this gives 22 presets to copy. When P17.syx fails,
    // the folders made and any files copied before it have to be taken back.
    for (int i = 0; i < 20; ++i)
        writeFile (current.getChildFile ("QorEdit/Presets/P" + juce::String (i) + ".syx"), "preset");

    // prepare puts obstacles into the target before it is listed, so they belong to the state that
    // must be found again afterwards. said is a piece of the expected message.
    struct Case
    {
        const char* name;
        std::function<void (const juce::File& target)> prepare;
        WorkspaceBuilder::Operations operations;
        const char* said;
    };
    WorkspaceBuilder::Operations failingLate;
    failingLate.copyNewFile = [] (const juce::File& source, const juce::File& target)
    {
        if (source.getFileName() == "P17.syx")
            return juce::Result::fail ("No space left on device");
        return WorkspaceBuilder::systemOperations().copyNewFile (source, target);
    };
    const Case cases[] = {
        { "a file where a place goes",
          [] (const juce::File& target) { writeFile (target.getChildFile ("Utilities/Limbo"), "in the way"); },
          {},
          "something else of that name is there" },
        { "a file where a copied folder goes",
          [] (const juce::File& target) { writeFile (target.getChildFile ("QorEdit/Presets/Set"), "in the way"); },
          {},
          "something else of that name is there" },
        { "a copy that fails half-way", [] (const juce::File&) {}, failingLate, "No space left on device" },
    };
    // Makes Set a folder in the source, so the regular file of that name in the second case's
    // target blocks it. The prepare functions run later, inside the loop.
    writeFile (current.getChildFile ("QorEdit/Presets/Set/inner.syx"), "inner");

    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto target = scratch.getChildFile ("Target" + juce::String (round++));
        c.prepare (target);
        // Lists all paths below the target, at any depth. It refers to this round's target and is
        // called before and after the save, so the two lists differ if something was left behind
        // or removed.
        const auto listed = [&target]
        {
            juce::StringArray paths;
            for (const auto& f : target.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
                paths.add (f.getFullPathName());
            return paths;
        };
        const auto before = listed();

        auto env = environment;
        env.operations = c.operations;
        WorkspaceTabComponent tab (false, env);
        saveWithCopyTo (tab, target);

        EXPECT_EQ (tab.getCloseResult(), -1);
        EXPECT_EQ (workspaceSetting(), current.getFullPathName());
        ASSERT_FALSE (dialogs.getShown().empty());
        // The message must say that the workspace was not taken into use as well as why.
        EXPECT_TRUE (dialogs.getShown().back().message.contains ("not used")) << dialogs.getShown().back().message;
        EXPECT_TRUE (dialogs.getShown().back().message.contains (c.said)) << dialogs.getShown().back().message;
        const auto after = listed();
        EXPECT_EQ (after, before) << "made: " << after.joinIntoString (", ");
    }
}

// The start with a workspace named in the settings that cannot be used: the form of the first start says why and
// makes the workspace chosen there.
TEST_F (WorkspaceTab, AtTheStartAnUnusableWorkspaceIsSaidAndTheFormOffered)
{
    const auto aFile = scratch.getChildFile ("plain.txt");
    writeFile (aFile, "a file");
    const auto readOnlyParent = scratch.getChildFile ("Locked");
    // Locked is a real folder, but the regular file named QorEdit inside it keeps the folders
    // below that name from being made.
    writeFile (readOnlyParent.getChildFile ("QorEdit"), "a file where the workspace's folder goes");
    // A library on a second disk that is not mounted: its folder is gone, the folder above it is there.
    const auto missing = scratch.getChildFile ("media/Library");
    ASSERT_TRUE (missing.getParentDirectory().createDirectory());
    // The three rows are a path that is no folder, a folder that cannot be completed and a folder
    // that is gone. The last one has to stay last, because the check after the loop relies on the
    // setting it leaves.
    const struct
    {
        const char* name;
        juce::File named;
        const char* said;
        bool madeAgainThere; // "Save Changes" with the path shown
    } cases[] = {
        { "a regular file", aFile, "it is a file", false },
        { "folders that cannot be made", readOnlyParent, "cannot be made", false },
        { "missing, made again where it was", missing, "missing", true },
    };

    const auto savedModel = gQOR_FX_MODEL_NUM; // the first start's form sets the model it shows
    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setWorkspaceSetting (c.named.getFullPathName());
        EXPECT_TRUE (WorkspaceTabComponent::checkNamedWorkspace().failed());
        // The counter moves on just for rows that choose another folder, giving Chosen0 and
        // Chosen1; the missing library is chosen again at its own path.
        const auto chosen = c.madeAgainThere ? c.named : scratch.getChildFile ("Chosen" + juce::String (round++));
        juce::String note;
        // The callback plays the user while prepareAtStart shows the form, so the references it
        // captures are still valid. It copies the note's text out for the checks made once the
        // form is closed.
        dialogs.answerModal (
            [&] (juce::Component& content)
            {
                auto& form = dynamic_cast<WorkspaceTabComponent&> (content);
                note = form.noteLabel.getText();
                // Of the three rows this is true for Locked alone: plain.txt is a file and Library
                // does not exist.
                EXPECT_EQ (form.cancelButton.isEnabled(), c.named.isDirectory()) << "only a folder that is there";
                if (c.madeAgainThere)
                {
                    EXPECT_FALSE (c.named.exists()) << "nothing made before the user chose";
                    EXPECT_EQ (form.newPathField.getText(), c.named.getFullPathName());
                }
                form.newPathField.setText (chosen.getFullPathName());
                form.buttonClicked (&form.saveButton); // at once: the dialog ends with the result
                return form.getCloseResult();
            });
        WorkspaceTabComponent::prepareAtStart (environment);

        EXPECT_TRUE (note.contains (c.said)) << note;
        EXPECT_TRUE (note.contains (c.named.getFullPathName())) << note;
        EXPECT_EQ (workspaceSetting(), chosen.getFullPathName());
        EXPECT_EQ (countPlaces (chosen), 27);
    }
    EXPECT_EQ (aFile.loadFileAsString(), "a file");

    // A usable workspace starts without the form.
    WorkspaceTabComponent::prepareAtStart (environment);
    EXPECT_EQ (workspaceSetting(), missing.getFullPathName());
    // The model is a global that outlives the fixture, so it is put back for later tests.
    gQOR_FX_MODEL_NUM = savedModel;
}

TEST_F (WorkspaceTab, AMissingWorkspaceIsNeverMadeAgainUnasked)
{
    // The form closed without a choice: nothing appears where the library was (its disk may come back), and the start
    // goes on as the first start does, asking again next time.
    const auto missing = scratch.getChildFile ("media/Library");
    ASSERT_TRUE (missing.getParentDirectory().createDirectory());
    setWorkspaceSetting (missing.getFullPathName());
    const auto savedModel = gQOR_FX_MODEL_NUM;
    // Counting the calls proves that the form was really offered; without it, a start that skipped
    // the form could pass the check that nothing was made.
    int shown = 0;
    dialogs.answerModal (
        [&] (juce::Component&)
        {
            ++shown;
            return 0; // closed with Escape
        });
    WorkspaceTabComponent::prepareAtStart (environment);

    EXPECT_EQ (shown, 1);
    // Neither the check of the setting nor the closed form may make the folder. Its parent exists,
    // so making it would have succeeded and would show here.
    EXPECT_FALSE (missing.exists());
    EXPECT_EQ (workspaceSetting(), "") << "the next start asks again";
    gQOR_FX_MODEL_NUM = savedModel;
}
