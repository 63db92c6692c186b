#include "framework/PlatformFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Gives each test an empty scratch folder and a path for a trash inside it.
struct PlatformFilesTrash : testing::Test
{
    // juce::File::createTempFile only picks an unused name; the folder itself is made in SetUp.
    juce::File scratch = juce::File::createTempFile ("qe-trash");
    // Just a path at this point: a test that does not create the folder relies on moveToTrash to
    // do so.
    juce::File trash = scratch.getChildFile ("Trash");

    void SetUp() override { ASSERT_TRUE (scratch.createDirectory()); }
    void TearDown() override { scratch.deleteRecursively(); }
};
} // namespace

TEST (PlatformFiles, MountTableGivesRootAndRemovableMountsOnly)
{
    // Fields in a mount table are separated by spaces, so a space inside a path is written as the
    // octal escape \040. The doubled backslash here puts that escape into the text as it stands.
    const auto table = juce::String ("/dev/sda1 / ext4 rw 0 0\n"
                                     "proc /proc proc rw 0 0\n"
                                     "/dev/sdb1 /media/me/USB\\040Stick vfat rw 0 0\n"
                                     "/dev/sdc1 /run/media/me/Tom's\\040&\\040Co ext4 rw 0 0\n"
                                     "/dev/sdd1 /mnt/.hidden ext4 rw 0 0\n"
                                     "/dev/sde1 /mnt/data ext4 rw 0 0\n"
                                     "/dev/sde1 /mnt/data ext4 rw 0 0\n"
                                     "tmpfs /run tmpfs rw 0 0\n"
                                     "broken-line\n");

    const auto volumes = PlatformFiles::parseMountedVolumes (table);

    // Four of the nine lines remain. The proc and tmpfs mounts, the hidden folder under /mnt, the
    // second /mnt/data line and the line without fields are left out, and the order of the table
    // is kept.
    ASSERT_EQ (volumes.size(), 4);
    EXPECT_EQ (volumes[0].path, "/");
    EXPECT_EQ (volumes[1].path, "/media/me/USB Stick");
    EXPECT_EQ (volumes[1].name, "USB Stick");
    EXPECT_EQ (volumes[2].name, "Tom's & Co");
    EXPECT_EQ (volumes[3].path, "/mnt/data");
}

TEST (PlatformFiles, SameDeviceIsDecidedByDeviceIdsOfExistingParents)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // The second path does not exist and has no device id of its own, so its nearest existing
    // parent, the temp folder, decides.
    EXPECT_TRUE (PlatformFiles::areOnSameDevice (temp, temp.getChildFile ("not/yet/there")));
    // /proc is a file system of its own, so its device id differs from that of the temp folder.
    EXPECT_FALSE (PlatformFiles::areOnSameDevice (temp, juce::File ("/proc/self")));
}

TEST_F (PlatformFilesTrash, TrashedFileGetsItsInfoRecordAndAFreeName)
{
    const auto first = scratch.getChildFile ("My Preset.syx");
    ASSERT_TRUE (first.replaceWithText ("one"));
    ASSERT_TRUE (PlatformFiles::moveToTrash (first, trash).wasOk());

    // The same path is filled again, so the second move meets a name already taken in the trash
    // and must pick another without touching the first file.
    ASSERT_TRUE (first.replaceWithText ("two"));
    ASSERT_TRUE (PlatformFiles::moveToTrash (first, trash).wasOk());

    EXPECT_FALSE (first.exists());
    EXPECT_EQ (trash.getChildFile ("files/My Preset.syx").loadFileAsString(), "one");
    // The number goes before the extension, so the trashed file keeps its type.
    EXPECT_EQ (trash.getChildFile ("files/My Preset(2).syx").loadFileAsString(), "two");

    // The record is named after the file as it is called in the trash, number included, with
    // .trashinfo added to the full name.
    const auto info = trash.getChildFile ("info/My Preset(2).syx.trashinfo").loadFileAsString();
    EXPECT_TRUE (info.startsWith ("[Trash Info]\nPath="));
    // The path inside the record is the original one, without the "(2)", and percent-encoded, so
    // the space becomes %20. The line break in the expected text makes sure that nothing follows
    // the name.
    EXPECT_TRUE (info.contains ("/My%20Preset.syx\n"));
    EXPECT_TRUE (info.contains ("DeletionDate="));
}

TEST_F (PlatformFilesTrash, FoldersAreTrashedWhole)
{
    const auto folder = scratch.getChildFile ("folder");
    // juce::File::create also makes the missing parent folders. The dot file two levels down shows
    // that hidden entries come along.
    ASSERT_TRUE (folder.getChildFile ("inner/.hidden").create());
    ASSERT_TRUE (PlatformFiles::moveToTrash (folder, trash).wasOk());
    EXPECT_FALSE (folder.exists());
    EXPECT_TRUE (trash.getChildFile ("files/folder/inner/.hidden").existsAsFile());
}

