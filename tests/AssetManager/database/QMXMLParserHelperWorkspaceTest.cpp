/*
 * Checks how QMXMLParserHelper turns the workspace setting into numbered places, defines and real
 * folders, and how it refuses a setting it cannot use. The setting is a global character buffer
 * that the helper reads, so a test that changes it first makes a TestWorkspace, whose destructor
 * puts the old text back. Passing false to it skips creating the folders, which suffices where
 * paths are compared as text. The repair tests go on to the disk and keep their changes inside the
 * scratch folder.
 */
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "TestWorkspace.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
QMXMLParserHelper& helper()
{
    return *QMXMLParserHelper::getInstance();
}

const juce::String sep = juce::File::getSeparatorString();
} // namespace

TEST (QMXMLParserHelperWorkspace, EmptySettingUsesTheDefaultRootUnderDocuments)
{
    TestWorkspace workspace (false);
    // Replaces the scratch folder just set by an empty setting; the destructor restores the text
    // from before either.
    TestWorkspace::setRoot ({});

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    EXPECT_EQ (helper().getWorkSpacePath(), home + "/Documents/Corvane Audio/Workspace");
    // This one reports the setting itself and stays empty, while getWorkSpacePath falls back to
    // the default.
    EXPECT_EQ (helper().getCurrentWorkspacePath(), juce::String());
}

TEST (QMXMLParserHelperWorkspace, PlacesAreBuiltUnderTheSetRoot)
{
    TestWorkspace workspace (false);
    const auto root = workspace.root.getFullPathName();
    // The extra slash must not survive: the root comes back without it, and the places get exactly
    // one separator after the root.
    TestWorkspace::setRoot (root + "/");

    EXPECT_EQ (helper().getWorkSpacePath(), root);
    EXPECT_EQ (helper().getCurrentWorkspacePath(), root);
    EXPECT_EQ (helper().getWorkspaceFolderPath (3), root + "/QorEdit/Banks/");
    EXPECT_EQ (helper().getWorkspaceFolderPath (19), root + "/QorChange/Keepers/Cabs/");

    // Numbers that name no place give the root with a separator, not empty text, so a caller
    // cannot detect a bad number by an empty result.
    for (int notAPlace : { 0, 28, 99, -4 })
        EXPECT_EQ (helper().getWorkspaceFolderPath (notAPlace), root + "/") << notAPlace;

    // These two come without the closing separator that places such as 3 and 19 have, so appending
    // a file name to them needs one added.
    EXPECT_FALSE (helper().getWorkspaceFolderPath (29).endsWith (sep));
    EXPECT_FALSE (helper().getWorkspaceFolderPath (30).endsWith (sep));
}

TEST (QMXMLParserHelperWorkspace, DefinesAndPathsMapBothWays)
{
    TestWorkspace workspace (false);
    const auto root = workspace.root.getFullPathName();

    EXPECT_EQ (helper().getPathFromXMLDefine ("COMPUTER_WORKSPACE"), root);
    EXPECT_EQ (helper().getPathFromXMLDefine ("QOREDIT_ROOT"), root + "/QorEdit/");
    EXPECT_EQ (helper().getPathFromXMLDefine ("  QOREDIT_BANKS \t"), helper().getWorkspaceFolderPath (3));
    EXPECT_EQ (helper().getPathFromXMLDefine ("qoredit_banks"), juce::String());
    EXPECT_EQ (helper().getPathFromXMLDefine ("KEEPERS_EFFECTS"), helper().getWorkspaceFolderPath (20));
    // These two defines stand for no single folder and come back as they are, while text that is
    // no define, such as a real path, gives empty text.
    EXPECT_EQ (helper().getPathFromXMLDefine ("COMPUTER_ROOT"), "COMPUTER_ROOT");
    EXPECT_EQ (helper().getPathFromXMLDefine ("COMPUTER_ROOT_DRIVES"), "COMPUTER_ROOT_DRIVES");
    EXPECT_EQ (helper().getPathFromXMLDefine ("COMPUTER_DESKTOP"), helper().getWorkspaceFolderPath (29));
    EXPECT_EQ (helper().getPathFromXMLDefine (root), juce::String());

    // The way back has gaps: places 1, 12, 18 and 27 give no define for their path, so a path
    // cannot be counted on to survive a trip through its define.
    const std::pair<int, const char*> byPath[] = {
        { 19, "KEEPERS_CABS" }, { 18, "" }, { 15, "QORCHANGE_CABS" }, { 1, "" }, { 12, "" },
        { 22, "QORFX_BANKA" },  { 27, "" },
    };
    for (const auto& [place, define] : byPath)
        EXPECT_EQ (helper().getXMLDefineFromPath (helper().getWorkspaceFolderPath (place)), juce::String (define))
            << place;

    // The comparison takes the whole text: without its closing separator, the path of place 3 is
    // no longer recognised.
    EXPECT_EQ (helper().getXMLDefineFromPath (helper().getWorkspaceFolderPath (3).dropLastCharacters (1)),
               juce::String());
    EXPECT_EQ (helper().getXMLDefineFromPath (29), "COMPUTER_DESKTOP");
    EXPECT_EQ (helper().getXMLDefineFromPath (2), juce::String());
}

