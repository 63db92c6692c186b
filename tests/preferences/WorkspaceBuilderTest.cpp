// The workspace builder on scratch folders: the 27 places, a copy that never replaces a file nor follows a link, a
// new file that appears only complete, and the overlap test that keeps a copy out of its own destination.

#include "preferences/WorkspaceBuilder.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "framework/SafeFileWriter.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
struct WorkspaceBuilderFixture : testing::Test
{
    void SetUp() override
    {
        scratch = makeScratchFolder ("qe-workspace-builder");
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on to write
        // below a path that is not a folder.
        ASSERT_TRUE (scratch.isDirectory());
    }
    void TearDown() override { scratch.deleteRecursively(); }

    // Makes the missing parent folders and replaces what the file held. A failed ASSERT returns
    // from this helper alone; the calling test records the failure and carries on.
    static void writeFile (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (text));
    }

    juce::File scratch;
};
using WorkspaceBuilderTest = WorkspaceBuilderFixture;
} // namespace

TEST_F (WorkspaceBuilderTest, MakesThe27PlacesAndLeavesExistingFoldersAlone)
{
    const auto root = scratch.getChildFile ("Workspace");
    // Writing this one file also makes Workspace, QorEdit and Presets, so the builder meets three
    // places that exist and one user file it must leave alone.
    writeFile (root.getChildFile ("QorEdit/Presets/mine.syx"), "mine");

    WorkspaceBuilder::Report report;
    WorkspaceBuilder().makeWorkspace (root, report);
    EXPECT_FALSE (report.failed()) << report.notMade.joinIntoString ("\n");
    for (const auto* relative : { "QorEdit/Banks", "QorEdit/Cabs", "Utilities/Favorites", "QorChange/Keepers/Effects",
                                  "QorFx/BankC", "QorFx/Cabs", "Temp", "CnP" })
        EXPECT_TRUE (root.getChildFile (relative).isDirectory()) << relative;
    // The 27 places include the root and the folders in between, so 24 are left to make, and
    // folders that were already there are not counted.
    EXPECT_EQ (report.foldersMade, 27 - 3); // root, QorEdit and its Presets were there
    EXPECT_EQ (root.getChildFile ("QorEdit/Presets/mine.syx").loadFileAsString(), "mine");
}

TEST_F (WorkspaceBuilderTest, AFileInTheWayOfAPlaceIsReportedNotReplaced)
{
    const auto root = scratch.getChildFile ("Workspace");
    writeFile (root.getChildFile ("Temp"), "a file named like a place");

    WorkspaceBuilder::Report report;
    WorkspaceBuilder().makeWorkspace (root, report);
    // One entry means that the blocked place did not stop or spoil the others. The next line
    // compares just the start of it, since a reason may follow the path.
    ASSERT_EQ (report.notMade.size(), 1);
    EXPECT_TRUE (report.notMade[0].startsWith (root.getChildFile ("Temp").getFullPathName())) << report.notMade[0];
    EXPECT_EQ (root.getChildFile ("Temp").loadFileAsString(), "a file named like a place");
}

TEST_F (WorkspaceBuilderTest, ANewFileNeverReplacesAnythingAndAppearsOnlyComplete)
{
    const auto folder = scratch.getChildFile ("folder");
    folder.createDirectory();
    const auto existing = folder.getChildFile ("existing.syx");
    writeFile (existing, "good");
    const auto outside = scratch.getChildFile ("outside.syx");
    writeFile (outside, "outside");
    const auto link = folder.getChildFile ("link.syx");
    ASSERT_TRUE (outside.createSymbolicLink (link, true));
    const auto dangling = folder.getChildFile ("dangling.syx");
    // The target of this link does not exist, so a check that follows links would take the name
    // for free.
    ASSERT_TRUE (scratch.getChildFile ("nowhere").createSymbolicLink (dangling, true));

    // Returns a writer that holds its own copy of the text, so it stays valid after this call. The
    // bool from writeText tells createWith whether the writing succeeded.
    const auto writeNew = [] (const juce::String& text)
    { return [text] (juce::OutputStream& out) { return out.writeText (text, false, false, nullptr); }; };

    for (const auto& taken : { existing, link, dangling })
    {
        const auto result = SafeFileWriter::createWith (taken, writeNew ("new"));
        EXPECT_TRUE (result.failed()) << taken.getFileName();
        EXPECT_TRUE (result.getErrorMessage().contains (SafeFileWriter::alreadyExistsText)) << result.getErrorMessage();
    }
    EXPECT_EQ (existing.loadFileAsString(), "good");
    EXPECT_EQ (outside.loadFileAsString(), "outside");
    // Opening the dangling link for writing would have made this file.
    EXPECT_FALSE (scratch.getChildFile ("nowhere").exists());

    // A writer that fails half-way leaves no file under the name and no temporary file beside it.
    const auto entriesBefore = folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories);
    const auto half = folder.getChildFile ("half.syx");
    // The writer puts real bytes into the stream before it returns false, so there is partial
    // output to clear away. Comparing entry counts finds a leftover temporary file without knowing
    // its name.
    EXPECT_TRUE (SafeFileWriter::createWith (half,
                                             [] (juce::OutputStream& out)
                                             {
                                                 out.writeText ("half of it", false, false, nullptr);
                                                 return false;
                                             })
                     .failed());
    EXPECT_FALSE (half.exists());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), entriesBefore);

    EXPECT_TRUE (SafeFileWriter::createWith (folder.getChildFile ("fresh.syx"), writeNew ("fresh")).wasOk());
    EXPECT_EQ (folder.getChildFile ("fresh.syx").loadFileAsString(), "fresh");
}