TEST_F (PlatformFilesTrash, FailuresLeaveTheOriginalInPlace)
{
    EXPECT_TRUE (PlatformFiles::moveToTrash (scratch.getChildFile ("missing"), trash).failed());

    // The trash itself, or a folder holding it, cannot go into the trash.
    ASSERT_TRUE (trash.createDirectory());
    // The scratch folder holds the trash, so this move would put a folder inside itself.
    EXPECT_TRUE (PlatformFiles::moveToTrash (scratch, trash).failed());
    EXPECT_TRUE (trash.isDirectory());

    // A trash that cannot be created is reported and the file stays.
    const auto file = scratch.getChildFile ("keep.syx");
    ASSERT_TRUE (file.replaceWithText ("keep"));
    // An ordinary file stands where the trash should be, so no folder can be made below it. This
    // holds for root as well, whom missing write permission would not stop.
    const auto blocked = scratch.getChildFile ("blocked");
    ASSERT_TRUE (blocked.replaceWithText ("a file, not a folder"));
    EXPECT_TRUE (PlatformFiles::moveToTrash (file, blocked).failed());
    EXPECT_EQ (file.loadFileAsString(), "keep");
}

TEST_F (PlatformFilesTrash, CopiesAcrossDevicesKeepLinksAsLinksAndRefuseSpecialFiles)
{
    // The copy path runs only when the trash lies on another device than the item.
    const auto otherDevice =
        juce::File ("/dev/shm").getNonexistentChildFile ("qe-trash-" + juce::String (getpid()), {}, false);
    // The folder may be impossible to create, or may share a device with the scratch folder; in
    // both cases a move would not take the copy path and the test would prove nothing.
    if (! otherDevice.createDirectory() || PlatformFiles::areOnSameDevice (otherDevice, scratch))
    {
        // Cleaned up by hand because GTEST_SKIP leaves the test at once and TearDown knows only
        // the scratch folder.
        otherDevice.deleteRecursively();
        GTEST_SKIP() << "no second device to trash across";
    }

    const auto looped = scratch.getChildFile ("looped");
    ASSERT_TRUE (looped.getChildFile ("inner").createDirectory());
    ASSERT_TRUE (looped.getChildFile ("inner/preset.syx").replaceWithText ("bytes"));
    // The link inside "inner" leads back up to "looped". A copy that followed it would go round
    // without end, so it has to be recreated as a link.
    ASSERT_EQ (::symlink ("..", looped.getChildFile ("inner/up").getFullPathName().toRawUTF8()), 0);

    ASSERT_TRUE (PlatformFiles::moveToTrash (looped, otherDevice).wasOk());
    EXPECT_FALSE (looped.exists());
    const auto copied = otherDevice.getChildFile ("files/looped/inner");
    EXPECT_EQ (copied.getChildFile ("preset.syx").loadFileAsString(), "bytes");
    EXPECT_TRUE (copied.getChildFile ("up").isSymbolicLink());
    // The target must still read "..", relative as it was, so that the link leads to the copied
    // folder and not back to the old place.
    EXPECT_EQ (copied.getChildFile ("up").getNativeLinkedTarget(), "..");

    const auto piped = scratch.getChildFile ("piped");
    ASSERT_TRUE (piped.createDirectory());
    ASSERT_TRUE (piped.getChildFile ("keep.syx").replaceWithText ("keep"));
    // A pipe has no content to copy, and opening one for reading normally blocks until a writer
    // appears, so the copy has to recognise it before opening it.
    ASSERT_EQ (::mkfifo (piped.getChildFile ("pipe").getFullPathName().toRawUTF8(), 0600), 0);

    const auto result = PlatformFiles::moveToTrash (piped, otherDevice);
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("not a regular file")) << result.getErrorMessage();
    // One entry that cannot be copied stops the whole move: the original stays complete, and
    // neither a partial copy nor a record is left in the trash.
    EXPECT_EQ (piped.getChildFile ("keep.syx").loadFileAsString(), "keep");
    EXPECT_FALSE (otherDevice.getChildFile ("files/piped").exists());
    EXPECT_FALSE (otherDevice.getChildFile ("info/piped.trashinfo").exists());

    otherDevice.deleteRecursively();
}

