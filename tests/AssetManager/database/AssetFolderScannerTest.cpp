#include "AssetManager/database/AssetFolderScanner.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

TEST (AssetFolderScanner, ARefreshAskedForJustAsAScanEndsIsScannedToo)
{
    const auto folder = juce::File::createTempFile ("qe-scanner");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    for (const auto* name : { "A.syx", "B.syx" })
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("x"));

    juce::TimeSliceThread thread ("scanner test");
    thread.startThread();
    {
        AssetFolderScanner scanner (thread);
        scanner.setDirectory (folder);
        // Each refresh comes the moment the scan before it ends, while the thread has yet to take back that scan's
        // turn: the new scan still runs and ends.
        for (int round = 0; round < 300; ++round)
        {
            while (scanner.isStillLoading())
                std::this_thread::yield();
            scanner.refresh();
            ASSERT_TRUE (scanner.waitForScan (MessageLoop::generousLimitMs)) << "round " << round;
            ASSERT_EQ (scanner.getNumFiles(), 2);
        }
    }
    thread.stopThread (10000);
    folder.deleteRecursively();
}