TEST (QMXMLParserHelperWorkspace, ExpandsDefinesAndExistingFolders)
{
    TestWorkspace workspace (false);
    const auto folder = workspace.root.getChildFile ("folder");
    const auto file = workspace.root.getChildFile ("file.syx");
    // The folder and the file must really exist, because the separator is added for an existing
    // folder; a file or a missing path is returned unchanged.
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (file.replaceWithText ("x"));

    EXPECT_EQ (helper().expandWorkspaceDirectory (folder.getFullPathName()), folder.getFullPathName() + "/");
    EXPECT_EQ (helper().expandWorkspaceDirectory (folder.getFullPathName() + "/"), folder.getFullPathName() + "/");
    EXPECT_EQ (helper().expandWorkspaceDirectory (file.getFullPathName()), file.getFullPathName());
    EXPECT_EQ (helper().expandWorkspaceDirectory ("/no/such/place"), "/no/such/place");
    EXPECT_EQ (helper().expandWorkspaceDirectory ("QORFX_CABS"), helper().getWorkspaceFolderPath (25));
}

TEST (QMXMLParserHelperWorkspace, RepairCreatesEveryPlaceButLeavesFilesAndOutsideFoldersAlone)
{
    TestWorkspace workspace (false);
    // Two levels that do not exist yet, so the places need their parent folders made as well.
    const auto root = workspace.root.getChildFile ("new/root");
    TestWorkspace::setRoot (root.getFullPathName());
    ASSERT_TRUE (root.getChildFile ("Temp").create()); // a file where a place would go

    helper().repairWorkspaceFolders();

    for (int place = 1; place <= 27; ++place)
    {
        // Place 26 may fail to be a folder, because the file made at Temp stands in its way.
        const auto isFolder = juce::File (helper().getWorkspaceFolderPath (place)).isDirectory();
        EXPECT_TRUE (isFolder || place == 26) << place;
    }

    // The repair has to leave the file as it is. The count covers direct children that are
    // folders, so Temp is not among the 5.
    EXPECT_TRUE (root.getChildFile ("Temp").existsAsFile());
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findDirectories), 5); // QorEdit Utilities QorChange QorFx CnP
}

TEST (QMXMLParserHelperWorkspace, ThereIsNoOldWorkspacePointerOnThisPlatform)
{
    EXPECT_EQ (helper().getPre1WorkSpacePath(), juce::String());
}

TEST (QMXMLParserHelperWorkspace, RootPathsAppendDrivesAfterExistingEntries)
{
    // The three arrays run in parallel, one index for each entry. They start with one entry to
    // show that the call appends and does not clear them.
    juce::StringArray names { "kept" }, paths { "/kept" };
    juce::Array<int> types { 7 };

    helper().getRootPaths (names, paths, types);

    ASSERT_GE (paths.size(), 2); // "/" is always mounted
    EXPECT_EQ (paths[0], "/kept");
    EXPECT_EQ (paths.size(), names.size());
    EXPECT_EQ (paths.size(), types.size());
    EXPECT_TRUE (paths.contains ("/"));
    // Starts at 1 to pass over the entry put in beforehand, whose type is 7.
    for (int i = 1; i < types.size(); ++i)
        EXPECT_EQ (types[i], AssetTypes::DRIVE);
}

