/*
 * Exercises the file operations behind the asset database on real folders: choosing safe and free
 * names, writing, copying, moving and clearing. Each test gets two sibling folders, A and B, under
 * a scratch folder of its own, and XDG_DATA_HOME points into that scratch folder, so a move's
 * trashed source can be inspected there. Besides the results, the tests check what a failed
 * operation leaves behind, since a source must not be lost and a refused copy must leave no
 * remains.
 */
#include "AssetManager/database/AssetFileOps.h"

#include "framework/PlatformFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
struct AssetFileOpsFixture : testing::Test
{
    // Picks an unused name without creating anything; the createDirectory calls in SetUp make this
    // folder along with A and B.
    juce::File scratch = juce::File::createTempFile ("qe-fileops");
    juce::File a = scratch.getChildFile ("A");
    juce::File b = scratch.getChildFile ("B");
    // Empty stands for a variable that was not set, in which case TearDown removes it again
    // instead of setting it to an empty string.
    juce::String savedDataHome;

    void SetUp() override
    {
        ASSERT_TRUE (a.createDirectory());
        ASSERT_TRUE (b.createDirectory());
        // Trashed files go to a trash of the fixture's own.
        savedDataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
        setenv ("XDG_DATA_HOME", scratch.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
    }
    void TearDown() override
    {
        if (savedDataHome.isEmpty())
            unsetenv ("XDG_DATA_HOME");
        else
            setenv ("XDG_DATA_HOME", savedDataHome.toRawUTF8(), 1);
        // The fixture's trash lies under scratch too, so this removes it together with both
        // folders.
        scratch.deleteRecursively();
    }
    // Follows the desktop trash layout, which keeps trashed entries in Trash/files below the data
    // home.
    juce::File trashed (const juce::String& name) const { return scratch.getChildFile ("data/Trash/files/" + name); }
};
} // namespace

TEST_F (AssetFileOpsFixture, HostileNamesNeverLeaveTheirFolder)
{
    // Covers parent steps, the folder itself, an empty name, both kinds of separator, an absolute
    // path and a control character. A refusal shows as an empty juce::File.
    const char* hostile[] = { "../escape.syx", "..", ".", "", "a/b.syx", "..\\..\\x.syx", "/etc/passwd", "ok\x01.syx" };
    for (auto* name : hostile)
        EXPECT_EQ (AssetFileOps::safeChild (a, name), juce::File()) << name;

    EXPECT_EQ (AssetFileOps::safeChild (a, "Lead.syx"), a.getChildFile ("Lead.syx"));
    // Two dots are refused as a whole name, not as the start of a longer one.
    EXPECT_EQ (AssetFileOps::safeChild (a, "..Lead.syx"), a.getChildFile ("..Lead.syx"));

    for (auto* name : hostile)
    {
        // Unlike safeChild, freeChildFile does not refuse such names: whatever it makes of them
        // has to lie directly in the folder.
        const auto free = AssetFileOps::freeChildFile (a, name, ".syx");
        EXPECT_EQ (free.getParentDirectory(), a) << name;
    }
    // The extension is joined to the name as well, so it must not be able to add path steps
    // either.
    EXPECT_EQ (AssetFileOps::freeChildFile (a, "x", "/../../y").getParentDirectory(), a);
}

TEST_F (AssetFileOpsFixture, FreeNamesTakeBracketedNumbers)
{
    juce::File written;
    const char data[] = "preset";
    // The same name is asked for three times. Its trailing spaces are dropped, the first file
    // takes the plain name, and numbering starts at 2 because that first file counts as number
    // one.
    for (const auto* expected : { "Lead.syx", "Lead(2).syx", "Lead(3).syx" })
    {
        ASSERT_TRUE (AssetFileOps::writeNewFile (a, "Lead  ", ".syx", data, sizeof (data), written).wasOk());
        EXPECT_EQ (written.getFileName(), expected);
    }
    // Characters that are not legal are dropped, not replaced by a substitute.
    EXPECT_EQ (AssetFileOps::legalBaseName ("a:b*c?"), "abc");
}