TEST_F (PlatformFilesTrash, AFailedRemovalAcrossDevicesLeavesOneWholeCopyOfEveryFileAndSaysWhere)
{
    using PlatformFiles::TrashOutcome;
    // One way for the removal after the copy to fail: cannotRemove answers true for an entry that
    // must stay, and outcome is what moveToTrash has to report.
    struct Case
    {
        const char* what;
        std::function<bool (const juce::File&)> cannotRemove;
        TrashOutcome outcome;
    };
    const auto folder = scratch.getChildFile ("Stick Folder");
    // In the second case the files go and the bare folder stays; in the third b.syx stays, and
    // with it the folder around it. The first case removes nothing, so the move can still be
    // undone completely.
    const Case cases[] = {
        { "nothing can be removed", [] (const juce::File&) { return true; }, TrashOutcome::notMoved },
        { "all but the folder itself", [folder] (const juce::File& f) { return f == folder; },
          TrashOutcome::partlyMoved },
        { "one file of several", [] (const juce::File& f) { return f.getFileName() == "b.syx"; },
          TrashOutcome::partlyMoved },
    };
    const char* contents[] = { "a.syx", "b.syx", "sub/c.syx" };

    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // In the first round there is no folder yet, which JUCE counts as success. Later rounds
        // clear away what the case before left behind.
        ASSERT_TRUE (folder.deleteRecursively());
        for (auto* name : contents)
            ASSERT_TRUE (folder.getChildFile (name).create() && folder.getChildFile (name).replaceWithText (name));
        // Each round has a fresh trash, Trash0 to Trash2, so the copy is always called "Stick
        // Folder" and never gets a number.
        const auto caseTrash = scratch.getChildFile ("Trash" + juce::String (round++));

        // The trash lies on another device, and some entries cannot be removed (as on a write-protected stick).
        const PlatformFiles::ScopedFileSystemCalls calls ({ [] (const juce::File&, const juce::File&) { return false; },
                                                            [&c] (const juce::File& f)
                                                            { return ! c.cannotRemove (f) && f.deleteFile(); } });
        // Starts at a value that no case expects, so the check below fails if the call leaves it
        // unset.
        auto outcome = TrashOutcome::trashed;
        const auto result = PlatformFiles::moveToTrash (folder, caseTrash, outcome);
        ASSERT_TRUE (result.failed());
        EXPECT_EQ (outcome, c.outcome);

        // Every file is whole in one place at least: where it was, or in the trash's copy.
        const auto copy = caseTrash.getChildFile ("files/Stick Folder");
        // Reading a missing file gives an empty string, which matches no name, so a file counts as
        // whole only where its full text is found.
        for (auto* name : contents)
            EXPECT_TRUE (folder.getChildFile (name).loadFileAsString() == name
                         || copy.getChildFile (name).loadFileAsString() == name)
                << name << " lost";

        if (c.outcome == TrashOutcome::notMoved)
        {
            for (auto* name : contents)
                EXPECT_EQ (folder.getChildFile (name).loadFileAsString(), name);
            // With every original still in place the copy is superfluous, so it is taken back
            // together with its record.
            EXPECT_FALSE (copy.exists());
            EXPECT_FALSE (caseTrash.getChildFile ("info/Stick Folder.trashinfo").exists());
            EXPECT_TRUE (result.getErrorMessage().contains ("still where it was")) << result.getErrorMessage();
        }
        else
        {
            // The copy in the trash is whole and keeps its record, so the desktop can put it back.
            for (auto* name : contents)
                EXPECT_EQ (copy.getChildFile (name).loadFileAsString(), name);
            EXPECT_TRUE (caseTrash.getChildFile ("info/Stick Folder.trashinfo").existsAsFile());
            EXPECT_TRUE (result.getErrorMessage().contains (copy.getFullPathName())) << result.getErrorMessage();
            // The disk decides which wording is expected: b.syx is still there in the third case
            // and must be named, while in the second only the empty folder remains.
            EXPECT_TRUE (
                result.getErrorMessage().contains (folder.getChildFile ("b.syx").exists() ? "b.syx" : "empty folder"))
                << result.getErrorMessage();
        }
    }
}

TEST_F (PlatformFilesTrash, OnOneDeviceTheItemIsRenamedIntoTheTrash)
{
    // Nothing is removed entry by entry when a rename does it.
    const PlatformFiles::ScopedFileSystemCalls calls ({ {}, [] (const juce::File&) { return false; } });
    const auto folder = scratch.getChildFile ("folder");
    ASSERT_TRUE (folder.getChildFile ("x.syx").create());

    // Starts at the opposite of the expected outcome, so the call has to set it on success as
    // well.
    auto outcome = PlatformFiles::TrashOutcome::notMoved;
    ASSERT_TRUE (PlatformFiles::moveToTrash (folder, trash, outcome).wasOk());
    EXPECT_EQ (outcome, PlatformFiles::TrashOutcome::trashed);
    EXPECT_FALSE (folder.exists());
    EXPECT_TRUE (trash.getChildFile ("files/folder/x.syx").existsAsFile());
}