TEST_F (WorkspaceBuilderTest, ACopyGoesFolderByFolderAndFollowsNoLinkOnEitherSide)
{
    const auto source = scratch.getChildFile ("Source");
    writeFile (source.getChildFile ("QorEdit/Presets/a.syx"), "a");
    writeFile (source.getChildFile ("QorEdit/Presets/Deep/b.syx"), "b");
    writeFile (source.getChildFile (".hidden"), "hidden");
    const auto outside = scratch.getChildFile ("Outside");
    writeFile (outside.getChildFile ("secret.syx"), "secret");
    // Two links in the source, one to a folder and one to a file. Both must end up in the report's
    // skipped list, with nothing made for them in the target.
    ASSERT_TRUE (outside.createSymbolicLink (source.getChildFile ("QorEdit/LinkOut"), true));
    ASSERT_TRUE (outside.getChildFile ("secret.syx").createSymbolicLink (source.getChildFile ("file-link.syx"), true));

    const auto target = scratch.getChildFile ("Target");
    writeFile (target.getChildFile ("QorEdit/Presets/a.syx"), "kept");
    // A link in the target where a folder of the source goes: the copy does not write through it.
    target.getChildFile ("QorEdit").createDirectory();
    ASSERT_TRUE (outside.createSymbolicLink (target.getChildFile ("QorEdit/Presets/Deep"), true));

    WorkspaceBuilder::Report report;
    WorkspaceBuilder().copyTree (source, target, report);

    EXPECT_EQ (target.getChildFile ("QorEdit/Presets/a.syx").loadFileAsString(), "kept");
    EXPECT_EQ (target.getChildFile (".hidden").loadFileAsString(), "hidden");
    // Deep in the target points to Outside, so a copy that followed it would put b.syx there.
    EXPECT_FALSE (outside.getChildFile ("b.syx").exists()) << "written through the target's link";
    EXPECT_FALSE (target.getChildFile ("QorEdit/LinkOut").exists());
    EXPECT_FALSE (target.getChildFile ("file-link.syx").exists());
    // Of the source's files just .hidden is copied: a.syx exists in the target and is kept, b.syx
    // has no folder to go to, and the links are skipped.
    EXPECT_EQ (report.filesCopied, 1);
    EXPECT_EQ (report.kept, juce::StringArray (target.getChildFile ("QorEdit/Presets/a.syx").getFullPathName()));
    EXPECT_EQ (report.skipped.size(), 2);
    // The blocked folder is reported once, by its target path; b.syx below it gets no entry of its
    // own.
    ASSERT_EQ (report.notMade.size(), 1);
    EXPECT_TRUE (report.notMade[0].startsWith (target.getChildFile ("QorEdit/Presets/Deep").getFullPathName()));
}

TEST_F (WorkspaceBuilderTest, OverlapsWhenOneLiesInsideTheOtherAlsoThroughALink)
{
    const auto current = scratch.getChildFile ("Current");
    current.getChildFile ("Inner").createDirectory();
    const auto alias = scratch.getChildFile ("Alias");
    ASSERT_TRUE (current.createSymbolicLink (alias, true));

    // Each row gives the folder to test against Current and the expected answer. Inner/New and
    // Alias/New do not exist, so the test has to work for folders not made yet; Alias/New really
    // means Current/New. CurrentCopy begins with the same letters as Current, which a plain
    // comparison of path text would take for a folder inside it.
    const std::tuple<const char*, juce::File, bool> cases[] = {
        { "same", current, true },
        { "inside", current.getChildFile ("Inner/New"), true },
        { "around", scratch, true },
        { "through a link", alias.getChildFile ("New"), true },
        { "beside", scratch.getChildFile ("Other"), false },
        { "a name that starts alike", scratch.getChildFile ("CurrentCopy"), false },
    };
    for (const auto& [name, folder, expected] : cases)
        EXPECT_EQ (WorkspaceBuilder::overlaps (folder, current), expected) << name;
}