TEST_F (AssetFileOpsFixture, CopiesFilesAndFoldersUnderFreeNames)
{
    ASSERT_TRUE (a.getChildFile ("Lead.syx").replaceWithText ("1"));
    ASSERT_TRUE (b.getChildFile ("Lead.syx").replaceWithText ("old"));
    ASSERT_TRUE (a.getChildFile ("Folder/inner/deep.syx").create());

    juce::File copied;
    ASSERT_TRUE (AssetFileOps::copyInto (a.getChildFile ("Lead.syx"), b, copied).wasOk());
    EXPECT_EQ (copied.getFileName(), "Lead(2).syx");
    EXPECT_EQ (copied.loadFileAsString(), "1");
    EXPECT_EQ (b.getChildFile ("Lead.syx").loadFileAsString(), "old");

    // B has no entry called Folder yet, so the copy keeps the plain name and brings the nested
    // levels along.
    ASSERT_TRUE (AssetFileOps::copyInto (a.getChildFile ("Folder"), b, copied).wasOk());
    EXPECT_TRUE (b.getChildFile ("Folder/inner/deep.syx").existsAsFile());
}

TEST_F (AssetFileOpsFixture, AFolderIsNeverCopiedIntoItself)
{
    const auto folder = a.getChildFile ("Folder");
    ASSERT_TRUE (folder.getChildFile ("sub/x.syx").create());

    juce::File copied;
    EXPECT_TRUE (AssetFileOps::copyInto (folder, folder, copied).failed());
    EXPECT_TRUE (AssetFileOps::copyInto (folder, folder.getChildFile ("sub"), copied).failed());
    EXPECT_TRUE (AssetFileOps::moveInto (folder, folder.getChildFile ("sub"), copied).failed());
    EXPECT_TRUE (folder.getChildFile ("sub/x.syx").existsAsFile());
    // Still just x.syx: the refused calls left no partly made copy in the subfolder.
    EXPECT_EQ (folder.getChildFile ("sub").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (AssetFileOpsFixture, MoveTrashesTheSourceOnlyAfterACompleteCopy)
{
    const auto lead = a.getChildFile ("Lead.syx");
    ASSERT_TRUE (lead.replaceWithText ("precious"));

    juce::File moved;
    ASSERT_TRUE (AssetFileOps::moveInto (lead, b, moved).wasOk());
    EXPECT_FALSE (lead.exists());
    EXPECT_EQ (moved.loadFileAsString(), "precious");
    // The source went to the trash with its content and was not simply deleted.
    EXPECT_EQ (trashed ("Lead.syx").loadFileAsString(), "precious");

    // A destination that is not a folder: the copy fails and the source stays.
    ASSERT_TRUE (lead.replaceWithText ("again"));
    EXPECT_TRUE (AssetFileOps::moveInto (lead, scratch.getChildFile ("missing"), moved).failed());
    EXPECT_EQ (lead.loadFileAsString(), "again");
}

TEST_F (AssetFileOpsFixture, AMoveFromAnotherDeviceKeepsAWholeCopyWhateverStepFails)
{
    const auto folder = a.getChildFile ("Folder");
    // Each file's content is its own relative path, so wholeIn notices a missing, empty or swapped
    // file.
    const auto refill = [&folder]
    {
        folder.deleteRecursively();
        for (auto* name : { "x.syx", "sub/y.syx" })
            ASSERT_TRUE (folder.getChildFile (name).create() && folder.getChildFile (name).replaceWithText (name));
    };
    const auto wholeIn = [] (const juce::File& copy)
    {
        return copy.getChildFile ("x.syx").loadFileAsString() == "x.syx"
               && copy.getChildFile ("sub/y.syx").loadFileAsString() == "sub/y.syx";
    };

    // The trash lies on another device, and some entries cannot be removed.
    std::function<bool (const juce::File&)> isStuck;
    // The first call refuses to move a path to another, so trashing has to copy the folder and
    // then remove the original entry by entry. The second deletes an entry unless isStuck objects.
    // It holds isStuck by reference, which lets each case below set its own rule.
    const PlatformFiles::ScopedFileSystemCalls calls ({ [] (const juce::File&, const juce::File&) { return false; },
                                                        [&isStuck] (const juce::File& f)
                                                        { return ! isStuck (f) && f.deleteFile(); } });

    // Its files went, the folder did not: the copy here and the one in the trash are both whole and both stay.
    refill();
    // Just the folder itself is stuck, so its files are already deleted by the time the removal
    // fails.
    isStuck = [&folder] (const juce::File& f) { return f == folder; };
    juce::File moved;
    const auto partly = AssetFileOps::moveInto (folder, b, moved);
    ASSERT_TRUE (partly.failed());
    // The result is a failure, yet moved names the copy, because the source is no longer whole and
    // the caller has to know where its content is.
    EXPECT_EQ (moved, b.getChildFile ("Folder"));
    EXPECT_TRUE (wholeIn (b.getChildFile ("Folder")));
    EXPECT_TRUE (wholeIn (trashed ("Folder")));
    EXPECT_TRUE (partly.getErrorMessage().contains (moved.getFullPathName())) << partly.getErrorMessage();
    EXPECT_TRUE (partly.getErrorMessage().contains (trashed ("Folder").getFullPathName())) << partly.getErrorMessage();

    // Nothing could be removed: the source is whole where it was, and neither copy is left.
    b.getChildFile ("Folder").deleteRecursively();
    // Clears the first case's trash, so that a copy found there afterwards can come from the
    // second case alone.
    scratch.getChildFile ("data").deleteRecursively();
    refill();
    isStuck = [] (const juce::File&) { return true; };
    EXPECT_TRUE (AssetFileOps::moveInto (folder, b, moved).failed());
    // moved still held the first case's copy, so the failing call itself must have reset it.
    EXPECT_EQ (moved, juce::File());
    EXPECT_TRUE (wholeIn (folder));
    EXPECT_FALSE (b.getChildFile ("Folder").exists());
    EXPECT_FALSE (trashed ("Folder").exists());
}

TEST_F (AssetFileOpsFixture, ALinkNeverLeadsACopyOutOfItsFolderNorIntoItself)
{
    // A link in the destination that leads nowhere yet takes the name: writing there would create the file it names.
    const auto outside = scratch.getChildFile ("outside");
    ASSERT_TRUE (outside.createDirectory());
    // juce::File::exists follows links and reports false for this one, so a check by exists alone
    // would take the name as free.
    ASSERT_EQ (::symlink (outside.getChildFile ("victim.syx").getFullPathName().toRawUTF8(),
                          b.getChildFile ("Lead.syx").getFullPathName().toRawUTF8()),
               0);
    ASSERT_TRUE (a.getChildFile ("Lead.syx").replaceWithText ("lead"));

    juce::File copied;
    ASSERT_TRUE (AssetFileOps::copyInto (a.getChildFile ("Lead.syx"), b, copied).wasOk());
    EXPECT_EQ (copied, b.getChildFile ("Lead(2).syx"));
    EXPECT_EQ (copied.loadFileAsString(), "lead");
    EXPECT_FALSE (outside.getChildFile ("victim.syx").exists());
    // The link itself was neither replaced nor removed.
    EXPECT_TRUE (b.getChildFile ("Lead.syx").isSymbolicLink());

    juce::File written;
    ASSERT_TRUE (AssetFileOps::writeNewFile (b, "Lead", ".syx", "x", 1, written).wasOk());
    // Lead.syx is taken by the link and Lead(2).syx by the copy above, so 3 is the next free
    // number.
    EXPECT_EQ (written, b.getChildFile ("Lead(3).syx"));
    EXPECT_FALSE (outside.getChildFile ("victim.syx").exists());

    // A destination reached through a link that leads into the copied folder itself.
    const auto folder = a.getChildFile ("Folder");
    ASSERT_TRUE (folder.getChildFile ("sub/x.syx").create());
    ASSERT_EQ (::symlink (folder.getChildFile ("sub").getFullPathName().toRawUTF8(),
                          b.getChildFile ("into").getFullPathName().toRawUTF8()),
               0);
    // By its path, B/into lies outside A/Folder; it takes resolving the link to see that the copy
    // would land in Folder/sub.
    EXPECT_TRUE (AssetFileOps::copyInto (folder, b.getChildFile ("into"), copied).failed());
    EXPECT_EQ (folder.getChildFile ("sub").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (AssetFileOpsFixture, ClearingIsConfinedToFoldersInsideTheRoot)
{
    ASSERT_TRUE (a.getChildFile ("x.syx").create());
    ASSERT_TRUE (b.getChildFile ("y.syx").create());

    // The second argument is the root. Refused in turn are a sibling of the root, the root itself,
    // the root's parent, and a call with an empty root.
    EXPECT_TRUE (AssetFileOps::clearFolderInside (a, b).failed());
    EXPECT_TRUE (AssetFileOps::clearFolderInside (b, b).failed());
    EXPECT_TRUE (AssetFileOps::clearFolderInside (scratch, a).failed());
    EXPECT_TRUE (AssetFileOps::clearFolderInside (a, juce::File()).failed());
    EXPECT_TRUE (a.getChildFile ("x.syx").exists());

    ASSERT_TRUE (AssetFileOps::clearFolderInside (a, scratch).wasOk());
    // The folder itself stays and just its content goes.
    EXPECT_TRUE (a.isDirectory());
    EXPECT_EQ (a.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
