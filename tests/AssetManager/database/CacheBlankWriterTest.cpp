/*
 * Exercises a background job that fills a cache folder with blank files on a time-slice thread and
 * reports through a callback. Each test gives the writer a list of targets, a predicate that
 * decides whether an existing file may stay, and the callback, then runs the message loop or
 * blocks until the job is over. Where a test needs the state before any work is done, it starts
 * the job under a ThreadHold. The fixture keeps all files, the trash included, in one scratch
 * folder.
 */
#include "AssetManager/database/CacheBlankWriter.h"
#include "ThreadHold.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace
{
// Member order matters: folder is built from scratch and trash from folder, and savedDataHome is
// read before SetUp changes the variable.
struct CacheBlankWriterTest : testing::Test
{
    juce::TimeSliceThread thread { "Blank Writer Test" };
    juce::TemporaryFile scratch { "blanks" };
    juce::File folder = scratch.getFile();
    juce::String savedDataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    juce::File trash = folder.getChildFile ("data/Trash/files");

    void SetUp() override
    {
        ASSERT_TRUE (folder.getChildFile ("cache").createDirectory());
        // By the XDG convention the trash is Trash/files under this folder, hence the path in the
        // trash member. Files that the tests replace land there and not in the user's own trash.
        setenv ("XDG_DATA_HOME", folder.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        thread.startThread();
    }

    void TearDown() override
    {
        // The thread stops first, because a slice still running could write into the folder while
        // it is being deleted.
        thread.stopThread (5000);
        if (savedDataHome.isEmpty())
            unsetenv ("XDG_DATA_HOME");
        else
            setenv ("XDG_DATA_HOME", savedDataHome.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::File cache() const { return folder.getChildFile ("cache"); }

    /** The content of a slot's blank: "U" then the slot number, padded to size bytes. */
    static std::vector<uint8_t> bytesOf (int slot, size_t size = 64)
    {
        // The size must be at least 1, as the first byte is overwritten without a check.
        std::vector<uint8_t> bytes (size, (uint8_t) slot);
        bytes[0] = 'U';
        return bytes;
    }

    CacheBlankWriter::Blank blank (int slot, size_t size = 64) const
    {
        // Slot 4 becomes 004.syx. The lambda captures by value because the writer calls it on its
        // thread, long after this function has returned.
        return { cache().getChildFile (juce::String (slot).paddedLeft ('0', 3) + ".syx"),
                 [slot, size] { return bytesOf (slot, size); } };
    }

    static bool usable (const std::vector<uint8_t>& content) { return ! content.empty() && content[0] == 'U'; }

    static std::vector<uint8_t> contentOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return { static_cast<const uint8_t*> (block.getData()),
                 static_cast<const uint8_t*> (block.getData()) + block.getSize() };
    }
};
} // namespace

TEST_F (CacheBlankWriterTest, WritesOnItsThreadAndKeepsOrTrashesWhatIsThere)
{
    // Slot 1 is free, slot 2 holds a usable file of its own, slot 3 one that cannot serve it; slot 4's blank cannot be
    // made, so its unusable file stays where it is.
    const std::vector<uint8_t> own { 'U', 'm', 'i', 'n', 'e' };
    ASSERT_TRUE (cache().getChildFile ("002.syx").replaceWithData (own.data(), own.size()));
    ASSERT_TRUE (cache().getChildFile ("003.syx").replaceWithText ("junk"));
    ASSERT_TRUE (cache().getChildFile ("004.syx").replaceWithText ("kept"));

    // Atomic because the worker runs the lambda that adds to it while the test reads it from
    // another thread.
    std::atomic<int> madeOnTheMessageThread { 0 };
    auto noBlank = blank (4);
    noBlank.makeContent = [&madeOnTheMessageThread]
    {
        madeOnTheMessageThread += juce::MessageManager::existsAndIsCurrentThread() ? 1 : 0;
        return std::vector<uint8_t>();
    };
    std::vector<CacheBlankWriter::Blank> blanks { blank (1), blank (2), blank (3), noBlank };
    std::vector<bool> results;
    CacheBlankWriter writer (thread);
    {
        // While the thread is held the job cannot advance, so a file that appears during the 50 ms
        // of message loop could only come from the message thread.
        ThreadHold hold (thread);
        writer.start (blanks, usable, [&results] (bool anyFilled) { results.push_back (anyFilled); });
        EXPECT_TRUE (writer.isBusy());
        MessageLoop::runFor (50);
        EXPECT_FALSE (blanks[0].target.exists()) << "written by the message thread";
    }
    ASSERT_TRUE (MessageLoop::runUntil ([&writer] { return ! writer.isBusy(); }));

    // A single entry means one report for the whole job, not one per blank; it is true because
    // slots 1 and 3 were filled.
    EXPECT_EQ (results, std::vector<bool> { true });
    EXPECT_EQ (contentOf (blanks[0].target), bytesOf (1));
    EXPECT_EQ (contentOf (blanks[1].target), own);
    EXPECT_EQ (contentOf (blanks[2].target), bytesOf (3));
    EXPECT_EQ (trash.getChildFile ("003.syx").loadFileAsString(), "junk");
    EXPECT_EQ (blanks[3].target.loadFileAsString(), "kept");
    // Just 001 to 004: a temporary file left over from a write would raise the count.
    EXPECT_EQ (cache().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 4);
    EXPECT_EQ (madeOnTheMessageThread.load(), 0);
}

TEST_F (CacheBlankWriterTest, AJobThatFilledNothingSaysSo)
{
    // The folder is a file: no blank can be written.
    const auto notAFolder = folder.getChildFile ("plain");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));
    std::vector<bool> results;
    CacheBlankWriter writer (thread);
    writer.start ({ { notAFolder.getChildFile ("000.syx"), [] { return bytesOf (0); } } }, usable,
                  [&results] (bool anyFilled) { results.push_back (anyFilled); });
    ASSERT_TRUE (MessageLoop::runUntil ([&writer] { return ! writer.isBusy(); }));
    EXPECT_EQ (results, std::vector<bool> { false });
}

