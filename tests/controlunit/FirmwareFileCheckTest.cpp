// The check that stands before any byte of a firmware file goes to the unit: files built by hand from the frame
// layout, good and hostile.

#include "controlunit/FirmwareFileCheck.h"
#include "support/FirmwareFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
using Bytes = FirmwareFiles::Bytes;

using FirmwareFiles::join;
using FirmwareFiles::message;

/** A firmware run: a start message, three data messages and an end message. */
Bytes firmware (int model = 3)
{
    // The function numbers run start, data, end: 125, three times 126, then 127. No payload byte
    // is above 0x7F, the largest value a SysEx message may carry, so a test that breaks one thing
    // in this run meets no second reason for a refusal.
    return join ({ message (model, 125, { 1, 2, 3, 4 }), message (model, 126, Bytes (200, 0x55)),
                   message (model, 126, Bytes (200, 0x2A)), message (model, 126, Bytes (17, 0x7F)),
                   message (model, 127, { 0 }) });
}

// For an empty file the size is zero and the pointer may be null, so emptiness has to be settled
// before a byte is read.
juce::Result check (const Bytes& bytes, int model = 3)
{
    return FirmwareFileCheck::check (bytes.data(), bytes.size(), model);
}
} // namespace

TEST (FirmwareFileCheck, AWholeRunOfFirmwareMessagesForTheUnitsModelPasses)
{
    EXPECT_TRUE (check (firmware()).wasOk()) << check (firmware()).getErrorMessage();
    EXPECT_TRUE (check (message (3, 127, {})).wasOk()) << "an end message alone";
    auto brio = firmware (1);
    // The last byte is the closing F7, so size minus 2 is the last byte inside the end message.
    // The same flip in a run for model 3 is refused as a bad checksum.
    brio[brio.size() - 2] ^= 0x01;
    EXPECT_TRUE (check (brio, 1).wasOk()) << "first-generation files carry no checksum we know";
}

TEST (FirmwareFileCheck, HostileFilesAreRefusedWithTheirReason)
{
    auto noFinalF7 = firmware();
    noFinalF7.pop_back();
    auto noF0 = firmware();
    noF0.insert (noF0.begin(), 0x00);
    auto highByte = firmware();
    highByte[20] = 0x80;
    auto badChecksum = firmware();
    // Flipping the lowest bit leaves the byte under 0x80, so the refusal comes from the checksum
    // and not from the rule against bytes above 127.
    badChecksum[badChecksum.size() - 2] ^= 0x01;
    auto dataFirst = join ({ message (3, 126, { 1 }), message (3, 127, {}) });
    auto function124 = join ({ message (3, 125, { 1 }), message (3, 124, { 1 }), message (3, 127, {}) });
    auto oversized = firmware();
    // The zeros follow a whole valid run and would also count as bytes outside a message. The
    // expected "too large" therefore shows that the size is judged before the contents.
    oversized.resize (2234568, 0x00);
    auto shortMessage = join ({ firmware(), Bytes { 0xF0, 0x7D, 0x00, 0xF7 } });

    const std::tuple<const char*, Bytes, const char*> cases[] = {
        { "empty", {}, "empty" },
        { "5 bytes", Bytes { 0xF0, 0x7D, 0x00, 0x00, 0xF7 }, "too short" },
        { "no F0", noF0, "outside a SysEx message" },
        { "no final F7", noFinalF7, "ends inside" },
        { "a byte of 0x80", highByte, "above 127" },
        { "another model", firmware (1), "for the model Brio" },
        { "function 124", function124, "function 124" },
        { "a data message first", dataFirst, "function 126" },
        { "a bad checksum", badChecksum, "checksum" },
        { "2,234,568 bytes", oversized, "too large" },
        { "a message too short", shortMessage, "too short for a firmware message" },
    };
    for (const auto& [name, bytes, reason] : cases)
    {
        const auto result = check (bytes);
        EXPECT_TRUE (result.failed()) << name;
        EXPECT_TRUE (result.getErrorMessage().contains (reason)) << name << ": " << result.getErrorMessage();
    }
}

TEST (FirmwareFileCheck, ReadingRefusesWhatCannotBeReadOrIsTooLarge)
{
    // Used for its unique name: the folder is made under it, and is removed with its contents at
    // the end of the test.
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    juce::MemoryBlock bytes;
    EXPECT_TRUE (FirmwareFileCheck::read (folder.getFile().getChildFile ("missing.syx"), bytes).failed());
    EXPECT_TRUE (FirmwareFileCheck::read (folder.getFile(), bytes).failed()) << "a folder";

    const auto large = folder.getFile().getChildFile ("large.syx");
    {
        // The inner scope closes the stream, so all its bytes are on disk before the file is read.
        // One byte over the limit is the smallest size to refuse.
        juce::FileOutputStream out (large);
        ASSERT_TRUE (out.openedOk());
        out.writeRepeatedByte (0, FirmwareFileCheck::maximumBytes + 1);
    }
    const auto tooLarge = FirmwareFileCheck::read (large, bytes);
    EXPECT_TRUE (tooLarge.getErrorMessage().contains ("too large")) << tooLarge.getErrorMessage();
    EXPECT_EQ (bytes.getSize(), 0u);

    const auto good = folder.getFile().getChildFile ("good.syx");
    const auto run = firmware();
    ASSERT_TRUE (good.replaceWithData (run.data(), run.size()));
    ASSERT_TRUE (FirmwareFileCheck::read (good, bytes).wasOk());
    EXPECT_EQ (bytes, juce::MemoryBlock (run.data(), run.size()));
    folder.getFile().deleteRecursively();
}

TEST (FirmwareFileCheck, ANamedPipeIsRefusedAtOnceWithoutWaitingForAWriter)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto pipe = folder.getFile().getChildFile ("firmware.syx");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    juce::WaitableEvent done;
    juce::Result result = juce::Result::ok();
    juce::MemoryBlock bytes;
    // The read runs on its own thread because it could block for good. The thread writes result
    // and bytes, so the test looks at them only after the join.
    std::thread reader (
        [&]
        {
            result = FirmwareFileCheck::read (pipe, bytes);
            done.signal();
        });
    // A reader that blocks in its open is let go by a writer that comes, writes and leaves; the test then fails.
    const bool returnedAlone = done.wait (20000);
    if (! returnedAlone)
    {
        // O_NONBLOCK keeps the test itself from hanging: with no reader the open fails at once,
        // and with a blocked reader it succeeds and frees it.
        const auto fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close (fd);
    }
    reader.join();
    EXPECT_TRUE (returnedAlone) << "the read waited for a writer of the pipe";
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (bytes.getSize(), 0u);
    folder.getFile().deleteRecursively();
}
