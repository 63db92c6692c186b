/*
 * Exercises writing, replacing, appending and creating files through SafeFileWriter on a real file
 * system. The fixture gives a test a folder of its own; a test then calls the writer and compares
 * the returned juce::Result with what is really on disk. Several tests also count the folder's
 * entries, because a temporary file left behind would show up there. Failures are provoked by a
 * callback that returns false, a scoped file size limit, a read-only mode, and targets that are
 * folders, pipes, devices or already present.
 */
#include "framework/SafeFileWriter.h"
#include "support/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct SafeFileWriterFixture : testing::Test
{
    // Picks a unique path but creates nothing there; SetUp makes a folder at that path. TearDown
    // runs before this member is destroyed and removes the folder with its contents, which a plain
    // delete of a non-empty folder could not do.
    juce::TemporaryFile folderHolder;
    juce::File folder;

    void SetUp() override
    {
        folder = folderHolder.getFile();
        ASSERT_TRUE (folder.createDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }
};
} // namespace

TEST_F (SafeFileWriterFixture, WritesNewAndReplacesOldContent)
{
    // The folder "sub" does not exist yet, so the first write also has to create the parent
    // folder.
    const auto target = folder.getChildFile ("sub/preset.syx");
    ASSERT_TRUE (SafeFileWriter::writeText (target, "first").wasOk());
    ASSERT_TRUE (SafeFileWriter::writeText (target, "second").wasOk());
    EXPECT_EQ (target.loadFileAsString(), "second");

    // The length is given apart from the data and leaves out the terminating zero. "third" is one
    // byte shorter than "second", so overwriting in place without truncating would read back as
    // "thirdd".
    ASSERT_TRUE (SafeFileWriter::write (target, "third", 5, SafeFileWriter::Flush::skip).wasOk());
    EXPECT_EQ (target.loadFileAsString(), "third");

    // A null pointer with length 0 is a valid request: the file stays, emptied, and is not
    // deleted.
    ASSERT_TRUE (SafeFileWriter::write (target, nullptr, 0).wasOk());
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (target.getSize(), 0);
    // One visible entry means that three replacements left nothing but preset.syx in the folder.
    EXPECT_EQ (folder.getChildFile ("sub").getNumberOfChildFiles (juce::File::findFilesAndDirectories
                                                                  + juce::File::ignoreHiddenFiles),
               1);
}

TEST_F (SafeFileWriterFixture, AFailedWriteLeavesTheOldFileAsItWas)
{
    const auto target = folder.getChildFile ("bank.syx");
    ASSERT_TRUE (target.replaceWithText ("precious"));

    // The callback's return value decides the outcome. Here some bytes are already in the stream
    // when it returns false, so the writer has to drop them and leave the target alone.
    const auto result = SafeFileWriter::writeWith (target,
                                                   [] (juce::OutputStream& out)
                                                   {
                                                       out.writeText ("half", false, false, nullptr);
                                                       return false;
                                                   });
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("bank.syx"));
    EXPECT_EQ (target.loadFileAsString(), "precious");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1); // no temporary left behind
}

