/*
 * Checks that files are written in the background in the order they were queued, and that each
 * outcome reaches its callback. Results come back either when deliverFinished is called or by
 * themselves once the message loop runs, and destroying the writer first completes what is still
 * queued. The tests work in a temporary folder of their own.
 */
#include "framework/BackgroundFileWriter.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

namespace
{
struct BackgroundFileWriterFixture : testing::Test
{
    // This object only supplies an unused name and must be declared before the folder that is
    // initialised from it. SetUp then creates a directory under that name.
    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    // Write permission is restored first, because entries cannot be deleted from a folder that is
    // not writable.
    void TearDown() override
    {
        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
        folder.deleteRecursively();
    }

    static std::vector<uint8_t> bytes (int size, uint8_t fill) { return std::vector<uint8_t> ((size_t) size, fill); }

    static juce::MemoryBlock contentOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }
};
} // namespace

TEST_F (BackgroundFileWriterFixture, WritesInOrderAndHandsEachResultToItsCallback)
{
    BackgroundFileWriter writer;
    const auto a = folder.getChildFile ("a.syx"), b = folder.getChildFile ("b.syx");
    std::vector<juce::String> delivered;
    auto note = [&delivered] (const juce::String& name)
    {
        return [&delivered, name] (const juce::Result& result)
        { delivered.push_back (name + (result.wasOk() ? "" : "!")); };
    };

    writer.write (a, bytes (6487, 1), note ("a1"));
    writer.write (b, bytes (10, 2), note ("b"));
    writer.write (a, bytes (100, 3), note ("a2")); // the later write of the same file wins
    // The parent folders do not exist, so this write fails, and it has no callback. It must still
    // be counted as finished and must not disturb the other results.
    writer.write (folder.getChildFile ("missing-folder").getChildFile ("x").getChildFile ("c.syx"), bytes (5, 4), {});
    // After this call all results are in, without running the message loop. The failed write adds
    // no name, so three names are expected for four writes.
    writer.deliverFinished();

    EXPECT_EQ (writer.getNumPending(), 0);
    EXPECT_EQ (delivered, (std::vector<juce::String> { "a1", "b", "a2" }));
    EXPECT_EQ (contentOf (a), juce::MemoryBlock (bytes (100, 3).data(), 100));
    EXPECT_EQ (contentOf (b), juce::MemoryBlock (bytes (10, 2).data(), 10));
}

TEST_F (BackgroundFileWriterFixture, AFailedWriteIsReportedAndLeavesTheOldFile)
{
    const auto target = folder.getChildFile ("slot.syx");
    ASSERT_TRUE (target.replaceWithData ("old", 3));
    // A read-only file makes the write fail while the old content can still be read and compared.
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0444), 0);

    BackgroundFileWriter writer;
    // juce::Result cannot be default-constructed, and the empty optional also shows whether the
    // callback ran at all.
    std::optional<juce::Result> result;
    writer.write (target, bytes (64, 9), [&result] (const juce::Result& r) { result = r; });
    writer.deliverFinished();
    ::chmod (target.getFullPathName().toRawUTF8(), 0644);

    ASSERT_TRUE (result.has_value());
    EXPECT_TRUE (result->failed());
    EXPECT_EQ (contentOf (target), juce::MemoryBlock ("old", 3));
}

TEST_F (BackgroundFileWriterFixture, ResultsArriveOnTheMessageLoopWithoutBeingAskedFor)
{
    BackgroundFileWriter writer;
    bool delivered = false;
    writer.write (folder.getChildFile ("a.syx"), bytes (8, 1),
                  [&delivered] (const juce::Result&) { delivered = true; });
    EXPECT_TRUE (MessageLoop::runUntil ([&delivered] { return delivered; }));
}

TEST_F (BackgroundFileWriterFixture, DestroyingTheWriterFinishesEveryQueuedWrite)
{
    {
        // The inner block ends the writer's life before the sizes are checked. Twenty files are
        // queued at once so that some are likely still waiting when the destructor starts.
        BackgroundFileWriter writer;
        for (int i = 0; i < 20; ++i)
            writer.write (folder.getChildFile (juce::String (i) + ".syx"), bytes (6487, (uint8_t) i), {});
    }
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (folder.getChildFile (juce::String (i) + ".syx").getSize(), 6487) << i;
}
