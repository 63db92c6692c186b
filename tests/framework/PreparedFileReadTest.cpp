/*
 * Checks a file read that is started ahead of time and later handed over, at most once, to the
 * load that wants it. start() sets the reader going and take() waits up to a limit for its result.
 * An empty optional from take() means that there is no fitting read and the load has to read the
 * file itself. A counting reader that can be held back shows how often the file was really read
 * and what happens when the worker is slow.
 */
#include "framework/PreparedFileRead.h"
#include "support/ScratchFolder.h"

#include "support/MessageLoop.h"
#include <gtest/gtest.h>

#include <atomic>

namespace
{
/** Reads a file's text; counts its calls and, while held, waits until released. */
struct TextReader
{
    std::atomic<int> calls { 0 };
    // The true makes this a manual-reset event: once signalled it stays open for every read until
    // reset() closes it.
    juce::WaitableEvent release { true };

    TextReader() { release.signal(); }

    // The returned function keeps a pointer to this object, which must therefore outlive any read
    // that uses it.
    PreparedFileRead<juce::String>::Reader reader()
    {
        return [this] (const juce::File& file, std::unique_ptr<juce::String>& text)
        {
            // Counted before the wait, so a read that is being held back is already included. The
            // counter is atomic because the test reads it from another thread.
            ++calls;
            release.wait (-1);
            // An empty file stands for a failed read; text is left null in that case.
            if (file.getSize() == 0)
                return juce::Result::fail ("empty file");
            text = std::make_unique<juce::String> (file.loadFileAsString());
            return juce::Result::ok();
        };
    }
};

struct PreparedFileReadTest : testing::Test
{
    void SetUp() override
    {
        folder = makeScratchFolder ("prepared-read");
        first = folder.getChildFile ("first.txt");
        second = folder.getChildFile ("second.txt");
        ASSERT_TRUE (first.replaceWithText ("first"));
        ASSERT_TRUE (second.replaceWithText ("second"));
    }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder, first, second;
    // Declared before "prepared" and so destroyed after it, because a reader handed to "prepared"
    // points back to this object.
    TextReader read;
    PreparedFileRead<juce::String> prepared;
    std::unique_ptr<juce::String> taken;
};
} // namespace

TEST_F (PreparedFileReadTest, TheSameUnchangedFileIsTakenOnce)
{
    prepared.start (first, read.reader());
    prepared.start (first, read.reader()); // kept: never a second read of the same file

    const auto result = prepared.take (first, 3000, taken);
    ASSERT_TRUE (result.has_value());
    EXPECT_TRUE (result->wasOk());
    ASSERT_NE (taken, nullptr);
    EXPECT_EQ (*taken, "first");
    EXPECT_EQ (read.calls.load(), 1);

    taken.reset();
    EXPECT_FALSE (prepared.take (first, 3000, taken).has_value()) << "a read is taken once";
    EXPECT_EQ (taken, nullptr);
}

TEST_F (PreparedFileReadTest, ReadsThatDoNotFitTheLoadAreNotTaken)
{
    // What happens between the read and the load, one row each. Growing the file turns 5 bytes
    // into 6, and the date in row two is 1 January 2000, since juce::Time counts months from 0.
    const std::function<void()> changes[] = {
        [] {},                                                                      // asked for another file
        [this] { first.setLastModificationTime (juce::Time (2000, 0, 1, 12, 0)); }, // touched after the read began
        [this] { first.appendText ("!"); },                                         // grown after the read began
    };
    for (size_t row = 0; row < std::size (changes); ++row)
    {
        SCOPED_TRACE (row);
        prepared.start (first, read.reader());
        // Waits for the read to finish, so the change certainly comes after it and take() is
        // refused for the mismatch, not for a late worker.
        ASSERT_TRUE (MessageLoop::waitWithoutMessages ([this] { return prepared.isReady(); }));
        changes[row]();
        // Row 0 changes nothing on disk and asks for the second file instead.
        const auto& asked = row == 0 ? second : first;
        EXPECT_FALSE (prepared.take (asked, 3000, taken).has_value());
        EXPECT_EQ (taken, nullptr);
        EXPECT_FALSE (prepared.isReady()) << "a read not taken is dropped";
    }
}

TEST_F (PreparedFileReadTest, AFailedReadIsHandedOverWithItsReason)
{
    ASSERT_TRUE (first.replaceWithText (""));
    prepared.start (first, read.reader());
    const auto result = prepared.take (first, 3000, taken);
    // The optional holds a value although the read failed: a failure is a result to report, unlike
    // an empty optional, after which the load would read the file itself.
    ASSERT_TRUE (result.has_value());
    EXPECT_EQ (result->getErrorMessage(), "empty file");
    EXPECT_EQ (taken, nullptr);
}

TEST_F (PreparedFileReadTest, ALoadWaitsForASlowWorkerOnlyAsLongAsAllowed)
{
    // Closes the event, so the reader stays in its wait and the 20 ms given to take() must run
    // out.
    read.release.reset();
    prepared.start (first, read.reader());
    EXPECT_FALSE (prepared.take (first, 20, taken).has_value()) << "the load reads itself after the wait";

    // The read that came too late is not used by a later load either; starting again reads anew.
    read.release.signal();
    prepared.start (first, read.reader());
    ASSERT_TRUE (prepared.take (first, 3000, taken).has_value());
    // The first read was given up when take() timed out, so the second start needs a read of its
    // own.
    EXPECT_EQ (read.calls.load(), 2);
}

TEST_F (PreparedFileReadTest, NothingStartsForAMissingFileAndAnotherFileReplacesTheRead)
{
    prepared.start (folder.getChildFile ("missing.txt"), read.reader());
    EXPECT_FALSE (prepared.isPreparing (folder.getChildFile ("missing.txt")));

    prepared.start (first, read.reader());
    // There is room for one read only: starting the second file gives up the first, finished or
    // not.
    prepared.start (second, read.reader());
    EXPECT_FALSE (prepared.isPreparing (first));
    ASSERT_TRUE (prepared.take (second, 3000, taken).has_value());
    EXPECT_EQ (*taken, "second");
}