TEST_F (SafeFileWriterFixture, RefusesAFolderAsTarget)
{
    // The failed result alone is not enough: the next check makes sure the folder was not swapped
    // for a file.
    EXPECT_TRUE (SafeFileWriter::writeText (folder, "x").failed());
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (SafeFileWriterFixture, AShortWriteIsReportedAndKeepsTheOldFile)
{
    constexpr size_t limit = 4096;
    const juce::String big = juce::String::repeatedString ("0123456789abcdef", 1024); // 16 kB, four times the limit
    // Every entry tries to write more than the limit by a different route: raw bytes, text, bytes
    // without a flush, and a stream callback. The lambdas hold big by reference, so it has to
    // outlive the loop.
    const std::pair<const char*, std::function<juce::Result (const juce::File&)>> writers[] = {
        { "bytes",
          [&] (const juce::File& f) { return SafeFileWriter::write (f, big.toRawUTF8(), big.getNumBytesAsUTF8()); } },
        { "text", [&] (const juce::File& f) { return SafeFileWriter::writeText (f, big); } },
        { "scratch bytes",
          [&] (const juce::File& f) {
              return SafeFileWriter::write (f, big.toRawUTF8(), big.getNumBytesAsUTF8(), SafeFileWriter::Flush::skip);
          } },
        { "many small writes",
          [&] (const juce::File& f)
          {
              return SafeFileWriter::writeWith (f,
                                                [&] (juce::OutputStream& out)
                                                {
                                                    // The results of writeByte are ignored and the
                                                    // callback returns true, so the writer itself has to
                                                    // notice that 100000 bytes did not fit into 4096.
                                                    for (int i = 0; i < 100000; ++i)
                                                        out.writeByte ('x');
                                                    return true;
                                                });
          } },
    };

    for (const auto& [name, writeBig] : writers)
    {
        SCOPED_TRACE (name);
        const auto target = folder.getChildFile ("settings.xml");
        // Puts the old content back before each writer, so that one case cannot hide damage done
        // by another.
        ASSERT_TRUE (target.replaceWithText ("precious"));
        // Declared outside the block so that the result outlives the limit, which is lifted before
        // the file is read back and the messages are checked.
        juce::Result result = juce::Result::ok();
        {
            ScopedFileSizeLimit limited (limit);
            ASSERT_TRUE (limited.isActive());
            result = writeBig (target);
        }
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains ("settings.xml")) << result.getErrorMessage();
        // This is the system's text for the EFBIG error, so the message has to carry the cause as
        // well as the file name.
        EXPECT_TRUE (result.getErrorMessage().contains ("File too large")) << result.getErrorMessage();
        EXPECT_EQ (target.loadFileAsString(), "precious");
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1); // no temporary left behind
    }
}

TEST_F (SafeFileWriterFixture, AnAppendBeyondTheLimitIsReported)
{
    const auto log = folder.getChildFile ("logs/editor.log");
    ASSERT_TRUE (SafeFileWriter::append (log, "one\n", 4).wasOk());
    ASSERT_TRUE (SafeFileWriter::append (log, "two\n", 4).wasOk());
    EXPECT_EQ (log.loadFileAsString(), "one\ntwo\n");

    // The log holds 8 bytes by now, so this block would bring it to 8200, past the limit of 4096.
    const std::vector<char> block (8192, 'x');
    juce::Result result = juce::Result::ok();
    {
        ScopedFileSizeLimit limited (4096);
        ASSERT_TRUE (limited.isActive());
        result = SafeFileWriter::append (log, block.data(), block.size());
    }
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("File too large")) << result.getErrorMessage();
    // Only the beginning is compared: an append works on the file itself, so part of the block may
    // have arrived before the limit stopped it.
    EXPECT_TRUE (log.loadFileAsString().startsWith ("one\ntwo\n"));
}

TEST_F (SafeFileWriterFixture, AWriteProtectedFileIsNotReplaced)
{
    const auto target = folder.getChildFile ("locked.syx");
    ASSERT_TRUE (target.replaceWithText ("kept"));
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0444), 0);

    // The braced list is evaluated in full, left to right, before the loop body first runs. The
    // content check after the loop therefore covers all three attempts.
    for (const auto& result : { SafeFileWriter::writeText (target, "new"), SafeFileWriter::append (target, "new", 3),
                                SafeFileWriter::write (target, "new", 3, SafeFileWriter::Flush::skip) })
    {
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains ("the file is write-protected")) << result.getErrorMessage();
    }
    // An EXPECT, like those in the loop, lets the test go on after a failure, so the mode is still
    // put back below.
    EXPECT_EQ (target.loadFileAsString(), "kept");
    ::chmod (target.getFullPathName().toRawUTF8(), 0644);
}