TEST_F (CacheBlankWriterTest, ANewJobDropsTheOldOneAndOnlyItReports)
{
    std::vector<int> reports;
    CacheBlankWriter writer (thread);
    {
        // Without the hold the worker could write slot 1 before the second start replaces the job,
        // and the check that 001.syx is absent would fail by chance.
        ThreadHold hold (thread);
        writer.start ({ blank (1) }, usable, [&reports] (bool) { reports.push_back (1); });
        writer.start ({ blank (2) }, usable, [&reports] (bool) { reports.push_back (2); });
    }
    ASSERT_TRUE (MessageLoop::runUntil ([&writer] { return ! writer.isBusy(); }));
    // Delivers anything still queued, so that a late report from the dropped job would be seen.
    MessageLoop::runPosted();
    EXPECT_EQ (reports, std::vector<int> { 2 });
    EXPECT_FALSE (blank (1).target.exists());
    EXPECT_TRUE (blank (2).target.existsAsFile());
}

TEST_F (CacheBlankWriterTest, FinishNowReportsAtOnceAndOnlyOnce)
{
    int reports = 0;
    CacheBlankWriter writer (thread);
    writer.start ({ blank (1), blank (2) }, usable, [&reports] (bool) { ++reports; });
    // Blocks until the job is done, for 10 seconds at the most, and calls the callback from within
    // this call.
    ASSERT_TRUE (writer.finishNow (10000));
    EXPECT_EQ (reports, 1); // before any message was dispatched
    EXPECT_TRUE (blank (2).target.existsAsFile());
    MessageLoop::runPosted();
    EXPECT_EQ (reports, 1);
}

TEST_F (CacheBlankWriterTest, GoingMidJobLeavesOnlyWholeFilesAndNeverReports)
{
    // The writer is stopped in the middle of its job: at slot 4, whose old file is being examined on the thread, it is
    // let go. It finishes that slot whole and writes nothing after it; every file is whole.
    std::vector<CacheBlankWriter::Blank> blanks;
    for (int slot = 0; slot < 128; ++slot)
        blanks.push_back (blank (slot, 64 * 1024));
    // The predicate is asked only about files that exist. Slots 0 to 3 are free and get written
    // straight away, so the thread first stops at slot 4.
    ASSERT_TRUE (blanks[4].target.replaceWithText ("junk"));

    // Declared before the writer so that they outlive it: the gate uses both by reference on the
    // worker thread until the writer's destructor has finished waiting.
    juce::WaitableEvent reached, go;
    const auto gate = [&reached, &go] (const std::vector<uint8_t>& content)
    {
        reached.signal();
        go.wait (10000);
        return usable (content);
    };

    bool reported = false;
    std::thread releaser;
    {
        CacheBlankWriter writer (thread);
        writer.start (blanks, gate, [&reported] (bool) { reported = true; });
        ASSERT_TRUE (reached.wait (10000));
        releaser = std::thread (
            [&go]
            {
                juce::Thread::sleep (20); // the writer is being destroyed by then
                go.signal();
            });
    } // waits for slot 4
    // A std::thread that is still joinable when destroyed ends the program, so it is joined before
    // the checks.
    releaser.join();

    const auto files =
        cache().findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no);
    // Slots 0 to 4 are the least that can be there; fewer than 128 shows that the job was cut off.
    EXPECT_GE (files.size(), 5);
    EXPECT_LT (files.size(), 128);
    for (const auto& file : files)
    {
        const auto slot = file.getFileNameWithoutExtension().getIntValue();
        // A name without a leading number reads as 0, so the whole file name is compared as well;
        // that catches leftover temporary files.
        ASSERT_TRUE (slot >= 0 && slot < 128 && file.getFileName() == blanks[(size_t) slot].target.getFileName())
            << "left behind: " << file.getFileName();
        EXPECT_EQ (contentOf (file), bytesOf (slot, 64 * 1024)) << file.getFileName();
    }
    EXPECT_EQ (trash.getChildFile ("004.syx").loadFileAsString(), "junk");
    MessageLoop::runPosted();
    EXPECT_FALSE (reported);
}