TEST (QMXMLParserHelperWorkspace, InsideWorkspaceMeansBelowTheRoot)
{
    TestWorkspace workspace;
    EXPECT_TRUE (helper().isInsideWorkspace (workspace.place (27)));
    EXPECT_FALSE (helper().isInsideWorkspace (workspace.root));
    EXPECT_FALSE (helper().isInsideWorkspace (workspace.root.getParentDirectory()));
    // The sibling's path begins with the same characters as the root's, so comparing plain text
    // beginnings would wrongly count it as inside.
    EXPECT_FALSE (helper().isInsideWorkspace (juce::File (workspace.root.getFullPathName() + "-sibling/x")));
}

TEST (QMXMLParserHelperWorkspace, RelativeOrRootSettingsAreRefused)
{
    // Each row holds a setting and a part of the expected message; an empty reason means the
    // setting is accepted. Empty text passes, since it selects the default, and so do a path from
    // "~" and one with backslashes. "/tmp/.." is a full path but is refused for going up.
    const std::pair<const char*, const char*> cases[] = {
        { "", "" },
        { "/home/someone/Workspace", "" },
        { "~/Workspace", "" },
        { "\\\\Users\\\\someone\\\\Workspace", "" },
        { "Workspace", "not a full path" },
        { ".", "not a full path" },
        { "..\\\\up", "not a full path" },
        { "/", "root of the file system" },
        { "//", "root of the file system" },
        { "/tmp/..", "goes up" },
    };
    for (const auto& [setting, reason] : cases)
    {
        const auto result = QMXMLParserHelper::checkWorkspaceSetting (setting);
        EXPECT_EQ (result.wasOk(), juce::String (reason).isEmpty()) << setting;
        EXPECT_TRUE (result.getErrorMessage().contains (reason)) << setting << ": " << result.getErrorMessage();
    }
}

TEST (QMXMLParserHelperWorkspace, ARefusedSettingIsClearedReportedAndCreatesNothingInTheWorkingFolder)
{
    TestWorkspace workspace (false);
    const auto scratchWorking = workspace.root.getChildFile ("working");
    const auto scratchHome = workspace.root.getChildFile ("home"); // the default workspace lies under it
    ASSERT_TRUE (scratchWorking.createDirectory());
    ASSERT_TRUE (scratchHome.createDirectory());

    // Takes the old values when it is made and puts them back even if an ASSERT leaves the test
    // early. It is declared after the workspace, so it is destroyed first, and the process has
    // left the scratch folder before that is deleted.
    struct Restore
    {
        juce::File working = juce::File::getCurrentWorkingDirectory();
        juce::String home = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        ~Restore()
        {
            setenv ("HOME", home.toRawUTF8(), 1);
            working.setAsCurrentWorkingDirectory();
        }
    } restore;
    // A relative path would resolve against the working folder, so anything wrongly created would
    // turn up here. HOME is moved too, so that the default workspace is made in the scratch folder
    // and not in the user's own.
    ASSERT_TRUE (scratchWorking.setAsCurrentWorkingDirectory());
    setenv ("HOME", scratchHome.getFullPathName().toRawUTF8(), 1);

    ScriptedDialogsScope scope;
    // The answer has to be waiting before the repair runs, because the repair shows the message.
    scope.dialogs.answer (0);
    TestWorkspace::setRoot ("relative/Workspace");
    EXPECT_EQ (helper().getCurrentWorkspacePath(), juce::String()); // never used, even before the repair
    helper().repairWorkspaceFolders();

    ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
    EXPECT_TRUE (scope.dialogs.getShown()[0].message.contains ("\"relative/Workspace\" cannot be used"));
    // The refused text is wiped from the setting, and the repair went on with the default
    // workspace, whose folders are found under the scratch home below.
    EXPECT_STREQ (gQOR_FX_DEFAULT_WORKSPACE_FOLDER, "");
    EXPECT_EQ (scratchWorking.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_TRUE (scratchHome.getChildFile ("Documents/Corvane Audio/Workspace/QorEdit/Banks").isDirectory());
}
