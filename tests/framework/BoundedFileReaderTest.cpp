/*
 * Reads small files under a size limit and checks how entries that are not plain files are
 * treated. A whole read fails when the file exceeds the limit, while a head read just stops there;
 * both accept a link to a regular file. A separate check names the kind of an entry without
 * following links. All tests share one folder with a file, a pipe, two links and a subfolder.
 */
#include "framework/BoundedFileReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct SpecialFiles : testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile ("plain.syx").replaceWithText ("0123456789"));
        // Opening a pipe for reading normally blocks until someone writes to it, so a reader that
        // did not guard against this would hang the test.
        ASSERT_EQ (::mkfifo (folder.getChildFile ("pipe.syx").getFullPathName().toRawUTF8(), 0600), 0);
        // The device behind this link never reaches an end, so its size says nothing about how
        // much a read would return.
        ASSERT_EQ (::symlink ("/dev/zero", folder.getChildFile ("zero.syx").getFullPathName().toRawUTF8()), 0);
        // The link's relative path is resolved from the link's own folder, so it reaches the plain
        // file beside it.
        ASSERT_EQ (::symlink ("plain.syx", folder.getChildFile ("link.syx").getFullPathName().toRawUTF8()), 0);
        ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder = juce::File::createTempFile ("bounded");
};
} // namespace

TEST_F (SpecialFiles, OnlyRegularFilesAreReadAndNeverPastTheLimit)
{
    // The plain file has 10 bytes: a limit of 10 still accepts it and 9 refuses it, so the limit
    // itself is allowed.
    const std::tuple<const char*, size_t, bool, const char*> cases[] = {
        { "plain.syx", 10, true, "" },
        { "link.syx", 100, true, "" },
        { "plain.syx", 9, false, "larger than 9 bytes" },
        { "pipe.syx", 100, false, "not a regular file" },
        { "zero.syx", 100, false, "not a regular file" },
        { "sub", 100, false, "not a regular file" },
        { "missing.syx", 100, false, "could not be opened" },
    };
    for (const auto& [name, limit, readable, reason] : cases)
    {
        juce::MemoryBlock block;
        // Old content makes mistakes visible: a read that appended would leave 13 bytes, and a
        // failure that did not clear the block would leave 3.
        block.append ("old", 3);
        const auto result = BoundedFileReader::read (folder.getChildFile (name), limit, block);
        EXPECT_EQ (result.wasOk(), readable) << name;
        EXPECT_EQ (block.getSize(), readable ? 10u : 0u) << name;
        EXPECT_TRUE (result.getErrorMessage().contains (reason)) << result.getErrorMessage();
        if (! readable)
        {
            EXPECT_TRUE (result.getErrorMessage().contains (name)) << result.getErrorMessage();
        }
    }
}

TEST_F (SpecialFiles, AHeadIsReadOnlyFromRegularFilesAndNeverPastItsLimit)
{
    // A limit below the file's size is no error here: 4 gives "0123". A limit of 0 succeeds with
    // nothing, so an empty block alone does not mean failure.
    const std::tuple<const char*, size_t, bool, const char*> cases[] = {
        { "plain.syx", 4, true, "0123" },
        { "plain.syx", 10, true, "0123456789" },
        { "link.syx", 100, true, "0123456789" },
        { "plain.syx", 0, true, "" },
        { "pipe.syx", 4, false, "" },
        { "zero.syx", 4, false, "" },
        { "sub", 4, false, "" },
        { "missing.syx", 4, false, "" },
    };
    for (const auto& [name, limit, readable, expected] : cases)
    {
        juce::MemoryBlock block;
        block.append ("old", 3);
        const auto result = BoundedFileReader::readHead (folder.getChildFile (name), limit, block);
        EXPECT_EQ (result.wasOk(), readable) << name << " " << limit;
        EXPECT_EQ (block.toString(), juce::String (expected)) << name << " " << limit;
    }
}

TEST_F (SpecialFiles, EntriesAreExaminedWithoutFollowingLinks)
{
    using Kind = BoundedFileReader::EntryKind;
    // The two links differ only in their last column: both are reported as links, but
    // isRegularFile looks at what they lead to, which is a file for one and a device for the
    // other.
    const std::tuple<const char*, Kind, bool> cases[] = {
        { "plain.syx", Kind::regularFile, true }, { "link.syx", Kind::link, true }, { "zero.syx", Kind::link, false },
        { "pipe.syx", Kind::special, false },     { "sub", Kind::folder, false },   { "missing", Kind::missing, false },
    };
    for (const auto& [name, kind, regular] : cases)
    {
        EXPECT_EQ (BoundedFileReader::examine (folder.getChildFile (name)), kind) << name;
        EXPECT_EQ (BoundedFileReader::isRegularFile (folder.getChildFile (name)), regular) << name;
    }
}