TEST_F (SafeFileWriterFixture, AReplacedFileKeepsItsPermissionsAndLinksStayLinks)
{
    const auto target = folder.getChildFile ("private.xml");
    ASSERT_TRUE (target.replaceWithText ("old"));
    // Mode 0600 is narrower than the usual default for new files, so a replacement that took the
    // default mode would be noticed at the end.
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = folder.getChildFile ("link.xml");
    ASSERT_TRUE (target.createSymbolicLink (link, true));

    // Writes through the link. Replacing the link itself would leave "old" in the target and turn
    // link.xml into a regular file.
    ASSERT_TRUE (SafeFileWriter::writeText (link, "new").wasOk());
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (target.loadFileAsString(), "new");

    // The keyword struct is needed because a function named stat hides the type; the empty braces
    // set the fields to zero.
    struct stat info
    {
    };
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits, which st_mode holds beside the permissions.
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}

TEST_F (SafeFileWriterFixture, AnAppendWritesOnlyToARegularFileAndNeverWaits)
{
    const auto pipe = folder.getChildFile ("pipe.log");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto device = folder.getChildFile ("device.log");
    // /dev/null accepts any bytes, so an append that did not look at the file type would report
    // success.
    ASSERT_EQ (::symlink ("/dev/null", device.getFullPathName().toRawUTF8()), 0);

    // A reader that takes nothing: the pipe would accept the bytes.
    const auto reader = ::open (pipe.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    // O_NONBLOCK lets the reader open at once although nobody has the pipe open for writing.
    ASSERT_GE (reader, 0);
    const std::pair<const char*, juce::File> cases[] = {
        { "a named pipe with a reader", pipe },
        { "a link to a device", device },
    };
    for (const auto& [name, target] : cases)
    {
        const auto result = SafeFileWriter::append (target, "line\n", 5);
        ASSERT_TRUE (result.getErrorMessage().contains (SafeFileWriter::notRegularFileText)) << name;
    }
    char taken[8];
    // Both good outcomes are covered: 0 when no writer has the pipe open, -1 when there is one but
    // no data. A positive count would mean that bytes got through.
    EXPECT_LE (::read (reader, taken, sizeof (taken)), 0) << "nothing reached the pipe";
    ::close (reader);

    // Without a reader, opening the pipe for writing would wait for one for ever.
    EXPECT_TRUE (
        SafeFileWriter::append (pipe, "line\n", 5).getErrorMessage().contains (SafeFileWriter::notRegularFileText));
    struct stat info
    {
    };
    // lstat looks at the entry itself without following a link, so a regular file or a link put in
    // the pipe's place would fail here.
    EXPECT_TRUE (::lstat (pipe.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode))
        << "the pipe is left as it was";
}

TEST_F (SafeFileWriterFixture, AWriteOfANewFileNeverReplacesOneThatIsThere)
{
    // A blank written into a cache slot must not replace a preset saved to that slot after the slot was looked at.
    const auto createBlank = [] (const juce::File& target)
    { return SafeFileWriter::createWith (target, [] (juce::OutputStream& out) { return out.write ("blank", 5); }); };
    const auto target = folder.getChildFile ("005.syx");
    ASSERT_TRUE (createBlank (target).wasOk());
    EXPECT_EQ (target.loadFileAsString(), "blank");

    ASSERT_TRUE (SafeFileWriter::writeText (target, "saved preset").wasOk());
    const auto again = createBlank (target);
    EXPECT_TRUE (again.failed());
    // Only the end of the message is fixed, which leaves room for other text before it.
    EXPECT_TRUE (again.getErrorMessage().endsWith (SafeFileWriter::alreadyExistsText)) << again.getErrorMessage();
    EXPECT_EQ (target.loadFileAsString(), "saved preset");
    // Hidden files count here as well, unlike in the first test.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file is left";

    const auto link = folder.getChildFile ("006.syx");
    ASSERT_TRUE (target.createSymbolicLink (link, true));
    // The link points to an existing file. Creating must neither follow it and overwrite that file
    // nor replace the link.
    EXPECT_TRUE (createBlank (link).failed()) << "a link is a file in the way too";
    EXPECT_EQ (target.loadFileAsString(), "saved preset");
}
